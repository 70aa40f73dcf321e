/*
 * Passes recognition work to a worker object living on a thread of its own, and brings the
 * worker's signals back to this object's thread. Settings are posted and return at once, while
 * stopping, loading a grammar, starting and changing the echo reference wait until the worker has
 * carried them out. All calls go through the worker's event queue, so they run there in the order
 * they were made. A grammar must have loaded successfully before startRecognition() does anything.
 */
#include "voice/sphinx_recognizer.h"

#include "core/voice_grammar.h"
#include "voice/command_decoder.h"
#include "voice/recogniser_files.h"
#include "voice/recognition_worker.h"

#include <QFileInfo>
#include <QMediaDevices>

#include <cstdio>

SphinxRecognizer::SphinxRecognizer(QObject *parent) : Recognizer(parent)
{
    m_thread.setObjectName(QStringLiteral("recogniser"));
    // Created without a parent, because Qt does not move an object that has one to another thread.
    // The finished signal below deletes it instead.
    m_worker = new RecognitionWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Queued across threads: the phrase is handled on this object's thread, also while a
    // handler there is handling pending events.
    connect(m_worker, &RecognitionWorker::utteranceStarted, this, &Recognizer::utteranceStarted, Qt::QueuedConnection);
    connect(m_worker, &RecognitionWorker::phraseFinished, this, &Recognizer::phraseFinished, Qt::QueuedConnection);
    connect(m_worker, &RecognitionWorker::speakerWarpLearned, this, &Recognizer::speakerWarpLearned,
            Qt::QueuedConnection);
    connect(m_worker, &RecognitionWorker::speakerAdaptationLearned, this, &Recognizer::speakerAdaptationLearned,
            Qt::QueuedConnection);
    connect(m_worker, &RecognitionWorker::inputLevel, this, &Recognizer::inputLevel, Qt::QueuedConnection);
    connect(m_worker, &RecognitionWorker::utteranceMeasured, this, &Recognizer::utteranceMeasured,
            Qt::QueuedConnection);
    connect(m_worker, &RecognitionWorker::voiceCheckLearned, this, &Recognizer::voiceCheckLearned,
            Qt::QueuedConnection);
    // With this object as context, the lambda runs on its thread, so the set in reportOnce() needs
    // no lock.
    connect(
        m_worker, &RecognitionWorker::adaptationFailed, this,
        [this](const QString &why) {
            reportOnce(
                QStringLiteral("cannot adapt to the family's voices (%1); recognition goes on unadapted").arg(why));
        },
        Qt::QueuedConnection);
    m_thread.start();
}

SphinxRecognizer::~SphinxRecognizer()
{
    // Listening is stopped on the worker's own thread and waited for before the loop is told to
    // quit. The wait() that follows matters because destroying a QThread that still runs aborts
    // the program. A blocking call like this one would deadlock if made from the worker's thread.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->stopListening(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// The whole text is the key, so the same failure with another reason is printed again.
void SphinxRecognizer::reportOnce(const QString &message)
{
    if (m_reported.contains(message))
        return;
    m_reported.insert(message);
    std::fprintf(stderr, "hushby: %s\n", qPrintable(message));
    std::fflush(stderr);
}

bool SphinxRecognizer::isAvailable() const
{
    return !QMediaDevices::defaultAudioInput().isNull()
        && QFileInfo::exists(RecogniserFiles::defaultModelDirectory() + QStringLiteral("/mdef"));
}

void SphinxRecognizer::setEchoReference(EchoReference *reference)
{
    // Blocks, so the worker has taken over the pointer by the time the caller goes on.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, reference] { w->setEchoReference(reference); }, Qt::BlockingQueuedConnection);
}

bool SphinxRecognizer::stopRecognition()
{
    if (QMediaDevices::defaultAudioInput().isNull()) {
        reportOnce(QStringLiteral("no microphone (or no audio server) found; voice commands are off"));
        return false;
    }
    if (!QFileInfo::exists(RecogniserFiles::defaultModelDirectory() + QStringLiteral("/mdef"))) {
        reportOnce(QStringLiteral("no speech recognition model found; voice commands are off"));
        return false;
    }
    // When this returns true, the worker has finished stopListening().
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->stopListening(); }, Qt::BlockingQueuedConnection);
    return true;
}

void SphinxRecognizer::setSpeakerWarp(const QString &state)
{
    // Queued ahead of any grammar loaded after it, which is then built at the learned warp.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, state] { w->setSpeakerWarp(state); }, Qt::QueuedConnection);
}

void SphinxRecognizer::setSpeakerAdaptation(const QString &state)
{
    // The state is captured by copy, since the lambda runs after this method has returned.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, state] { w->setSpeakerAdaptation(state); }, Qt::QueuedConnection);
}

// Queued behind the audio already read: the measures of an utterance still being decoded come
// before the check's next step.
void SphinxRecognizer::setVoiceCheck(bool on)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, on] { w->setVoiceCheck(on); }, Qt::QueuedConnection);
}

void SphinxRecognizer::keepLastUtteranceAs(const QString &asked)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, asked] { w->keepLastUtteranceAs(asked); }, Qt::QueuedConnection);
}

void SphinxRecognizer::learnFromVoiceCheck()
{
    // Shares the queue with keepLastUtteranceAs(), so utterances kept by earlier calls are in
    // place when the learning starts.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->learnFromVoiceCheck(); }, Qt::QueuedConnection);
}

bool SphinxRecognizer::loadGrammarFile(const QString &path)
{
    bool ok = false;
    const QStringList phrases = VoiceGrammar::readPhraseLines(path, &ok);
    // An unreadable file leaves m_loaded as it was, so a grammar loaded earlier can still be
    // started.
    if (!ok)
        return false;
    QStringList unpronounceable;
    QString error;
    bool loaded = false;
    // Capturing locals by reference works only because the call blocks until the lambda is done; a
    // plain queued call would write to variables that no longer exist.
    QMetaObject::invokeMethod(
        m_worker, [&] { loaded = m_worker->loadPhrases(phrases, &unpronounceable, &error); },
        Qt::BlockingQueuedConnection);
    // Reported even when loading succeeded, as such words cost only their own phrases.
    for (const QString &word : unpronounceable)
        reportOnce(
            QStringLiteral("cannot pronounce \"%1\" of the word list; its phrases are not recognised").arg(word));
    if (!loaded)
        reportOnce(QStringLiteral("speech recognition cannot start: %1").arg(error));
    // A failed load also clears an earlier success, so startRecognition() refuses until a grammar
    // loads again.
    m_loaded = loaded;
    return loaded;
}

bool SphinxRecognizer::startRecognition()
{
    if (!m_loaded)
        return false;
    // Asked for at each start, so a default microphone changed in between is picked up.
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    QString error;
    bool started = false;
    QMetaObject::invokeMethod(
        m_worker, [&] { started = m_worker->startListening(device, &error); }, Qt::BlockingQueuedConnection);
    if (!started)
        reportOnce(QStringLiteral("cannot listen to the microphone (%1); voice commands are off").arg(error));
    return started;
}
