#pragma once
#include "voice/dialer_factory.h"
#include "voice/echo_reference.h"
#include "voice/flite_speech.h"
#include "voice/qt_sound_player.h"
#include "voice/recogniser_phrase_checker.h"
#include "voice/sphinx_recognizer.h"
#include "voice/voice_backends.h"
#include "voice/xtest_key_sender.h"

// The real services, as the module hands them to the program.
class LoadedVoiceBackends : public VoiceBackends
{
public:
    explicit LoadedVoiceBackends(Settings &settings);

    SpeechOutput &speech() override { return m_speech; }
    SoundPlayer &sound() override { return m_sound; }
    void preloadSounds(const QStringList &paths) override { m_sound.preload(paths); }
    void wakeSound() override { m_sound.wake(); }
    Recognizer &recognizer() override { return m_recognizer; }
    void reportTo(const RecognizerReports &reports) override;
    KeySender &keys() override { return m_keys; }
    Dialer &dialer() override { return m_dialer; }
    PhraseChecker &phrases() override { return m_phrases; }

private:
    // What the output plays reaches the recogniser through this, to be taken out again.
    EchoReference m_echo{QtSoundPlayer::Rate};
    QtSoundPlayer m_sound;
    FliteSpeech m_speech{QStringLiteral("slt"), &m_sound};
    XTestKeySender m_keys;
    SphinxRecognizer m_recognizer;
    ConfiguredDialer m_dialer;
    RecogniserPhraseChecker m_phrases;
};
