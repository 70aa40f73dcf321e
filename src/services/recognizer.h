#pragma once
#include <QObject>
#include <QString>

// Continuous speech recognition against a grammar file. phraseFinished is delivered on the
// GUI thread with exactly one phrase of the grammar, or an empty text when nothing matched.
// Where the recogniser can tell, utteranceStarted comes first, as soon as the utterance begins.
class Recognizer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Recognizer() override = default;
    virtual bool stopRecognition() = 0;
    virtual bool loadGrammarFile(const QString &path) = 0;
    virtual bool startRecognition() = 0;
    // What was learned of the family's voices before, as speakerWarpLearned gave it; a
    // recogniser that does not adapt to its speakers ignores it.
    virtual void setSpeakerWarp(const QString & /*state*/) { }
    // The same for the acoustic model's adaptation to the family's voices.
    virtual void setSpeakerAdaptation(const QString & /*state*/) { }

    // The voice check. While it is on, each phraseFinished is preceded by utteranceMeasured,
    // inputLevel reports the microphone's level, and the audio of the last utterance is kept until
    // the next one begins. Accepted commands are not learnt from meanwhile: the check teaches.
    virtual void setVoiceCheck(bool /*on*/) { }
    // The last utterance heard was meant as `asked`: it is learnt from by learnFromVoiceCheck
    // unless it was no attempt at that phrase (silence, a click, clearly another phrase).
    virtual void keepLastUtteranceAs(const QString & /*asked*/) { }
    // Learns the voice from the utterances kept since the check was switched on (the warp, then
    // the model's adaptation), announces what was learned as speakerWarpLearned and
    // speakerAdaptationLearned, and gives voiceCheckLearned once the recogniser decodes with it.
    virtual void learnFromVoiceCheck()
    {
        emit voiceCheckLearned(false, QStringLiteral("this recogniser does not learn"));
    }
signals:
    void utteranceStarted();
    void phraseFinished(const QString &phrase);
    // What the recogniser has learned from the last accepted command, to be kept for next time.
    void speakerWarpLearned(const QString &state);
    void speakerAdaptationLearned(const QString &state);
    // During the voice check, the microphone's level about ten times a second: the loudest 10 ms
    // of the last 100 ms, in dB of 16-bit audio (0 to about 90).
    void inputLevel(double db);
    // During the voice check, just before an utterance's phraseFinished: how long its speech
    // lasted (0: nothing was heard), its largest sample of 32767, and the loudness of its speech
    // and of the room before it, in dB of 16-bit audio.
    void utteranceMeasured(int speechMs, int peak, double speechDb, double roomDb);
    // learnFromVoiceCheck is done: learned when the recogniser now decodes with a voice learned
    // from the check; otherwise why not.
    void voiceCheckLearned(bool learned, const QString &why);
};
