#include "app/startup.h"

#include "app/main_window.h"
#include "app/splash_window.h"
#include "controls/command_button.h"
#include "core/app_logic.h"
#include "core/app_state.h"
#include "core/startup_file_check.h"
#include "services/event_pump.h"
#include "services/prompter.h"
#include "windows/personal_info_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
void centreOnScreen(QWidget *w)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = w->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        w->move(r.topLeft());
    }
}
} // namespace

Startup::Startup(AppState &state, AppLogic &logic, WindowOpener &windows, QObject *parent)
    : QObject(parent), m_state(state), m_logic(logic), m_windows(windows)
{
}

Startup::~Startup()
{
    delete m_splash;
    delete m_main;
}

void Startup::run()
{
    if (Prompter *prompter = m_state.services.prompter)
        for (const FileDamage &damage : std::as_const(m_damaged))
            prompter->message(DamagedFile::describe(damage), StartupFileCheck::messageTitle(), Prompter::Icon::Warning);
    m_damaged.clear();
    splashCreate();
    splashLoad();
}

void Startup::splashCreate()
{
    m_state.reloadSettings();
    m_state.settings.trimFamilyInfo();
    m_state.setFirstRun(false);
    if (m_state.flags().FamilyName.isEmpty()) {
        PersonalInfoWindow yourInfo(m_state, true, nullptr);
        yourInfo.exec();
        m_state.setFirstRun(true);
    }
    m_splash = new SplashWindow(m_state);
    centreOnScreen(m_splash);
}

void Startup::splashLoad()
{
    EventPump *events = m_state.services.events;
    m_state.setSplashPending(false);
    if (!m_state.aboutMode()) {
        m_splash->continueButton()->setEnabled(false);
        m_splash->show();
    }
    const bool firstShow = !m_main;
    // At start the splash is drawn together with the main window, which is made in a few
    // milliseconds: drawing it first, with its own faces and background, held the main window
    // back by more than that.
    if (events && !firstShow)
        events->handlePendingEvents();
    if (firstShow) {
        m_main = new MainWindow(m_state, m_logic, m_windows);
        m_main->setSplash(m_splash);
        emit mainWindowCreated(m_main);
        m_main->load();
        centreOnScreen(m_main);
    }
    if (!m_state.aboutMode())
        m_state.setSplashPending(true);
    m_main->stopStartupTimer();
    m_main->show();
    if (events)
        events->handlePendingEvents();
    m_main->startStartupTimer();
    m_splash->raise();
    // The recogniser's model takes a good while to load; the windows are up before it starts,
    // under the splash that stays for its seconds anyway.
    if (firstShow)
        QTimer::singleShot(0, this, [this] { m_logic.loadVoiceGrammar(); });
}
