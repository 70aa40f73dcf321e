/*
 * Turns microphone audio into recognised phrases and tunes the decoder to the speaker as it goes.
 * Audio passes through feedAudio(), which takes out the program's own sound, decodes, emits the
 * signals and hands accepted commands to the learning. Learning runs as a chain of single
 * background jobs: a handler on this object's thread takes in each job's result, clears m_refining
 * and calls rebuildIfDue(), which picks the next step. Results carry the m_generation they were
 * started with, so those for replaced phrases are ignored. A newly built decoder waits in m_built
 * until no utterance is open.
 */
#include "voice/recognition_worker.h"

#include "voice/echo_reference.h"
#include "voice/pronunciation.h"
#include "voice/voice_check_learning.h"
#include "voice/warp_probe.h"

#include <QAudioFormat>
#include <QAudioSource>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

RecognitionWorker::RecognitionWorker(QObject *parent) : QObject(parent)
{
    // For finding out why a command was missed: what the recogniser heard, after the program's
    // own sound was taken out, as raw 16 kHz mono samples.
    const QString heardLog = qEnvironmentVariable("HUSHBY_HEARD_LOG");
    if (!heardLog.isEmpty()) {
        m_heardLog = std::make_unique<QFile>(heardLog);
        // Without an open file the pointer goes back to null, which is how feedAudio() knows that
        // nothing is logged.
        if (!m_heardLog->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            m_heardLog.reset();
    }
    m_refinementThread.setObjectName(QStringLiteral("refinement"));
    // It has no parent because moveToThread() refuses an object that has one; the thread's
    // finished signal deletes it instead.
    m_refinementContext = new QObject;
    m_refinementContext->moveToThread(&m_refinementThread);
    connect(&m_refinementThread, &QThread::finished, m_refinementContext, &QObject::deleteLater);
    // Behind the decoding of the next utterance, which must not wait. QThread's own priorities
    // leave a thread of the normal policy as it is on Linux; its nice value is what counts.
    connect(
        &m_refinementThread, &QThread::started, m_refinementContext,
        [] { setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10); }, Qt::DirectConnection);
    // The started handler above is connected directly so that it runs on the new thread: gettid
    // names the calling thread, and a queued call would lower the priority of this one.
    m_refinementThread.start();
}

RecognitionWorker::~RecognitionWorker()
{
    stopListening();
    // Set before quit(), which takes effect only when the running job returns to the event loop:
    // the job polls the flag and ends early. The wait() keeps this object alive until then, as the
    // jobs use it.
    m_stopping = true;
    m_refinementThread.quit();
    m_refinementThread.wait();
}

bool RecognitionWorker::loadPhrases(const QStringList &phrases, QStringList *unpronounceable, QString *error)
{
    // Marks the result of a job still running as outdated. m_refining is left alone, because the
    // thread stays busy until that result arrives and its handler clears the flag.
    ++m_generation;
    m_built.reset();
    m_failedWarp = 0;
    m_adaptationFailed = false;
    m_phrases = phrases;
    m_probe = std::make_shared<WarpProbe>(phrases);
    // Loading falls back in steps: learned warp with its adaptation, then the warp alone, then
    // neither. What failed is dropped or noted in m_failedWarp, so that rebuildIfDue() does not go
    // straight back to it.
    const QByteArray adaptation = adaptationFor(m_learned.warp());
    bool ok = m_decoder.load(phrases, unpronounceable, {}, {}, m_learned.warp(), adaptation);
    if (!ok && !adaptation.isEmpty()) {
        m_adaptation = {};
        ok = m_decoder.load(phrases, unpronounceable, {}, {}, m_learned.warp());
    }
    // Unwarped recognition is still better than none.
    if (!ok && m_learned.warp() != 1.0) {
        m_failedWarp = m_learned.warp();
        ok = m_decoder.load(phrases, unpronounceable);
    }
    if (!ok && error)
        *error = m_decoder.errorString();
    return ok;
}

bool RecognitionWorker::startListening(const QAudioDevice &device, QString *error)
{
    stopListening();
    if (!m_decoder.isLoaded()) {
        if (error)
            *error = QStringLiteral("no grammar loaded");
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(UtteranceSegmenter::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        if (error)
            *error = device.isNull() ? QStringLiteral("no microphone")
                                     : QStringLiteral("the microphone does not record 16 kHz mono");
        return false;
    }
    // The buffer size set below is in bytes: 16000 * 2 / 25 is 1280, which is 640 samples of two
    // bytes, or 40 ms of sound.
    m_source = std::make_unique<QAudioSource>(device, format);
    // Small buffers: the utterance ends, and is judged, as soon as its last audio arrives.
    m_source->setBufferSize(UtteranceSegmenter::SampleRate * 2 / 25);
    // The returned device belongs to the source, so m_input is only set to null when the source
    // goes and is not deleted. A null device means that recording did not start.
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        if (error)
            *error = QStringLiteral("cannot record from the microphone");
        m_source.reset();
        m_input = nullptr;
        return false;
    }
    connect(m_input, &QIODevice::readyRead, this, &RecognitionWorker::readAudio);
    return true;
}

void RecognitionWorker::stopListening()
{
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
    m_input = nullptr;
    m_decoder.resetStream();
    m_echoCanceller.reset();
    // What was played so far is taken and thrown away, so that it is not matched against
    // microphone audio from a later start.
    if (m_echoReference)
        m_echoReference->take();
    // With no more audio coming, feedAudio() would not get to do this, so a decoder that waited
    // for the end of an utterance is taken up here.
    adoptBetweenUtterances();
}

void RecognitionWorker::setSpeakerWarp(const QString &state)
{
    // May be called before any phrases are loaded: rebuildIfDue() then builds nothing, and
    // loadPhrases() uses the warp when it comes.
    m_learned = SpeakerWarp::fromText(state);
    rebuildIfDue();
}

void RecognitionWorker::setSpeakerAdaptation(const QString &state)
{
    const SpeakerAdaptation a = SpeakerAdaptation::fromText(state);
    m_adaptation = a.fitsModel({}) ? a : SpeakerAdaptation();
    rebuildIfDue();
}

QByteArray RecognitionWorker::adaptationFor(double warp) const
{
    // A transform learned at another warp stays in m_adaptation and is merely not handed out. An
    // empty result means the unadapted model.
    return !m_adaptation.isEmpty() && m_adaptation.warp() == warp ? m_adaptation.transform() : QByteArray();
}

void RecognitionWorker::readAudio()
{
    if (!m_input)
        return;
    QByteArray pcm = m_input->readAll();
    // The bytes are read as 16-bit samples from here on, so their number must be even.
    pcm.chop(pcm.size() % 2);
    feedAudio(pcm);
}

void RecognitionWorker::feedAudio(const QByteArray &heard, qint64 heardEndUs)
{
    QByteArray pcm = heard;
    if (m_echoReference) {
        const QVector<int16_t> cleaned
            = m_echoCanceller.process(m_echoReference->take(), reinterpret_cast<const int16_t *>(heard.constData()),
                                      int(heard.size() / 2), heardEndUs);
        // Copies the samples, since cleaned ends with this block.
        pcm = QByteArray(reinterpret_cast<const char *>(cleaned.constData()), int(cleaned.size() * 2));
    }
    if (m_heardLog) {
        m_heardLog->write(pcm);
        if (m_echoCanceller.measuredDelayMs() != m_loggedDelayMs) {
            m_loggedDelayMs = m_echoCanceller.measuredDelayMs();
            std::fprintf(stderr, "hushby: the program's own sound reaches the microphone %d ms late\n",
                         m_loggedDelayMs);
        }
    }
    if (m_voiceCheck)
        measureLevel(pcm);
    // Tells whether the current utterance was announced by an earlier call. If a chunk ends that
    // one and holds a second one whole, the signals are finished, started, finished; a third left
    // open adds a last started.
    bool open = m_decoder.inUtterance();
    const QStringList phrases = m_decoder.feed(pcm);
    // An utterance may begin and end within one chunk: its start is still announced, and first.
    for (const QString &phrase : phrases) {
        if (!open)
            emit utteranceStarted();
        if (m_voiceCheck)
            measureUtterance(phrase);
        emit phraseFinished(phrase);
        open = false;
    }
    if (!open && m_decoder.inUtterance())
        emit utteranceStarted();
    // The check learns from what was asked, not from what it was taken for.
    const bool accepted = !m_voiceCheck && !phrases.isEmpty() && !phrases.last().isEmpty();
    // Only the chunk's last phrase is used, as the audio and scores at hand are those of the last
    // utterance. m_heard is a sliding window of Kept commands; the separate counter goes on rising
    // when the window is full and so tells how many are new.
    if (accepted) {
        if (m_heard.size() == SpeakerAdaptation::Kept)
            m_heard.removeFirst();
        m_heard.append({m_decoder.lastUtterance(), m_decoder.lastScores().grammarWords});
        ++m_heardSinceAdaptation;
    }
    // The decoder keeps the audio of the last utterance only. A command heard while the last
    // one is still measured is not measured: the next will be.
    if (accepted && m_probe && !m_refining) {
        // The job gets its own hold on the probe and the audio, because the decoder and
        // loadPhrases() may replace both while it measures. The scores return by a queued call, so
        // m_learned is touched on this object's thread only.
        refine([this, probe = m_probe, audio = m_decoder.lastUtterance(), generation = m_generation] {
            const QVector<double> scores = probe->measure(audio.constData(), int(audio.size()), &m_stopping);
            QMetaObject::invokeMethod(
                this, [this, generation, scores] { measured(generation, scores); }, Qt::QueuedConnection);
        });
    }
    adoptBetweenUtterances();
}

void RecognitionWorker::setVoiceCheck(bool on)
{
    m_voiceCheck = on;
    m_lastHeard = {};
    m_levelDb = 0;
    m_levelSamples = 0;
    m_levelPending.clear();
    // Cleared when a check starts and not when it ends, so learnFromVoiceCheck() can still use the
    // attempts after the check is switched off.
    if (on)
        m_checkKept.clear();
}

void RecognitionWorker::measureLevel(const QByteArray &pcm)
{
    // Reported is 1600 samples at 16 kHz, so a level goes out about every 100 ms of sound, as soon
    // as whole frames add up to that.
    constexpr int Frame = UtteranceSegmenter::FrameSamples;
    constexpr int Reported = UtteranceSegmenter::SampleRate / 10;
    // Frames straddle the chunks the microphone delivers.
    const auto *samples = reinterpret_cast<const int16_t *>(pcm.constData());
    m_levelPending.append(QVector<int16_t>(samples, samples + pcm.size() / 2));
    int at = 0;
    for (; at + Frame <= m_levelPending.size(); at += Frame) {
        // The maximum starts from 0 after each report, so a stretch of frames below 0 dB is
        // reported as 0.
        m_levelDb = std::max(m_levelDb, UtteranceSegmenter::frameDb(m_levelPending.constData() + at));
        m_levelSamples += Frame;
        if (m_levelSamples >= Reported) {
            emit inputLevel(m_levelDb);
            m_levelDb = 0;
            m_levelSamples = 0;
        }
    }
    // Drops the samples of the whole frames measured; fewer than Frame are left to begin the next
    // chunk's first frame.
    m_levelPending.remove(0, at);
}

void RecognitionWorker::measureUtterance(const QString &phrase)
{
    const QVector<int16_t> &audio = m_decoder.lastUtterance();
    m_lastHeard = {};
    m_lastHeard.said.heard = phrase;
    m_lastHeard.said.speechMs = audio.isEmpty() ? 0 : m_decoder.lastScores().speechFrames * 10;
    // Widened to int before the sign is removed: -32768 becomes 32768, which does not fit 16 bits.
    // The signal below caps it at 32767, while the stored attempt keeps 32768.
    for (const int16_t sample : audio)
        m_lastHeard.said.peak = std::max(m_lastHeard.said.peak, std::abs(int(sample)));
    m_lastHeard.said.speechDb = UtteranceSegmenter::voiceDb(audio);
    m_lastHeard.said.roomDb = std::max(0.0, m_decoder.roomDb());
    m_lastHeard.audio = audio;
    emit utteranceMeasured(m_lastHeard.said.speechMs, std::min(m_lastHeard.said.peak, 32767), m_lastHeard.said.speechDb,
                           m_lastHeard.said.roomDb);
}

void RecognitionWorker::keepLastUtteranceAs(const QString &asked)
{
    if (!m_voiceCheck || m_lastHeard.audio.isEmpty())
        return;
    m_lastHeard.said.asked = asked;
    if (VoiceCheck::usableForLearning(m_lastHeard.said))
        m_checkKept.append(m_lastHeard);
    // Cleared whether or not the attempt was usable, so a second call for the same utterance finds
    // no audio and keeps nothing twice.
    m_lastHeard = {};
}

void RecognitionWorker::learnFromVoiceCheck()
{
    // The request is only noted if a job is running. That job's handler ends in rebuildIfDue(),
    // which starts the learning before anything else.
    m_checkLearningDue = true;
    startCheckLearningIfDue();
}

void RecognitionWorker::startCheckLearningIfDue()
{
    if (!m_checkLearningDue || m_refining)
        return;
    m_checkLearningDue = false;
    // Learning needs the decoder's pronunciations, so without a loaded decoder the answer is given
    // at once.
    if (!m_decoder.isLoaded()) {
        emit voiceCheckLearned(false, QStringLiteral("no word list is loaded"));
        return;
    }
    // Everything the job needs is copied in, since the members may change on this object's thread
    // while it runs.
    refine([this, kept = m_checkKept, phrases = m_phrases, start = m_learned, prons = m_decoder.pronunciations(),
            generation = m_generation] {
        VoiceCheckLearning learning(phrases, start);
        for (const CheckAttempt &attempt : kept) {
            if (m_stopping)
                break;
            learning.add(attempt.said, attempt.audio);
        }
        QString error = learning.errorString();
        const SpeakerAdaptation adaptation
            = error.isEmpty() && !m_stopping ? learning.adapt(prons, &m_stopping, &error) : SpeakerAdaptation();
        // When no attempt was used, a default SpeakerWarp is sent; checkLearned() recognises it by
        // its text and leaves m_learned as it is.
        QMetaObject::invokeMethod(
            this,
            [this, generation, warp = learning.used() > 0 ? learning.warp() : SpeakerWarp(), adaptation, error] {
                checkLearned(generation, warp, adaptation, error);
            },
            Qt::QueuedConnection);
    });
}

void RecognitionWorker::checkLearned(int generation, const SpeakerWarp &warp, const SpeakerAdaptation &adaptation,
                                     const QString &error)
{
    // Cleared first, even for an outdated result: rebuildIfDue() at the end starts nothing while
    // it is set.
    m_refining = false;
    m_checkNotLearned.clear();
    if (generation != m_generation) {
        m_checkNotLearned = QStringLiteral("the word list changed while the voice was learned");
    } else if (adaptation.isEmpty() && warp.toText() == SpeakerWarp().toText()) {
        m_checkNotLearned = error.isEmpty() ? QStringLiteral("no attempt could be learned from") : error;
    } else {
        if (warp.toText() != SpeakerWarp().toText()) {
            m_learned = warp;
            emit speakerWarpLearned(m_learned.toText());
        }
        if (!adaptation.isEmpty()) {
            m_adaptation = adaptation;
            m_adaptationFailed = false;
            // Later adaptations refine this one from the accepted commands that follow, which
            // push the check's attempts out one by one.
            m_heard.clear();
            for (const CheckAttempt &attempt :
                 std::as_const(m_checkKept).last(std::min<qsizetype>(m_checkKept.size(), SpeakerAdaptation::Kept)))
                m_heard.append({attempt.audio, Pronunciation::wordsOfPhrase(attempt.said.asked).join(u' ')});
            m_heardSinceAdaptation = 0;
            emit speakerAdaptationLearned(adaptation.toText());
        }
    }
    // Set on failure too, so that each learning that ran gets its answer through
    // announceCheckLearnedIfInUse().
    m_checkAnnouncePending = true;
    rebuildIfDue();
}

void RecognitionWorker::announceCheckLearnedIfInUse()
{
    if (!m_checkAnnouncePending || m_refining || m_built || m_checkLearningDue)
        return;
    m_checkAnnouncePending = false;
    // The reason may come along with success: if the warp is in use but there is no adaptation,
    // the signal says true and still explains what is missing.
    QString why = m_checkNotLearned;
    if (why.isEmpty() && m_decoder.warp() != m_learned.warp())
        why = QStringLiteral("the recogniser could not be rebuilt for the voice learned");
    else if (why.isEmpty() && m_adaptation.isEmpty())
        why = QStringLiteral("the model could not be adapted to the voice");
    // A learned warp without the adaptation still counts: the decoder hears the voice better.
    emit voiceCheckLearned(m_checkNotLearned.isEmpty() && m_decoder.warp() == m_learned.warp(), why);
}

void RecognitionWorker::refine(std::function<void()> job)
{
    // Callers make sure that no job is running. Each job must end by posting a call that clears
    // this flag, or no later job would start.
    m_refining = true;
    QMetaObject::invokeMethod(m_refinementContext, std::move(job), Qt::QueuedConnection);
}

void RecognitionWorker::measured(int generation, const QVector<double> &scores)
{
    m_refining = false;
    if (generation == m_generation && !scores.isEmpty()) {
        m_learned.addUtterance(scores);
        emit speakerWarpLearned(m_learned.toText());
    }
    rebuildIfDue();
}

// Compares what was learned with what the decoder uses and starts at most one job. Suppose the
// learned warp moves from 1.0 to 1.1 with an adaptation made at 1.0: adaptationFor(1.1) is empty,
// so a decoder for the warp alone is built. Once it is in use, adaptIfDue() estimates a transform
// at 1.1 if enough commands were heard, and adapted() comes back here to build a decoder with it.
void RecognitionWorker::rebuildIfDue()
{
    startCheckLearningIfDue();
    if (m_refining || !m_decoder.isLoaded()) {
        announceCheckLearnedIfInUse();
        return;
    }
    const double wanted = m_learned.warp();
    const QByteArray adaptation = adaptationFor(wanted);
    // More may have been learned while this decoder waited for a pause; one that no longer matches
    // is dropped and built anew.
    if (m_built && (m_built->warp() != wanted || m_built->adaptation() != adaptation))
        m_built.reset();
    if (m_built || wanted == m_failedWarp) {
        announceCheckLearnedIfInUse();
        return;
    }
    if (wanted == m_decoder.warp() && adaptation == m_decoder.adaptation()) {
        adaptIfDue();
        announceCheckLearnedIfInUse();
        return;
    }
    refine([this, phrases = m_phrases, wanted, adaptation, generation = m_generation] {
        auto decoder = std::make_shared<CommandDecoder>();
        if (!m_stopping)
            decoder->load(phrases, nullptr, {}, {}, wanted, adaptation);
        // The result of load() is not passed on; rebuilt() asks the decoder itself whether it is
        // loaded.
        QMetaObject::invokeMethod(
            this, [this, generation, wanted, adaptation, decoder] { rebuilt(generation, wanted, adaptation, decoder); },
            Qt::QueuedConnection);
    });
}

void RecognitionWorker::rebuilt(int generation, double warp, const QByteArray &adaptation,
                                const std::shared_ptr<CommandDecoder> &decoder)
{
    m_refining = false;
    if (generation == m_generation) {
        // A failure is narrowed down in two rounds: the first drops the adaptation, and
        // rebuildIfDue() below tries the same warp without it. Only if that fails as well is the
        // warp given up.
        if (decoder->isLoaded())
            m_built = decoder;
        else if (!adaptation.isEmpty())
            m_adaptation = {}; // the warp alone may still load
        else
            m_failedWarp = warp;
    }
    adoptBetweenUtterances();
    rebuildIfDue();
}

void RecognitionWorker::adoptBetweenUtterances()
{
    // Swapping decoders in the middle of an utterance would lose its beginning, so m_built is kept
    // for the next call.
    if (!m_built || m_decoder.inUtterance())
        return;
    m_decoder.adopt(*m_built);
    // Must come before the announcement, which holds back as long as m_built is set.
    m_built.reset();
    announceCheckLearnedIfInUse();
}

void RecognitionWorker::adaptIfDue()
{
    const double warp = m_decoder.warp();
    // A first adaptation at this warp needs MinUtterances commands in the window; renewing one
    // that fits needs as many new ones since the last.
    const bool stale = m_adaptation.isEmpty() || m_adaptation.warp() != warp;
    if (m_refining || m_adaptationFailed || m_heard.size() < SpeakerAdaptation::MinUtterances
        || (!stale && m_heardSinceAdaptation < SpeakerAdaptation::MinUtterances))
        return;
    refine([this, heard = m_heard, prons = m_decoder.pronunciations(), warp, generation = m_generation] {
        QString error;
        const SpeakerAdaptation a = SpeakerAdaptation::estimate(heard, prons, warp, {}, &m_stopping, &error);
        QMetaObject::invokeMethod(
            this, [this, generation, a, error] { adapted(generation, a, error); }, Qt::QueuedConnection);
    });
}

void RecognitionWorker::adapted(int generation, const SpeakerAdaptation &adaptation, const QString &error)
{
    m_refining = false;
    if (generation == m_generation) {
        if (adaptation.isEmpty()) {
            // Stops further attempts until loadPhrases() or a voice check that yields an
            // adaptation clears it. During shutdown the error is not reported, as the estimate may
            // merely have been cut short.
            m_adaptationFailed = true;
            if (!m_stopping)
                emit adaptationFailed(error);
        } else {
            m_adaptation = adaptation;
            m_heardSinceAdaptation = 0;
            emit speakerAdaptationLearned(adaptation.toText());
        }
    }
    // The new transform differs from the decoder's, so this goes on to build a decoder with it.
    rebuildIfDue();
}
