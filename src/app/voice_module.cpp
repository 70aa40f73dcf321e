#include "app/voice_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>

// What every stand-in holds: the module it passes calls on to.
struct VoiceModule::StandIn {
    explicit StandIn(VoiceModule &module) : m_module(module) { }
    VoiceModule &m_module;
};

class VoiceModule::Speech : public SpeechOutput, StandIn
{
public:
    using StandIn::StandIn;
    void speak(const QString &text) override
    {
        // Speaking is a reason to load. If that fails, the spoken callback is queued instead, so a
        // caller waiting for the end of its text does not hang.
        if (m_module.load()) {
            m_module.m_loaded->speech().speak(text);
            return;
        }
        // A dropped text ends as any other does for whoever waits for it, but never within speak().
        QMetaObject::invokeMethod(
            &m_module,
            [module = &m_module] {
                // The callback is looked up when the queued call runs, so one set or replaced
                // after speak() returned is the one that hears of it. With the module as context
                // object, the call is dropped if the module is destroyed first.
                if (module->m_textSpoken)
                    module->m_textSpoken();
            },
            Qt::QueuedConnection);
    }
    // A module that is not loaded cannot be speaking, so asking does not load it.
    bool isSpeaking() const override { return m_module.isLoaded() && m_module.m_loaded->speech().isSpeaking(); }
    void stopSpeaking() override
    {
        if (m_module.isLoaded())
            m_module.m_loaded->speech().stopSpeaking();
    }
    bool onTextSpoken(std::function<void()> spoken) override
    {
        // A copy is kept even when the module is loaded, because load() registers it with the real
        // speech service and speak() uses it for dropped texts. Before loading the answer is true.
        m_module.m_textSpoken = spoken;
        return !m_module.isLoaded() || m_module.m_loaded->speech().onTextSpoken(std::move(spoken));
    }
};

class VoiceModule::Sound : public SoundPlayer, StandIn
{
public:
    using StandIn::StandIn;
    void play(const QString &path) override
    {
        if (m_module.load())
            m_module.m_loaded->sound().play(path);
    }
    void startLoop(const QString &path) override
    {
        if (m_module.load())
            m_module.m_loaded->sound().startLoop(path);
    }
    void stopLoop() override
    {
        // No loop can be running before the module is loaded, so there is nothing to stop.
        if (m_module.isLoaded())
            m_module.m_loaded->sound().stopLoop();
    }
    bool isPlayingOnce() const override { return m_module.isLoaded() && m_module.m_loaded->sound().isPlayingOnce(); }
};

class VoiceModule::Listener : public Recognizer, StandIn
{
public:
    using StandIn::StandIn;
    // Loads the module even to stop; the result is false when loading fails, as with the two calls
    // below.
    bool stopRecognition() override { return m_module.load() && m_module.m_loaded->recognizer().stopRecognition(); }
    bool loadGrammarFile(const QString &path) override
    {
        return m_module.load() && m_module.m_loaded->recognizer().loadGrammarFile(path);
    }
    bool startRecognition() override { return m_module.load() && m_module.m_loaded->recognizer().startRecognition(); }
    // Read with the settings at start-up: kept for the recogniser, which is not loaded yet.
    void setSpeakerWarp(const QString &state) override
    {
        m_warp = state;
        if (m_module.isLoaded())
            m_module.m_loaded->recognizer().setSpeakerWarp(state);
    }
    void setSpeakerAdaptation(const QString &state) override
    {
        m_adaptation = state;
        if (m_module.isLoaded())
            m_module.m_loaded->recognizer().setSpeakerAdaptation(state);
    }
    void setVoiceCheck(bool on) override
    {
        if (m_module.load())
            m_module.m_loaded->recognizer().setVoiceCheck(on);
    }
    void keepLastUtteranceAs(const QString &asked) override
    {
        // Without a loaded recogniser no utterance has been heard, so there is none to keep.
        if (m_module.isLoaded())
            m_module.m_loaded->recognizer().keepLastUtteranceAs(asked);
    }
    void learnFromVoiceCheck() override
    {
        if (m_module.load())
            m_module.m_loaded->recognizer().learnFromVoiceCheck();
        else
            QMetaObject::invokeMethod(
                this, [this] { emit voiceCheckLearned(false, m_module.errorString()); }, Qt::QueuedConnection);
    }
    void handOver(VoiceBackends &loaded)
    {
        loaded.reportTo({[this] { emit utteranceStarted(); }, [this](const QString &p) { emit phraseFinished(p); },
                         [this](const QString &s) { emit speakerWarpLearned(s); },
                         [this](const QString &s) { emit speakerAdaptationLearned(s); },
                         [this](double db) { emit inputLevel(db); },
                         [this](int ms, int peak, double speechDb, double roomDb) {
                             emit utteranceMeasured(ms, peak, speechDb, roomDb);
                         },
                         [this](bool learned, const QString &why) { emit voiceCheckLearned(learned, why); }});
        // A null string means no state was ever set; an empty but non-null one is still passed on.
        if (!m_warp.isNull())
            loaded.recognizer().setSpeakerWarp(m_warp);
        if (!m_adaptation.isNull())
            loaded.recognizer().setSpeakerAdaptation(m_adaptation);
    }

private:
    QString m_warp;
    QString m_adaptation;
};

class VoiceModule::Keys : public KeySender, StandIn
{
public:
    using StandIn::StandIn;
    void sendKey(Qt::Key key) override
    {
        if (m_module.load())
            m_module.m_loaded->keys().sendKey(key);
    }
};

class VoiceModule::Dialing : public Dialer, StandIn
{
public:
    using StandIn::StandIn;
    int requestMakeCall(const QString &number, const QString &appName, const QString &calledParty,
                        const QString &comment) override
    {
        // Returned in place of the dialer's own result when the module cannot be loaded; no call
        // is requested then.
        constexpr int NoDialer = -2;
        return m_module.load() ? m_module.m_loaded->dialer().requestMakeCall(number, appName, calledParty, comment)
                               : NoDialer;
    }
    bool holdsLine() const override { return m_module.isLoaded() && m_module.m_loaded->dialer().holdsLine(); }
    void hangUp() override
    {
        if (m_module.isLoaded())
            m_module.m_loaded->dialer().hangUp();
    }
};

// Without the recogniser nothing can be checked, and the family's list is not refused for it.
class VoiceModule::Phrases : public PhraseChecker, StandIn
{
public:
    using StandIn::StandIn;
    QString refusal(const QStringList &phrases) override
    {
        return m_module.load() ? m_module.m_loaded->phrases().refusal(phrases) : QString();
    }
    QStringList wordsOfPhrase(const QString &phrase) override
    {
        return m_module.load() ? m_module.m_loaded->phrases().wordsOfPhrase(phrase) : QStringList();
    }
    bool lookUp(const QSet<QString> &words, const QString &dictionaryPath, QStringList *unpronounceable) override
    {
        // When loading fails the result is false and the unpronounceable list is left untouched.
        return m_module.load() && m_module.m_loaded->phrases().lookUp(words, dictionaryPath, unpronounceable);
    }
};

VoiceModule::VoiceModule(Maker make, QObject *parent)
    : QObject(parent), m_make(std::move(make)), m_speech(std::make_unique<Speech>(*this)),
      m_sound(std::make_unique<Sound>(*this)), m_listener(std::make_unique<Listener>(*this)),
      m_keys(std::make_unique<Keys>(*this)), m_dialer(std::make_unique<Dialing>(*this)),
      m_phrases(std::make_unique<Phrases>(*this))
{
}

// The services go first: they may still call back into what stands in for them.
VoiceModule::~VoiceModule()
{
    m_loaded.reset();
}

// The returned maker looks beside the program first, then in the module folder, and takes the
// first file that exists. A file that exists but cannot be used ends the search with an error; the
// second place is not tried.
VoiceModule::Maker VoiceModule::fromLibrary()
{
    return [](Settings &settings, QString *error) -> std::unique_ptr<VoiceBackends> {
        const QString name = QStringLiteral("hushby-voice.so");
        const QString programDir = QCoreApplication::applicationDirPath();
        const QStringList places = {programDir, QDir(programDir).filePath(QStringLiteral("../" HUSHBY_MODULE_SUBDIR))};
        for (const QString &place : places) {
            const QString path = QDir::cleanPath(QDir(place).filePath(name));
            if (!QFileInfo::exists(path))
                continue;
            // Never unloaded: the services it makes live as long as the program.
            auto *library = new QLibrary(path);
            // resolve() loads the library when needed, so a null result covers both a failed load
            // and a missing entry point, and errorString() tells which.
            const auto make = reinterpret_cast<VoiceBackendsEntry>(library->resolve(HUSHBY_VOICE_ENTRY));
            if (!make) {
                *error = library->errorString();
                delete library;
                return nullptr;
            }
            // The entry gives a raw pointer that is owned from here on. If it is null, error stays
            // empty and load() puts its general message there.
            return std::unique_ptr<VoiceBackends>(make(settings));
        }
        *error = name + QStringLiteral(" is not in ") + QDir::cleanPath(places.join(QStringLiteral(" or ")));
        return nullptr;
    };
}

Recognizer &VoiceModule::recognizer()
{
    return *m_listener;
}

// Returns whether the services are ready, making them on the first call that can. Callers may use
// m_loaded directly after a true result.
bool VoiceModule::load()
{
    if (m_loaded)
        return true;
    // A failure is final, so the maker is not run again and the message is printed once. Missing
    // settings are not recorded as a failure: a call before attach() returns false, and a later
    // one can still load.
    if (m_failed || !m_settings)
        return false;
    QString error;
    m_loaded = m_make ? m_make(*m_settings, &error) : nullptr;
    if (!m_loaded) {
        m_failed = true;
        m_error = error.isEmpty() ? QStringLiteral("the voice module could not be loaded") : error;
        std::fprintf(stderr, "hushby: no speech, sounds, voice commands or dialing: %s\n", qPrintable(m_error));
        return false;
    }
    // Done before load() returns, so the call that caused the loading already meets a recogniser
    // with its states and a speech service that knows its listener.
    m_listener->handOver(*m_loaded);
    if (m_textSpoken)
        m_loaded->speech().onTextSpoken(m_textSpoken);
    return true;
}

void VoiceModule::preloadSounds(const QStringList &paths)
{
    if (load())
        m_loaded->preloadSounds(paths);
}

void VoiceModule::wakeSound()
{
    if (m_loaded)
        m_loaded->wakeSound();
}
