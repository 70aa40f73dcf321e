/*
 * Checks the rules of the voice check that need no microphone: which phrases are asked, how an
 * answer is marked, which attempts may teach the recogniser, and which hint a measurement earns.
 * The functions are static and work from their arguments, so each test is a table of inputs with
 * the expected result. An Attempt carries the phrase asked, the phrase heard and the measured
 * sound; usableForLearning() and hint() both judge from it.
 */
#include "core/voice_check.h"
#include "core/voice_command_interpreter.h"

#include <QTest>

// Both enums travel through QTest data columns, which needs them known as metatypes.
Q_DECLARE_METATYPE(VoiceCheck::Mark)
Q_DECLARE_METATYPE(VoiceCheck::Hint)

class TestVoiceCheck : public QObject
{
    Q_OBJECT

private slots:
    void asksTheWakeWordAndEveryEmergencyPhraseTwice()
    {
        const QStringList asked = VoiceCheck::phrasesAsked();
        // The count has to be exact, so a phrase listed once too often fails just like a missing
        // one.
        for (const QString &phrase : {VoiceCommandInterpreter::wakeWord(), QStringLiteral("nine one one"),
                                      QStringLiteral("call police"), QStringLiteral("call ambulance"),
                                      QStringLiteral("call fire department"), QStringLiteral("call the poison control"),
                                      QStringLiteral("alarm off"), QStringLiteral("stop")})
            QCOMPARE(asked.count(phrase), VoiceCheck::Repeats);
        // Twice in a row, so the second attempt follows the first while the person remembers it.
        for (int i = 0; i < asked.size(); i += VoiceCheck::Repeats)
            QCOMPARE(asked[i + 1], asked[i]);
    }

    void marks_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<VoiceCheck::Mark>("mark");
        QTest::newRow("the phrase") << "call police" << "call police" << VoiceCheck::Mark::Understood;
        // Marks go by the command a phrase stands for and not by its words, so a different wording
        // of the same command is as good.
        QTest::newRow("same command, other words") << "call police" << "call the police" << VoiceCheck::Mark::Understood;
        QTest::newRow("911 as digits") << "nine one one" << "911" << VoiceCheck::Mark::Understood;
        QTest::newRow("stop as cancel") << "stop" << "cancel" << VoiceCheck::Mark::Understood;
        // One word apart, yet the opposite command: likeness of wording earns nothing.
        QTest::newRow("another command") << "alarm off" << "alarm on" << VoiceCheck::Mark::HeardAsOther;
        QTest::newRow("another number") << "call ambulance" << "call hospital" << VoiceCheck::Mark::HeardAsOther;
        // An empty heard means the recogniser took nothing, which is marked differently from
        // taking a wrong phrase.
        QTest::newRow("nothing taken") << "hushby" << "" << VoiceCheck::Mark::NotUnderstood;
    }

    void marks()
    {
        QFETCH(QString, asked);
        QFETCH(QString, heard);
        QFETCH(VoiceCheck::Mark, mark);
        QCOMPARE(VoiceCheck::mark(asked, heard), mark);
    }

    void learnsFromRejectedAttemptsButNotFromOthers_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<int>("speechMs");
        QTest::addColumn<bool>("usable");
        QTest::newRow("understood") << "nine one one" << 900 << true;
        // The point of the check: the recogniser rejected it, yet it was this phrase.
        QTest::newRow("rejected") << "" << 900 << true;
        // Speech that matched a different command might not be the asked phrase at all, so it must
        // not teach.
        QTest::newRow("heard as another command") << "call police" << 900 << false;
        // 120 ms is too short to be the phrase, while 900 ms is enough; the limit lies somewhere
        // between.
        QTest::newRow("a click") << "" << 120 << false;
        QTest::newRow("silence") << "" << 0 << false;
    }

    void learnsFromRejectedAttemptsButNotFromOthers()
    {
        QFETCH(QString, heard);
        QFETCH(int, speechMs);
        QFETCH(bool, usable);
        // The sound levels keep their defaults; what was heard and for how long settle these rows.
        VoiceCheck::Attempt attempt;
        attempt.asked = QStringLiteral("nine one one");
        attempt.heard = heard;
        attempt.speechMs = speechMs;
        QCOMPARE(VoiceCheck::usableForLearning(attempt), usable);
    }

    void hints_data()
    {
        QTest::addColumn<int>("speechMs");
        QTest::addColumn<int>("peak");
        QTest::addColumn<double>("speechDb");
        QTest::addColumn<double>("roomDb");
        QTest::addColumn<VoiceCheck::Hint>("hint");
        QTest::newRow("clear") << 800 << 12000 << 70.0 << 30.0 << VoiceCheck::Hint::None;
        QTest::newRow("nothing heard") << 0 << 0 << 0.0 << 30.0 << VoiceCheck::Hint::TooQuiet;
        // 20 dB above the room and still too quiet: a good distance from the noise does not make
        // up for a faint voice.
        QTest::newRow("faint") << 800 << 400 << 45.0 << 25.0 << VoiceCheck::Hint::TooQuiet;
        // 32767 is the largest 16-bit sample, so the peak has hit the ceiling.
        QTest::newRow("clipped") << 800 << 32767 << 88.0 << 30.0 << VoiceCheck::Hint::Clipped;
        // Loud enough, but 68 - 60 leaves just 8 dB over the room, against 40 dB in the clear row.
        QTest::newRow("television") << 800 << 9000 << 68.0 << 60.0 << VoiceCheck::Hint::NoisyRoom;
    }

    void hints()
    {
        QFETCH(int, speechMs);
        QFETCH(int, peak);
        QFETCH(double, speechDb);
        QFETCH(double, roomDb);
        QFETCH(VoiceCheck::Hint, hint);
        // Filled by position: asked, heard, speechMs, peak, speechDb, roomDb. Swapping the two int
        // fields in the struct would still compile and mix up the values here.
        VoiceCheck::Attempt attempt{QStringLiteral("hushby"), {}, speechMs, peak, speechDb, roomDb};
        QCOMPARE(VoiceCheck::hint(attempt), hint);
        // None is the one hint without text; a new hint must come with words.
        QCOMPARE(VoiceCheck::hintText(hint).isEmpty(), hint == VoiceCheck::Hint::None);
    }
};

QTEST_GUILESS_MAIN(TestVoiceCheck)
#include "tst_voice_check.moc"
