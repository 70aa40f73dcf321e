// A voice check from the first phrase to the table, with a recogniser that says what the test
// tells it to.
#include "core/app_logic.h"
#include "core/app_state.h"
#include "core/voice_check_session.h"
#include "fakes/recording_fakes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every phrase of the check but "sing a song", which the list lacks.
const QByteArray kWords = "# kept\r\n<start>=hushby\r\n<start>=nine one one\r\n<start>=911\r\n<start>=call police\r\n"
                          "<start>=call the police\r\n<start>=call ambulance\r\n<start>=call fire department\r\n"
                          "<start>=call the poison control\r\n<start>=call parents\r\n<start>=alarm off\r\n"
                          "<start>=alarm on\r\n<start>=stop\r\n";

// Order matters: the fakes are built on log, and state and logic use the fakes. Declared last,
// logic is destroyed first, then state, while everything they point to still exists.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakeRecognizer rec{log};
    FakeSpeech speech{log};
    FakeDialer dialer{log};
    FakeSound sound{log};
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppLogic> logic;

    // The defaults give a working set-up; a test switches off the voice or the recogniser, or
    // passes another word list, to get the case it needs.
    explicit Fixture(bool voiceOn = true, bool withRecognizer = true, const QByteArray &words = kWords)
    {
        Services s;
        s.recognizer = withRecognizer ? &rec : nullptr;
        s.speech = &speech;
        s.dialer = &dialer;
        s.sound = &sound;
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("s.ini"), dir.path());
        // The path is known once the state exists, and the file has to be there before
        // loadVoiceGrammar() below reads it.
        QFile file(state->paths().wordsFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(words);
        file.close();
        // Everything on that would make a heard phrase speak or dial.
        for (SettingKey key : {SettingKey::VoiceOn, SettingKey::Talk, SettingKey::AutoDial, SettingKey::Use911})
            state->settings.setFlag(key, key == SettingKey::VoiceOn ? voiceOn : true);
        // With a number on file, "call police" has something to dial. Without it, a log free of
        // dialling would prove nothing.
        InfoRecord today;
        today.setField(InfoRecord::PolicePhone, "555-0100");
        state->setTodayInfo(today);
        // The ordinary handler of heard phrases. It must be alive, or nothing could act on a
        // phrase and the tests for silence would pass for the wrong reason.
        logic = std::make_unique<AppLogic>(*state);
        logic->loadVoiceGrammar();
        // Drops the calls of the normal start, so the log begins with those of the voice check.
        log.entries.clear();
    }
    // What a reload of the grammar leaves in the log, in this order. The "rec:" prefix is missing
    // because with() returns entries without the prefix it searched for.
    QStringList listened() const { return {"stop", "load:" + state->paths().wordsFile, "start"}; }
};

// The phrases the session should ask: a phrase the word list lacks cannot be recognised, so it is
// left out, both times it occurs. That leaves 20 entries, ten phrases asked twice.
QStringList checkPhrases()
{
    QStringList asked = VoiceCheck::phrasesAsked();
    asked.removeAll("sing a song");
    return asked;
}

} // namespace

class TestVoiceCheckSession : public QObject
{
    Q_OBJECT
private slots:
    void eachAttemptIsMarked_data();
    void eachAttemptIsMarked();
    void roundsLearningAndTheTable_data();
    void roundsLearningAndTheTable();
    void commandsNeverActAndListeningComesBack_data();
    void commandsNeverActAndListeningComesBack();
    void nothingToListenWith_data();
    void nothingToListenWith();
};

void TestVoiceCheckSession::eachAttemptIsMarked_data()
{
    QTest::addColumn<QString>("heard"); // "-": nothing within the time
    QTest::addColumn<int>("speechMs");
    QTest::addColumn<double>("speechDb");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("hint");
    // Whether the attempt is handed to the recogniser to learn from, which depends on more than
    // the mark: two "Not understood" rows are not kept, one is.
    QTest::addColumn<bool>("kept");
    // Taken from the code under test, so a new wording of the hint needs no change here.
    const QString quiet = VoiceCheck::hintText(VoiceCheck::Hint::TooQuiet);
    QTest::newRow("understood") << "hushby" << 900 << 70.0 << "\"hushby\": Understood"
                                << "" << true;
    QTest::newRow("rejected, still taught") << "" << 900 << 70.0 << "\"hushby\": Not understood"
                                            << "" << true;
    QTest::newRow("another phrase") << "alarm on" << 900 << 70.0 << "\"hushby\": Heard as \"alarm on\""
                                    << "" << false;
    QTest::newRow("a click") << "" << 120 << 70.0 << "\"hushby\": Not understood"
                             << "" << false;
    // A hint can go with a good mark: the phrase was understood and is kept, yet the person is
    // told to speak up.
    QTest::newRow("quiet but understood") << "hushby" << 900 << 40.0 << "\"hushby\": Understood" << quiet << true;
    QTest::newRow("nothing heard in time") << "-" << 0 << 0.0 << "\"hushby\": Not understood" << quiet << false;
}

void TestVoiceCheckSession::eachAttemptIsMarked()
{
    QFETCH(QString, heard);
    QFETCH(int, speechMs);
    QFETCH(double, speechDb);
    QFETCH(QString, mark);
    QFETCH(QString, hint);
    QFETCH(bool, kept);
    Fixture f;
    VoiceCheckSession check(*f.state);
    QVERIFY(check.start());
    QCOMPARE(check.phrases(), checkPhrases());
    QCOMPARE(check.prompt(), QString("Say: hushby"));
    QCOMPARE(check.progressText(), QString("Phrase 1 of 20"));
    QVERIFY(check.lastMarkText().isEmpty());

    if (heard == "-") {
        // The time counts from the phrase, and again from the start of any utterance.
        QTimer *timer = check.findChild<QTimer *>();
        // The session keeps its timer private; as a child object it can still be found and
        // inspected.
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), VoiceCheckSession::TimeoutMs);
        // Five per cent either way: the timer is a coarse one.
        QTest::qWait(1000);
        // After a second of waiting, a timer left running would have about TimeoutMs - 1000 left.
        // More than TimeoutMs - 500 therefore means that the utterance restarted it.
        f.rec.startUtterance();
        QVERIFY(timer->remainingTime() > VoiceCheckSession::TimeoutMs - 500);
        // Called directly, to spare the test the full wait.
        check.timeOut();
    } else {
        // The peak of 12000 and the room at 30 dB are fixed, so the rows differ in the phrase, its
        // length and its loudness.
        f.rec.sayMeasured(heard, speechMs, 12000, speechDb, 30);
    }
    QCOMPARE(check.lastMarkText(), mark);
    QCOMPARE(check.lastHintText(), hint);
    // Kept under the phrase that was asked: the rejected row heard nothing and still logs
    // "hushby".
    QCOMPARE(f.log.with("rec:keep:"), kept ? QStringList{"hushby"} : QStringList{});
    // On to the second time of asking.
    QCOMPARE(check.position(), 1);
    QCOMPARE(check.prompt(), QString("Say: hushby"));
}

void TestVoiceCheckSession::roundsLearningAndTheTable_data()
{
    QTest::addColumn<bool>("learns");
    QTest::newRow("voice learned") << true;
    QTest::newRow("nothing learned") << false;
}

void TestVoiceCheckSession::roundsLearningAndTheTable()
{
    QFETCH(bool, learns);
    Fixture f;
    VoiceCheckSession check(*f.state);
    QVERIFY(check.start());
    QVERIFY(!check.canGoBack());

    // First round. A wrong first "hushby" is taken back and said again.
    f.rec.sayMeasured("alarm on");
    // Going back needs an attempt behind it, so it was refused at the start and is allowed now.
    QVERIFY(check.canGoBack());
    check.back();
    QCOMPARE(check.position(), 0);
    QVERIFY(check.lastMarkText().isEmpty());
    // The loop answers in step with the session. The prompt is compared each time, so a session
    // that moved on by none or by two fails at that phrase.
    for (const QString &asked : check.phrases()) {
        QCOMPARE(check.prompt(), "Say: " + asked);
        if (asked == "stop")
            check.skip();
        else if (asked == "nine one one")
            f.rec.sayMeasured(""); // rejected, but the voice is learned from it
        else
            f.rec.sayMeasured(asked == "call police" ? "call the police" : asked);
    }
    // The last answer of the first round starts the learning by itself; no further call is needed.
    QCOMPARE(check.stage(), VoiceCheckSession::Stage::Learning);
    QCOMPARE(check.prompt(), QString("Learning your voice..."));
    QCOMPARE(f.log.with("rec:learn").size(), 1);
    // Eighteen entries: all 20 but the two skipped "stop". The rejected "nine one one" is among
    // them, and "call the police" is kept as "call police", the phrase asked. The "alarm on" that
    // was taken back has left nothing.
    QStringList kept = checkPhrases();
    kept.removeAll("stop");
    QCOMPARE(f.log.with("rec:keep:"), kept);
    f.rec.sayMeasured("hushby"); // while learning: no attempt
    f.rec.finishLearning(learns, learns ? QString() : "too little speech");
    QCOMPARE(check.stage(), VoiceCheckSession::Stage::Finished);
    // The reason given by the recogniser becomes part of the sentence, and a failure to learn
    // still finishes the round.
    QCOMPARE(check.learningText(),
             learns ? "Your voice was learned. Check again to see how it is understood now."
                    : "Your voice could not be learned: too little speech.");
    // Both attempts were rejected in this round. The skipped "stop" is not listed, since it was
    // never tried.
    QCOMPARE(check.stillNotUnderstood(), QStringList{"nine one one"});

    // Check again: nothing more is kept or learned; one "call police" is missed.
    f.log.entries.clear();
    // Starts the second round with the same phrases; the results of the first stay for the table.
    check.checkAgain();
    QCOMPARE(check.round(), VoiceCheckSession::After);
    QCOMPARE(check.progressText(), QString("Check again: phrase 1 of 20"));
    // Limits the miss to the first of the two "call police", which gives 1 of 2 below.
    bool missed = false;
    for (const QString &asked : check.phrases()) {
        if (asked == "stop")
            check.skip();
        else if (asked == "call police" && !missed) {
            missed = true;
            f.rec.sayMeasured("");
        } else
            f.rec.sayMeasured(asked);
    }
    // The second round goes straight to Finished, with no Learning stage between.
    QCOMPARE(check.stage(), VoiceCheckSession::Stage::Finished);
    QVERIFY(f.log.with("rec:keep:").isEmpty());
    QVERIFY(f.log.with("rec:learn").isEmpty());

    const QVector<VoiceCheckSession::Row> table = check.table();
    // One row per phrase, not per attempt: 20 attempts make ten rows.
    QCOMPARE(table.size(), 10);
    // Joins both rounds of one phrase into a line such as "2 of 2 / 1 of 2". A phrase without a
    // row gives "missing", which then shows in the failed comparison.
    auto shown = [&](const QString &phrase) {
        for (const auto &row : table)
            if (row.phrase == phrase)
                return VoiceCheckSession::resultText(row, VoiceCheckSession::Before, true) + " / "
                    + VoiceCheckSession::resultText(row, VoiceCheckSession::After, check.checkedAgain());
        return QString("missing");
    };
    // Two of two before, although the first try was "alarm on": an attempt taken back does not
    // count.
    QCOMPARE(shown("hushby"), QString("2 of 2 / 2 of 2"));
    QCOMPARE(shown("nine one one"), QString("0 of 2 / 2 of 2"));
    QCOMPARE(shown("call police"), QString("2 of 2 / 1 of 2"));
    QCOMPARE(shown("stop"), QString("skipped / skipped"));
    // Judged by the latest round: "nine one one" has left the list despite its 0 of 2 before, and
    // one miss is enough to put "call police" on it.
    QCOMPARE(check.stillNotUnderstood(), QStringList{"call police"});
    QCOMPARE(check.phonePicturesText(),
             QString("Not understood every time: \"call police\". For these, use the "
                     "phone pictures beside the numbers instead of your voice."));
}

void TestVoiceCheckSession::commandsNeverActAndListeningComesBack_data()
{
    QTest::addColumn<bool>("voiceOn");
    // "cancel" stops in the middle, "close" comes after the learning, and "destroy" deletes the
    // session without either call.
    QTest::addColumn<QString>("ending");
    QTest::newRow("voice on, cancelled") << true << "cancel";
    QTest::newRow("voice off, cancelled") << false << "cancel";
    QTest::newRow("voice on, closed at the end") << true << "close";
    QTest::newRow("voice off, window gone") << false << "destroy";
}

void TestVoiceCheckSession::commandsNeverActAndListeningComesBack()
{
    QFETCH(bool, voiceOn);
    QFETCH(QString, ending);
    Fixture f(voiceOn);
    // Held by pointer so that the "destroy" case can delete it in the middle of the test.
    auto check = std::make_unique<VoiceCheckSession>(*f.state);
    QSignalSpy ended(check.get(), &VoiceCheckSession::ended);
    QSignalSpy level(check.get(), &VoiceCheckSession::inputLevel);
    QVERIFY(check->start());
    // Check mode is on before the recogniser starts listening, and it listens even if the voice
    // setting is off.
    QCOMPARE(f.log.with("rec:"), QStringList{"check:on"} + f.listened());
    QVERIFY(f.state->tryingPhrases());
    emit f.rec.inputLevel(61.5);
    // The session passes the recogniser's level on unchanged, for a display to follow.
    QCOMPARE(level.size(), 1);
    QCOMPARE(level.at(0).at(0).toDouble(), 61.5);

    // The wake word and the emergency phrases, said as asked.
    f.rec.sayMeasured("hushby");
    f.rec.sayMeasured("hushby");
    f.rec.sayMeasured("nine one one");
    f.rec.sayMeasured("call police");
    if (ending == "close") {
        // Skips whatever is left, which brings the session to Learning; the recogniser's answer
        // then takes it to Finished.
        while (check->stage() == VoiceCheckSession::Stage::Asking)
            check->skip();
        f.rec.finishLearning(true);
    }
    f.log.entries.clear();
    if (ending == "destroy")
        check.reset();
    else if (ending == "cancel")
        check->cancel();
    else
        check->close();
    // After "destroy" there is no object to question, so those rows go on to the log alone.
    if (check) {
        QCOMPARE(ended.size(), 1);
        // Closing at the end keeps the finished result, while leaving early is marked as
        // cancelled.
        QCOMPARE(check->stage(),
                 ending == "close" ? VoiceCheckSession::Stage::Finished : VoiceCheckSession::Stage::Cancelled);
    }
    // Check mode goes off first. Then the recogniser returns to the user's setting: a full reload
    // if the voice was on, a plain stop if it was off.
    QCOMPARE(f.log.with("rec:"), QStringList{"check:off"} + (voiceOn ? f.listened() : QStringList{"stop"}));
    // A phrase queued before the end is still the check's.
    f.rec.say("call police");
    QVERIFY2(f.log.with("speak:").isEmpty(), qPrintable(f.log.entries.join(" | ")));
    QVERIFY(f.log.with("dial:").isEmpty());

    // tryingPhrases() may stay true for a while after the end, so the test lets the event loop run
    // until it falls.
    QTRY_VERIFY(!f.state->tryingPhrases());
    if (voiceOn) {
        // The wake word is answered again. This also shows that the silence before came from the
        // check and not from a handler that had stopped working.
        f.rec.say("hushby");
        QCOMPARE(f.log.with("speak:"), QStringList{"Ready"});
    }
}

void TestVoiceCheckSession::nothingToListenWith_data()
{
    QTest::addColumn<bool>("withRecognizer");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QString>("problem");
    // available is true here, so the missing recogniser is the sole cause of the refusal.
    QTest::newRow("no recogniser") << false << true << kWords << "no speech recogniser";
    QTest::newRow("no microphone") << true << false << kWords << "no microphone";
    // A valid list with a command in it, but not one the check asks for, so there would be nothing
    // to say.
    QTest::newRow("none of the phrases") << true << true << QByteArray("<start>=call doctor\r\n")
                                         << "holds none of the phrases";
}

void TestVoiceCheckSession::nothingToListenWith()
{
    QFETCH(bool, withRecognizer);
    QFETCH(bool, available);
    QFETCH(QByteArray, words);
    QFETCH(QString, problem);
    Fixture f(true, withRecognizer, words);
    // Set after the Fixture has loaded its grammar, so the microphone is missing when the check
    // starts and not before.
    f.rec.available = available;
    VoiceCheckSession check(*f.state);
    QVERIFY(!check.start());
    QVERIFY2(check.problem().contains(problem), qPrintable(check.problem()));
    // A refused start leaves the session as if start() had not been called, with the reason in
    // problem().
    QCOMPARE(check.stage(), VoiceCheckSession::Stage::NotStarted);
    // Whatever was switched on is switched off again.
    const QStringList rec = f.log.with("rec:");
    // The counts are compared and not fixed, since some refusals may come before check mode is
    // ever switched on.
    QCOMPARE(rec.count("check:on"), rec.count("check:off"));
    // Both calls must do nothing in a session that has not started: no attempt exists to be marked
    // or kept.
    check.timeOut();
    check.skip();
    QVERIFY(f.log.with("rec:keep").isEmpty());
    // A failed start must also release the flag; while it is set, spoken commands are held back as
    // the check's own.
    QTRY_VERIFY(!f.state->tryingPhrases());
}

QTEST_GUILESS_MAIN(TestVoiceCheckSession)
#include "tst_voice_check_session.moc"
