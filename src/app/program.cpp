#include "app/program.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "controls/command_button.h"
#include "core/app_logic.h"
#include "core/app_state.h"
#include "core/speaker_warp_setting.h"
#include "core/startup_file_check.h"
#include "records/settings_store.h"
#include "services/recognizer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QShortcut>
#include <QTimer>

namespace {
constexpr int PreloadDelayMs = 500;

// Pointer moves and keys in any of the program's windows come before the press that sounds.
class PresenceWatcher : public QObject
{
public:
    explicit PresenceWatcher(VoiceModule &voice) : m_voice(voice) { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::KeyPress: m_voice.wakeSound(); break;
        default: break;
        }
        return false;
    }

private:
    VoiceModule &m_voice;
};
} // namespace

Program::Program(const QString &dataDir, const QString &passwordDir) : m_voice(VoiceModule::fromLibrary())
{
    Services services;
    services.speech = &m_voice.speech();
    services.sound = &m_voice.sound();
    services.events = &m_events;
    services.prompter = &m_prompter;
    services.pointer = &m_pointer;
    services.clock = &m_clock;
    services.keys = &m_voice.keys();
    services.recognizer = &m_voice.recognizer();
    services.dialer = &m_voice.dialer();
    services.phrases = &m_voice.phrases();
    m_state = std::make_unique<AppState>(services, dataDir, SettingsStore::defaultPath(), passwordDir);
    // Before anything reads the files: a save cut short by a kill leaves its temporary file, which
    // nothing else would ever remove, and a damaged file must be kept before it can be saved over.
    StartupFileCheck::removeLeftovers(m_state->paths(), m_state->store.path());
    const QVector<FileDamage> damaged
        = StartupFileCheck::run(m_state->paths(), m_state->store.path(), QDateTime::currentDateTime());
    // The dialer follows the settings: the module is loaded only once they exist.
    m_voice.attach(m_state->settings);
    // Read with the settings at start-up, before the grammar is loaded at the learned warp.
    keepSpeakerWarp(m_state->settings, m_voice.recognizer());
    m_logic = std::make_unique<AppLogic>(*m_state);
    m_windows = std::make_unique<ProgramWindows>(*m_state);
    m_startup = std::make_unique<Startup>(*m_state, *m_logic, *m_windows);
    m_startup->setDamagedFiles(damaged);
    m_windows->setAboutOpener([this] {
        m_state->setAboutMode(true);
        if (SplashWindow *splash = m_startup->splash()) {
            splash->continueButton()->setEnabled(true);
            splash->show();
            splash->raise();
        }
        m_startup->splashLoad();
    });
    QObject::connect(m_startup.get(), &Startup::mainWindowCreated, m_startup.get(), [this](MainWindow *main) {
        m_prompter.setOwner(main);
        m_windows->setOwner(main);
        auto *print = new QShortcut(QKeySequence::Print, main);
        print->setObjectName("PrintShortcut");
        QObject::connect(print, &QShortcut::activated, main, [this] { m_windows->printTodayInfo(); });
        m_windows->setTopmostHook([main](bool on) { main->keepOnTop(on); });
    });
    m_windows->setGrammarLoader([this] { m_logic->loadVoiceGrammar(); });
    m_presence = std::make_unique<PresenceWatcher>(m_voice);
    QCoreApplication::instance()->installEventFilter(m_presence.get());
    // Someone speaking may be giving a command whose answer is a sound: wake the output for it.
    QObject::connect(&m_voice.recognizer(), &Recognizer::utteranceStarted, &m_voice, [this] { m_voice.wakeSound(); });
}

Program::~Program() = default;

void Program::start()
{
    m_startup->run();
    // Loaded once the windows are up and drawn (the first press comes after the splash), so
    // start-up does not wait for the sound device.
    QTimer::singleShot(PreloadDelayMs, m_startup.get(), [this] {
        QStringList waves;
        for (const char *name : {"bink.wav", "push.wav", "flash.wav", "alarm.wav"})
            waves << m_state->resourcePath(QString::fromLatin1(name));
        m_voice.preloadSounds(waves);
    });
}
