#pragma once
#include "core/settings.h"
#include "records/info_record.h"
#include "records/settings_store.h"

#include <QDateTime>
#include <QString>
#include <memory>

class SpeechOutput;
class SoundPlayer;
class EventPump;
class Prompter;
class PointerMover;
class Clock;
class Dialer;
class KeySender;
class Recognizer;
class PhraseChecker;
class SoundServices;
class InfoLine;

// The outside services; null means the service is missing and its steps are skipped.
struct Services {
    SpeechOutput *speech = nullptr;
    SoundPlayer *sound = nullptr;
    EventPump *events = nullptr;
    Prompter *prompter = nullptr;
    PointerMover *pointer = nullptr;
    Clock *clock = nullptr;
    Dialer *dialer = nullptr;
    KeySender *keys = nullptr;
    Recognizer *recognizer = nullptr;
    PhraseChecker *phrases = nullptr;
};

// Where the program's files are: all in the data folder but the password file, which has a
// folder of its own; the help file may be a shipped one (resourcePath()).
struct DataPaths {
    QString dataDir;
    QString passwordDir;
    QString infoFile;
    QString sitterFile;
    QString helpFile;
    QString wordsFile;
    QString passwordFile;
    QString eveningLog;
};

// The last timed absence: written by StartStopTiming, read by the sitter list.
struct TimedAbsence {
    bool running = false;
    qint16 hours = 0;
    qint16 minutes = 0;
    QDateTime started; // UTC; invalid before the first start
    QDateTime ended; // UTC; invalid while running or before the first end
};

// The program-wide state shared by the windows. One instance, owned by main() (or a test).
class AppState
{
public:
    AppState(const Services &services, const QString &dataDir, const QString &settingsPath, const QString &passwordDir);
    ~AppState();

    // Where the data files live; see defaultDataDir().
    static QString defaultDataDir(const QString &programDir);
    // The per-user data location, also the folder of the password file.
    static QString userDataDir();

    const DataPaths &paths() const { return m_paths; }
    // Works the file paths out again from the data and password folders.
    void setPathsFromDataDir();
    // Tests and benchmarks point single files elsewhere; the next setPathsFromDataDir() undoes it.
    void overridePaths(const DataPaths &paths) { m_paths = paths; }
    // A shipped resource: the data directory first, then beside the program, then the share folder.
    QString resourcePath(const QString &name) const;

    // The user's own copy of the shipped word list, made on first use so it can be edited.
    // False when there is no copy and none could be made whole.
    bool ensureWordsFile();

    void reloadSettings();
    void playSound(const QString &fileName); // a shipped sound, found by resourcePath()
    // Tells the person that a save they asked for failed: which file, and why. Without a reason
    // from the writer, what the system says about writing the file now is given.
    void tellSaveFailed(const QString &path, const QString &reason = QString());
    void tellSettingsSaveFailed() { tellSaveFailed(store.path()); }
    // `headline` ("Error saving file."), then the file and the reason on lines of their own.
    static QString fileErrorText(const QString &headline, const QString &path, const QString &reason);
    void speak(const QString &text);

    // The settings as loaded; they change only through `settings`.
    const ::SettingsFlags &flags() const { return m_flags; }

    const InfoRecord &todayInfo() const { return m_todayInfo; }
    void setTodayInfo(const InfoRecord &record) { m_todayInfo = record; }
    // The record of the information file that today's information is read from and saved to.
    int infoRecordNo() const { return m_infoRecordNo; }
    void setInfoRecordNo(int recordNo) { m_infoRecordNo = recordNo; }
    // Reads today's information from that record; what is held stays when the file can't be read.
    void loadTodayInfo();

    bool wizardOpen() const { return m_wizardOpen; }
    void setWizardOpen(bool open) { m_wizardOpen = open; }
    int wizardPage() const { return m_wizardPage; }
    void setWizardPage(int page) { m_wizardPage = page; }
    // No family name was stored at start-up: the getting-started steps follow the splash.
    bool firstRun() const { return m_firstRun; }
    void setFirstRun(bool first) { m_firstRun = first; }
    // The splash has been asked for as the About box: from then on it is shown only on request.
    bool aboutMode() const { return m_aboutMode; }
    void setAboutMode(bool about) { m_aboutMode = about; }
    // The splash's timeout is still to bring the main window forward.
    bool splashPending() const { return m_splashPending; }
    void setSplashPending(bool pending) { m_splashPending = pending; }
    // Written by TopWindowMode, whose switched() announces it.
    bool topWindowOn() const { return m_topWindowOn; }
    void setTopWindowOn(bool on) { m_topWindowOn = on; }
    // The word dialog's Try has the recogniser: what it hears is shown, never acted on.
    bool tryingPhrases() const { return m_tryingPhrases; }
    void setTryingPhrases(bool trying) { m_tryingPhrases = trying; }

    const TimedAbsence &timing() const { return m_timing; }
    void setTiming(const TimedAbsence &timing) { m_timing = timing; }

    Services services;
    SettingsStore store;

private:
    ::SettingsFlags m_flags; // before `settings`, which holds it

public:
    Settings settings{store, m_flags};
    std::unique_ptr<SoundServices> sound;
    std::unique_ptr<InfoLine> infoLine; // the main window's LblInfo text

private:
    DataPaths m_paths;
    InfoRecord m_todayInfo;
    int m_infoRecordNo = 1;
    bool m_wizardOpen = false;
    int m_wizardPage = 0;
    bool m_firstRun = false;
    bool m_aboutMode = false;
    bool m_splashPending = false;
    bool m_topWindowOn = false;
    bool m_tryingPhrases = false;
    TimedAbsence m_timing;
};
