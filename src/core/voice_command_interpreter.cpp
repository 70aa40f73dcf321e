#include "core/voice_command_interpreter.h"

#include "core/phone_dialing.h"
#include "core/sound_services.h"
#include "records/info_record.h"
#include "records/settings_store.h"
#include "services/clock.h"
#include "services/event_pump.h"
#include "services/key_sender.h"

#include <QRandomGenerator>

namespace {

struct NumberCommand {
    QStringList phrases;
    const char *reply;
};

// Indexed like the phone entries.
const NumberCommand &numberCommandOf(int k)
{
    static const NumberCommand commands[10] = {
        {{"call parents", "call work", "where", "parents"}, "Calling parents now!"},
        {{"call backup", "call relation", "call can't be reached"}, "Calling backup relation now!"},
        {{"call police", "call the police", "police"}, "Calling Police Now!"},
        {{"call hospital", "call the hospital", "hospital"}, "Calling the hospital Now!"},
        {{"call ambulance", "call an ambulance", "ambulance", "call the ambulance"}, "Calling an ambulance Now!"},
        // "poision" is how the shipped word list spells it.
        {{"call poision", "call the poison control", "poison", "call the poison control center"},
         "Calling the poison control center Now!"},
        {{"call the fire department", "call fire", "fire", "call fire department"}, "Calling the fire department Now!"},
        {{"call doctor", "call a doctor", "doctor", "call the docter"}, "Calling your doctor Now!"},
        {{"call pharmacy", "call the pharmacy", "pharmacy", "call a pharmacy"}, "Calling the pharmacy Now!"},
        {{"call school", "call kids school", "school", "call the school"}, "Calling the kids school Now!"},
    };
    return commands[k];
}

// The commands without a number, each with the phrases that give it.
const QStringList &preparePhrases()
{
    static const QStringList p{"prepare", "diner", "prepare diner"};
    return p;
}
const QStringList &autoDialOnPhrases()
{
    static const QStringList p{"turn on auto dial", "on auto", "on dial"};
    return p;
}
const QStringList &autoDialOffPhrases()
{
    static const QStringList p{"turn off auto dial", "off auto", "off dial"};
    return p;
}
const QStringList &singPhrases()
{
    static const QStringList p{"sing a song", "sing"};
    return p;
}

} // namespace

QString VoiceCommandInterpreter::commandOf(const QString &phrase)
{
    if (isStopWord(phrase))
        return QStringLiteral("stop");
    if (emergencyPhrases().contains(phrase))
        return emergencyPhrases().constLast();
    for (const QStringList *group : {&preparePhrases(), &autoDialOnPhrases(), &autoDialOffPhrases(), &singPhrases()})
        if (group->contains(phrase))
            return group->constFirst();
    for (int k = 0; k < 10; ++k)
        if (numberCommandOf(k).phrases.contains(phrase))
            return numberCommandOf(k).phrases.constFirst();
    return phrase;
}

VoiceCommandInterpreter::VoiceCommandInterpreter(const QStringList &phrases, const SettingsFlags &flags,
                                                 const InfoRecord &todayInfo, const Services &services,
                                                 const QString &alarmWavePath)
    : m_list(phrases), m_flags(flags), m_todayInfo(todayInfo), m_services(services), m_alarmWavePath(alarmWavePath)
{
}

QString VoiceCommandInterpreter::rhyme(int n)
{
    if (n == 1)
        return QStringLiteral("There once was a frog, who jumped all about ... round the pond, full of tadpoles, "
                              "in and out ... among the yellow daffodils, he hopped without a care ... and when "
                              "the day was over, he went home, under the stairs! ... Ha, ha, ha, ha!");
    return QStringLiteral("Rock-a-bye baby, on the tree top ... when the wind blows, the cradle will rock ... when "
                          "the bough breaks, the cradle will fall ... and down will come baby, cradle and all ... but "
                          "all is well, baby and cradle fell in a big bowl of jelly! ... Ha, ha, ha!");
}

void VoiceCommandInterpreter::handlePendingEvents()
{
    if (m_services.events)
        m_services.events->handlePendingEvents();
}

void VoiceCommandInterpreter::noteUtteranceStart()
{
    m_inUtterance = true;
    m_ownSoundAtStart = m_services.sound->ownSoundAudible();
    m_ownSoundsAtStart = m_services.sound->ownSoundsStarted();
}

bool VoiceCommandInterpreter::heardOwnSound()
{
    const SoundServices &sound = *m_services.sound;
    const bool during = m_inUtterance && (m_ownSoundAtStart || sound.ownSoundsStarted() != m_ownSoundsAtStart);
    m_inUtterance = false;
    return during || sound.ownSoundAudible();
}

bool VoiceCommandInterpreter::stillArmed() const
{
    if (!m_services.clock)
        return true;
    QDateTime from = m_services.sound->spokenAt(m_readyNumber);
    if (!from.isValid())
        from = m_wokenAt.addMSecs(ReadyAllowanceMs);
    return from.msecsTo(m_services.clock->now()) <= ArmedSeconds * 1000;
}

void VoiceCommandInterpreter::handlePhrase(const QString &phrase)
{
    SoundServices &sound = *m_services.sound;
    // Heard while the program itself spoke or played a sound: with its echo taken out, the wake
    // word and the stop words may still be someone talking over it, and silence it at once.
    // Nothing else is taken there: a read-out number or an answer must never be taken for a
    // command. The alarm's loop is not counted, or no phrase could end it.
    if (heardOwnSound()) {
        if (phrase != wakeWord() && !isStopWord(phrase))
            return;
        sound.stopSpeaking();
    }
    // Any phrase ends a sounding alarm, even one that is otherwise ignored; an utterance that
    // was no phrase does not, as the alarm itself would be heard by the microphone and end at once.
    if (!phrase.isEmpty())
        sound.setAlarmSounding(false);

    if (m_flags.VoiceOn) {
        if (phrase.isEmpty())
            return; // nothing was heard: keep waiting for the command
        if (m_list.contains(phrase)) {
            if (phrase == wakeWord()) {
                m_wokenAt = m_services.clock ? m_services.clock->now() : QDateTime();
                m_readyNumber = sound.speak(QStringLiteral("Ready"));
                awaitingCommand = true;
                return;
            }
            if (isStopWord(phrase)) {
                // Tab then Enter reach whichever window has the focus: only the dialer's, with a
                // call of ours on it, may have them.
                if (m_services.dialing->callMayBeInProgress()) {
                    sound.speak(QStringLiteral("Stopping call, hanging up now!"));
                    if (m_services.keys)
                        m_services.keys->sendKey(Qt::Key_Tab);
                    handlePendingEvents();
                    if (m_services.keys)
                        m_services.keys->sendKey(Qt::Key_Return);
                }
            } else if (awaitingCommand && stillArmed()) {
                awaitingCommand = false;
                runCommand(phrase);
            }
        }
    }
    // Also after a nested wake word: the outer phrase's command is over.
    awaitingCommand = false;
}

bool VoiceCommandInterpreter::runCommand(const QString &phrase)
{
    SoundServices &sound = *m_services.sound;
    if (preparePhrases().contains(phrase)) {
        sound.speak(m_todayInfo.field(InfoRecord::HowToPrepare));
        handlePendingEvents();
        return true;
    }
    if (checked(allowAlarmChecked) && phrase == QLatin1String("alarm off")) {
        sound.speak(QStringLiteral("Turning off alarm now!"));
        handlePendingEvents();
        sound.setAlarmSounding(false);
        return true;
    }
    if (checked(allowAlarmChecked) && phrase == QLatin1String("alarm on")) {
        sound.speak(QStringLiteral("Intruder! ... Intruder!"));
        for (int i = 0; i < 4; ++i)
            handlePendingEvents();
        sound.startAlarm(m_alarmWavePath);
        handlePendingEvents();
        return true;
    }
    if (autoDialOnPhrases().contains(phrase)) {
        sound.speak(QStringLiteral("Turning on auto dial now!"));
        handlePendingEvents();
        if (switchAutoDial)
            switchAutoDial(true);
        return true;
    }
    if (autoDialOffPhrases().contains(phrase)) {
        sound.speak(QStringLiteral("Turning off auto dial now!"));
        handlePendingEvents();
        if (switchAutoDial)
            switchAutoDial(false);
        return true;
    }
    for (int k = 0; k < 10; ++k) {
        // "911" sits between the parents' two entries and the emergency numbers.
        if (k == 2 && checked(allow911Checked) && emergencyPhrases().contains(phrase)) {
            sound.speak(QStringLiteral("Calling 911Now!"));
            handlePendingEvents();
            m_services.dialing->dial(QStringLiteral("911"));
            return true;
        }
        if (numberCommandOf(k).phrases.contains(phrase)) {
            numberCommand(k);
            return true;
        }
    }
    if (singPhrases().contains(phrase)) {
        sing();
        return true;
    }
    return false;
}

void VoiceCommandInterpreter::numberCommand(int k)
{
    SoundServices &sound = *m_services.sound;
    if (!m_flags.AutoDial)
        sound.speak(QStringLiteral("Auto Dial is not on, calling out number now!"));
    sound.speak(QString::fromLatin1(numberCommandOf(k).reply));
    handlePendingEvents();
    // A nested phrase may have switched auto dial meanwhile; it is read again here.
    if (m_flags.AutoDial)
        m_services.dialing->dial(m_services.dialing->numberText(k));
    else
        m_services.dialing->speakOrDialPhone(k);
}

void VoiceCommandInterpreter::sing()
{
    SoundServices &sound = *m_services.sound;
    sound.speak(QStringLiteral("I will do my best."));
    const double u = m_services.clock ? m_services.clock->nextRandom() : QRandomGenerator::global()->generateDouble();
    // 1 + u rounded half to even: below 0.5 gives 1, from 0.5 on gives 2.
    sound.speak(rhyme(u < 0.5 ? 1 : 2));
    sound.speak(QStringLiteral("How was that?"));
}
