#pragma once
#include "services/sound_player.h"

#include <QAudioFormat>
#include <QHash>
#include <QIODevice>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QAudioSink;
class EchoReference;

// Wave files mixed into one output stream that is opened once and kept open. A stream opened for
// each sound loses the sound's start while the audio server sets it up (short clicks vanish
// whole), and the toolkit's ready-made sound effect drops plays now and then; an open mixer plays
// every sound from its first sample and lets sounds overlap. A while after the last sound has
// ended the stream is paused, so that an evening of waiting does not wake the machine dozens of
// times a second to write silence; a sound resumes it, and is pulled from its first sample.
class QtSoundPlayer : public QIODevice, public SoundPlayer
{
    Q_OBJECT
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    void play(const QString &path) override;
    void startLoop(const QString &path) override;
    void stopLoop() override;
    bool isPlayingOnce() const override;

    // Plays samples at Rate, mono, once, mixed with the sounds; returns their number for
    // samplesPlayed() and stopSamples(), or 0 when there is no output device.
    int playSamples(const QVector<qint16> &samples);
    // Stops them at once; samplesPlayed() does not follow.
    void stopSamples(int number);
    // What the output has buffered ahead of the loudspeaker: the samples handed over last are
    // heard until about this long after samplesPlayed().
    static constexpr int BufferMs = 100;

    // Everything the output plays is also written here, as it is handed to the device.
    void setEchoReference(EchoReference *reference) { m_echo = reference; }

    // Reads these files and opens the output now, so that the first press is heard at once.
    void preload(const QStringList &paths);

    // Whether the file's sound is playing now (for tests and diagnostics).
    bool isPlaying(const QString &path) const;
    // Whether the output is open but paused for want of sounds (for tests and diagnostics).
    bool isOutputPaused() const;
    // A paused output takes a good part of a second to sound again: someone at the window (the
    // pointer moving, a key) resumes it ahead of the press that plays a sound.
    void wake();
    // How long the output goes on after the last sound or wake before it is paused.
    void setPauseAfter(int ms) { m_pauseAfterSamples = qint64(ms) * Rate / 1000; }
    static constexpr int PauseAfterMs = 10000;

    // 16-bit samples of a PCM wave at the mixer's rate, mono; empty when the file is no such wave.
    static QVector<qint16> readWave(const QString &path);
    static constexpr int Rate = 22050;

    bool isSequential() const override { return true; }

signals:
    // The samples of playSamples() were all handed to the device.
    void samplesPlayed(int number);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Voice {
        QString path; // empty for samples handed over
        QVector<qint16> samples; // those samples
        int number = 0; // of samples handed over
        int position = 0;
        bool loop = false;
    };

    const QVector<qint16> *samplesFor(const QString &path);
    const QVector<qint16> &samplesOf(const Voice &voice) const;
    bool ensureOutput();
    void addVoice(Voice voice);
    void pauseIfStillIdle();

    QHash<QString, QVector<qint16>> m_samples;
    QVector<Voice> m_voices;
    mutable QMutex m_lock; // the sink may pull from another thread
    QAudioSink *m_sink = nullptr;
    bool m_noDevice = false;
    qint64 m_pauseAfterSamples = qint64(PauseAfterMs) * Rate / 1000;
    qint64 m_idleSamples = 0; // silence written since the last sound ended or the last wake
    bool m_pauseQueued = false;
    int m_lastNumber = 0;
    EchoReference *m_echo = nullptr;
};
