/*
 * Opens the program's secondary windows on request and keeps what has to outlast a single opening:
 * the password check, the wizard logic and pointers to the topic menu, the help viewer and the
 * wizard window. Most windows are local objects run with exec, so the call returns when the user
 * closes them; the topic menu and the help viewer are created with new and shown without blocking.
 * Actions that belong elsewhere, such as showing the about screen, loading the grammar or changing
 * the main window's topmost state, go through callbacks supplied from outside.
 */
#include "app/program_windows.h"

#include "core/app_state.h"
#include "core/info_sheet.h"
#include "core/password_check.h"
#include "core/setup_wizard.h"
#include "core/top_window_mode.h"
#include "core/window_placement.h"
#include "services/event_pump.h"
#include "services/prompter.h"
#include "windows/dedication_window.h"
#include "windows/getting_started_window.h"
#include "windows/help_viewer.h"
#include "windows/info_sheet_printer.h"
#include "windows/options_window.h"
#include "windows/password_windows.h"
#include "windows/personal_info_window.h"
#include "windows/sitter_list_window.h"
#include "windows/topic_menu.h"
#include "windows/voice_check_window.h"
#include "windows/wizard_window.h"
#include "windows/words_window.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QStyle>

// The one PasswordCheck made here is shared by the options, login and new-password windows, so
// what one of them types or stores is seen through the same object by askPassword.
ProgramWindows::ProgramWindows(AppState &state)
    : m_state(state), m_password(std::make_unique<PasswordCheck>(state.paths().passwordFile)),
      m_wizard(std::make_unique<SetupWizard>(state, *this))
{
}

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::openWizard()
{
    WizardWindow wizard(m_state, *m_wizard, m_owner);
    m_wizardWindow = &wizard;
    QObject::connect(&wizard, &WizardWindow::voiceCheckRequested, &wizard, [this] { openVoiceCheck(); });
    wizard.exec();
}

WizardWindow *ProgramWindows::wizard() const
{
    return m_wizardWindow;
}

void ProgramWindows::openSitterList()
{
    SitterListWindow window(m_state, *this, m_owner);
    window.exec();
}

void ProgramWindows::openTopicMenu()
{
    // One menu at a time: asking again brings the open one to the front instead of making a
    // second.
    if (m_topicMenu) {
        m_topicMenu->raise();
        return;
    }
    auto *menu = new TopicMenu(m_state, m_owner);
    m_topicMenu = menu;
    QObject::connect(menu, &TopicMenu::optionsRequested, menu, [this] { openOptions(); });
    QObject::connect(menu, &TopicMenu::personalInfoRequested, menu, [this] { openPersonalInfo(); });
    QObject::connect(menu, &TopicMenu::aboutRequested, menu, [this] {
        // The callback is installed after construction; until then an about request does nothing.
        if (m_openAbout)
            m_openAbout();
    });
    QObject::connect(menu, &TopicMenu::helpRequested, menu, [this] { showHelp(9999); });
    QObject::connect(menu, &TopicMenu::dedicationRequested, menu, [this] { openDedication(); });
    QObject::connect(menu, &TopicMenu::printRequested, menu, [this] { printTodayInfo(); });
    menu->move(docked(menu->size()));
    menu->show();
    menu->raise();
    menu->activateWindow();
}

void ProgramWindows::closeTopicMenu()
{
    if (m_topicMenu && m_topicMenu->isVisible())
        m_topicMenu->close();
}

// Gives the position used by both the topic menu and the options window. The panel and bottom bar
// are found by object name, so renaming either makes its size count as 0 and shifts the result.
// Without an owner the answer is the point (0, 0).
QPoint ProgramWindows::docked(const QSize &size) const
{
    if (!m_owner)
        return {};
    const QWidget *leftPanel = m_owner->findChild<QWidget *>("Lefts");
    const QWidget *bottom = m_owner->findChild<QWidget *>("Bottom(1)");
    return TopicMenu::dockedPosition(m_owner->frameGeometry(), leftPanel ? leftPanel->width() : 0,
                                     bottom ? bottom->height() : 0, size);
}

void ProgramWindows::openOptions()
{
    OptionsWindow options(m_state, *m_password, *this, m_owner);
    QObject::connect(&options, &OptionsWindow::grammarReloadRequested, &options, [this] {
        if (m_loadGrammar)
            m_loadGrammar();
    });
    QObject::connect(&options, &OptionsWindow::wordsRequested, &options, [this, &options] {
        WordsWindow words(m_state, &options);
        // Saving the words reloads the grammar at once, while the words window is still open.
        QObject::connect(&words, &WordsWindow::saved, &words, [this] {
            if (m_loadGrammar)
                m_loadGrammar();
        });
        words.exec();
        if (m_state.services.events)
            m_state.services.events->handlePendingEvents();
    });
    options.move(docked(options.size()));
    options.exec();
}

// The inner block destroys the window before the owner is raised and activated, so the main window
// comes forward only after the hints are gone.
void ProgramWindows::openGettingStarted()
{
    {
        GettingStartedWindow started(m_state, m_owner);
        placeBesidePanel(started);
        started.exec();
    }
    if (m_owner) {
        m_owner->raise();
        m_owner->activateWindow();
    }
}

void ProgramWindows::openVoiceCheck()
{
    // When another modal window is open, as when the wizard asks for the check, that window
    // becomes the parent; otherwise the main window does.
    QWidget *owner = QApplication::activeModalWidget();
    VoiceCheckWindow check(m_state, owner ? owner : m_owner.data());
    check.exec();
}

void ProgramWindows::placeBesidePanel(GettingStartedWindow &window) const
{
    const QWidget *leftPanel = m_owner ? m_owner->findChild<QWidget *>("Lefts") : nullptr;
    const QWidget *firstButton = leftPanel ? leftPanel->findChild<QWidget *>("xpcmdbutton1(0)") : nullptr;
    const QScreen *screen = m_owner ? m_owner->screen() : nullptr;
    // Without the button or a screen there is nothing to line up with, and the window keeps its
    // default position.
    if (!firstButton || !screen)
        return;
    // The hints point left at the panel's buttons, so the window stands to their right, clear of
    // them, each hint level with its button where the screen allows; room is kept for the frame
    // the window manager adds.
    window.ensurePolished();
    const int titleHeight = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const QSize framed = window.size() + QSize(8, titleHeight + 8);
    QRect panel(leftPanel->mapToGlobal(QPoint(0, 0)), leftPanel->size());
    // Moves only the top edge of the rectangle. With the button at y 300, the first hint 40 down
    // in the window and a title bar of 30, the top becomes 230; a frame placed there has its
    // content at 260 and the hint at 300, level with the button.
    panel.setTop(firstButton->mapToGlobal(QPoint(0, 0)).y() - window.hint(0)->y() - titleHeight);
    window.move(WindowPlacement::beside(panel, framed, screen->availableGeometry(), 8));
}

void ProgramWindows::openPersonalInfo()
{
    PersonalInfoWindow yourInfo(m_state, false, m_owner);
    yourInfo.exec();
}

void ProgramWindows::openDedication()
{
    DedicationWindow dedication(m_state, m_owner);
    dedication.exec();
}

// Returns true when the protected action may go ahead. The order matters: a missing password is
// settled first, then a damaged file, and only then is the user asked to type.
bool ProgramWindows::askPassword()
{
    // With no password stored the check could never pass and the parents would be locked out of
    // every protected action, the options included: the action goes ahead instead.
    if (!m_password->isStored()) {
        // The answer to the offer does not change the result: this action proceeds even if a
        // password is set now.
        offerPassword();
        return true;
    }
    // The right password could never be told from a wrong one: the person is told why instead.
    const FileDamage damage = m_password->damage();
    if (damage.damaged()) {
        if (Prompter *prompter = m_state.services.prompter)
            prompter->message(DamagedFile::describe(damage), "Password File Damaged", Prompter::Icon::Critical);
        // Refused even when there is no prompter to show the reason.
        return false;
    }
    // The verdict is read from m_password after the login closes, so an earlier entry is cleared
    // first; otherwise it could still count after a cancelled login.
    m_password->clearTyped();
    const bool topmost = m_state.topWindowOn() && m_keepOnTop;
    {
        LoginWindow login(m_state, *m_password, m_owner);
        if (topmost) {
            // The main window gives up its topmost place so it cannot cover the login, which takes
            // the flag itself before it is shown. The place is given back once the login is
            // destroyed.
            m_keepOnTop(false);
            login.setWindowFlag(Qt::WindowStaysOnTopHint, true);
            const QScreen *screen = m_owner ? m_owner->screen() : QApplication::primaryScreen();
            if (screen)
                login.move(TopWindowMode::centre(screen->geometry().size(), login.size()));
        }
        login.exec();
    }
    if (topmost)
        m_keepOnTop(true);
    return m_password->typedPasswordMatches();
}

// Without a prompter, or if the answer is no, no window opens and the password stays unset.
void ProgramWindows::offerPassword()
{
    Prompter *prompter = m_state.services.prompter;
    if (!prompter
        || !prompter->question("\"Use Password?\" is on, but no password has been set, so nothing is locked.\r\n"
                               "Do you want to set a password now?",
                               "No Password"))
        return;
    WritePasswordWindow window(m_state, *m_password, m_owner);
    window.exec();
}

// Gives null when no help is open, since qobject_cast passes a null pointer through.
HelpViewer *ProgramWindows::helpViewer() const
{
    return qobject_cast<HelpViewer *>(m_help.data());
}

void ProgramWindows::showHelp(int topic)
{
    // The help belongs to the window that asked: the open modal window if there is one, so that
    // the help stays usable above it.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = m_owner;
    HelpViewer *viewer = helpViewer();
    // A viewer parented to a different window is closed and replaced, because its parent is fixed
    // when it is made here.
    if (viewer && viewer->parentWidget() != owner) {
        viewer->close();
        viewer = nullptr;
    }
    if (!viewer) {
        const QString &ownWords = m_state.paths().wordsFile;
        // The user's own word list is preferred; the one among the program's resources serves
        // until that file exists.
        const QString words = QFileInfo::exists(ownWords) ? ownWords : m_state.resourcePath("words.txt");
        viewer = new HelpViewer(m_state.paths().helpFile, words, owner);
        m_help = viewer;
        // Centred only when created, so a viewer the user has moved stays put on later topics.
        // With the owner's centre at (500, 400) and a 300 by 200 viewer, whose centre is (149,
        // 99), it goes to (351, 301).
        if (owner)
            viewer->move(owner->frameGeometry().center() - viewer->rect().center());
    }
    viewer->showTopic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void ProgramWindows::showTodayInfoInWizard()
{
    // Does nothing when no wizard window is held.
    if (m_wizardWindow)
        m_wizardWindow->showTodayInfo();
}

void ProgramWindows::closeAll()
{
    // Hidden windows are skipped and the owner stays open; with no owner set, every visible
    // top-level window is asked to close.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_owner && w->isVisible())
            w->close();
}

void ProgramWindows::printTodayInfo()
{
    // The sheet is built from the information, flags and date at the moment of the call, then
    // handed to the preview.
    const InfoSheet sheet = InfoSheet::from(m_state.todayInfo(), m_state.flags(), QDate::currentDate());
    InfoSheetPrinter::preview(sheet, m_owner);
}
