#include "voice/echo_canceller.h"

#include "voice/utterance_segmenter.h"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int Rate = UtteranceSegmenter::SampleRate;
constexpr int FrameSamples = Rate / 100; // the library works in 10 ms frames
constexpr qint64 usOf(qint64 samples)
{
    return samples * 1000000 / Rate;
}

constexpr qint64 samplesIn(qint64 us)
{
    return us * Rate / 1000000;
}
// The delay is measured on the signals at a quarter of the rate, over this much of the microphone.
constexpr int Decimation = 4;
constexpr int MeasureMs = 1500;
// A new measurement this often while unsure, and this often once two agree.
constexpr int MeasureEveryMs = 1000;
constexpr int RemeasureEveryMs = 10000;

bool sounding(const QVector<int16_t> &samples)
{
    return std::any_of(samples.begin(), samples.end(),
                       [](int16_t s) { return std::abs(int(s)) > EchoCanceller::SilentLevel; });
}

} // namespace

EchoCanceller::EchoCanceller()
{
    m_echo = speex_echo_state_init(FrameSamples, Rate / 1000 * FilterMs);
    int rate = Rate;
    if (!m_echo)
        return;
    speex_echo_ctl(m_echo, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
    // What the filter leaves of the echo is suppressed further (it measured 12-18 dB more off
    // the alarm, and commands said over it were still heard); the room's own noise is left all
    // but alone, as outside the program's sound.
    m_residual = speex_preprocess_state_init(FrameSamples, Rate);
    if (!m_residual)
        return;
    speex_preprocess_ctl(m_residual, SPEEX_PREPROCESS_SET_ECHO_STATE, m_echo);
    int noiseDb = -3;
    speex_preprocess_ctl(m_residual, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &noiseDb);
}

EchoCanceller::~EchoCanceller()
{
    if (m_residual)
        speex_preprocess_state_destroy(m_residual);
    if (m_echo)
        speex_echo_state_destroy(m_echo);
}

void EchoCanceller::reset()
{
    m_played.clear();
    m_playedStartUs = -1;
    m_heardNextUs = -1;
    m_heardPending.clear();
    m_heardHistory.clear();
    m_heardHistoryEndUs = -1;
    m_decimating = 0;
    m_decimated = 0;
    m_cancelling = false;
}

void EchoCanceller::addPlayed(const EchoReference::Block &block)
{
    if (sounding(block.samples))
        m_lastSoundUs = std::max(m_lastSoundUs, block.startUs + usOf(block.samples.size()));
    const qint64 endUs = m_playedStartUs + usOf(m_played.size());
    if (m_playedStartUs < 0 || block.startUs < endUs - 20000) {
        // A new run of the output: what came before it is no longer in step with it.
        m_played = block.samples;
        m_playedStartUs = block.startUs;
        return;
    }
    if (block.startUs > endUs)
        m_played.append(QVector<int16_t>(int(samplesIn(block.startUs - endUs)), 0));
    m_played.append(block.samples);
    // Kept: what the longest delay and a measurement reach back to.
    const qint64 keep = qint64(Rate) * (MaxDelayMs + MeasureMs + 500) / 1000;
    if (m_played.size() > keep) {
        const qint64 drop = m_played.size() - keep;
        m_played.remove(0, drop);
        m_playedStartUs += usOf(drop);
    }
}

QVector<int16_t> EchoCanceller::playedAt(qint64 startUs, int count) const
{
    QVector<int16_t> out(count, 0);
    if (m_playedStartUs < 0)
        return out;
    const qint64 from = samplesIn(startUs - m_playedStartUs);
    for (int i = std::max<qint64>(0, -from); i < count && from + i < m_played.size(); ++i)
        out[i] = m_played[int(from + i)];
    return out;
}

void EchoCanceller::cancelFrame(int16_t *frame, qint64 startUs)
{
    // The output as it sounded FilterLeadMs before its echo reaches this frame: the filter
    // holds its last FilterMs and finds the echo in them.
    const int shiftMs = m_shiftMs >= 0 ? m_shiftMs : StartingDelayMs - FilterLeadMs;
    const QVector<int16_t> played = playedAt(startUs - qint64(shiftMs) * 1000, FrameSamples);
    int16_t out[FrameSamples];
    speex_echo_cancellation(m_echo, frame, played.constData(), out);
    if (m_residual)
        speex_preprocess_run(m_residual, out);
    std::copy(out, out + FrameSamples, frame);
}

void EchoCanceller::measureDelay(qint64 nowUs)
{
    // The microphone's last MeasureMs against what was played at every delay up to MaxDelayMs:
    // the delay where the two are most alike, if they are clearly alike there.
    const int n = Rate / Decimation * MeasureMs / 1000;
    if (m_heardHistory.size() < n)
        return;
    const int lags = Rate / Decimation * MaxDelayMs / 1000;
    const qint64 heardStartUs = m_heardHistoryEndUs - usOf(qint64(n) * Decimation);
    const QVector<int16_t> played = playedAt(heardStartUs - usOf(qint64(lags) * Decimation), (n + lags) * Decimation);
    QVector<float> far(n + lags);
    for (int i = 0; i < far.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < Decimation; ++k)
            sum += played[i * Decimation + k];
        far[i] = sum;
    }
    const float *near = m_heardHistory.constData() + m_heardHistory.size() - n;
    double nearEnergy = 0;
    for (int i = 0; i < n; ++i)
        nearEnergy += double(near[i]) * near[i];
    // The played window's energy slides along with the lag.
    double farEnergy = 0;
    for (int i = lags; i < lags + n; ++i)
        farEnergy += double(far[i]) * far[i];
    QVector<double> scores(lags + 1, 0.0);
    double best = 0;
    for (int lag = 0; lag <= lags; ++lag) {
        const float *f = far.constData() + lags - lag;
        if (lag > 0) {
            farEnergy += double(f[0]) * f[0] - double(f[n]) * f[n];
        }
        if (farEnergy <= 0 || nearEnergy <= 0)
            continue;
        double dot = 0;
        for (int i = 0; i < n; ++i)
            dot += double(f[i]) * near[i];
        scores[lag] = dot / std::sqrt(farEnergy * nearEnergy);
        best = std::max(best, scores[lag]);
    }
    m_nextMeasureUs = nowUs + qint64(m_agreeing >= 1 ? RemeasureEveryMs : MeasureEveryMs) * 1000;
    // Talk over the program's sound lowers the likeness; a weak peak is no measurement.
    if (best < 0.2) {
        // The delay may have moved (the sound server's buffers grew): look again soon.
        m_agreeing = 0;
        m_nextMeasureUs = nowUs + qint64(MeasureEveryMs) * 1000;
        return;
    }
    // A siren or a song repeats itself, and its echo is nearly as alike one repetition later;
    // the sound reaches the microphone first by the shortest way, so the earliest peak nearly as
    // high as the best is the delay.
    int bestLag = 0;
    while (bestLag < lags
           && !(scores[bestLag] >= 0.9 * best && scores[bestLag] >= scores[bestLag + 1]
                && (bestLag == 0 || scores[bestLag] >= scores[bestLag - 1])))
        ++bestLag;
    const int delayMs = bestLag * Decimation * 1000 / Rate;
    // One measurement may still be fooled; the delay is taken once two in a row agree.
    const bool agrees = m_candidateMs >= 0 && std::abs(delayMs - m_candidateMs) <= 8;
    m_agreeing = agrees ? m_agreeing + 1 : 0;
    m_candidateMs = delayMs;
    if (!agrees)
        return;
    m_delayMs = delayMs;
    // The delay wanders by tens of milliseconds as the sound server's buffers fill and drain. The
    // filter follows that by itself as long as the echo stays within it; moving the output
    // against the microphone would throw away what the filter has learnt.
    if (m_shiftMs < 0 || delayMs < m_shiftMs + FilterLeadMs / 4 || delayMs > m_shiftMs + FilterMs - FilterLeadMs)
        m_shiftMs = std::max(0, delayMs - FilterLeadMs);
}

QVector<int16_t> EchoCanceller::process(const QVector<EchoReference::Block> &played, const int16_t *heard, int count,
                                        qint64 heardEndUs)
{
    if (heardEndUs < 0)
        heardEndUs = EchoReference::nowUs();
    for (const EchoReference::Block &block : played)
        addPlayed(block);
    // The microphone's blocks follow the clock too; one far from where the last ended starts anew.
    const qint64 heardStartUs = heardEndUs - usOf(count);
    if (m_heardNextUs < 0 || std::abs(heardStartUs - m_heardNextUs) > EchoReference::RunSlackMs * 1000) {
        m_heardNextUs = heardStartUs;
        m_heardHistory.clear();
        m_decimated = 0;
        m_decimating = 0;
    }
    const qint64 startUs = m_heardNextUs;
    m_heardNextUs += usOf(count);

    const bool cancel = m_echo && m_lastSoundUs >= 0 && heardEndUs - m_lastSoundUs < (MaxDelayMs + TailMs) * 1000;
    if (!cancel) {
        // Nothing of ours to take out.
        m_cancelling = false;
        m_heardHistory.clear();
        m_decimated = 0;
        m_decimating = 0;
        QVector<int16_t> out = std::exchange(m_heardPending, {});
        out.append(QVector<int16_t>(heard, heard + count));
        return out;
    }
    if (!m_cancelling) {
        // The output starts from an empty buffer after a pause, and its delay with it: what was
        // measured and learnt while it played before holds no longer.
        speex_echo_state_reset(m_echo);
        m_shiftMs = -1;
        m_candidateMs = -1;
        m_agreeing = 0;
        m_nextMeasureUs = -1;
    }
    m_cancelling = true;
    for (int i = 0; i < count; ++i) {
        m_decimating += heard[i];
        if (++m_decimated == Decimation) {
            m_heardHistory.append(m_decimating);
            m_decimating = 0;
            m_decimated = 0;
        }
    }
    m_heardHistoryEndUs = m_heardNextUs - usOf(m_decimated);
    const int kept = Rate / Decimation * MeasureMs / 1000;
    if (m_heardHistory.size() > kept)
        m_heardHistory.remove(0, m_heardHistory.size() - kept);
    if (m_nextMeasureUs < 0 || heardEndUs >= m_nextMeasureUs)
        measureDelay(heardEndUs);

    // Frames are cut from the microphone's run; the pending part began FrameSamples before.
    const qint64 pendingStartUs = startUs - usOf(m_heardPending.size());
    m_heardPending.append(QVector<int16_t>(heard, heard + count));
    const int frames = int(m_heardPending.size()) / FrameSamples;
    for (int f = 0; f < frames; ++f)
        cancelFrame(m_heardPending.data() + f * FrameSamples, pendingStartUs + usOf(qint64(f) * FrameSamples));
    QVector<int16_t> out = m_heardPending.mid(0, frames * FrameSamples);
    m_heardPending.remove(0, frames * FrameSamples);
    return out;
}
