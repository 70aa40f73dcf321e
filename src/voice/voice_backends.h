#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class Dialer;
class KeySender;
class PhraseChecker;
class Recognizer;
class Settings;
class SoundPlayer;
class SpeechOutput;

// The services that need the sound, speech, recognition and modem libraries. The program loads
// them from a module of their own once its windows are up: those libraries take longer to load
// than the windows take to make. The module has its own copy of the classes below this layer, so
// Qt signals are not connected across it; what the recogniser reports comes through callbacks.
class VoiceBackends
{
public:
    struct RecognizerReports {
        std::function<void()> utteranceStarted;
        std::function<void(const QString &phrase)> phraseFinished;
        std::function<void(const QString &state)> speakerWarpLearned;
        std::function<void(const QString &state)> speakerAdaptationLearned;
        std::function<void(double db)> inputLevel;
        std::function<void(int speechMs, int peak, double speechDb, double roomDb)> utteranceMeasured;
        std::function<void(bool learned, const QString &why)> voiceCheckLearned;
    };

    virtual ~VoiceBackends() = default;
    virtual SpeechOutput &speech() = 0;
    virtual SoundPlayer &sound() = 0;
    // Opens the sound output ahead of the first press, with these sounds ready to play.
    virtual void preloadSounds(const QStringList &paths) = 0;
    // Someone is at a window and a sound may follow: a paused output resumes.
    virtual void wakeSound() = 0;
    // Its signals are not to be connected from outside the module: see reportTo().
    virtual Recognizer &recognizer() = 0;
    virtual void reportTo(const RecognizerReports &reports) = 0;
    virtual KeySender &keys() = 0;
    virtual Dialer &dialer() = 0;
    virtual PhraseChecker &phrases() = 0;
};

// The module's entry point, looked up by this name: the services, dialing as settings say.
#define HUSHBY_VOICE_ENTRY "hushby_make_voice_backends"
using VoiceBackendsEntry = VoiceBackends *(*)(Settings &settings);
