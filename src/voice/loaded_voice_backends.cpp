/*
 * Wires the concrete voice services together. Construction gives the player and the recogniser one
 * shared echo reference, and reportTo then links the caller's callbacks to the recogniser's
 * signals.
 */
#include "voice/loaded_voice_backends.h"

LoadedVoiceBackends::LoadedVoiceBackends(Settings &settings) : m_dialer(settings)
{
    // The header declares m_echo ahead of both users, so it is destroyed after them; keep that
    // order.
    m_sound.setEchoReference(&m_echo);
    m_recognizer.setEchoReference(&m_echo);
}

void LoadedVoiceBackends::reportTo(const RecognizerReports &reports)
{
    // An unset callback is skipped. The recogniser is also the context object, so its destruction
    // ends the connections. A second call would add further connections, not replace these.
    if (reports.utteranceStarted)
        QObject::connect(&m_recognizer, &Recognizer::utteranceStarted, &m_recognizer, reports.utteranceStarted);
    if (reports.phraseFinished)
        QObject::connect(&m_recognizer, &Recognizer::phraseFinished, &m_recognizer, reports.phraseFinished);
    if (reports.speakerWarpLearned)
        QObject::connect(&m_recognizer, &Recognizer::speakerWarpLearned, &m_recognizer, reports.speakerWarpLearned);
    if (reports.speakerAdaptationLearned)
        QObject::connect(&m_recognizer, &Recognizer::speakerAdaptationLearned, &m_recognizer,
                         reports.speakerAdaptationLearned);
    if (reports.inputLevel)
        QObject::connect(&m_recognizer, &Recognizer::inputLevel, &m_recognizer, reports.inputLevel);
    if (reports.utteranceMeasured)
        QObject::connect(&m_recognizer, &Recognizer::utteranceMeasured, &m_recognizer, reports.utteranceMeasured);
    if (reports.voiceCheckLearned)
        QObject::connect(&m_recognizer, &Recognizer::voiceCheckLearned, &m_recognizer, reports.voiceCheckLearned);
}
