#pragma once
#include "core/speaker_warp.h"
#include "core/voice_check.h"
#include "voice/command_decoder.h"
#include "voice/echo_canceller.h"
#include "voice/speaker_adaptation.h"

#include <QAudioDevice>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class EchoReference;
class QAudioSource;
class QIODevice;
class WarpProbe;

// Lives on the recogniser's own thread: owns the decoder (which must stay on one thread) and the
// microphone, and emits each finished utterance's phrase, queued to whoever listens.
// Each accepted command is also measured, on a background thread, at every candidate warp of the
// filterbank; when what is learned from them chooses another warp, a decoder for it is built in
// the background too and takes over between utterances. Once enough commands have been accepted
// at a warp, the model is adapted to them the same way, and again as more come in.
//
// The voice folder's threads, each a QThread with an object living on it that work is posted to
// with QMetaObject::invokeMethod and that answers with queued calls:
// - "recogniser" (SphinxRecognizer): this worker; the microphone, and decoding every utterance.
// - "refinement" (this worker's own): one job at a time, at a lower priority so that decoding the
//   next utterance never waits for it: measuring a command at every warp, building the decoder
//   for a learned warp, adapting the model. Results for phrases loaded since are dropped.
// - "phone pass" (each CommandDecoder that judges): the phone loop of an utterance, while the
//   grammar pass runs on the decoding thread; the decoder waits for it.
// - "flite" (FliteSpeech): synthesising speech.
class RecognitionWorker : public QObject
{
    Q_OBJECT
public:
    explicit RecognitionWorker(QObject *parent = nullptr);
    ~RecognitionWorker() override;

    // The warp the decoder decodes at now.
    double decoderWarp() const { return m_decoder.warp(); }
    // Whether a measurement, an adaptation or a new decoder is being made in the background.
    bool isRefining() const { return m_refining; }
    // Whether the decoder decodes with the model adapted to the family's voices.
    bool isAdapted() const { return !m_decoder.adaptation().isEmpty(); }

public slots:
    // Builds the decoder for these phrases; unpronounceable receives the words left out.
    bool loadPhrases(const QStringList &phrases, QStringList *unpronounceable, QString *error);
    bool startListening(const QAudioDevice &device, QString *error);
    void stopListening();
    // What was learned of the family's voices before, as SpeakerWarp's text.
    void setSpeakerWarp(const QString &state);
    // The adaptation learned before, as SpeakerAdaptation's text; one for another warp or model
    // is dropped.
    void setSpeakerAdaptation(const QString &state);
    // Audio as the microphone delivers it, its last sample heard at heardEndUs (EchoReference's
    // clock; -1: now); the program's own sound is taken out first.
    void feedAudio(const QByteArray &heard, qint64 heardEndUs = -1);
    // What the program plays, taken out of the microphone's audio before it is cut and judged.
    void setEchoReference(EchoReference *reference) { m_echoReference = reference; }
    // The voice check (Recognizer::setVoiceCheck and what follows it).
    void setVoiceCheck(bool on);
    void keepLastUtteranceAs(const QString &asked);
    void learnFromVoiceCheck();

signals:
    void utteranceStarted();
    void phraseFinished(const QString &phrase);
    void speakerWarpLearned(const QString &state);
    void speakerAdaptationLearned(const QString &state);
    // Why the model cannot be adapted (a tool missing, a tool failing); given once per grammar.
    void adaptationFailed(const QString &why);
    void inputLevel(double db);
    void utteranceMeasured(int speechMs, int peak, double speechDb, double roomDb);
    void voiceCheckLearned(bool learned, const QString &why);

private:
    void readAudio();
    // Posts job to the refinement thread; nothing else is started there until its result is in.
    void refine(std::function<void()> job);
    void measured(int generation, const QVector<double> &scores);
    void rebuildIfDue();
    void rebuilt(int generation, double warp, const QByteArray &adaptation,
                 const std::shared_ptr<CommandDecoder> &decoder);
    // The transform the decoder should have at this warp: the learned one if it was learned there.
    QByteArray adaptationFor(double warp) const;
    void adaptIfDue();
    void adapted(int generation, const SpeakerAdaptation &adaptation, const QString &error);
    void adoptBetweenUtterances();
    // During the voice check: the level meter's reading and each utterance's measures.
    void measureLevel(const QByteArray &pcm);
    void measureUtterance(const QString &phrase);
    void startCheckLearningIfDue();
    void checkLearned(int generation, const SpeakerWarp &warp, const SpeakerAdaptation &adaptation,
                      const QString &error);
    // Gives voiceCheckLearned once the decoder decodes with what the check taught, or cannot.
    void announceCheckLearnedIfInUse();

    CommandDecoder m_decoder;
    EchoReference *m_echoReference = nullptr;
    EchoCanceller m_echoCanceller;
    std::unique_ptr<QFile> m_heardLog;
    int m_loggedDelayMs = -1;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;

    QStringList m_phrases;
    SpeakerWarp m_learned;
    // Shared with the job measuring with it, which may outlive a reload of the phrases.
    std::shared_ptr<WarpProbe> m_probe;
    std::shared_ptr<CommandDecoder> m_built; // for the learned warp, waiting for a pause
    double m_failedWarp = 0; // not tried again
    SpeakerAdaptation m_adaptation;
    // The last accepted commands, to adapt from; kept in memory only.
    QVector<SpeakerAdaptation::Utterance> m_heard;
    int m_heardSinceAdaptation = 0;
    bool m_adaptationFailed = false; // not tried again for these phrases
    int m_generation = 0; // of the phrases: results for older ones are dropped
    bool m_refining = false; // a job is on the refinement thread or its result is on its way

    struct CheckAttempt {
        VoiceCheck::Attempt said;
        QVector<int16_t> audio;
    };
    bool m_voiceCheck = false;
    CheckAttempt m_lastHeard; // the last utterance of the check, until it is kept or the next ends
    QVector<CheckAttempt> m_checkKept;
    bool m_checkLearningDue = false; // asked for while another job ran
    bool m_checkAnnouncePending = false; // learned, waiting for the decoder to take it up
    QString m_checkNotLearned; // why nothing was learned, when nothing was
    double m_levelDb = 0; // the loudest frame since the level was last reported
    int m_levelSamples = 0;
    QVector<int16_t> m_levelPending; // part of a frame left over from the last chunk
    std::atomic<bool> m_stopping{false}; // polled by the long jobs
    QThread m_refinementThread;
    QObject *m_refinementContext = nullptr; // lives on m_refinementThread
};
