/*
 * Checks what a voice command interpreter does with each phrase it hears, by comparing a log of
 * spoken texts, dialed numbers, sounds and key strokes with an expected one. Each row gets a fresh
 * Rig, in which the interpreter, the sound services and the phone dialing share one set of flags
 * and recording fakes that write to one log, so the order of effects across services is tested
 * too. One group of rows feeds plain phrase sequences and also checks the state left behind. The
 * other groups are small scripts that move a fake clock and mark when utterances, speech and
 * sounds begin or end. Both ways hand phrases over through Rig::hear(), which logs the phrase
 * before the interpreter acts on it.
 */
#include "core/phone_dialing.h"
#include "core/sound_services.h"
#include "core/voice_command_interpreter.h"
#include "fakes/recording_fakes.h"
#include "records/info_record.h"
#include "records/settings_store.h"

#include <QtTest>

#include <memory>

// In phrases(), each row is a sequence of phrases handed to the interpreter. A phrase written
// "text@N" is not handed over directly: it arrives nested, during the Nth handling of pending
// events of the row. The dialogue tests play out steps in time; see runDialogue().
class TestVoiceCommandInterpreter : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the slot of the same name plus "_data" and runs it once per row,
    // so the two names must change together.
    void phrases_data();
    void phrases();
    void wakeWordTimeLimit_data();
    // The three dialogue tests differ in their rows alone. Separate slots keep the groups apart in
    // the test report and let each be run by name.
    void wakeWordTimeLimit() { runDialogue(); }
    void hangUpOnlyOurCall_data();
    void hangUpOnlyOurCall() { runDialogue(); }
    void ownSoundIsNoCommand_data();
    void ownSoundIsNoCommand() { runDialogue(); }
    void rhymes();

private:
    // These two stay out of the slots section because Qt Test would run a private slot as a test
    // of its own.
    static void addDialogueColumns();
    void runDialogue();
};

namespace {
// The path is passed both to the interpreter and to startAlarm(), and comes back in the log as
// "loop:" plus this text.
const QString kAlarm = QStringLiteral("sounds/alarm.wav");
// Written as a whole log entry, prefix included, since it ends the expected log of the rows that
// place a call, even where the number turns out to be blank.
const QString kPickUp = QStringLiteral("speak:Please pick up the phone now!");

// The shipped word list's phrases plus one that is no command.
QStringList phraseList()
{
    return {"hushby",
            "cancel",
            "abort",
            "stop",
            "prepare",
            "diner",
            "prepare diner",
            "alarm off",
            "alarm on",
            "turn on auto dial",
            "on auto",
            "on dial",
            "turn off auto dial",
            "off auto",
            "off dial",
            "call parents",
            "call work",
            "where",
            "parents",
            "call backup",
            "call relation",
            "call can't be reached",
            "911",
            "nine one one",
            "call police",
            "call the police",
            "police",
            "call hospital",
            "call doctor",
            "call school",
            "sing a song",
            "sing",
            "good night"};
}

// The interpreter among recording fakes. Police and doctor have numbers, the parents none.
struct Rig {
    // With clocked false the services get a null clock, which is a supported setup with rules of
    // its own: no time limits. The fake clock still exists, so a script may advance it without
    // effect. With speechTells false the fake speech gives no word of when a text has ended.
    explicit Rig(bool clocked = true, bool speechTells = true)
    {
        speech.tellsWhenSpoken = speechTells;
        Clock *c = clocked ? &clock : nullptr;
        // The order of construction matters: the dialing needs the sound services, and the
        // interpreter needs both.
        sound = std::make_unique<SoundServices>(&speech, &player, &events, c);
        info.setField(InfoRecord::PolicePhone, "555 0100");
        info.setField(InfoRecord::DoctorPhone, "555 0199");
        // A short text on purpose: the row that reads it out expects it padded to the full width
        // of the stored field.
        info.setField(InfoRecord::HowToPrepare, "Heat the soup");
        flags.VoiceOn = true;
        flags.TalkBack = true;
        // The flags go in before a test sets its own values, and the rows rely on those later
        // changes being seen by the dialing and the interpreter.
        dialing = std::make_unique<PhoneDialing>(*sound, &dialer, &prompter, info, flags, c);
        interpreter = std::make_unique<VoiceCommandInterpreter>(
            list, flags, info, VoiceCommandInterpreter::Services{sound.get(), dialing.get(), &events, &keys, c},
            kAlarm);
        // The interpreter asks for the switch through this callback, and the rig carries it out on
        // the shared flags, so a later call phrase dials or reads out accordingly. The lambda
        // keeps a pointer to the rig, which must therefore stay where it was built.
        interpreter->switchAutoDial = [this](bool on) { flags.AutoDial = on; };
    }
    void hear(const QString &phrase)
    {
        // Logged first, so that everything the phrase causes follows its "heard:" entry, including
        // a phrase that arrives nested while this one is still being handled.
        log.add("heard:" + phrase);
        interpreter->handlePhrase(phrase);
    }

    // Declared ahead of the fakes because each of them is initialised with it. Members are
    // destroyed in reverse order, so the interpreter goes first, then the dialing and the sound
    // services, and the fakes they point to outlive them.
    CallLog log;
    FakeSpeech speech{log};
    FakeSound player{log};
    FakeEventPump events{log};
    FakePrompter prompter{log};
    FakeDialer dialer{log};
    FakeKeys keys{log};
    FakeClock clock;
    InfoRecord info;
    SettingsFlags flags;
    const QStringList list = phraseList();
    std::unique_ptr<SoundServices> sound;
    std::unique_ptr<PhoneDialing> dialing;
    std::unique_ptr<VoiceCommandInterpreter> interpreter;
};
} // namespace

void TestVoiceCommandInterpreter::phrases_data()
{
    // Every row must supply its values in this order and with exactly these types; 0 instead of
    // 0.0 for "random" would be an int and stop the test.
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<bool>("voiceOn");
    QTest::addColumn<bool>("autoDial");
    QTest::addColumn<bool>("allow911");
    QTest::addColumn<bool>("allowAlarm");
    QTest::addColumn<double>("random");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("listeningAfter");
    QTest::addColumn<bool>("autoDialAfter");

    const QString notOn = "speak:Auto Dial is not on, calling out number now!";

    QTest::newRow("command without wake word") << QStringList{"call police"} << true << false << true << true << 0.0
                                               << QStringList{"heard:call police"} << false << false;
    QTest::newRow("wake word") << QStringList{"hushby"} << true << false << true << true << 0.0
                               << QStringList{"heard:hushby", "speak:Ready"} << true << false;
    // A second wake word is answered again and leaves the interpreter waiting, rather than being
    // used up as an unknown command.
    QTest::newRow("double wake word") << QStringList{"hushby", "hushby"} << true << false << true << true << 0.0
                                      << QStringList{"heard:hushby", "speak:Ready", "heard:hushby", "speak:Ready"}
                                      << true << false;
    QTest::newRow("listed phrase that is no command")
        << QStringList{"hushby", "good night"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby", "speak:Ready", "heard:good night"} << false << false;
    // Matching is case sensitive. Like a listed phrase without a command, an unlisted one ends the
    // wait without a reply, so the speaker has to say the wake word again.
    QTest::newRow("phrase not in the list, case differs")
        << QStringList{"hushby", "Call Police"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby", "speak:Ready", "heard:Call Police"} << false << false;
    // An empty text does not use up the wait: "police", spoken without a second wake word, is
    // still carried out.
    QTest::newRow("empty phrase keeps listening")
        << QStringList{"hushby", "", "police"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby",  "speak:Ready", "heard:", "heard:police", notOn, "speak:Calling Police Now!",
                       "speak:555 0100"}
        << false << false;
    QTest::newRow("voice off ignores wake word")
        << QStringList{"hushby", "call police"} << false << false << true << true << 0.0
        << QStringList{"heard:hushby", "heard:call police"} << false << false;
    QTest::newRow("auto dial off reads the number out")
        << QStringList{"hushby", "call police"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby",  "speak:Ready", "heard:call police", notOn, "speak:Calling Police Now!",
                       "speak:555 0100"}
        << false << false;
    QTest::newRow("auto dial on dials") << QStringList{"hushby", "call police"} << true << true << true << true << 0.0
                                        << QStringList{"heard:hushby",      "speak:Ready",
                                                       "heard:call police", "speak:Calling Police Now!",
                                                       "dial:555 0100",     kPickUp}
                                        << false << true;
    // The parents have no number, so the log shows an error message in place of a "dial:" entry,
    // and the request to pick up the phone still follows.
    QTest::newRow("auto dial on, blank entry")
        << QStringList{"hushby", "call parents"} << true << true << true << true << 0.0
        << QStringList{"heard:hushby",
                       "speak:Ready",
                       "heard:call parents",
                       "speak:Calling parents now!",
                       "message:|Error dialing number : The phone number is not valid.",
                       kPickUp}
        << false << true;
    // Each command uses up its wake word, hence the second "hushby". The "dial:" entry at the end
    // shows that the switch made by voice reaches the dialing.
    QTest::newRow("turn on auto dial, then a call dials")
        << QStringList{"hushby", "on auto", "hushby", "call doctor"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby",  "speak:Ready", "heard:on auto",     "speak:Turning on auto dial now!",
                       "heard:hushby",  "speak:Ready", "heard:call doctor", "speak:Calling your doctor Now!",
                       "dial:555 0199", kPickUp}
        << false << true;
    QTest::newRow("turn off auto dial") << QStringList{"hushby", "turn off auto dial"} << true << true << true << true
                                        << 0.0
                                        << QStringList{"heard:hushby", "speak:Ready", "heard:turn off auto dial",
                                                       "speak:Turning off auto dial now!"}
                                        << false << false;
    // The alarm check box is off here as well, which shows that 911 depends on neither that box
    // nor auto dial, but on its own box.
    QTest::newRow("911 dials even with auto dial off")
        << QStringList{"hushby", "nine one one"} << true << false << true << false << 0.0
        << QStringList{"heard:hushby",          "speak:Ready", "heard:nine one one",
                       "speak:Calling 911Now!", "dial:911",    kPickUp}
        << false << false;
    QTest::newRow("911 not allowed") << QStringList{"hushby", "911"} << true << true << false << true << 0.0
                                     << QStringList{"heard:hushby", "speak:Ready", "heard:911"} << false << true;
    // With the box unchecked both alarm commands are dropped without a spoken reply, yet each
    // still ends the wait.
    QTest::newRow("alarm not allowed") << QStringList{"hushby", "alarm on", "hushby", "alarm off"} << true << false
                                       << true << false << 0.0
                                       << QStringList{"heard:hushby", "speak:Ready", "heard:alarm on",
                                                      "heard:hushby", "speak:Ready", "heard:alarm off"}
                                       << false << false;
    // The alarm loops without holding the handler; the next phrase silences it.
    QTest::newRow("alarm sounds until the next phrase")
        << QStringList{"hushby", "alarm on", "hushby"} << true << false << false << true << 0.0
        << QStringList{"heard:hushby",   "speak:Ready",  "heard:alarm on", "speak:Intruder! ... Intruder!",
                       "loop:" + kAlarm, "heard:hushby", "loopStop",       "speak:Ready"}
        << true << false;
    // Four handlings before the sound, one inside startAlarm, one after: a wake word heard in the
    // last one ends the alarm, and the outer phrase's final reset still clears awaitingCommand.
    QTest::newRow("alarm ended by a phrase heard while it starts")
        << QStringList{"hushby", "alarm on", "hushby@6"} << true << false << false << true << 0.0
        << QStringList{"heard:hushby",   "speak:Ready",  "heard:alarm on", "speak:Intruder! ... Intruder!",
                       "loop:" + kAlarm, "heard:hushby", "loopStop",       "speak:Ready"}
        << false << false;
    QTest::newRow("alarm off") << QStringList{"hushby", "alarm off"} << true << false << false << true << 0.0
                               << QStringList{"heard:hushby", "speak:Ready", "heard:alarm off",
                                              "speak:Turning off alarm now!"}
                               << false << false;
    // Hanging up needs no wake word once a call has been placed. The order of the keys is part of
    // the check.
    QTest::newRow("cancel without wake word sends Tab then Enter")
        << QStringList{"hushby", "911", "cancel"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby", "speak:Ready", "heard:911",    "speak:Calling 911Now!",
                       "dial:911",     kPickUp,       "heard:cancel", "speak:Stopping call, hanging up now!",
                       "key:Tab",      "key:Enter"}
        << false << false;
    QTest::newRow("stop after wake word ends listening")
        << QStringList{"hushby", "911", "hushby", "stop"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby", "speak:Ready",
                       "heard:911",    "speak:Calling 911Now!",
                       "dial:911",     kPickUp,
                       "heard:hushby", "speak:Ready",
                       "heard:stop",   "speak:Stopping call, hanging up now!",
                       "key:Tab",      "key:Enter"}
        << false << false;
    // The field is read with its trailing blanks: "Heat the soup" has 13 characters, so 542 spaces
    // follow to make 555.
    QTest::newRow("prepare reads the whole stored field")
        << QStringList{"hushby", "prepare diner"} << true << false << true << true << 0.0
        << QStringList{"heard:hushby", "speak:Ready", "heard:prepare diner",
                       "speak:" + QString("Heat the soup").leftJustified(555)}
        << false << false;
    // This row and the next pin the boundary: 0.49 picks rhyme 1, while exactly 0.5 already picks
    // rhyme 2.
    QTest::newRow("sing, random below one half")
        << QStringList{"hushby", "sing"} << true << false << true << true << 0.49
        << QStringList{"heard:hushby",
                       "speak:Ready",
                       "heard:sing",
                       "speak:I will do my best.",
                       "speak:" + VoiceCommandInterpreter::rhyme(1),
                       "speak:How was that?"}
        << false << false;
    QTest::newRow("sing, random one half")
        << QStringList{"hushby", "sing a song"} << true << false << true << true << 0.5
        << QStringList{"heard:hushby",
                       "speak:Ready",
                       "heard:sing a song",
                       "speak:I will do my best.",
                       "speak:" + VoiceCommandInterpreter::rhyme(2),
                       "speak:How was that?"}
        << false << false;
}

void TestVoiceCommandInterpreter::phrases()
{
    QFETCH(QStringList, phrases);
    QFETCH(bool, voiceOn);
    QFETCH(bool, autoDial);
    QFETCH(bool, allow911);
    QFETCH(bool, allowAlarm);
    QFETCH(double, random);
    QFETCH(QStringList, expected);
    QFETCH(bool, listeningAfter);
    QFETCH(bool, autoDialAfter);

    Rig rig;
    rig.clock.randoms = {random};
    rig.flags.VoiceOn = voiceOn;
    rig.flags.AutoDial = autoDial;
    rig.interpreter->allow911Checked = [allow911] { return allow911; };
    rig.interpreter->allowAlarmChecked = [allowAlarm] { return allowAlarm; };

    // Nested phrases are put in the queue before any phrase is heard, because handling the direct
    // phrases is what works through it. For "hushby@6", at is 6 and n is 6: the queue is filled to
    // six entries that do nothing, then the sixth, index 5, is replaced by one that hears
    // "hushby". N counts from 1.
    for (const QString &p : phrases) {
        const int at = p.lastIndexOf('@');
        if (at < 0)
            continue;
        const int n = p.mid(at + 1).toInt();
        while (rig.events.pending.size() < n)
            rig.events.pending << std::function<void()>([] {});
        // Captured by value, since this string is gone after the loop pass while the queued
        // function runs later. The rig can be captured by reference because it lives until the end
        // of the test.
        const QString nested = p.left(at);
        rig.events.pending[n - 1] = [&rig, nested] { rig.hear(nested); };
    }
    rig.sound->setAlarmSounding(!voiceOn); // a sounding alarm ends with any phrase, voice on or off
    for (const QString &p : phrases)
        if (!p.contains('@'))
            rig.hear(p);

    // The whole log is compared, so an extra effect or a changed order fails a row just as a
    // missing effect does.
    QCOMPARE(rig.log.entries, expected);
    // An entry left over would mean that a nested phrase planned for a late handling was perhaps
    // not delivered, and the row would have tested less than it claims.
    QVERIFY(rig.events.pending.isEmpty());
    QCOMPARE(rig.interpreter->awaitingCommand, listeningAfter);
    QCOMPARE(rig.flags.AutoDial, autoDialAfter);
    // For the voice off row this is the real check of the alarm: the flag was set directly,
    // without starting a loop, and the expected log holds no "loopStop" to show that it was
    // cleared.
    QVERIFY(!rig.sound->alarmSounding());
}

void TestVoiceCommandInterpreter::addDialogueColumns()
{
    // The names must match those fetched in runDialogue(), which serves all three groups.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected"); // the log from the last "|" step on
}

// Steps, in order: "+N" lets N seconds pass; "(" the recogniser hears an utterance begin; "hold"
// keeps each text heard until "spoken"; "sound" a sound played once is still heard, "silence" it
// is over; "wave" plays a sound through SoundServices; "click" clicks the police's phone picture;
// "refuse" has the dialer refuse calls; "alarm" starts the alarm's loop; "|" clears the log; any
// other step is a phrase heard. A row starting "no clock" or "speech cannot tell" sets up the rig
// without that. Auto dial is on and both check boxes are checked.
void TestVoiceCommandInterpreter::runDialogue()
{
    // The values come from the current row of whichever test slot made the call.
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    // The two setup words are looked up before the first step runs, because the rig takes these
    // choices in its constructor.
    Rig rig(!steps.contains("no clock"), !steps.contains("speech cannot tell"));
    rig.flags.AutoDial = true;
    rig.interpreter->allow911Checked = [] { return true; };
    rig.interpreter->allowAlarmChecked = [] { return true; };
    for (const QString &step : steps) {
        // Without this skip the setup words would reach the last branch and be heard as phrases.
        if (step == "no clock" || step == "speech cannot tell")
            continue;
        if (step.startsWith('+')) {
            // Time moves here and nowhere else in the script, so limits of minutes or an hour are
            // tested without waiting.
            rig.clock.current = rig.clock.current.addSecs(step.mid(1).toInt());
        } else if (step == "(") {
            rig.interpreter->noteUtteranceStart();
        } else if (step == "hold") {
            rig.speech.holding = true;
        } else if (step == "spoken") {
            // Holding ends before the current speech is finished, so texts spoken later in the row
            // count as over at once unless "hold" comes again.
            rig.speech.holding = false;
            rig.speech.finishSpeaking();
        } else if (step == "sound" || step == "silence") {
            rig.player.playingOnce = step == "sound";
        } else if (step == "wave") {
            rig.sound->playSound("sounds/bink.wav");
        } else if (step == "click") {
            // Places a call without a voice command, so a row can have a call of ours while no
            // wake word was used.
            rig.dialing->speakOrDialPhone(2);
        } else if (step == "refuse") {
            rig.dialer.result = -2;
        } else if (step == "alarm") {
            // Goes straight to the sound services, which gives a sounding alarm without a wake
            // word or command before it.
            rig.sound->startAlarm(kAlarm);
        } else if (step == "|") {
            // Drops the log of the preparations but keeps the state they produced, so expected
            // lists show just the part a row is about.
            rig.log.entries.clear();
        } else {
            // An empty step is an empty phrase. A misspelt step also lands here and shows up in
            // the log as a "heard:" entry.
            rig.hear(step);
        }
    }
    QCOMPARE(rig.log.entries, expected);
}

void TestVoiceCommandInterpreter::wakeWordTimeLimit_data()
{
    addDialogueColumns();
    const QStringList police = {"heard:call police", "speak:Calling Police Now!", "dial:555 0100", kPickUp};

    // "Ready" takes 3 s here: the wait is counted from its end, not from the wake word.
    QTest::newRow("command 7 s after Ready")
        << QStringList{"hold", "hushby", "+3", "spoken", "+7", "|", "call police"} << police;
    // The wait runs out somewhere between 7 and 9 s after "Ready". A late command is dropped in
    // silence, and a new wake word makes the same command work. The lists are joined before the
    // row receives them, as + binds tighter than <<.
    QTest::newRow("command 9 s after Ready needs the wake word again")
        << QStringList{"hushby", "+9", "|", "call police", "hushby", "call police"}
        << QStringList{"heard:call police", "heard:hushby", "speak:Ready"} + police;
    QTest::newRow("an utterance that was no phrase does not extend the wait")
        << QStringList{"hushby", "+5", "(", "", "+4", "|", "(", "call police"} << QStringList{"heard:call police"};
    // Without word of when "Ready" ended, it is taken to last 2 s from the wake word.
    QTest::newRow("speech that cannot tell, 9 s after the wake word")
        << QStringList{"speech cannot tell", "hushby", "+9", "|", "call police"} << police;
    // Taking "Ready" to last 2 s, 11 s after the wake word means 9 s of waiting, which is too
    // late, whereas the 9 s of the row above mean 7 s and are still in time.
    QTest::newRow("speech that cannot tell, 11 s after the wake word")
        << QStringList{"speech cannot tell", "hushby", "+11", "|", "call police"} << QStringList{"heard:call police"};
    // The 3600 s pass on the fake clock alone; services without a clock cannot measure the wait
    // and so do not end it.
    QTest::newRow("no clock, no limit") << QStringList{"no clock", "hushby", "+3600", "|", "call police"} << police;
}

void TestVoiceCommandInterpreter::hangUpOnlyOurCall_data()
{
    addDialogueColumns();
    const QStringList hangUp = {"speak:Stopping call, hanging up now!", "key:Tab", "key:Enter"};

    // Every phrase still ends the alarm.
    QTest::newRow("stop, no call placed") << QStringList{"alarm", "|", "stop"} << QStringList{"heard:stop", "loopStop"};
    // 900 s after the call "cancel" still hangs up, while the row with 960 s sends no keys, so the
    // limit lies between 15 and 16 minutes. The alarm's loop is stopped before the hang-up is
    // announced.
    QTest::newRow("cancel 15 min after a voice call")
        << QStringList{"hushby", "call police", "+900", "alarm", "|", "cancel"}
        << QStringList{"heard:cancel", "loopStop"} + hangUp;
    // A call started by a click counts as ours just like one started by voice.
    QTest::newRow("abort after a phone picture click")
        << QStringList{"click", "+60", "|", "abort"} << QStringList{"heard:abort"} + hangUp;
    QTest::newRow("stop 16 min after a call")
        << QStringList{"click", "+960", "alarm", "|", "stop"} << QStringList{"heard:stop", "loopStop"};
    // A call the dialer refused does not count as placed, so there is nothing to hang up and no
    // key is sent.
    QTest::newRow("cancel after a refused dial")
        << QStringList{"refuse", "click", "|", "cancel"} << QStringList{"heard:cancel"};
    QTest::newRow("no clock: any call of ours")
        << QStringList{"no clock", "click", "+3600", "|", "stop"} << QStringList{"heard:stop"} + hangUp;
}

void TestVoiceCommandInterpreter::ownSoundIsNoCommand_data()
{
    addDialogueColumns();
    const QStringList police = {"heard:call police", "speak:Calling Police Now!", "dial:555 0100", kPickUp};

    // Someone talking over the program: the wake word silences it and arms as ever.
    QTest::newRow("wake word heard while the program speaks")
        << QStringList{"hold", "click", "|", "(", "hushby", "spoken", "(", "call police"}
        << QStringList{"heard:hushby", "speechStop", "speak:Ready"} + police;
    // "stop" silences the song but sends no keys, as no call was placed. "sing a song" had used up
    // the wake word, so the "call police" that follows is heard without effect.
    QTest::newRow("stop heard while the program sings")
        << QStringList{"hushby", "hold", "sing a song", "|", "(", "stop", "(", "call police"}
        << QStringList{"heard:stop", "speechStop", "heard:call police"};
    QTest::newRow("cancel over the program's speech also hangs up our call")
        << QStringList{"hold", "click", "|", "(", "cancel"}
        << QStringList{"heard:cancel", "speechStop", "speak:Stopping call, hanging up now!", "key:Tab", "key:Enter"};
    // A command over the program's speech may be its own words come back: "Calling Police Now!".
    QTest::newRow("a command heard while the program speaks is dropped")
        << QStringList{"hushby", "hold", "+1", "click", "|", "(", "call police"} << QStringList{"heard:call police"};
    // The dropped phrase leaves the wake word's arming as it was.
    QTest::newRow("command begun while Ready was spoken")
        << QStringList{"hold", "hushby", "(", "spoken", "|", "call police", "(", "call police"}
        << QStringList{"heard:call police"} + police;
    // Speech is not held here, so it is over when the phrase arrives. The phrase is dropped all
    // the same, because the program spoke after the utterance had begun.
    QTest::newRow("program began to speak during the utterance")
        << QStringList{"hushby", "(", "click", "|", "call police"} << QStringList{"heard:call police"};
    QTest::newRow("sound played during the utterance")
        << QStringList{"hushby", "(", "wave", "|", "call police"} << QStringList{"heard:call police"};
    // The first "call police" is dropped while the sound can still be heard. It leaves the wait
    // intact, so the same words in a fresh utterance after the silence are carried out without
    // another wake word.
    QTest::newRow("sound still heard as the phrase arrives")
        << QStringList{"hushby", "(", "sound", "|", "call police", "silence", "(", "call police"}
        << QStringList{"heard:call police"} + police;
    // If the loop counted as the program's own sound, phrases would be dropped for as long as it
    // ran, and the alarm could not be ended by voice.
    QTest::newRow("the alarm's loop is no own sound: a phrase ends it")
        << QStringList{"(", "alarm", "|", "hushby"} << QStringList{"heard:hushby", "loopStop", "speak:Ready"};
    QTest::newRow("a sound over the alarm plays once; a phrase still ends the loop")
        << QStringList{"alarm", "|", "wave", "hushby"}
        << QStringList{"play:sounds/bink.wav", "heard:hushby", "loopStop", "speak:Ready"};
    // "alarm on" used up the wake word, so "alarm off" acts here as just another phrase: it stops
    // the loop, but "Turning off alarm now!" is not spoken, unlike after a wake word of its own.
    QTest::newRow("alarm off heard over the alarm")
        << QStringList{"hushby", "alarm on", "(", "|", "alarm off"} << QStringList{"heard:alarm off", "loopStop"};
}

void TestVoiceCommandInterpreter::rhymes()
{
    for (int n : {1, 2}) {
        const QString r = VoiceCommandInterpreter::rhyme(n);
        // The length must lie from 181 to 259 characters; on failure the rhyme itself is printed.
        QVERIFY2(r.size() > 180 && r.size() < 260, qPrintable(r));
        QVERIFY(r.contains(" ... ") && r.contains(", "));
        QVERIFY2(r.endsWith("ha!"), qPrintable(r));
    }
    // The singing rows build their expected texts from rhyme() and would not notice the two being
    // swapped; these words tie each number to its rhyme.
    QVERIFY(VoiceCommandInterpreter::rhyme(1).contains("frog"));
    QVERIFY(VoiceCommandInterpreter::rhyme(2).contains("jelly"));
}

// Runs the tests with an application object that needs no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file, and it has to come after the
// class.
QTEST_GUILESS_MAIN(TestVoiceCommandInterpreter)
#include "tst_voice_command_interpreter.moc"
