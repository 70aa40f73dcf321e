#pragma once
#include <QString>
#include <QStringList>

// The voice check: the phrases a sitter is asked to say before the evening, how each attempt is
// told back, and which attempts the recogniser may learn the voice from. What was asked is known,
// so an attempt the recogniser rejected still teaches it the voice, unless it was no attempt at
// the phrase at all.
class VoiceCheck
{
public:
    // The wake word, every emergency phrase and a few everyday commands, each asked Repeats times
    // in a row.
    static constexpr int Repeats = 2;
    static QStringList phrasesAsked();

    enum class Mark { Understood, HeardAsOther, NotUnderstood };
    // heard: the phrase the recogniser took, empty when it took none. Another phrase of the same
    // command ("call the police" for "call police") is understood.
    static Mark mark(const QString &asked, const QString &heard);

    // What was heard of one attempt, as the recogniser measured it.
    struct Attempt {
        QString asked;
        QString heard; // the phrase taken, empty when none
        int speechMs = 0; // how long the utterance's speech lasted; 0 when nothing was heard
        int peak = 0; // the largest sample, of 32767
        double speechDb = 0; // the speech's loudness and the room's before it, in dB of 16-bit audio
        double roomDb = 0;
    };
    // Shorter than any phrase asked: a cough, a click.
    static constexpr int ShortestSpeechMs = 250;
    static bool usableForLearning(const Attempt &attempt);

    enum class Hint { None, TooQuiet, Clipped, NoisyRoom };
    static Hint hint(const Attempt &attempt);
    static QString hintText(Hint hint);
    static QString markText(Mark mark, const QString &heard);
};
