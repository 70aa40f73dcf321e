/*
 * Collects the usable attempts of a voice check and then fits a model adaptation to them. An
 * accepted attempt feeds both the warp's evidence and the utterance list, so adapt() belongs after
 * the last add() and works at the warp those attempts led to.
 */
#include "voice/voice_check_learning.h"

#include "voice/pronunciation.h"

VoiceCheckLearning::VoiceCheckLearning(const QStringList &phrases, const SpeakerWarp &start)
    : m_probe(phrases), m_warp(start)
{
}

bool VoiceCheckLearning::add(const VoiceCheck::Attempt &attempt, const QVector<int16_t> &audio)
{
    if (!VoiceCheck::usableForLearning(attempt) || audio.isEmpty())
        return false;
    // Scored before anything is stored, so a refused attempt changes neither the warp nor the
    // count.
    const QVector<double> scores = m_probe.measure(audio.constData(), int(audio.size()));
    if (scores.isEmpty())
        return false;
    m_warp.addUtterance(scores);
    m_utterances.append({audio, Pronunciation::wordsOfPhrase(attempt.asked).join(u' ')});
    return true;
}

SpeakerAdaptation VoiceCheckLearning::adapt(const QHash<QString, QStringList> &pronunciations,
                                            const std::atomic<bool> *stop, QString *error) const
{
    if (m_utterances.size() < SpeakerAdaptation::MinUtterances) {
        if (error)
            *error = QStringLiteral("%1 usable attempts, %2 needed").arg(m_utterances.size()).arg(SpeakerAdaptation::MinUtterances);
        return {};
    }
    return SpeakerAdaptation::estimate(m_utterances, pronunciations, m_warp.warp(), {}, stop, error);
}
