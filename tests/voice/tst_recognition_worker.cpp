#include "core/voice_check.h"
#include "core/voice_grammar.h"
#include "support/threads.h"
#include "voice/recognition_worker.h"
#include "voice/synthesised_speech.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// What the worker announces of synthesised speech fed to it as a microphone would.
class TestRecognitionWorker : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_phrases;

private slots:
    void initTestCase()
    {
        if (const QString tool = missingTool({"flite", "sox"}); !tool.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        bool ok = false;
        m_phrases = VoiceGrammar::readPhraseLines(
            qEnvironmentVariable("HUSHBY_SOURCE_DIR") + QStringLiteral("/resources/words.txt"), &ok);
        QVERIFY(ok);
    }

    // The interpreter judges a phrase by what it heard of the program as the utterance began,
    // so the start must come first even when a whole utterance falls within one chunk of audio.
    void utteranceStartComesBeforeItsPhrase_data()
    {
        QTest::addColumn<int>("chunkMs"); // 0: all the audio at once
        QTest::newRow("20 ms pieces") << 20;
        QTest::newRow("two utterances in one chunk") << 0;
    }

    void utteranceStartComesBeforeItsPhrase()
    {
        QFETCH(int, chunkMs);
        const QByteArray wake = synthesisedSpeech(m_dir.path(), "kal16", "hushby");
        const QByteArray command = synthesisedSpeech(m_dir.path(), "slt", "call police");
        QVERIFY(!wake.isEmpty() && !command.isEmpty());
        const QByteArray quiet(32000, '\0');
        const QByteArray audio = quiet + wake + quiet + command + quiet;

        RecognitionWorker worker;
        QString error;
        QVERIFY2(worker.loadPhrases(m_phrases, nullptr, &error), qPrintable(error));
        QStringList events;
        connect(&worker, &RecognitionWorker::utteranceStarted, this, [&] { events << "start"; });
        connect(&worker, &RecognitionWorker::phraseFinished, this, [&](const QString &p) { events << p; });
        const int chunk = chunkMs ? chunkMs * 32 : int(audio.size());
        for (qsizetype at = 0; at < audio.size(); at += chunk)
            worker.feedAudio(audio.mid(at, chunk));

        QCOMPARE(events, QStringList({"start", "hushby", "start", "call police"}));
    }

    // Refinement runs behind the decoding of the next utterance, on a thread that ends with the
    // worker, also in the middle of a job.
    void refinementRunsBehindDecodingAndEndsWithTheWorker()
    {
        const QByteArray command = synthesisedSpeech(m_dir.path(), "slt", "call police");
        QVERIFY(!command.isEmpty());
        const QByteArray quiet(32000, '\0');
        {
            RecognitionWorker worker;
            QString error;
            QVERIFY2(worker.loadPhrases(m_phrases, nullptr, &error), qPrintable(error));
            QSignalSpy heard(&worker, &RecognitionWorker::phraseFinished);
            worker.feedAudio(quiet + command + quiet);
            QCOMPARE(heard.size(), 1);
            QCOMPARE(heard.first().first().toString(), QStringLiteral("call police"));
            QVERIFY(worker.isRefining()); // the command is being measured at every warp
            QCOMPARE(threads::countNamed("refinement"), 1);
            QTRY_COMPARE(threads::niceOf("refinement"), threads::niceOfMain() + 10);
            QCOMPARE(threads::niceOf("phone pass"), threads::niceOfMain());
        }
        // The thread may take a moment to leave the kernel's list once it has finished.
        QTRY_COMPARE(threads::countNamed("refinement"), 0);
        QTRY_COMPARE(threads::countNamed("phone pass"), 0);
    }

    // The voice check: every utterance measured before its phrase, the level reported while
    // listening, nothing learnt from accepted commands meanwhile, and the attempts kept as what
    // was asked teach the decoder the voice once it is asked to learn.
    void voiceCheckLearnsTheVoiceFromWhatWasAsked_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("the whole check kept") << true;
        QTest::newRow("nothing kept") << false;
    }

    void voiceCheckLearnsTheVoiceFromWhatWasAsked()
    {
        QFETCH(bool, keep);
        if (const QString tool = missingTool({"espeak-ng"}); !tool.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        RecognitionWorker worker;
        QString error;
        QVERIFY2(worker.loadPhrases(m_phrases, nullptr, &error), qPrintable(error));
        QSignalSpy measured(&worker, &RecognitionWorker::utteranceMeasured);
        QSignalSpy levels(&worker, &RecognitionWorker::inputLevel);
        QSignalSpy learnedWarp(&worker, &RecognitionWorker::speakerWarpLearned);
        QSignalSpy learnedAdaptation(&worker, &RecognitionWorker::speakerAdaptationLearned);
        QSignalSpy learned(&worker, &RecognitionWorker::voiceCheckLearned);
        QStringList order;
        connect(&worker, &RecognitionWorker::utteranceMeasured, this, [&] { order << "measured"; });
        connect(&worker, &RecognitionWorker::phraseFinished, this, [&] { order << "phrase"; });
        worker.setVoiceCheck(true);

        const QByteArray quiet(16000, '\0');
        qsizetype fed = 0;
        const QStringList asked = VoiceCheck::phrasesAsked();
        for (int i = 0; i < asked.size(); ++i) {
            // A woman's voice at two paces, as a person says a phrase twice.
            const QByteArray speech
                = synthesisedSpeech(m_dir.path(), "en-us+f2", asked[i], {"-s", i % 2 ? "175" : "150", "-p", "70"});
            QVERIFY(!speech.isEmpty());
            const int before = int(measured.size());
            worker.feedAudio(quiet + speech + quiet);
            fed += quiet.size() * 2 + speech.size();
            QCOMPARE(measured.size(), before + 1);
            const QList<QVariant> m = measured.last();
            QVERIFY2(m[0].toInt() >= 300 && m[0].toInt() <= 3000, qPrintable(asked[i])); // speech ms
            QVERIFY(m[1].toInt() > 1000 && m[1].toInt() <= 32767); // peak
            QVERIFY2(m[2].toDouble() > m[3].toDouble() + 20, qPrintable(asked[i])); // voice over the room
            QVERIFY(!worker.isRefining());
            if (keep)
                worker.keepLastUtteranceAs(asked[i]);
        }
        QCOMPARE(order.count("measured"), order.count("phrase"));
        QCOMPARE(order.first(), QStringLiteral("measured"));
        QVERIFY2(qAbs(levels.size() - fed / 3200) <= 1,
                 qPrintable(QString("%1 %2").arg(levels.size()).arg(fed / 3200)));
        QVERIFY(learnedWarp.isEmpty() && learnedAdaptation.isEmpty());

        worker.learnFromVoiceCheck();
        QTRY_COMPARE_WITH_TIMEOUT(learned.size(), 1, 180000);
        QCOMPARE(learned.first().at(0).toBool(), keep);
        QCOMPARE(learned.first().at(1).toString().isEmpty(), keep);
        QCOMPARE(worker.isAdapted(), keep);
        QCOMPARE(learnedAdaptation.size(), keep ? 1 : 0);
        if (keep)
            QCOMPARE(worker.decoderWarp(), SpeakerWarp::fromText(learnedWarp.last().first().toString()).warp());
    }
};

QTEST_GUILESS_MAIN(TestRecognitionWorker)
#include "tst_recognition_worker.moc"
