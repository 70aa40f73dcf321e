#include "voice/echo_reference.h"

#include "voice/utterance_segmenter.h"

#include <QMutexLocker>

#include <ctime>
#include <utility>

EchoReference::EchoReference(int outputRate) : m_resampler(outputRate, UtteranceSegmenter::SampleRate)
{
}

qint64 EchoReference::nowUs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void EchoReference::written(const int16_t *samples, int count, qint64 nowUs)
{
    if (nowUs < 0)
        nowUs = EchoReference::nowUs();
    QMutexLocker lock(&m_lock);
    // The device pulls blocks as it plays them, so a run of them follows the clock; where they
    // stray far from it, the output has paused or stalled, and the times start again from now.
    if (m_nextUs < 0 || m_nextUs < nowUs - RunSlackMs * 1000 || m_nextUs > nowUs + 4 * RunSlackMs * 1000) {
        m_nextUs = nowUs;
        m_resampler.reset();
    }
    Block block{m_nextUs, m_resampler.feed(samples, count)};
    m_nextUs += qint64(block.samples.size()) * 1000000 / UtteranceSegmenter::SampleRate;
    m_pendingSamples += block.samples.size();
    m_pending.append(std::move(block));
    while (m_pendingSamples > UtteranceSegmenter::SampleRate / 1000 * KeptMs && m_pending.size() > 1) {
        m_pendingSamples -= m_pending.first().samples.size();
        m_pending.removeFirst();
    }
}

QVector<EchoReference::Block> EchoReference::take()
{
    QMutexLocker lock(&m_lock);
    m_pendingSamples = 0;
    return std::exchange(m_pending, {});
}
