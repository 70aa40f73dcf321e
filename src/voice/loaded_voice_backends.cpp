#include "voice/loaded_voice_backends.h"

LoadedVoiceBackends::LoadedVoiceBackends(Settings &settings) : m_dialer(settings)
{
}

void LoadedVoiceBackends::reportTo(const RecognizerReports &reports)
{
    QObject::connect(&m_recognizer, &Recognizer::utteranceStarted, &m_recognizer, [reports] {
        if (reports.utteranceStarted)
            reports.utteranceStarted();
    });
    QObject::connect(&m_recognizer, &Recognizer::phraseFinished, &m_recognizer, [reports](const QString &phrase) {
        if (reports.phraseFinished)
            reports.phraseFinished(phrase);
    });
    QObject::connect(&m_recognizer, &Recognizer::speakerWarpLearned, &m_recognizer, [reports](const QString &state) {
        if (reports.speakerWarpLearned)
            reports.speakerWarpLearned(state);
    });
    QObject::connect(&m_recognizer, &Recognizer::speakerAdaptationLearned, &m_recognizer,
                     [reports](const QString &state) {
                         if (reports.speakerAdaptationLearned)
                             reports.speakerAdaptationLearned(state);
                     });
}
