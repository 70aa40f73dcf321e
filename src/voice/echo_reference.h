#pragma once
#include "voice/resampler.h"

#include <QMutex>
#include <QVector>

#include <cstdint>

// What the program sends to its loudspeaker, at the microphone's rate, for the echo canceller on
// the recogniser's thread. The sound output writes it as it hands each block to the device; the
// recogniser takes it as the microphone's blocks come in. Each block carries when it was handed
// over, on the monotonic clock, so that the canceller can line the two up in time however
// unevenly the two devices deliver.
class EchoReference
{
public:
    struct Block {
        qint64 startUs = 0; // when its first sample was handed to the device
        QVector<int16_t> samples; // at 16 kHz
    };

    explicit EchoReference(int outputRate);

    // Samples at the output's rate, as handed to the device; nowUs only for tests.
    void written(const int16_t *samples, int count, qint64 nowUs = -1);
    // Everything written since the last take.
    QVector<Block> take();

    // More than nobody takes in this long is dropped from the front.
    static constexpr int KeptMs = 2000;
    // The output hands over its blocks a little ahead of playing them, but in step with them: a
    // block that starts further than this from where the last one ended begins a new run (the
    // output paused, or fell behind).
    static constexpr int RunSlackMs = 150;

    static qint64 nowUs();

private:
    QMutex m_lock;
    Resampler m_resampler;
    QVector<Block> m_pending;
    qint64 m_pendingSamples = 0;
    qint64 m_nextUs = -1; // where the run written so far ends
};
