#pragma once
#include "core/speaker_warp.h"
#include "core/voice_check.h"
#include "voice/speaker_adaptation.h"
#include "voice/warp_probe.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>

// Learns a voice from the voice check's attempts: the warp that suits it, then the adaptation of
// the model to it, each attempt taken as the words that were asked for rather than those the
// recogniser made of it. Not thread-safe.
class VoiceCheckLearning
{
public:
    // phrases: the grammar's, for the warp probe. The warp's evidence starts from start (the
    // family's learnt state, or none).
    explicit VoiceCheckLearning(const QStringList &phrases, const SpeakerWarp &start = {});

    // One attempt and its utterance as heard; returns whether it was learnt from. An attempt at
    // no phrase, or one the probe cannot score, is not.
    bool add(const VoiceCheck::Attempt &attempt, const QVector<int16_t> &audio);
    int used() const { return int(m_utterances.size()); }
    const SpeakerWarp &warp() const { return m_warp; }
    QString errorString() const { return m_probe.errorString(); }

    // The adaptation at the warp learnt, from the attempts used; empty (error) on fewer than
    // SpeakerAdaptation::MinUtterances or when the estimate fails. pronunciations: the grammar's.
    SpeakerAdaptation adapt(const QHash<QString, QStringList> &pronunciations, const std::atomic<bool> *stop,
                            QString *error) const;

private:
    WarpProbe m_probe;
    SpeakerWarp m_warp;
    QVector<SpeakerAdaptation::Utterance> m_utterances;
};
