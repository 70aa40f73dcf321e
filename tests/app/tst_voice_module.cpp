// What stands in for the voice module's services until the module is loaded, and what it hands
// over to them then; and what the program does without the module.
#include "app/voice_module.h"
#include "core/settings.h"
#include "fakes/recording_fakes.h"
#include "records/settings_store.h"
#include "services/phrase_checker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps the last values handed over instead of logging them, so the tests can compare the values
// while the shared log holds only what the services did.
class WarpRecordingRecognizer : public FakeRecognizer
{
public:
    using FakeRecognizer::FakeRecognizer;
    void setSpeakerWarp(const QString &state) override { warp = state; }
    void setSpeakerAdaptation(const QString &state) override { adaptation = state; }
    QString warp;
    QString adaptation;
};

// The answers differ on purpose from those given without the module: an empty list is refused with
// "empty", and lookUp() succeeds with one word. A test can tell from them who replied.
class FakePhrases : public PhraseChecker
{
public:
    QString refusal(const QStringList &phrases) override { return phrases.isEmpty() ? "empty" : QString(); }
    QStringList wordsOfPhrase(const QString &phrase) override { return phrase.split(' '); }
    bool lookUp(const QSet<QString> &, const QString &, QStringList *unpronounceable) override
    {
        *unpronounceable = {"xq"};
        return true;
    }
};

// The services as the module makes them: the recogniser reports through callbacks only.
class FakeBackends : public VoiceBackends
{
public:
    // All the fakes write to the one log, so the order of calls to different services can be
    // checked in a single list.
    explicit FakeBackends(CallLog &log) : m_log(log), speaker(log), player(log), listener(log), typist(log), phone(log)
    {
    }
    SpeechOutput &speech() override { return speaker; }
    SoundPlayer &sound() override { return player; }
    void preloadSounds(const QStringList &paths) override { m_log.add("preload:" + paths.join(',')); }
    void wakeSound() override { m_log.add("wake"); }
    Recognizer &recognizer() override { return listener; }
    // Keeps the callbacks so that a test can call them itself, as the recogniser would when it
    // hears something.
    void reportTo(const RecognizerReports &to) override { reports = to; }
    KeySender &keys() override { return typist; }
    Dialer &dialer() override { return phone; }
    PhraseChecker &phrases() override { return checker; }

    CallLog &m_log;
    FakeSpeech speaker;
    FakeSound player;
    WarpRecordingRecognizer listener;
    FakeKeys typist;
    FakeDialer phone;
    FakePhrases checker;
    RecognizerReports reports;
};

// Members are made in the order written, and the order matters: the store needs the directory, the
// settings need the store and the flags, and the loader given to the voice module uses the log and
// counters above it.
struct Fixture {
    QTemporaryDir dir;
    SettingsStore store{dir.filePath("s.ini")};
    SettingsFlags flags;
    Settings settings{store, flags};
    CallLog log;
    bool moduleMissing = false;
    int loads = 0;
    // Not owned: the voice module holds the backends. Null until a load has succeeded.
    FakeBackends *loaded = nullptr;
    VoiceModule voice{[this](Settings &, QString *error) -> std::unique_ptr<VoiceBackends> {
        // Counts attempts, not successes, so a failed load is counted too and a repeated attempt
        // would show.
        ++loads;
        if (moduleMissing) {
            *error = "hushby-voice.so is not in /nowhere";
            return nullptr;
        }
        auto made = std::make_unique<FakeBackends>(log);
        // The plain pointer is taken before the ownership goes to the caller with the return.
        loaded = made.get();
        return made;
    }};
    Fixture() { voice.attach(settings); }
};

} // namespace

class TestVoiceModule : public QObject
{
    Q_OBJECT
private slots:
    void nothingIsLoadedUntilAServiceIsNeeded();
    void whatWasSetBeforeIsHandedOver();
    void theRecognisersReportsComeFromItsStandIn();
    void withoutTheModuleNothingIsDoneAndTextsStillEnd();
};

// Start-up sets the warp, who hears of texts spoken, and wakes the sound on every pointer move:
// none of that may load the libraries before the windows are up.
void TestVoiceModule::nothingIsLoadedUntilAServiceIsNeeded()
{
    Fixture f;
    f.voice.recognizer().setSpeakerWarp("warp 0.94");
    // The listener is accepted although no speech service is there yet; it has to be kept until
    // one is.
    QVERIFY(f.voice.speech().onTextSpoken([] {}));
    f.voice.wakeSound();
    QVERIFY(!f.voice.speech().isSpeaking());
    QVERIFY(!f.voice.sound().isPlayingOnce());
    f.voice.sound().stopLoop();
    QVERIFY(!f.voice.dialer().holdsLine());
    f.voice.dialer().hangUp();
    QCOMPARE(f.loads, 0);
    QVERIFY(f.log.entries.isEmpty());

    // The first call that truly needs a service, and so the one that loads. The calls after it
    // must use the same backends, which is why loads stays at 1.
    f.voice.preloadSounds({"bink.wav", "push.wav"});
    QCOMPARE(f.loads, 1);
    f.voice.wakeSound();
    f.voice.sound().play("bink.wav");
    QCOMPARE(f.voice.dialer().requestMakeCall("911", "The Hushby", "Police", ""), 0);
    f.voice.keys().sendKey(Qt::Key_Tab);
    // Only FakePhrases answers "empty", so the question did reach the loaded module.
    QCOMPARE(f.voice.phrases().refusal({}), QString("empty"));
    QCOMPARE(f.loads, 1);
    // wakeSound() was called twice but "wake" stands here once, after the preload: the early call
    // was dropped, not saved up for later.
    QCOMPARE(f.log.entries, QStringList({"preload:bink.wav,push.wav", "wake", "play:bink.wav", "dial:911", "key:Tab"}));
}

void TestVoiceModule::whatWasSetBeforeIsHandedOver()
{
    Fixture f;
    f.voice.recognizer().setSpeakerWarp("warp 0.94");
    f.voice.recognizer().setSpeakerAdaptation("adapted");
    int spoken = 0;
    f.voice.speech().onTextSpoken([&] { ++spoken; });
    // Speaking loads the module. The listener registered before that must already be connected
    // when the text ends, or spoken would stay 0.
    f.voice.speech().speak("Ready");
    QCOMPARE(f.loads, 1);
    QCOMPARE(f.log.entries, QStringList({"speak:Ready"}));
    QCOMPARE(spoken, 1);
    QCOMPARE(f.loaded->listener.warp, QString("warp 0.94"));
    QCOMPARE(f.loaded->listener.adaptation, QString("adapted"));
    // Set once loaded: straight through.
    f.voice.recognizer().setSpeakerWarp("warp 1.06");
    QCOMPARE(f.loaded->listener.warp, QString("warp 1.06"));
}

void TestVoiceModule::theRecognisersReportsComeFromItsStandIn()
{
    Fixture f;
    Recognizer &recognizer = f.voice.recognizer();
    QSignalSpy started(&recognizer, &Recognizer::utteranceStarted);
    QSignalSpy finished(&recognizer, &Recognizer::phraseFinished);
    QSignalSpy warp(&recognizer, &Recognizer::speakerWarpLearned);
    QSignalSpy adaptation(&recognizer, &Recognizer::speakerAdaptationLearned);
    QVERIFY(recognizer.loadGrammarFile("grammar.gram"));
    QVERIFY(recognizer.startRecognition());
    // Can be read only after the two calls above: until one of them loads the module, the pointer
    // is null.
    const VoiceBackends::RecognizerReports &reports = f.loaded->reports;
    reports.utteranceStarted();
    reports.phraseFinished("call police");
    reports.speakerWarpLearned("warp 0.98");
    reports.speakerAdaptationLearned("adapted");
    QCOMPARE(started.count(), 1);
    // The first value(0) is the first emission, the second its first argument. If no signal came,
    // value() gives an empty default and the comparison fails without a crash.
    QCOMPARE(finished.value(0).value(0).toString(), QString("call police"));
    QCOMPARE(warp.value(0).value(0).toString(), QString("warp 0.98"));
    QCOMPARE(adaptation.value(0).value(0).toString(), QString("adapted"));
}

void TestVoiceModule::withoutTheModuleNothingIsDoneAndTextsStillEnd()
{
    Fixture f;
    f.moduleMissing = true;
    int spoken = 0;
    f.voice.speech().onTextSpoken([&] { ++spoken; });
    f.voice.speech().speak("Ready");
    f.voice.speech().speak("Calling");
    // Never within speak(): the caller is not yet ready to hear of it.
    QCOMPARE(spoken, 0);
    // Both texts must be reported as ended although neither was spoken; a caller waiting for the
    // end of a text would otherwise wait for good.
    QTRY_COMPARE(spoken, 2);
    f.voice.sound().play("bink.wav");
    f.voice.sound().startLoop("alarm.wav");
    f.voice.preloadSounds({"bink.wav"});
    f.voice.keys().sendKey(Qt::Key_Tab);
    // Tells the caller that no call was made, where the loaded fake returns 0.
    QCOMPARE(f.voice.dialer().requestMakeCall("911", "The Hushby", "Police", ""), -2);
    QVERIFY(!f.voice.recognizer().loadGrammarFile("grammar.gram"));
    QVERIFY(!f.voice.recognizer().startRecognition());
    // The family's word list is not refused for want of a recogniser to ask.
    QCOMPARE(f.voice.phrases().refusal({"call police"}), QString());
    QStringList unpronounceable;
    QVERIFY(!f.voice.phrases().lookUp({"call"}, QString(), &unpronounceable));
    // Many calls above wanted a service, but the loader was asked once: a failed load is
    // remembered and not tried again at each call.
    QCOMPARE(f.loads, 1);
    QVERIFY(f.voice.errorString().contains("/nowhere"));
    QVERIFY(!f.voice.isLoaded());
}

// No window is made here, so a core application is enough, and the test needs no display. It still
// gives the event loop that the wait for the ended texts depends on.
QTEST_GUILESS_MAIN(TestVoiceModule)
#include "tst_voice_module.moc"
