#include "core/speaker_warp.h"
#include "core/voice_grammar.h"
#include "support/threads.h"
#include "voice/command_decoder.h"
#include "voice/recognition_worker.h"
#include "voice/sphinx_recognizer.h"
#include "voice/synthesised_speech.h"

#include <algorithm>
#include <cmath>

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Real recognition of synthesised speech against the shipped word list.
class TestCommandDecoder : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_words;
    QStringList m_phrases;

    // A decoder adapts to the room's noise from one utterance to the next; a fresh one per case
    // keeps each case independent of the order they run in.
    std::unique_ptr<CommandDecoder> decoder()
    {
        auto d = std::make_unique<CommandDecoder>();
        return d->load(m_phrases) ? std::move(d) : nullptr;
    }

    QByteArray speak(const QString &voice, const QString &text, const QStringList &options = {})
    {
        return synthesisedSpeech(m_dir.path(), voice, text, options);
    }

    // Steady pink noise (a fan, a fridge, traffic) mixed under the speech at snrDb below its
    // active level, with a second of the room before it and 1.5 s after, as a microphone hears it.
    static QByteArray inALoudRoom(const QByteArray &speech, double snrDb)
    {
        const auto *s = reinterpret_cast<const int16_t *>(speech.constData());
        const qsizetype n = speech.size() / 2;
        double active = 0;
        int activeFrames = 0;
        double loudest = 0;
        QVector<double> levels;
        for (qsizetype at = 0; at + 320 <= n; at += 320) {
            double e = 0;
            for (qsizetype i = at; i < at + 320; ++i)
                e += double(s[i]) * s[i];
            levels.append(e / 320);
            loudest = std::max(loudest, e / 320);
        }
        for (double e : std::as_const(levels)) {
            if (e >= loudest / 100) {
                active += e;
                ++activeFrames;
            }
        }
        const qsizetype lead = 16000, total = lead + n + 24000;
        QVector<double> pink(total);
        quint32 seed = 2024;
        double b0 = 0, b1 = 0, b2 = 0, power = 0;
        for (double &v : pink) {
            seed = seed * 1664525u + 1013904223u;
            const double white = double(seed >> 8) / double(1u << 24) - 0.5;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            v = b0 + b1 + b2 + white * 0.1848;
            power += v * v;
        }
        const double gain = std::sqrt(active / std::max(1, activeFrames) / (power / total)) / std::pow(10, snrDb / 20);
        QByteArray out(total * 2, '\0');
        auto *o = reinterpret_cast<int16_t *>(out.data());
        for (qsizetype i = 0; i < total; ++i) {
            const double speechSample = i >= lead && i < lead + n ? s[i - lead] : 0;
            o[i] = int16_t(std::clamp(std::lround(speechSample + gain * pink[i]), -32768L, 32767L));
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        if (const QString tool = missingTool({"flite", "espeak-ng", "sox"}); !tool.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        bool ok = false;
        m_words = qEnvironmentVariable("HUSHBY_SOURCE_DIR") + QStringLiteral("/resources/words.txt");
        m_phrases = VoiceGrammar::readPhraseLines(m_words, &ok);
        QVERIFY(ok);
        CommandDecoder decoder;
        QStringList unpronounceable;
        QVERIFY2(decoder.load(m_phrases, &unpronounceable), qPrintable(decoder.errorString()));
        // "hushby", "poision", "docter" and "911" are not in the model's dictionary.
        QCOMPARE(unpronounceable, QStringList());
    }

    void judgesUtterances_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("wake word") << "kal16"
                                   << "hushby"
                                   << "hushby";
        QTest::newRow("digits give the file's own phrase") << "rms"
                                                           << "nine one one"
                                                           << "911";
        QTest::newRow("misspelt phrase") << "slt"
                                         << "call poision"
                                         << "call poision";
        QTest::newRow("long phrase") << "kal16"
                                     << "call the poison control center"
                                     << "call the poison control center";
        QTest::newRow("apostrophe") << "slt"
                                    << "call can't be reached"
                                    << "call can't be reached";
        QTest::newRow("second synthesiser") << "en-us"
                                            << "prepare diner"
                                            << "prepare diner";
        // A single short word fits the model worse than longer phrases whoever says it, and is
        // judged against how that word itself scores. Single words also need more certainty than
        // phrases (most real talk taken for a command is one word): before the model has adapted to
        // her, a child's or a high woman's voice ("en-us+f4") is asked to say it again.
        QTest::newRow("short word, woman") << "en-us+f1"
                                           << "fire"
                                           << "fire";
        // Other speech gives no phrase.
        QTest::newRow("sentence with a command word") << "rms"
                                                      << "the ambulance drove past"
                                                      << "";
        QTest::newRow("sounds like the wake word") << "slt"
                                                   << "hush now baby"
                                                   << "";
        QTest::newRow("everyday sentence") << "kal16"
                                           << "can i have some juice"
                                           << "";
        QTest::newRow("sentence around a whole phrase") << "rms"
                                                        << "the pharmacy closes at nine"
                                                        << "";
        QTest::newRow("other speech, second synthesiser") << "en-gb"
                                                          << "the police were very nice to us"
                                                          << "";
    }

    void judgesUtterances()
    {
        QFETCH(QString, voice);
        QFETCH(QString, spoken);
        QFETCH(QString, phrase);
        const QByteArray pcm = speak(voice, spoken);
        QVERIFY(!pcm.isEmpty());
        const auto d = decoder();
        QVERIFY(d);
        QCOMPARE(d->decode(pcm), phrase);
    }

    // In a loud room commands still get through, and sentences do not fall apart into pieces
    // that pass for commands.
    void judgesUtterancesInALoudRoom_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("wake word") << "kal16"
                                   << "hushby" << QStringList{"hushby"};
        QTest::newRow("wake word, woman") << "en-us+f2"
                                          << "hushby" << QStringList{"hushby"};
        QTest::newRow("command, deep voice") << "awb"
                                             << "call the police" << QStringList{"call the police"};
        QTest::newRow("command, woman") << "en-us+f3"
                                        << "call the hospital" << QStringList{"call the hospital"};
        QTest::newRow("command, flite woman") << "slt"
                                              << "call the pharmacy" << QStringList{"call the pharmacy"};
        QTest::newRow("command word in a sentence") << "rms"
                                                    << "can you stop the music please" << QStringList{};
        QTest::newRow("two command words in a sentence") << "rms"
                                                         << "the fire in the fireplace is warm" << QStringList{};
        QTest::newRow("sentence, woman") << "en-us+f3"
                                         << "the hospital is near the park" << QStringList{};
        QTest::newRow("sentence, flite woman") << "slt"
                                               << "where are my shoes" << QStringList{};
        QTest::newRow("short sentence") << "en-us+f1"
                                        << "i love you mom" << QStringList{};
    }

    void judgesUtterancesInALoudRoom()
    {
        QFETCH(QString, voice);
        QFETCH(QString, spoken);
        QFETCH(QStringList, phrases);
        const QByteArray speech = speak(voice, spoken);
        QVERIFY(!speech.isEmpty());
        const QByteArray audio = inALoudRoom(speech, 10);
        const auto d = decoder();
        QVERIFY(d);
        QStringList heard;
        for (qsizetype at = 0; at < audio.size(); at += 640)
            heard += d->feed(audio.mid(at, 640));
        heard.removeAll(QString());
        QCOMPARE(heard.join(u'|'), phrases.join(u'|'));
    }

    // The noise estimate must not carry over: a sitter's command is judged the same whether the
    // room was loud or quiet before it.
    void utteranceIsJudgedAloneWhateverCameBefore()
    {
        const QByteArray command = speak("en-us+f3", "call the hospital");
        QByteArray loud = speak("rms", "the dog is barking again");
        QVERIFY(!command.isEmpty() && !loud.isEmpty());
        for (qsizetype i = 0; i + 1 < loud.size(); i += 2) {
            auto *s = reinterpret_cast<int16_t *>(loud.data() + i);
            *s = int16_t(std::clamp(*s * 4 + int((i * 7919) % 4001) - 2000, -32768, 32767));
        }
        const auto fresh = decoder();
        const auto used = decoder();
        QVERIFY(fresh && used);
        fresh->decode(command);
        const CommandDecoder::Scores alone = fresh->lastScores();
        used->decode(loud);
        used->decode(speak("kal16", "where are my shoes"));
        used->decode(command);
        const CommandDecoder::Scores after = used->lastScores();
        QVERIFY(alone.frames > 0);
        QCOMPARE(after.grammarWords, alone.grammarWords);
        QCOMPARE(after.wordGap, alone.wordGap);
        QCOMPARE(after.confidence, alone.confidence);
    }

    // A child's accepted commands move the decoder to a warp that suits her, in the background
    // and between utterances; what is learned is announced for the settings.
    void workerLearnsTheSpeakersWarp()
    {
        RecognitionWorker worker;
        QString error;
        QVERIFY2(worker.loadPhrases(m_phrases, nullptr, &error), qPrintable(error));
        QCOMPARE(worker.decoderWarp(), 1.0);
        QSignalSpy heard(&worker, &RecognitionWorker::phraseFinished);
        QSignalSpy learned(&worker, &RecognitionWorker::speakerWarpLearned);
        const QByteArray quiet(32000, '\0');
        const QStringList commands
            = {"call police", "sing a song", "call the hospital", "alarm on", "call police", "sing a song"};
        for (const QString &command : commands) {
            QByteArray audio = speak("en-us+f2", command, {"-p", "95"});
            QVERIFY(!audio.isEmpty());
            worker.feedAudio(quiet + audio + quiet);
            QTRY_VERIFY_WITH_TIMEOUT(!worker.isRefining(), 20000);
        }
        QVERIFY(!heard.isEmpty());
        QVERIFY(!learned.isEmpty());
        const SpeakerWarp state = SpeakerWarp::fromText(learned.last().at(0).toString());
        QVERIFY(state.utterances() > 0);
        QVERIFY2(state.warp() > 1.0, qPrintable(learned.last().at(0).toString()));
        worker.feedAudio(quiet); // a pause: the decoder for the new warp takes over
        QCOMPARE(worker.decoderWarp(), state.warp());
    }

    // The weights are fitted on what hushby-listen --scores prints: it must be, to the last bit,
    // what the judge weighed, under the names and in the columns the fit reads.
    void listenPrintsTheFeaturesJudged_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("command") << "slt"
                                 << "call police";
        QTest::newRow("other speech") << "rms"
                                      << "the ambulance drove past";
    }

    void listenPrintsTheFeaturesJudged()
    {
        QFETCH(QString, voice);
        QFETCH(QString, spoken);
        const QString listen = qEnvironmentVariable("HUSHBY_BUILD_DIR") + QStringLiteral("/hushby-listen");
        QVERIFY2(QFileInfo::exists(listen), qPrintable(listen + QStringLiteral(" is not built")));
        const QByteArray pcm = speak(voice, spoken);
        QVERIFY(!pcm.isEmpty());
        const QString raw = m_dir.filePath(QStringLiteral("listen.raw"));
        const QString wave = m_dir.filePath(QStringLiteral("listen.wav"));
        QFile file(raw);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pcm) == pcm.size());
        file.close();
        QCOMPARE(QProcess::execute(
                     "sox", {"-t", "raw", "-r", "16000", "-e", "signed-integer", "-b", "16", "-c", "1", raw, wave}),
                 0);

        QProcess process;
        process.start(listen, {"--words", m_words, "--scores", wave});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines.first().split(u'\t');
        // The file, the phrase and 13 figures, then the features, then the warp decoded at.
        QCOMPARE(fields.size(), 16 + int(ConfidenceJudge::FeatureCount));
        QCOMPARE(fields.last(), QStringLiteral("warp=1.00"));

        const auto d = decoder();
        QVERIFY(d);
        QCOMPARE(fields[1], d->decode(pcm));
        const CommandDecoder::Features judged = d->lastScores().features;
        QVERIFY(judged != CommandDecoder::Features{});
        for (int i = 0; i < ConfidenceJudge::FeatureCount; ++i) {
            const QStringList pair = fields[15 + i].split(u'=');
            QCOMPARE(pair.size(), 2);
            QCOMPARE(pair[0], QLatin1String(ConfidenceJudge::FeatureNames[i]));
            bool ok = false;
            const double printed = pair[1].toDouble(&ok);
            QVERIFY2(ok && printed == judged[i],
                     qPrintable(QStringLiteral("%1 printed as %2, judged %3")
                                    .arg(pair[0], pair[1], QString::number(judged[i], 'g', 17))));
        }
    }

    void streamGivesOnePhrasePerUtterance()
    {
        QByteArray audio = speak("slt", "call police");
        QVERIFY(!audio.isEmpty());
        // A quiet room before and after, then the utterance heard in 20 ms pieces.
        audio.prepend(QByteArray(32000, '\0'));
        audio.append(QByteArray(32000, '\0'));
        const auto d = decoder();
        QVERIFY(d);
        QStringList heard;
        for (qsizetype at = 0; at < audio.size(); at += 640)
            heard += d->feed(audio.mid(at, 640));
        QCOMPARE(heard, QStringList{"call police"});
    }

    // The phone loop runs beside the grammar pass on one thread per decoder, started by its first
    // utterance, kept for the next ones and ended with the decoder.
    void phonePassThreadLastsAsLongAsItsDecoder()
    {
        const QByteArray audio = speak("slt", "call police");
        QVERIFY(!audio.isEmpty());
        QCOMPARE(threads::countNamed("phone pass"), 0);
        {
            const auto d = decoder();
            QVERIFY(d);
            QCOMPARE(threads::countNamed("phone pass"), 0);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(d->decode(audio), QStringLiteral("call police"));
            QCOMPARE(threads::countNamed("phone pass"), 1);
        }
        // The thread may take a moment to leave the kernel's list once it has finished.
        QTRY_COMPARE(threads::countNamed("phone pass"), 0);
    }

    void editedWordListIsHeardLetterForLetter()
    {
        CommandDecoder d;
        QStringList unpronounceable;
        QVERIFY(d.load({" call police", "call police", "Call The Doctor", QStringLiteral("call caf\u00e9"), ""},
                       &unpronounceable));
        QCOMPARE(unpronounceable, QStringList{QStringLiteral("caf\u00e9")});
        // The same words as a phrase with spaces around it: the clean phrase is the one reported.
        QCOMPARE(d.decode(speak("slt", "call police")), QStringLiteral("call police"));
        QCOMPARE(d.decode(speak("kal16", "call the doctor")), QStringLiteral("Call The Doctor"));
    }

    void nothingPronounceableFailsToLoad()
    {
        CommandDecoder d;
        QVERIFY(!d.load({QStringLiteral("caf\u00e9"), ""}));
        QVERIFY(!d.isLoaded());
        QVERIFY(!d.errorString().isEmpty());
        QCOMPARE(d.decode(speak("slt", "call police")), QString());
    }

    void withoutMicrophoneRecognitionStaysOff()
    {
        if (!QMediaDevices::audioInputs().isEmpty())
            QSKIP("a microphone is present");
        SphinxRecognizer recognizer;
        QVERIFY(!recognizer.isAvailable());
        QStringList list{"kept"};
        QVERIFY(!VoiceGrammar().load(&recognizer, m_dir.filePath("absent.txt"), list));
        QCOMPARE(list, QStringList{"kept"});
    }
};

QTEST_GUILESS_MAIN(TestCommandDecoder)
#include "tst_command_decoder.moc"
