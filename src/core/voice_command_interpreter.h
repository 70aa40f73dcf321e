#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Clock;
class EventPump;
class InfoRecord;
class KeySender;
class PhoneDialing;
class SoundServices;
struct SettingsFlags;

// The main window's answer to each recognised phrase: the wake word "hushby" arms it, the next
// phrase is taken as a command if it comes soon enough. Re-entrant: a phrase may arrive while an
// earlier one is still handling pending events (or sounding the alarm) and runs to its end inside it.
class VoiceCommandInterpreter
{
public:
    struct Services {
        SoundServices *sound = nullptr; // required
        PhoneDialing *dialing = nullptr; // required
        EventPump *events = nullptr;
        KeySender *keys = nullptr;
        Clock *clock = nullptr;
    };

    // phrases is the phrase list of the voice grammar; the flags are read as each command runs.
    // alarmWavePath is the full path of the alarm sound.
    VoiceCommandInterpreter(const QStringList &phrases, const SettingsFlags &flags, const InfoRecord &todayInfo,
                            const Services &services, const QString &alarmWavePath);

    // The recogniser has begun to hear an utterance; its phrase follows.
    void noteUtteranceStart();
    void handlePhrase(const QString &phrase);

    // The "Emergency" tab's check boxes, read when a command needs them: one permits "911",
    // the other the two alarm commands. Unset means unchecked.
    std::function<bool()> allow911Checked;
    std::function<bool()> allowAlarmChecked;
    // "Turn on/off auto dial": the flags' AutoDial for this run only, never saved.
    std::function<void(bool on)> switchAutoDial;

    // The wake word was heard: the next phrase, while still armed, is taken as a command.
    bool awaitingCommand = false;

    // The phrases with a role of their own, which the recogniser holds to a higher standard: the
    // wake word, and those that dial 911 at once.
    static QString wakeWord() { return QStringLiteral("hushby"); }
    static QStringList emergencyPhrases() { return {QStringLiteral("911"), QStringLiteral("nine one one")}; }
    // The phrases that silence the program and hang up a call it placed.
    static bool isStopWord(const QString &phrase)
    {
        return phrase == QLatin1String("cancel") || phrase == QLatin1String("abort") || phrase == QLatin1String("stop");
    }

    // What a phrase asks for, named by the first phrase of those that ask the same ("call the
    // police" -> "call police", "911" -> "nine one one"); a phrase of no command names itself.
    static QString commandOf(const QString &phrase);
    // The rhymes of "sing a song", 1 or 2.
    static QString rhyme(int n);

    // How long the wake word keeps the interpreter armed, counted from the end of "Ready".
    static constexpr int ArmedSeconds = 8;
    // Where the speech service cannot say when "Ready" ended: how long it is taken to last.
    static constexpr int ReadyAllowanceMs = 2000;

private:
    bool heardOwnSound();
    bool stillArmed() const;
    bool runCommand(const QString &phrase);
    void numberCommand(int k);
    void sing();
    void handlePendingEvents();
    bool checked(const std::function<bool()> &box) const { return box && box(); }

    const QStringList &m_list;
    const SettingsFlags &m_flags;
    const InfoRecord &m_todayInfo;
    Services m_services;
    QString m_alarmWavePath;

    int m_readyNumber = 0; // of the last "Ready", as SoundServices numbers texts
    QDateTime m_wokenAt;
    // The utterance being heard, as it began.
    bool m_inUtterance = false;
    bool m_ownSoundAtStart = false;
    int m_ownSoundsAtStart = 0;
};
