#pragma once
#include "voice/voice_backends.h"

#include "services/dialer.h"
#include "services/key_sender.h"
#include "services/phrase_checker.h"
#include "services/recognizer.h"
#include "services/sound_player.h"
#include "services/speech_output.h"

#include <memory>

// Stands in for the services of the voice module (hushby-voice.so) and passes every call on to
// them. The module is loaded by the first call that needs it: in the program, the grammar or the
// sounds once the windows are up, so start-up does not wait for the sound, speech and recognition
// libraries. What was set before (the learned speaker warp, who hears of texts spoken) is handed
// over then. Without the module texts and sounds are dropped, nothing is heard or dialed, and why
// is told once.
class VoiceModule : public QObject
{
    Q_OBJECT
public:
    // Makes the services, or gives none and says why.
    using Maker = std::function<std::unique_ptr<VoiceBackends>(Settings &settings, QString *error)>;
    explicit VoiceModule(Maker make, QObject *parent = nullptr);
    ~VoiceModule() override;
    // From the module beside the program (the build tree) or in the installed library folder.
    static Maker fromLibrary();

    // The dialer follows the settings: nothing is loaded before they are attached.
    void attach(Settings &settings) { m_settings = &settings; }
    bool load();
    bool isLoaded() const { return m_loaded != nullptr; }
    QString errorString() const { return m_error; }

    SpeechOutput &speech() { return *m_speech; }
    SoundPlayer &sound() { return *m_sound; }
    Recognizer &recognizer();
    KeySender &keys() { return *m_keys; }
    Dialer &dialer() { return *m_dialer; }
    PhraseChecker &phrases() { return *m_phrases; }
    void preloadSounds(const QStringList &paths);
    // Does not load the module: until it is loaded there is no output to wake.
    void wakeSound();

private:
    struct StandIn;
    class Speech;
    class Sound;
    class Listener;
    class Keys;
    class Dialing;
    class Phrases;

    Maker m_make;
    Settings *m_settings = nullptr;
    std::unique_ptr<VoiceBackends> m_loaded;
    bool m_failed = false;
    QString m_error;
    std::function<void()> m_textSpoken;
    std::unique_ptr<SpeechOutput> m_speech;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<KeySender> m_keys;
    std::unique_ptr<Dialer> m_dialer;
    std::unique_ptr<PhraseChecker> m_phrases;
};
