/*
 * Runs speaker adaptation from synthesised speech to recognised command, with real decoders and
 * the trainer's programs. Utterances paired with their command texts go into
 * SpeakerAdaptation::estimate, and the transform that comes out goes into a CommandDecoder, whose
 * answers are compared with those of an unadapted one. Other tests feed hand-made transform text
 * to the parser and the decoder, and break one input of the estimate at a time. The last test lets
 * a RecognitionWorker do the whole round by itself and hands the learned text to a second worker.
 * The phrase list and the temporary directory are shared by the tests, so initTestCase has to
 * succeed first.
 */
#include "core/voice_grammar.h"
#include "voice/command_decoder.h"
#include "voice/recogniser_files.h"
#include "voice/recognition_worker.h"
#include "voice/speaker_adaptation.h"
#include "voice/synthesised_speech.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A transform of the shipped model's shape (one class; three streams of 13): each stream's
// matrix scaled by scale, offset by offset.
QString transformText(double warp, double scale = 1.0, double offset = 0.0, int streams = 3, int length = 13)
{
    // The layout is the class count, the stream count, then for each stream its length, the matrix
    // row by row, the offsets and a row of ones. With the defaults that makes 2 + 3 * (1 + 169 +
    // 13 + 13) = 590 numbers.
    QStringList n = {QStringLiteral("1"), QString::number(streams)};
    for (int s = 0; s < streams; ++s) {
        n << QString::number(length);
        // The scale sits on the diagonal alone, so a scale of 1 with an offset of 0 is the
        // identity and leaves the features as they are.
        for (int r = 0; r < length; ++r)
            for (int c = 0; c < length; ++c)
                n << QString::number(r == c ? scale : 0.0);
        for (int i = 0; i < length; ++i)
            n << QString::number(offset);
        for (int i = 0; i < length; ++i)
            n << QStringLiteral("1");
    }
    // Two decimals keep the warp four characters wide for values such as 1.06, and the "no warp"
    // row counts on that when it cuts the first five characters.
    return QString::number(warp, 'f', 2) + u';' + n.join(u' ');
}

} // namespace

// Adapting the acoustic model to a family's accepted commands, with the trainer's real tools.
class TestSpeakerAdaptation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Filled once in initTestCase; the decoders and workers below load their grammar from it.
    QStringList m_phrases;

    // A child's speech as samples.
    QVector<int16_t> speak(const QString &text, const QString &voice = QStringLiteral("en-us+f4"),
                           const QStringList &options = {"-p", "99"})
    {
        // The default voice and pitch options give the child's voice; the worker test passes its
        // own voice and no options.
        const QByteArray pcm = synthesisedSpeech(m_dir.path(), voice, text, options);
        // Two bytes make one sample, hence the division by 2. The vector copies the samples, so
        // they outlive the local byte array.
        return QVector<int16_t>(reinterpret_cast<const int16_t *>(pcm.constData()),
                                reinterpret_cast<const int16_t *>(pcm.constData()) + pcm.size() / 2);
    }

    // The reverse of speak's conversion: decode and feedAudio are given raw bytes, twice as many
    // as there are samples.
    static QByteArray bytes(const QVector<int16_t> &samples)
    {
        return QByteArray(reinterpret_cast<const char *>(samples.constData()), samples.size() * 2);
    }

    // Commands of a child's voice (speak's) the unadapted model finds hard.
    const QStringList m_learnFrom
        = {"cancel",       "abort",     "stop",        "prepare diner", "alarm off",     "alarm on",
           "call parents", "call work", "call backup", "call police",   "call hospital", "call ambulance"};
    // None of these sixteen is a command in m_learnFrom, though words such as "police" and
    // "hospital" occur in both. A gain here therefore shows that the transform carries over to
    // phrases it was not estimated from.
    const QStringList m_checkWith = {"call the police",
                                     "call doctor",
                                     "call pharmacy",
                                     "call school",
                                     "sing a song",
                                     "call fire",
                                     "where",
                                     "call a doctor",
                                     "hospital",
                                     "call the school",
                                     "pharmacy",
                                     "call an ambulance",
                                     "call the hospital",
                                     "police",
                                     "call the pharmacy",
                                     "doctor"};

private slots:
    // Qt Test runs this before the other slots, and a skip or failure here keeps them from
    // running. Missing speech synthesis skips the tests, whereas a missing trainer tool fails
    // them.
    void initTestCase()
    {
        for (const char *tool : {"espeak-ng", "sox"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(tool))));
        }
        QString missing;
        QVERIFY2(!SpeakerAdaptation::tools(&missing).isEmpty(), qPrintable(missing + " is not installed"));
        bool ok = false;
        // The path is built from HUSHBY_SOURCE_DIR, so the test run has to set that variable to
        // the source tree.
        m_phrases = VoiceGrammar::readPhraseLines(
            qEnvironmentVariable("HUSHBY_SOURCE_DIR") + QStringLiteral("/resources/words.txt"), &ok);
        QVERIFY(ok);
    }

    // Settings text is hand-editable: anything but a transform of the model's shape is none, and
    // the decoder refuses such a transform rather than reading past its end.
    void onlyTransformsOfTheModelsShapeAreTaken_data()
    {
        // The columns part three judgements: whether the text parses at all, whether the parsed
        // transform has the model's shape, and whether the decoder accepts the numbers by
        // themselves.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<bool>("loads"); // the decoder, given the part after the warp
        QTest::newRow("learned") << transformText(1.06, 0.9, 0.1) << true << true << true;
        // An empty transform still loads: the decoder then simply works unadapted.
        QTest::newRow("empty") << QString() << false << false << true;
        // Dropping five characters removes "1.06;". The numbers left are a whole transform, so the
        // decoder takes them although the settings text is refused.
        QTest::newRow("no warp") << transformText(1.06).mid(5) << false << false << true;
        QTest::newRow("warp out of range") << transformText(5.0) << false << false << true;
        // Two characters are the last space and the last "1", which leaves the final stream one
        // number short.
        QTest::newRow("cut short") << transformText(1.0).chopped(2) << false << false << false;
        QTest::newRow("a number too many") << transformText(1.0) + " 1" << false << false << false;
        QTest::newRow("not a number") << transformText(1.0).replace(" 0 ", " x ") << false << false << false;
        QTest::newRow("not finite") << transformText(1.0).replace(" 0 ", " nan ") << false << false << false;
        // Here the counts agree with the numbers that follow, so the text parses; it takes the
        // comparison with the model to turn it down. The same goes for the next row.
        QTest::newRow("one stream of 39") << transformText(1.0, 1, 0, 1, 39) << true << false << false;
        QTest::newRow("streams of 12") << transformText(1.0, 1, 0, 3, 12) << true << false << false;
    }

    void onlyTransformsOfTheModelsShapeAreTaken()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(bool, fits);
        QFETCH(bool, loads);
        const SpeakerAdaptation a = SpeakerAdaptation::fromText(text);
        QCOMPARE(!a.isEmpty(), taken);
        QCOMPARE(a.fitsModel({}), fits);
        // The comparison is between two outputs of toText, not with the input, so a different way
        // of writing the same number does not matter.
        if (taken)
            QCOMPARE(SpeakerAdaptation::fromText(a.toText()).toText(), a.toText());
        // Without a semicolon indexOf gives -1, and mid(0) then passes the whole text on; the "no
        // warp" and "empty" rows go this way.
        const QByteArray transform = text.mid(text.indexOf(u';') + 1).toLatin1();
        CommandDecoder decoder;
        QCOMPARE(decoder.load(m_phrases, nullptr, {}, {}, 1.0, transform), loads);
        // A refusal for another reason, such as a grammar that did not load, must not pass for a
        // refused transform.
        if (!loads)
            QVERIFY2(decoder.errorString().contains("does not fit"), qPrintable(decoder.errorString()));
    }

    // Learned from twelve of her commands, the adapted model takes more of her other commands
    // than the shipped one, at the warp both decode at.
    void adaptedModelHearsTheSpeakerBetter()
    {
        // This decoder has two uses: its pronunciations go into the estimate, and its answers are
        // the baseline for the adapted one.
        CommandDecoder plain;
        QVERIFY2(plain.load(m_phrases), qPrintable(plain.errorString()));
        QVector<SpeakerAdaptation::Utterance> heard;
        for (const QString &command : m_learnFrom) {
            const QVector<int16_t> audio = speak(command);
            QVERIFY(!audio.isEmpty());
            heard.append({audio, command});
        }
        QString error;
        const SpeakerAdaptation a
            = SpeakerAdaptation::estimate(heard, plain.pronunciations(), 1.0, {}, nullptr, &error);
        QVERIFY2(!a.isEmpty(), qPrintable(error));
        // The warp handed to estimate must come back unchanged. Both decoders then run at 1.0, and
        // the transform is the one thing in which they differ.
        QCOMPARE(a.warp(), 1.0);
        QVERIFY(a.fitsModel({}));

        CommandDecoder adapted;
        // The decoder is given transform(), the numbers alone; toText would put the warp in front
        // of them.
        QVERIFY2(adapted.load(m_phrases, nullptr, {}, {}, 1.0, a.transform()), qPrintable(adapted.errorString()));
        int plainRight = 0, adaptedRight = 0;
        for (const QString &command : m_checkWith) {
            // Spoken once for both decoders, so they judge identical samples.
            const QVector<int16_t> audio = speak(command);
            // The comparison binds before the addition and counts as 1 for a right answer and 0
            // for a wrong one.
            plainRight += plain.decode(bytes(audio)) == command;
            adaptedRight += adapted.decode(bytes(audio)) == command;
        }
        qInfo("right: adapted %d, unadapted %d of %d", adaptedRight, plainRight, int(m_checkWith.size()));
        // A tie fails too: the adapted model has to get at least one more command right.
        QVERIFY2(adaptedRight > plainRight,
                 qPrintable(QStringLiteral("adapted %1, unadapted %2 of %3")
                                .arg(adaptedRight)
                                .arg(plainRight)
                                .arg(m_checkWith.size())));
    }

    // Every way adapting can fail ends in a reason, no transform, and no crash.
    void failuresAreExplained_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("reason");
        QTest::newRow("trainer not installed") << "tools"
                                               << "bw is not installed";
        QTest::newRow("mixture weights cut short") << "sendump"
                                                   << "is damaged";
        QTest::newRow("nothing heard") << "utterances"
                                       << "no utterance to learn from";
        QTest::newRow("words the grammar cannot say") << "words"
                                                      << "no utterance to learn from";
        QTest::newRow("asked to stop") << "stop"
                                       << "stopped";
    }

    // Each row spoils one thing, named by "broken", and leaves the rest in working order, so the
    // reason reported can be traced to it.
    void failuresAreExplained()
    {
        QFETCH(QString, broken);
        QFETCH(QString, reason);
        CommandDecoder plain;
        QVERIFY(plain.load(m_phrases));
        QVector<SpeakerAdaptation::Utterance> heard;
        // The "utterances" row leaves the list empty. The "words" row keeps the sound of "call
        // police" but labels it with a text outside the grammar, and must end with the same reason
        // as having heard nothing.
        for (int i = 0; i < 3 && broken != "utterances"; ++i)
            heard.append({speak("call police"), broken == "words" ? "call the plumber" : "call police"});

        // The environment belongs to the whole process, so the value is kept and put back for the
        // rows and tests that follow.
        const QByteArray savedTools = qgetenv("HUSHBY_SPHINXTRAIN_DIR");
        if (broken == "tools")
            qputenv("HUSHBY_SPHINXTRAIN_DIR", m_dir.filePath("nowhere").toLocal8Bit());
        QString model;
        QTemporaryDir copy;
        if (broken == "sendump") {
            // The model with its quantised weights cut in half.
            const QDir shipped(RecogniserFiles::defaultModelDirectory());
            // The other model files are linked rather than copied, so the cut weights are the only
            // difference from the shipped model.
            for (const QFileInfo &f : shipped.entryInfoList(QDir::Files)) {
                if (f.fileName() != "sendump")
                    QVERIFY(QFile::link(f.absoluteFilePath(), copy.filePath(f.fileName())));
            }
            QFile in(shipped.filePath("sendump")), out(copy.filePath("sendump"));
            QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            out.write(in.read(in.size() / 2));
            // Closing writes out what is still buffered; estimate would otherwise read a file
            // shorter than the intended half.
            out.close();
            model = copy.path();
        }
        // For the "stop" row the flag is set before the estimate begins, so the outcome does not
        // depend on timing.
        std::atomic<bool> stop{broken == "stop"};
        QString error;
        const SpeakerAdaptation a
            = SpeakerAdaptation::estimate(heard, plain.pronunciations(), 1.0, model, &stop, &error);
        // Put back before the checks, because a failing QVERIFY returns at once and would leave
        // the changed path behind.
        if (broken == "tools")
            qputenv("HUSHBY_SPHINXTRAIN_DIR", savedTools);
        QVERIFY(a.isEmpty());
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    // After enough accepted commands the worker adapts the model in the background, announces it
    // for the settings, and decodes with it from the next pause; a later grammar load keeps it.
    void workerAdaptsToTheFamily()
    {
        RecognitionWorker worker;
        QString error;
        QVERIFY2(worker.loadPhrases(m_phrases, nullptr, &error), qPrintable(error));
        QVERIFY(!worker.isAdapted());
        // The spies have to be connected before audio is fed, or early announcements would be
        // missed.
        QSignalSpy learned(&worker, &RecognitionWorker::speakerAdaptationLearned);
        QSignalSpy warps(&worker, &RecognitionWorker::speakerWarpLearned);
        // 32000 bytes are 16000 samples, one second at 16 samples a millisecond. Put on both sides
        // of a command, it separates it from its neighbours.
        const QByteArray quiet(32000, '\0');
        int accepted = 0;
        QSignalSpy heard(&worker, &RecognitionWorker::phraseFinished);
        // Not every command need be accepted, so up to twice the minimum is tried, starting again
        // at the first command when the list runs out.
        for (int i = 0; accepted < SpeakerAdaptation::MinUtterances && i < 2 * SpeakerAdaptation::MinUtterances; ++i) {
            const QVector<int16_t> audio = speak(m_learnFrom[i % m_learnFrom.size()], "en-us", {});
            worker.feedAudio(quiet + bytes(audio) + quiet);
            // Waiting out the background work after each command keeps the commands from
            // overlapping it, and means the adaptation is finished when the loop ends.
            QTRY_VERIFY_WITH_TIMEOUT(!worker.isRefining(), 30000);
            // The spy keeps the results of earlier rounds, so the count starts from zero each
            // time. Results with an empty phrase are not accepted commands and add nothing.
            accepted = 0;
            for (const QList<QVariant> &h : heard)
                accepted += !h.at(0).toString().isEmpty();
        }
        QCOMPARE(accepted, SpeakerAdaptation::MinUtterances);
        QCOMPARE(learned.size(), 1);
        const SpeakerAdaptation a = SpeakerAdaptation::fromText(learned.last().at(0).toString());
        QVERIFY(!a.isEmpty());
        // The transform must belong to the warp the worker decodes at, since it was estimated from
        // features made with that warp.
        QCOMPARE(a.warp(), worker.decoderWarp());
        worker.feedAudio(quiet); // a pause: the adapted decoder takes over
        QVERIFY(worker.isAdapted());

        RecognitionWorker restarted;
        // Warp and transform are set before loadPhrases, as texts restored from settings would be,
        // and the decoder built there must use both without hearing any speech.
        restarted.setSpeakerWarp(warps.last().at(0).toString());
        restarted.setSpeakerAdaptation(learned.last().at(0).toString());
        QVERIFY(restarted.loadPhrases(m_phrases, nullptr, &error));
        QCOMPARE(restarted.decoderWarp(), a.warp());
        QVERIFY(restarted.isAdapted());
    }
};

// No window is involved, so a core application is enough; its event loop serves the waiting in the
// worker test.
QTEST_GUILESS_MAIN(TestSpeakerAdaptation)
#include "tst_speaker_adaptation.moc"
