#include "voice/flite_speech.h"

#include "voice/flite_lock.h"
#include "voice/qt_sound_player.h"
#include "voice/resampler.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <utility>

#include <dlfcn.h>

extern "C" {
#include <flite/flite.h>
}

namespace {

// Each voice is several megabytes of tables that took longer to load than the rest of the
// program's libraries together: it is loaded the first time it speaks, on the speech thread,
// rather than before the main window can show. The library stays loaded for the program's life.
cst_voice *loadVoice(const QString &name)
{
    const QByteArray library = "libflite_cmu_us_" + name.toLatin1() + ".so.1";
    void *handle = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "hushby: the voice %s cannot be loaded: %s\n", qPrintable(name), dlerror());
        return nullptr;
    }
    using Register = cst_voice *(*)(const char *voxdir);
    const QByteArray symbol = "register_cmu_us_" + name.toLatin1();
    auto registerVoice = reinterpret_cast<Register>(dlsym(handle, symbol.constData()));
    return registerVoice ? registerVoice(nullptr) : nullptr;
}

// Caller holds fliteLock().
cst_voice *voiceNamed(const QString &name)
{
    static bool initialised = false;
    static QHash<QString, cst_voice *> voices;
    if (!initialised) {
        flite_init();
        initialised = true;
    }
    auto it = voices.constFind(name);
    if (it != voices.constEnd())
        return it.value();
    // A voice that cannot be loaded is kept as missing: it is reported once, not tried each time.
    cst_voice *v = FliteSpeech::availableVoices().contains(name) ? loadVoice(name) : nullptr;
    voices.insert(name, v);
    return v;
}

std::atomic<bool> noDeviceReported{false};

void reportNoDevice(const char *why)
{
    if (!noDeviceReported.exchange(true))
        std::fprintf(stderr, "hushby: speech is not played: %s\n", why);
}

} // namespace

FliteSpeech::FliteSpeech(const QString &voice, QtSoundPlayer *output, QObject *parent)
    : QObject(parent), m_voice(availableVoices().contains(voice) ? voice : QStringLiteral("slt")),
      m_ownOutput(output ? nullptr : std::make_unique<QtSoundPlayer>()), m_output(output ? output : m_ownOutput.get())
{
    connect(m_output, &QtSoundPlayer::samplesPlayed, this, &FliteSpeech::samplesPlayed);
    m_worker = new QThread(this);
    m_worker->setObjectName(QStringLiteral("flite"));
    m_workerContext = new QObject;
    m_workerContext->moveToThread(m_worker);
    connect(m_worker, &QThread::finished, m_workerContext, &QObject::deleteLater);
    m_worker->start();

    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &FliteSpeech::finishCurrent);
    connect(this, &FliteSpeech::finishedText, this, [this] {
        if (m_textSpoken)
            m_textSpoken();
    });
}

FliteSpeech::~FliteSpeech()
{
    m_worker->quit();
    m_worker->wait();
    m_watchdog->stop();
    QCoreApplication::removePostedEvents(this);
    if (m_playing)
        m_output->stopSamples(m_playingNumber);
    disconnect(m_output, nullptr, this, nullptr);
}

QStringList FliteSpeech::availableVoices()
{
    return {QStringLiteral("slt"), QStringLiteral("rms"), QStringLiteral("awb"), QStringLiteral("kal16")};
}

bool FliteSpeech::setVoice(const QString &voice)
{
    if (!availableVoices().contains(voice))
        return false;
    m_voice = voice;
    return true;
}

bool FliteSpeech::isIdle() const
{
    return m_order.isEmpty() && !m_playing;
}

bool FliteSpeech::isSpeaking() const
{
    return !isIdle() || !m_heardUntil.hasExpired();
}

bool FliteSpeech::onTextSpoken(std::function<void()> spoken)
{
    m_textSpoken = std::move(spoken);
    return true;
}

QByteArray FliteSpeech::synthesize(const QString &text, const QString &voice, QAudioFormat *format)
{
    if (text.trimmed().isEmpty())
        return {};
    QMutexLocker locker(&fliteLock());
    cst_voice *v = voiceNamed(voice);
    if (!v)
        return {};
    cst_wave *w = flite_text_to_wave(text.toUtf8().constData(), v);
    if (!w)
        return {};
    QByteArray pcm;
    if (w->num_samples > 0 && w->num_channels == 1) {
        pcm = QByteArray(reinterpret_cast<const char *>(w->samples), w->num_samples * 2);
        if (format) {
            format->setSampleRate(w->sample_rate);
            format->setChannelCount(1);
            format->setSampleFormat(QAudioFormat::Int16);
        }
    }
    delete_wave(w);
    return pcm;
}

void FliteSpeech::speak(const QString &text)
{
    const quint64 id = m_nextId++;
    m_order.enqueue(id);
    m_pending.insert(id, Pending{text, {}, {}, false});
    const QString voice = m_voice;
    // The worker runs jobs in the order posted, so answers come back in speaking order.
    QMetaObject::invokeMethod(m_workerContext, [this, id, text, voice] {
        QAudioFormat format;
        const QByteArray pcm = synthesize(text, voice, &format);
        QMetaObject::invokeMethod(
            this, [this, id, pcm, format] { onSynthesized(id, pcm, format); }, Qt::QueuedConnection);
    });
}

void FliteSpeech::onSynthesized(quint64 id, const QByteArray &pcm, const QAudioFormat &format)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    it->pcm = pcm;
    it->format = format;
    it->ready = true;
    playNext();
}

void FliteSpeech::playNext()
{
    // Re-checked on every round: a slot of finishedText may have handed over a text and
    // started it already.
    while (!m_playing && !m_order.isEmpty() && m_pending.value(m_order.head()).ready) {
        const Pending p = m_pending.take(m_order.dequeue());
        if (!p.pcm.isEmpty()) {
            Resampler toOutput(p.format.sampleRate(), QtSoundPlayer::Rate);
            QVector<qint16> samples
                = toOutput.feed(reinterpret_cast<const int16_t *>(p.pcm.constData()), int(p.pcm.size() / 2));
            // The resampler holds back its last few input samples: a little silence brings them out.
            const QVector<int16_t> flush(p.format.sampleRate() / 50, 0);
            samples += toOutput.feed(flush.constData(), int(flush.size()));
            m_playingNumber = m_output->playSamples(samples);
            if (m_playingNumber) {
                m_playing = true;
                m_currentText = p.text;
                const qint64 playMs = qint64(samples.size()) * 1000 / QtSoundPlayer::Rate;
                // A stalled output must not hold the queue for ever. The slack covers a server
                // that takes a second or two to start a stream.
                m_watchdog->start(int(playMs) + 5000);
                return;
            }
            reportNoDevice("no audio output device");
        }
        emit finishedText(p.text);
    }
}

void FliteSpeech::samplesPlayed(int number)
{
    if (m_playing && number == m_playingNumber)
        finishCurrent();
}

void FliteSpeech::finishCurrent()
{
    if (!m_playing)
        return;
    m_watchdog->stop();
    // The output has handed the text's last samples to the device, which plays what it buffers.
    m_heardUntil = QDeadlineTimer(QtSoundPlayer::BufferMs + 50);
    m_output->stopSamples(m_playingNumber);
    m_playing = false;
    m_playingNumber = 0;
    const QString text = m_currentText;
    m_currentText.clear();
    emit finishedText(text);
    playNext();
}

void FliteSpeech::stopSpeaking()
{
    QStringList dropped;
    if (m_playing) {
        m_watchdog->stop();
        m_output->stopSamples(m_playingNumber);
        m_playing = false;
        m_playingNumber = 0;
        dropped.append(std::exchange(m_currentText, {}));
        // What the device already holds still sounds for a moment.
        m_heardUntil = QDeadlineTimer(QtSoundPlayer::BufferMs + 50);
    }
    while (!m_order.isEmpty())
        dropped.append(m_pending.take(m_order.dequeue()).text);
    // Texts still being synthesised come back to find nothing pending, and are dropped there.
    for (const QString &text : dropped)
        emit finishedText(text);
}
