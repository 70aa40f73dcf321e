#include "voice/confidence_judge.h"

#include "core/voice_command_interpreter.h"
#include "voice/pronunciation.h"

#include <algorithm>

namespace {

// The weights (in the order of ConfidenceJudge::Feature) were fitted on the recognition benchmark
// (bench/), on half of its synthetic voices and half of the real recordings; the thresholds were
// set on its utterances as the microphone's audio is cut into them; see bench/recognition.md.
constexpr ConfidenceJudge::Features Weights
    = {-2.2529, -0.0465, -0.8191, -1.2909, -0.4213, -0.6346, -0.2791, -1.5028, -0.4108, 0.8879};
constexpr double Bias = 9.9276;
// So that under 1% of the held-out voices' sentences and of the held-out real recordings are taken
// once the model is adapted to the family.
constexpr double Threshold = -0.15;
// Some phrases fit the model worse than others whoever says them ("stop", "school"): each is
// judged against what its own utterances score on the benchmark, by an offset fitted with the
// weights from commands alone. The phrases are those of the shipped word list; a phrase of the
// list in use takes the offset of the one pronounced the same, and one that matches none is judged
// as the average phrase.
struct PhraseOffset {
    const char *words;
    double offset;
};
constexpr PhraseOffset PhraseOffsets[] = {
    {"abort", 1.2976},
    {"alarm off", 1.1767},
    {"alarm on", 1.2447},
    {"ambulance", -1.1008},
    {"call a doctor", 1.7966},
    {"call a pharmacy", 0.5734},
    {"call ambulance", -0.1089},
    {"call an ambulance", -0.3235},
    {"call backup", 1.6672},
    {"call can't be reached", -0.2332},
    {"call doctor", 1.7883},
    {"call fire", 1.3272},
    {"call fire department", 0.2616},
    {"call hospital", 0.6718},
    {"call kids school", 0.2964},
    {"call parents", 0.7660},
    {"call pharmacy", 0.1464},
    {"call poision", 0.7278},
    {"call police", 1.1527},
    {"call relation", 0.1215},
    {"call school", 2.1829},
    {"call the ambulance", -0.1394},
    {"call the docter", 0.5102},
    {"call the fire department", 0.6686},
    {"call the hospital", 0.7956},
    {"call the pharmacy", 0.1031},
    {"call the poison control", -0.0673},
    {"call the poison control center", -0.9928},
    {"call the police", 0.7821},
    {"call the school", 2.6594},
    {"call work", 0.8172},
    {"cancel", 0.0093},
    {"diner", 1.1144},
    {"doctor", 2.2178},
    {"fire", 1.3196},
    {"hospital", 0.3867},
    {"hushby", -0.5652},
    {"nine one one", -1.5445},
    {"off auto", 1.3293},
    {"off dial", 1.2864},
    {"on auto", -0.4789},
    {"on dial", 0.1190},
    {"parents", -0.4250},
    {"pharmacy", -0.8743},
    {"poison", 0.3634},
    {"police", 0.3653},
    {"prepare", -0.6537},
    {"prepare diner", -1.3337},
    {"school", 2.1255},
    {"sing", -0.6132},
    {"sing a song", -2.2399},
    {"stop", 1.1337},
    {"turn off auto dial", -0.6928},
    {"turn on auto dial", -0.5491},
    {"where", 0.3145},
};
// Taking other speech for the wake word or for 911 costs most: no sentence or real recording of the
// benchmark reaches either threshold, unwarped or adapted to each voice. The wake word stays just
// above the closest ("hush now baby", 1.46); 911 keeps a margin over the closest (1.18).
constexpr double WakeWordThreshold = 1.6;
constexpr double EmergencyThreshold = 1.8;
// A one-word phrase needs more: most real talk taken for a command is a single word ("Ow" as
// "school"), and one word has little to tell it from another.
constexpr double OneWordExtra = 0.8;

// The features' scales bring each to a few units over the benchmark's utterances, so that one
// step size and one penalty suit every weight of the fit. Frames are 10 ms.
constexpr double WordGapScale = 10; // per-frame gaps run to tens
constexpr double OtherGapScale = 5;
constexpr double ExtraSpeechScale = 5; // a fifth of the speech left to silence counts one
// A phrase that leaves this much of the speech heard to silence is a word out of a sentence
// ("the pharmacy closes at nine"), however well it matches.
constexpr double MostExtraSpeech = 0.3;
constexpr double CoverScale = 3;
// The grammar can stretch its words over long silence, to several times the speech heard; the
// cap keeps those few utterances from outweighing the rest in the fit.
constexpr double CoverCap = 1.5;
// Up to 11 frames (110 ms) a phone is slow speech; beyond it a word is drawn out, as acted or sung
// words are, or stretched over something else.
constexpr double SlowPhoneFrames = 11;
constexpr double SlowPhoneScale = 5;
// Under 4 frames a phone is no speaking pace: the word was squeezed in.
constexpr double FastPhoneFrames = 4;
constexpr double PhoneDistanceScale = 2;
// In a noisy room sentences fall apart into pieces that sound like commands; beyond 50 dB the
// room no longer matters.
constexpr double ClarityCapDb = 50;
constexpr double ClarityScale = 10;
// A few phones either way tell; a dozen more is a sentence, which other features already reject.
constexpr double SparePhonesCap = 6;
constexpr double SparePhonesScale = 3;

QString wordsOf(const QString &phrase)
{
    return Pronunciation::wordsOfPhrase(phrase).join(u' ');
}

// How a word sequence sounds: each word's first pronunciation; empty when a word has none.
QString soundOf(const QString &words, const QHash<QString, QStringList> &pronunciations)
{
    QStringList phones;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList prons = pronunciations.value(word);
        if (prons.isEmpty())
            return {};
        phones.append(prons.first());
    }
    return phones.join(QLatin1String(" | "));
}

} // namespace

ConfidenceJudge::ConfidenceJudge() = default;

ConfidenceJudge::ConfidenceJudge(const QStringList &wordSequences, const QHash<QString, QStringList> &pronunciations)
{
    QHash<QString, double> offsetOfSound;
    for (const PhraseOffset &p : PhraseOffsets) {
        const QString sound = soundOf(QLatin1String(p.words), pronunciations);
        if (!sound.isEmpty())
            offsetOfSound.insert(sound, p.offset);
    }
    for (const QString &words : wordSequences) {
        const auto fitted = offsetOfSound.constFind(soundOf(words, pronunciations));
        if (fitted != offsetOfSound.constEnd())
            m_offsets.insert(words, fitted.value());
    }
}

QSet<QString> ConfidenceJudge::fittedWords()
{
    QSet<QString> words;
    for (const PhraseOffset &p : PhraseOffsets) {
        for (const QString &w : QString::fromLatin1(p.words).split(u' '))
            words.insert(w);
    }
    return words;
}

ConfidenceJudge::Features ConfidenceJudge::features(const Measures &m)
{
    const double speech = std::max(1, m.speechFrames);
    Features f;
    f[WordGap] = m.wordGap / WordGapScale;
    f[WorstWordGap] = m.worstWordGap / WordGapScale;
    f[OtherGap] = m.otherGap / OtherGapScale;
    f[ExtraSpeech] = ExtraSpeechScale * m.extraSpeech / speech;
    f[Cover] = CoverScale * std::min(m.wordFrames / speech, CoverCap);
    f[SlowPhone] = std::max(0.0, m.slowestPhone - SlowPhoneFrames) / SlowPhoneScale;
    f[FastPhone] = std::max(0.0, FastPhoneFrames - m.fastestPhone);
    f[PhoneDistance] = PhoneDistanceScale * m.phoneDistance;
    f[Clarity] = std::min(m.clarityDb, ClarityCapDb) / ClarityScale;
    f[SparePhones] = std::clamp(double(m.heardPhoneCount - m.phrasePhones), -SparePhonesCap, SparePhonesCap)
        / SparePhonesScale;
    return f;
}

double ConfidenceJudge::offset(const QString &grammarWords) const
{
    return m_offsets.value(grammarWords, 0.0);
}

double ConfidenceJudge::confidence(const QString &grammarWords, const Features &features) const
{
    // Summed in the fit's order, so that the fit's score of the printed features is this one.
    double sum = 0;
    for (int i = 0; i < FeatureCount; ++i)
        sum += Weights[i] * features[i];
    sum += Bias;
    return sum + offset(grammarWords);
}

double ConfidenceJudge::needed(const QString &grammarWords) const
{
    if (grammarWords == wordsOf(VoiceCommandInterpreter::wakeWord()))
        return WakeWordThreshold;
    const QStringList emergency = VoiceCommandInterpreter::emergencyPhrases();
    if (std::any_of(emergency.begin(), emergency.end(), [&](const QString &p) { return grammarWords == wordsOf(p); }))
        return EmergencyThreshold;
    return grammarWords.contains(u' ') ? Threshold : Threshold + OneWordExtra;
}

bool ConfidenceJudge::accepts(const QString &grammarWords, const Features &features, double confidence) const
{
    if (features[ExtraSpeech] > MostExtraSpeech * ExtraSpeechScale)
        return false;
    return confidence > needed(grammarWords);
}
