#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "voice/command_grammar.h"
#include "voice/confidence_judge.h"
#include "voice/utterance_segmenter.h"

#include <array>
#include <cstdint>
#include <memory>

class QObject;
class QThread;
struct ps_decoder_s;

// Recognises spoken commands from a fixed list of phrases in 16 kHz mono 16-bit audio, and
// rejects speech that is none of them. Each utterance is decoded twice at once: against the
// grammar of the phrases and by a free phone loop; ConfidenceJudge weighs the two. The phone
// loop runs on a thread the decoder starts on its first utterance and ends when destroyed. Not
// thread-safe: use one CommandDecoder per thread.
class CommandDecoder
{
public:
    using Features = ConfidenceJudge::Features;

    // How the last utterance was judged, for tuning and for hushby-listen --scores.
    struct Scores : ConfidenceJudge::Measures {
        QString grammarWords; // words of the grammar's best path
        int frames = 0;
        QString heardPhones; // what the phone loop heard over the phrase's words
        Features features{};
        double confidence = 0; // accepted above the phrase's threshold; 0 when no whole phrase
    };

    // Judge: recognises and judges utterances. GrammarOnly: only scores them against the grammar
    // (grammarScore), at half the load time.
    enum class Passes { Judge, GrammarOnly };

    explicit CommandDecoder(Passes passes = Passes::Judge);
    ~CommandDecoder();
    CommandDecoder(const CommandDecoder &) = delete;
    CommandDecoder &operator=(const CommandDecoder &) = delete;

    // Builds the recogniser for these phrases. A phrase with a word that cannot be pronounced
    // is left out and its words are listed in unpronounceable. Fails (errorString) when the
    // model cannot be loaded or no phrase is left. A warp other than 1 scales the band edges of
    // the mel filterbank by it: above 1 suits the shorter vocal tracts of women and children.
    bool load(const QStringList &phrases, QStringList *unpronounceable = nullptr, const QString &modelDirectory = {},
              const QString &dictionaryPath = {}, double warp = 1.0, const QByteArray &adaptation = {});
    bool isLoaded() const { return m_grammarDecoder != nullptr; }
    double warp() const { return m_warp; }
    // The transform of the model's means it was loaded with (SpeakerAdaptation::transform).
    const QByteArray &adaptation() const { return m_adaptation; }
    // Word -> its pronunciations, as the grammar was built with them.
    const QHash<QString, QStringList> &pronunciations() const { return m_pronunciations; }
    // Takes over the recogniser other has loaded (it is left unloaded), keeping this one's place
    // in the audio stream: swapping in a decoder built elsewhere does not lose an utterance.
    void adopt(CommandDecoder &other);
    QString errorString() const { return m_error; }

    // One whole utterance: the phrase, letter for letter as given to load(), or empty when the
    // audio is no phrase of the list.
    QString decode(const QByteArray &pcm);
    QString decode(const int16_t *samples, int count);

    // Continuous audio: cuts it into utterances and returns the phrase (or empty) of each
    // utterance that ended within this chunk; one cut off for its length gives empty.
    QStringList feed(const int16_t *samples, int count);
    QStringList feed(const QByteArray &pcm);
    // Drops a half-heard utterance, e.g. when the microphone stops.
    void resetStream();
    // Whether fed audio has started an utterance that has not ended yet.
    bool inUtterance() const { return m_segmenter.inSpeech(); }
    // The room's noise level the stream is cut against (UtteranceSegmenter::noiseDb).
    double roomDb() const { return m_segmenter.noiseDb(); }

    Scores lastScores() const { return m_scores; }

    // How utterances are judged for the phrases loaded.
    const ConfidenceJudge &judge() const { return m_judge; }
    // The audio of the utterance judged last, as heard (without the noise floor).
    const QVector<int16_t> &lastUtterance() const { return m_lastUtterance; }

    // The utterance as every pass hears it: the room's steady noise taken out, the floor added.
    static QVector<int16_t> prepared(const int16_t *samples, int count);
    // The acoustic score per frame of the grammar's best path through one utterance, given as
    // prepared() makes it (once, for decoders at several warps); NaN when the grammar finds none.
    double grammarScore(const QVector<int16_t> &preparedAudio);

private:
    // The utterance with the faint noise floor every pass hears it with.
    static QVector<int16_t> withNoiseFloor(const int16_t *samples, int count);
    QString recognise(const int16_t *samples, int count);
    QObject *phonePassContext();
    bool fail(const QString &why);
    void free();

    Passes m_passes;
    double m_warp = 1.0;
    QByteArray m_adaptation;
    ps_decoder_s *m_grammarDecoder = nullptr;
    ps_decoder_s *m_phoneDecoder = nullptr; // the free phone loop
    // Where the phone loop runs beside the grammar pass; stays with this decoder on adopt().
    std::unique_ptr<QThread> m_phonePassThread;
    QObject *m_phonePassContext = nullptr; // lives on m_phonePassThread
    QString m_error;
    CommandGrammar m_grammar;
    ConfidenceJudge m_judge;
    Scores m_scores;
    QHash<QString, QStringList> m_pronunciations;
    QVector<int16_t> m_lastUtterance;

    UtteranceSegmenter m_segmenter;
};
