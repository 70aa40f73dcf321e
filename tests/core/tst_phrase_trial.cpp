// The word dialog's Try: one listen to the dialog's own list, never a command.
#include "core/app_logic.h"
#include "core/app_state.h"
#include "core/phrase_trial.h"
#include "fakes/recording_fakes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The outcome travels inside a QVariant both as a data column and as the spy's first argument, and
// value<PhraseTrial::Outcome>() needs the type declared for that.
Q_DECLARE_METATYPE(PhraseTrial::Outcome)

namespace {
// Members are destroyed in reverse order, so logic goes before the state it was built on, and the
// fakes go before the log they were given.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakeRecognizer rec{log};
    FakeSpeech speech{log};
    FakeDialer dialer{log};
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppLogic> logic;

    explicit Fixture(bool withRecognizer, bool voiceOn)
    {
        Services s;
        // The fake recogniser exists in either case; without one, only the pointer handed to the
        // services is null.
        s.recognizer = withRecognizer ? &rec : nullptr;
        s.speech = &speech;
        s.dialer = &dialer;
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("s.ini"), dir.path());
        {
            // The inner block closes the file, and so flushes it, before loadVoiceGrammar() needs
            // the words.
            QFile words(state->paths().wordsFile);
            if (words.open(QIODevice::WriteOnly))
                words.write("# kept\r\n<start>=hushby\r\n<start>=call police\r\n");
        }
        state->settings.setFlag(SettingKey::VoiceOn, voiceOn);
        InfoRecord today;
        today.setField(InfoRecord::PolicePhone, "555-0100");
        state->setTodayInfo(today);
        logic = std::make_unique<AppLogic>(*state);
        logic->loadVoiceGrammar();
        // The "# kept" line is no phrase, so the three lines give two phrases. A QVERIFY here
        // would only leave the constructor and let the test go on; qFatal ends the run.
        if (voiceOn && withRecognizer && logic->phrases.size() != 2)
            qFatal("the word list did not load");
        // Start-up's own calls are dropped, so the first "rec:" entry a test sees is the trial's.
        log.entries.clear();
    }
};
} // namespace

class TestPhraseTrial : public QObject
{
    Q_OBJECT
private slots:
    void listensOnceToTheEditedList_data();
    void listensOnceToTheEditedList();
    void nothingToListenWith_data();
    void nothingToListenWith();
    void closingWhileListeningGivesTheRecogniserBack();
};

void TestPhraseTrial::listensOnceToTheEditedList_data()
{
    QTest::addColumn<bool>("voiceOn");
    QTest::addColumn<QString>("said"); // "-": the time runs out
    QTest::addColumn<PhraseTrial::Outcome>("outcome");
    QTest::newRow("heard, voice on") << true << "hushby" << PhraseTrial::Outcome::Heard;
    QTest::newRow("heard, voice off") << false << "call police" << PhraseTrial::Outcome::Heard;
    QTest::newRow("speech that is no phrase") << true << "" << PhraseTrial::Outcome::NotInList;
    QTest::newRow("nothing heard") << true << "-" << PhraseTrial::Outcome::NothingHeard;
}

void TestPhraseTrial::listensOnceToTheEditedList()
{
    QFETCH(bool, voiceOn);
    QFETCH(QString, said);
    QFETCH(PhraseTrial::Outcome, outcome);
    Fixture f(true, voiceOn);
    PhraseTrial trial(*f.state);
    QSignalSpy finished(&trial, &PhraseTrial::finished);

    // "sing a song" is not in the saved file, so the grammar below can only have come from the
    // edited list.
    QVERIFY(trial.start({"hushby", "call police", "sing a song"}));
    QVERIFY(trial.listening());
    // The saved file's comment line and CR LF endings are carried over, and each phrase gets its
    // own <start>= line.
    QCOMPARE(f.rec.grammar, QByteArray("# kept\r\n<start>=hushby\r\n<start>=call police\r\n<start>=sing a song\r\n"));
    if (said == "-")
        trial.timeOut();
    else
        f.rec.say(said);

    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<PhraseTrial::Outcome>(), outcome);
    QCOMPARE(finished.at(0).at(1).toString(), said == "-" ? QString() : said);
    QVERIFY(!trial.listening());
    // A late phrase of the trial's grammar is no second result.
    f.rec.say("call police");
    QCOMPARE(finished.size(), 1);
    // Neither the phrase nor the late one set anything off.
    QVERIFY2(f.log.with("speak:").isEmpty(), qPrintable(f.log.entries.join(" | ")));
    QVERIFY(f.log.with("dial:").isEmpty());
    // The saved list is listened to again, or the microphone stops with voice commands off.
    const QStringList rec = f.log.with("rec:");
    // Guards the at() calls below, which must not go past the end of the list.
    QVERIFY(rec.size() >= 3);
    QCOMPARE(rec.at(0), QString("stop"));
    QVERIFY(rec.at(1).startsWith("load:") && rec.at(1) != "load:" + f.state->paths().wordsFile);
    QCOMPARE(rec.at(2), QString("start"));
    const QStringList after
        = voiceOn ? QStringList{"stop", "load:" + f.state->paths().wordsFile, "start"} : QStringList{"stop"};
    // The first three entries set the trial up; what follows is the handing back. With voice
    // commands on that is stop, load the saved file, start; with them off it is a single stop.
    QCOMPARE(rec.mid(3), after);

    // Once the trial's phrases are delivered, commands count again.
    QTRY_VERIFY(!f.state->tryingPhrases());
    if (voiceOn) {
        f.rec.say("hushby");
        QCOMPARE(f.log.with("speak:"), QStringList{"Ready"});
    }
}

void TestPhraseTrial::nothingToListenWith_data()
{
    QTest::addColumn<bool>("withRecognizer");
    QTest::newRow("no recogniser") << false;
    QTest::newRow("no microphone") << true;
}

void TestPhraseTrial::nothingToListenWith()
{
    QFETCH(bool, withRecognizer);
    Fixture f(withRecognizer, true);
    // This matters only in the "no microphone" row; in the other the services hold no recogniser
    // at all.
    f.rec.available = false;
    PhraseTrial trial(*f.state);
    QSignalSpy finished(&trial, &PhraseTrial::finished);
    QVERIFY(!trial.start({"hushby"}));
    QVERIFY(!trial.listening());
    // A time-out with no listen under way must not send finished, or the dialog would get a result
    // for a trial that never began.
    trial.timeOut();
    QCOMPARE(finished.size(), 0);
    QTRY_VERIFY(!f.state->tryingPhrases());
}

void TestPhraseTrial::closingWhileListeningGivesTheRecogniserBack()
{
    Fixture f(true, true);
    {
        // The trial ends here by being destroyed, with neither a phrase nor a time-out before it.
        PhraseTrial trial(*f.state);
        QVERIFY(trial.start({"hushby"}));
        // Drops the calls made by start(), so the comparison after the block sees only what the
        // destructor does.
        f.log.entries.clear();
    }
    QCOMPARE(f.log.entries, (QStringList{"rec:stop", "rec:load:" + f.state->paths().wordsFile, "rec:start"}));
    f.rec.say("hushby"); // queued before the trial ended: still the trial's
    QVERIFY(f.log.with("speak:").isEmpty());
    QTRY_VERIFY(!f.state->tryingPhrases());
}

QTEST_GUILESS_MAIN(TestPhraseTrial)
#include "tst_phrase_trial.moc"
