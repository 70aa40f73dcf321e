#include "voice/utterance_segmenter.h"

#include <algorithm>
#include <cmath>

namespace {

// A frame this far above the noise estimate starts speech; below the floor it never does, so
// that digital silence does not turn a breath into speech. Once speech has started, a softer
// frame keeps it going: in a noisy room the quiet consonants and the gaps between words fall
// under the starting level and would cut a sentence into fragments, each judged on its own.
constexpr double SpeechAboveNoiseDb = 6.0;
constexpr double SpeechGoesOnAboveNoiseDb = 1.0;
constexpr double FloorDb = 30.0;

// The level the last second of this audio stays under nine frames in ten: the sound's usual
// loudest, not its odd peak.
double loudestUsualDb(const QVector<int16_t> &audio)
{
    constexpr int Frame = UtteranceSegmenter::FrameSamples;
    const int frames = std::min<int>(100, int(audio.size()) / Frame);
    QVector<double> levels;
    for (int f = 0; f < frames; ++f) {
        const int16_t *s = audio.constData() + audio.size() - (f + 1) * Frame;
        double sum = 0;
        for (int i = 0; i < Frame; ++i)
            sum += double(s[i]) * s[i];
        levels.append(10.0 * std::log10(sum / Frame + 1.0));
    }
    if (levels.isEmpty())
        return 0;
    std::sort(levels.begin(), levels.end());
    return levels[int(levels.size() * 9 / 10)];
}

} // namespace

double UtteranceSegmenter::frameDb(const int16_t *frame)
{
    double sum = 0;
    for (int i = 0; i < FrameSamples; ++i)
        sum += double(frame[i]) * frame[i];
    return 10.0 * std::log10(sum / FrameSamples + 1.0);
}

double UtteranceSegmenter::voiceDb(const QVector<int16_t> &samples)
{
    const int frames = int(samples.size()) / FrameSamples;
    if (frames == 0)
        return 0;
    QVector<double> levels(frames);
    for (int f = 0; f < frames; ++f)
        levels[f] = frameDb(samples.constData() + f * FrameSamples);
    std::sort(levels.begin(), levels.end());
    return levels[frames * 9 / 10];
}

QVector<int16_t> UtteranceSegmenter::withoutTalkAround(const QVector<int16_t> &samples, double noiseDb)
{
    const int frames = int(samples.size()) / FrameSamples;
    if (frames == 0)
        return samples;
    QVector<double> levels(frames);
    for (int f = 0; f < frames; ++f)
        levels[f] = frameDb(samples.constData() + f * FrameSamples);
    const double talkUnderDb = voiceDb(samples) - VoiceAboveTalkDb;
    if (talkUnderDb <= noiseDb + SpeechAboveNoiseDb)
        return samples; // no talk can be under this voice and over the room
    int first = 0;
    while (first < frames && levels[first] < talkUnderDb)
        ++first;
    int last = frames - 1;
    while (last > first && levels[last] < talkUnderDb)
        --last;
    const auto talkFrames = [&](int from, int to) {
        return int(std::count_if(levels.begin() + from, levels.begin() + to,
                                 [&](double db) { return db > noiseDb + SpeechAboveNoiseDb; }));
    };
    // After the voice, the room's reverberation dies away, where talk rises again with each
    // syllable: only a stretch that rises is talk.
    const auto rises = [&](int from) {
        constexpr int Smoothing = 5;
        constexpr double RiseDb = 8.0;
        double lowest = 1e9;
        for (int f = from; f + Smoothing <= frames; ++f) {
            double sum = 0;
            for (int i = f; i < f + Smoothing; ++i)
                sum += levels[i];
            const double db = sum / Smoothing;
            if (db > lowest + RiseDb)
                return true;
            lowest = std::min(lowest, db);
        }
        return false;
    };
    const int around = TalkAroundMs / 10;
    const int kept = TalkKeptMs / 10;
    const int from = talkFrames(0, first) >= around ? std::max(0, first - kept) : 0;
    const int to
        = talkFrames(last + 1, frames) >= around && rises(last + 1) ? std::min(frames, last + 1 + kept) : frames;
    if (from == 0 && to == frames)
        return samples;
    const qsizetype end = to == frames ? samples.size() : qsizetype(to) * FrameSamples;
    return samples.mid(qsizetype(from) * FrameSamples, end - qsizetype(from) * FrameSamples);
}

void UtteranceSegmenter::reset()
{
    m_pending.clear();
    m_leadIn.clear();
    m_utterance.clear();
    m_noiseDb = -1;
    m_peakDb = 0;
    m_recentAt = 0;
    m_recentCount = 0;
    m_loudRun = 0;
    m_quietRun = 0;
    m_inSpeech = false;
}

QVector<UtteranceSegmenter::Utterance> UtteranceSegmenter::feed(const int16_t *samples, int count)
{
    QVector<Utterance> done;
    int at = 0;
    if (!m_pending.isEmpty()) {
        const int take = std::min(count, FrameSamples - int(m_pending.size()));
        m_pending.append(QVector<int16_t>(samples, samples + take));
        at = take;
        if (m_pending.size() < FrameSamples)
            return done;
        const QVector<int16_t> full = std::move(m_pending);
        m_pending.clear();
        frame(full.constData(), done);
    }
    for (; at + FrameSamples <= count; at += FrameSamples)
        frame(samples + at, done);
    if (at < count)
        m_pending = QVector<int16_t>(samples + at, samples + count);
    return done;
}

void UtteranceSegmenter::frame(const int16_t *samples, QVector<Utterance> &done)
{
    double sum = 0;
    for (int i = 0; i < FrameSamples; ++i)
        sum += double(samples[i]) * samples[i];
    const double energy = sum / FrameSamples;
    // Whether speech goes on, and how loud the room is, are judged on the last few frames
    // together: a single 10 ms frame of steady noise swings by several decibels, which would
    // either cut a sentence or never let it end.
    m_recent[m_recentAt] = energy;
    m_recentAt = (m_recentAt + 1) % RecentFrames;
    m_recentCount = std::min(m_recentCount + 1, RecentFrames);
    double recent = 0;
    for (int i = 0; i < m_recentCount; ++i)
        recent += m_recent[i];
    const double db = 10.0 * std::log10(energy + 1.0);
    const double smoothDb = 10.0 * std::log10(recent / m_recentCount + 1.0);
    if (m_noiseDb < 0)
        m_noiseDb = smoothDb;
    const bool loud = m_inSpeech ? smoothDb > std::max(FloorDb, m_noiseDb + SpeechGoesOnAboveNoiseDb)
                                 : db > std::max(FloorDb, m_noiseDb + SpeechAboveNoiseDb);
    // The noise estimate follows quiet frames quickly downwards and slowly upwards, and stands
    // still during speech.
    if (!loud)
        m_noiseDb += (smoothDb < m_noiseDb ? 0.3 : 0.02) * (smoothDb - m_noiseDb);
    else if (!m_inSpeech)
        m_noiseDb += 0.002 * (smoothDb - m_noiseDb);
    m_loudRun = loud ? m_loudRun + 1 : 0;
    m_quietRun = loud ? 0 : m_quietRun + 1;

    const QVector<int16_t> audio(samples, samples + FrameSamples);
    if (!m_inSpeech) {
        m_leadIn.append(audio);
        const int keep = SampleRate / 1000 * LeadInMs;
        if (m_leadIn.size() > keep)
            m_leadIn.remove(0, m_leadIn.size() - keep);
        if (m_loudRun >= StartFrames) {
            m_inSpeech = true;
            m_peakDb = smoothDb;
            m_utterance = std::move(m_leadIn);
            m_leadIn.clear();
        }
        return;
    }
    m_utterance.append(audio);
    m_peakDb = std::max(m_peakDb, smoothDb);
    const int endFrames = m_peakDb - m_noiseDb >= ClearSpeechDb ? EndFrames : NoisyRoomEndFrames;
    const bool capped = m_utterance.size() >= SampleRate / 1000 * MaxMs;
    if (m_quietRun >= endFrames || capped) {
        done.append({withoutTalkAround(m_utterance, m_noiseDb), capped && m_quietRun < endFrames});
        m_utterance.clear();
        m_inSpeech = false;
        m_loudRun = 0;
        // A sound that went on this long is the room now (an alarm, a television): speech is
        // what stands out from it. Waiting for it to stop would leave the sitter unheard for as
        // long as it lasts.
        if (done.back().capped)
            m_noiseDb = std::max(m_noiseDb, loudestUsualDb(done.back().samples));
    }
}
