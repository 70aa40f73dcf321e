#pragma once
#include "services/speech_output.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <memory>

class QThread;
class QTimer;
class QtSoundPlayer;

// Speech through the flite synthesiser, played through the program's one sound output (so that
// the echo canceller hears it as the microphone does). Texts are synthesised on one worker thread
// (flite is not re-entrant) and played one after another, each to its end. Without an audio
// device texts are dropped in order, after one note on stderr.
class FliteSpeech : public QObject, public SpeechOutput
{
    Q_OBJECT
public:
    // Plays through output, or through an output of its own when none is given.
    explicit FliteSpeech(const QString &voice = QStringLiteral("slt"), QtSoundPlayer *output = nullptr,
                         QObject *parent = nullptr);
    ~FliteSpeech() override;

    void speak(const QString &text) override;
    bool isSpeaking() const override;
    bool onTextSpoken(std::function<void()> spoken) override;
    void stopSpeaking() override;

    // Chooses the voice for texts handed over from now on; false (voice kept) for an unknown name.
    bool setVoice(const QString &voice);
    QString voice() const { return m_voice; }
    static QStringList availableVoices();

    // True when nothing waits to be synthesised or played.
    bool isIdle() const;

    // 16-bit mono PCM of one text; empty for a blank text or an unknown voice.
    // Safe from any thread (calls into flite are serialised).
    static QByteArray synthesize(const QString &text, const QString &voice, QAudioFormat *format);

signals:
    // The text was played to its end, or dropped because it could not be played or was stopped.
    void finishedText(const QString &text);

private:
    struct Pending {
        QString text;
        QByteArray pcm;
        QAudioFormat format;
        bool ready = false;
    };

    void onSynthesized(quint64 id, const QByteArray &pcm, const QAudioFormat &format);
    void playNext();
    void finishCurrent();
    void samplesPlayed(int number);

    QString m_voice;
    std::unique_ptr<QtSoundPlayer> m_ownOutput;
    QtSoundPlayer *m_output;
    QThread *m_worker = nullptr;
    QObject *m_workerContext = nullptr;
    // Texts in the order handed over; ids tie the worker's answers to them.
    QQueue<quint64> m_order;
    QHash<quint64, Pending> m_pending;
    quint64 m_nextId = 0;
    bool m_playing = false;
    int m_playingNumber = 0; // the output's number for the text playing
    QString m_currentText;
    QTimer *m_watchdog = nullptr;
    std::function<void()> m_textSpoken;
    QDeadlineTimer m_heardUntil;
};
