#include "core/voice_grammar.h"
#include "voice/echo_canceller.h"
#include "voice/echo_reference.h"
#include "voice/qt_sound_player.h"
#include "voice/recognition_worker.h"
#include "voice/resampler.h"
#include "voice/synthesised_speech.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr int MicRate = 16000;

QVector<int16_t> sine(double hz, int rate, int count, double amplitude = 8000)
{
    QVector<int16_t> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = int16_t(amplitude * std::sin(2 * M_PI * hz * i / rate));
    return out;
}

double rms(const int16_t *s, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(s[i]) * s[i];
    return count ? std::sqrt(sum / count) : 0;
}

double rms(const QVector<int16_t> &s, int from = 0, int to = -1)
{
    if (to < 0)
        to = int(s.size());
    return rms(s.constData() + from, to - from);
}

QVector<int16_t> toSamples(const QByteArray &pcm)
{
    const auto *s = reinterpret_cast<const int16_t *>(pcm.constData());
    return QVector<int16_t>(s, s + pcm.size() / 2);
}

// The alarm as the output plays it (the mixer's rate), and as the microphone hears it: resampled by
// sox rather than by our own resampler, as the sound server would.
struct Alarm {
    QVector<qint16> played;
    QVector<int16_t> heard;
};

Alarm loadAlarm(const QString &workDir)
{
    const QString source = qEnvironmentVariable("HUSHBY_SOURCE_DIR") + QStringLiteral("/resources/alarm.wav");
    Alarm alarm;
    alarm.played = QtSoundPlayer::readWave(source);
    const QString raw = workDir + QStringLiteral("/alarm16.raw");
    if (QProcess::execute("sox",
                          {source, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw})
        != 0)
        return {};
    QFile file(raw);
    if (file.open(QIODevice::ReadOnly))
        alarm.heard = toSamples(file.readAll());
    return alarm;
}

QVector<int16_t> looped(const QVector<int16_t> &one, int count)
{
    QVector<int16_t> out(count);
    for (int i = 0; i < count; ++i)
        out[i] = one[i % one.size()];
    return out;
}

// A room: what the program plays reaches the microphone delayMs later, at gain, under what a
// person says. Delivered as the devices would: the output is written a buffer ahead of playing,
// the microphone in 80 ms blocks after it heard them.
struct Room {
    QVector<qint16> played; // at the output's rate
    QVector<int16_t> echo; // the same as the microphone hears it, at 16 kHz
    QVector<int16_t> voice; // at 16 kHz, lined up with played
    int delayMs = 60;
    double gain = 1.0;

    QVector<int16_t> microphone() const
    {
        QVector<int16_t> mic(voice.size());
        const int delay = MicRate / 1000 * delayMs;
        for (int i = 0; i < mic.size(); ++i) {
            const double e = i >= delay && i - delay < echo.size() ? echo[i - delay] * gain : 0.0;
            mic[i] = int16_t(std::clamp(voice[i] + e, -32768.0, 32767.0));
        }
        return mic;
    }

    // Runs the room in 10 ms steps; deliver(referenceChunk, microphoneChunk, nowUs) as the devices
    // would.
    template<typename Deliver>
    void run(Deliver deliver) const
    {
        const QVector<int16_t> mic = microphone();
        const int outRate = QtSoundPlayer::Rate;
        const int steps = int(mic.size()) / (MicRate / 100);
        for (int step = 0; step < steps; ++step) {
            const int ms = step * 10;
            QVector<qint16> written;
            if (ms % QtSoundPlayer::BufferMs == 0) {
                const int from = outRate / 1000 * ms, to = outRate / 1000 * (ms + QtSoundPlayer::BufferMs);
                for (int i = from; i < to; ++i)
                    written.append(i < played.size() ? played[i] : 0);
            }
            QVector<int16_t> block;
            if (ms % 80 == 0 && ms > 0)
                block = mic.mid(MicRate / 1000 * (ms - 80), MicRate / 1000 * 80);
            deliver(written, block, qint64(ms) * 1000);
        }
    }
};

} // namespace

// Taking the program's own sound out of what the microphone hears.
class TestEchoCanceller : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QStringList m_phrases;
    Alarm m_alarm;

private slots:
    void initTestCase()
    {
        if (const QString tool = missingTool({"flite", "sox"}); !tool.isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        bool ok = false;
        m_phrases = VoiceGrammar::readPhraseLines(
            qEnvironmentVariable("HUSHBY_SOURCE_DIR") + QStringLiteral("/resources/words.txt"), &ok);
        QVERIFY(ok);
        m_alarm = loadAlarm(m_dir.path());
        QVERIFY(!m_alarm.played.isEmpty() && !m_alarm.heard.isEmpty());
        QVERIFY(EchoCanceller().isAvailable());
    }

    // The output's samples reach the canceller at the microphone's rate: the speech band kept,
    // what lies above the microphone's band gone rather than folded into it.
    void resamplerKeepsTheBandAndDropsWhatLiesAbove_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<bool>("kept");
        QTest::newRow("440 Hz") << 440.0 << true;
        QTest::newRow("3 kHz") << 3000.0 << true;
        QTest::newRow("6 kHz") << 6000.0 << true;
        QTest::newRow("9 kHz, above 8 kHz") << 9000.0 << false;
        QTest::newRow("10.5 kHz") << 10500.0 << false;
    }

    void resamplerKeepsTheBandAndDropsWhatLiesAbove()
    {
        QFETCH(double, hz);
        QFETCH(bool, kept);
        const QVector<int16_t> in = sine(hz, QtSoundPlayer::Rate, QtSoundPlayer::Rate);
        Resampler resampler(QtSoundPlayer::Rate, MicRate);
        QVector<int16_t> out;
        // In uneven chunks, as the output pulls them.
        for (int at = 0, chunk = 37; at < in.size(); at += chunk, chunk = chunk * 7 % 1013 + 100)
            out += resampler.feed(in.constData() + at, std::min(chunk, int(in.size()) - at));
        QVERIFY(std::abs(int(out.size()) - MicRate) < 40);
        const double ratio = rms(out, 800, 15000) / rms(in);
        if (kept) {
            QVERIFY2(ratio > 0.93 && ratio < 1.05, qPrintable(QString::number(ratio)));
            // The same tone, not another: it matches a sine of its frequency at the new rate.
            const QVector<int16_t> expected = sine(hz, MicRate, int(out.size()));
            double best = 0;
            for (int lag = 0; lag < 40; ++lag) {
                double dot = 0;
                for (int i = 800; i < 15000; ++i)
                    dot += double(out[i]) * expected[i - lag];
                best = std::max(best, dot / (rms(out, 800, 15000) * rms(expected, 800 - lag, 15000 - lag) * 14200));
            }
            QVERIFY2(best > 0.99, qPrintable(QString::number(best)));
        } else {
            QVERIFY2(ratio < 0.05, qPrintable(QString::number(ratio)));
        }
    }

    // The alarm heard alone, at equal loudness to a voice and at several delays between the output
    // and the microphone: once the canceller has found the delay, little of it is left.
    void alarmIsTakenOut_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("30 ms") << 30;
        QTest::newRow("150 ms") << 150;
        QTest::newRow("300 ms") << 300;
        QTest::newRow("550 ms") << 550;
    }

    void alarmIsTakenOut()
    {
        QFETCH(int, delayMs);
        const int seconds = 10;
        Room room;
        room.played = looped(m_alarm.played, QtSoundPlayer::Rate * seconds);
        room.echo = looped(m_alarm.heard, MicRate * seconds);
        room.voice = QVector<int16_t>(MicRate * seconds, 0);
        room.delayMs = delayMs;
        room.gain = 0.5;
        EchoReference reference(QtSoundPlayer::Rate);
        EchoCanceller canceller;
        QVector<int16_t> out;
        room.run([&](const QVector<qint16> &written, const QVector<int16_t> &block, qint64 nowUs) {
            if (!written.isEmpty())
                reference.written(written.constData(), int(written.size()), nowUs);
            if (!block.isEmpty())
                out += canceller.process(reference.take(), block.constData(), int(block.size()), nowUs);
        });
        QVERIFY(canceller.isCancelling());
        const QVector<int16_t> mic = room.microphone();
        // The last 4 s, after 6 s to find the delay and adapt.
        const int from = MicRate * 6, to = int(out.size());
        const double reductionDb = 20 * std::log10(rms(mic, from, to) / std::max(1.0, rms(out, from, to)));
        qInfo("alarm %d ms late (measured: %d ms): %.1f dB less", delayMs, canceller.measuredDelayMs(), reductionDb);
        QVERIFY2(reductionDb > 20, qPrintable(QString::number(reductionDb)));
        QVERIFY(std::abs(canceller.measuredDelayMs() - delayMs) <= 8);
    }

    // While the program plays nothing the microphone's audio passes as it is, at no cost.
    void silenceOfOursLeavesTheMicrophoneAlone()
    {
        EchoCanceller canceller;
        const EchoReference::Block played{0, QVector<int16_t>(1280, 0)};
        const QVector<int16_t> heard = sine(300, MicRate, 1283, 3000);
        QCOMPARE(canceller.process({played}, heard.constData(), int(heard.size()), 80000), heard);
        QVERIFY(!canceller.isCancelling());
        QCOMPARE(canceller.process({}, heard.constData(), 7, 80500), heard.mid(0, 7));
    }

    // A person says a command over the program's own sound, as loud as it at the microphone:
    // with the echo taken out it is heard; without, it is lost under the sound.
    void commandOverTheProgramsOwnSound_data()
    {
        QTest::addColumn<QString>("over"); // "alarm" or a text the program speaks
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("said");
        QTest::newRow("alarm off over the alarm") << "alarm"
                                                  << "rms"
                                                  << "alarm off";
        QTest::newRow("alarm off over the alarm, another voice") << "alarm"
                                                                 << "awb"
                                                                 << "alarm off";
        QTest::newRow("hushby over the song") << "song"
                                              << "rms"
                                              << "hushby";
        QTest::newRow("stop over the song") << "song"
                                            << "awb"
                                            << "stop";
    }

    void commandOverTheProgramsOwnSound()
    {
        QFETCH(QString, over);
        QFETCH(QString, voice);
        QFETCH(QString, said);
        const QVector<int16_t> speech = toSamples(synthesisedSpeech(m_dir.path(), voice, said));
        QVERIFY(!speech.isEmpty());
        // The sound has gone on for a while when the person speaks, as an alarm or a song does.
        const int seconds = 16, saidAt = MicRate * 12;
        Room room;
        if (over == QLatin1String("alarm")) {
            room.played = looped(m_alarm.played, QtSoundPlayer::Rate * seconds);
            room.echo = looped(m_alarm.heard, MicRate * seconds);
        } else {
            // The program's voice, as flite gives it and as the microphone then hears it.
            const QVector<int16_t> song = toSamples(synthesisedSpeech(
                m_dir.path(), "slt",
                "Rock-a-bye baby, on the tree top, when the wind blows, the cradle will rock, when the bough "
                "breaks, the cradle will fall, and down will come baby, cradle and all"));
            QVERIFY(!song.isEmpty());
            room.echo = looped(song, MicRate * seconds);
            // The program stops singing as it hears the command.
            for (int i = saidAt + int(speech.size()); i < room.echo.size(); ++i)
                room.echo[i] = 0;
            Resampler up(MicRate, QtSoundPlayer::Rate);
            room.played = up.feed(room.echo.constData(), int(room.echo.size()));
            room.played.resize(QtSoundPlayer::Rate * seconds);
        }
        room.voice = QVector<int16_t>(MicRate * seconds, 0);
        for (int i = 0; i < speech.size() && saidAt + i < room.voice.size(); ++i)
            room.voice[saidAt + i] = speech[i];
        // Equal loudness at the microphone: the echo's level over the words as the voice's.
        const double voiceLevel = rms(speech, MicRate * 4 / 10, int(speech.size()) - MicRate * 4 / 10);
        room.gain = voiceLevel / rms(room.echo, saidAt, saidAt + int(speech.size()));
        room.delayMs = 90;

        auto heardWith = [&](bool cancel) {
            RecognitionWorker worker;
            QString error;
            if (!worker.loadPhrases(m_phrases, nullptr, &error))
                return QStringList{error};
            EchoReference reference(QtSoundPlayer::Rate);
            if (cancel)
                worker.setEchoReference(&reference);
            QStringList phrases;
            connect(&worker, &RecognitionWorker::phraseFinished, this, [&](const QString &p) {
                if (!p.isEmpty())
                    phrases << p;
            });
            room.run([&](const QVector<qint16> &written, const QVector<int16_t> &block, qint64 nowUs) {
                if (!written.isEmpty())
                    reference.written(written.constData(), int(written.size()), nowUs);
                if (!block.isEmpty())
                    worker.feedAudio(QByteArray(reinterpret_cast<const char *>(block.constData()), block.size() * 2),
                                     nowUs);
            });
            // The room falls quiet, so that the last utterance ends.
            const QByteArray quiet(MicRate * 2, '\0');
            worker.feedAudio(quiet, qint64(seconds + 1) * 1000000);
            return phrases;
        };
        const QStringList cancelled = heardWith(true);
        const QStringList uncancelled = heardWith(false);
        qInfo() << "with the echo taken out:" << cancelled << "without:" << uncancelled;
        QCOMPARE(cancelled, QStringList{said});
        QVERIFY(!uncancelled.contains(said));
    }
};

QTEST_GUILESS_MAIN(TestEchoCanceller)
#include "tst_echo_canceller.moc"
