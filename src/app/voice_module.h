#pragma once
#include "voice/voice_backends.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Dialer;
class KeySender;
class PhraseChecker;
class Recognizer;
class Settings;
class SoundPlayer;
class SpeechOutput;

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

    SpeechOutput &speech();
    SoundPlayer &sound();
    Recognizer &recognizer();
    KeySender &keys();
    Dialer &dialer();
    PhraseChecker &phrases();
    void preloadSounds(const QStringList &paths);
    // Does not load the module: until it is loaded there is no output to wake.
    void wakeSound();

private:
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
    std::unique_ptr<Speech> m_speech;
    std::unique_ptr<Sound> m_sound;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<Keys> m_keys;
    std::unique_ptr<Dialing> m_dialing;
    std::unique_ptr<Phrases> m_phrases;
};
