#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

// Whether an utterance is the phrase the grammar's best path found, or other talk stretched onto
// it: a linear score over how the phrase explains the audio against a free phone loop, held
// against what that phrase needs. What a phrase needs follows the word list in use: the wake word
// and the emergency phrases need most, one-word phrases more than longer ones, and a phrase the
// benchmark fitted an offset for keeps it under any spelling pronounced the same.
class ConfidenceJudge
{
public:
    // What the score weighs, each scaled to a few units. hushby-listen --scores prints them under
    // these names in this order, and bench/recognition_fit.py fits the weights on them as printed.
    enum Feature {
        WordGap,
        WorstWordGap,
        OtherGap,
        ExtraSpeech,
        Cover,
        SlowPhone,
        FastPhone,
        PhoneDistance,
        Clarity,
        SparePhones,
        FeatureCount
    };
    static constexpr std::array<const char *, FeatureCount> FeatureNames
        = {"wordGap",   "worstWordGap", "otherGap",      "extraSpeech", "cover",
           "slowPhone", "fastPhone",    "phoneDistance", "clarity",     "sparePhones"};
    using Features = std::array<double, FeatureCount>;

    // What the two passes measured of one utterance (frames are 10 ms).
    struct Measures {
        int wordFrames = 0; // frames of the phrase's words
        // How much better, per frame, the phone loop explains the audio than the grammar does:
        // over the phrase's words, over its worst word, over silence and noise.
        double wordGap = 0;
        double worstWordGap = 0;
        double otherGap = 0;
        int speechFrames = 0; // frames the phone loop hears as speech
        int extraSpeech = 0; // of those, frames the grammar left to silence
        // Frames per phone of the slowest and fastest word.
        double slowestPhone = 0;
        double fastestPhone = 0;
        // Edit distance between the phones heard over the words and the phrase's own, per phone.
        double phoneDistance = 0;
        int heardPhoneCount = 0;
        int phrasePhones = 0; // phones of the phrase's shortest pronunciation
        double clarityDb = 0; // loud against quiet frames of the utterance
    };
    static Features features(const Measures &measures);

    // Judges every phrase as the average phrase, but for the roles of the wake word and 911.
    ConfidenceJudge();
    // For the grammar's word sequences ("call the police"), given the pronunciations of their words
    // and of fittedWords(); a word without one leaves its phrase to the average.
    ConfidenceJudge(const QStringList &wordSequences, const QHash<QString, QStringList> &pronunciations);
    // The words of the phrases the benchmark fitted offsets for: look them up with the grammar's.
    static QSet<QString> fittedWords();

    double confidence(const QString &grammarWords, const Features &features) const;
    bool accepts(const QString &grammarWords, const Features &features, double confidence) const;
    // What the phrase's confidence must pass to be taken.
    double needed(const QString &grammarWords) const;

private:
    double offset(const QString &grammarWords) const;

    QHash<QString, double> m_offsets; // grammar words -> fitted offset
};
