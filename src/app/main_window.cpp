/*
 * Builds the main window on a canvas of fixed size and links its controls and timers to the logic
 * objects. Clicks and timer ticks go to AppLogic's parts, whose signals come back to start or stop
 * timers and update labels. Panel buttons go through runPanelCommand(), which asks for the
 * password where one is used and opens other windows through WindowOpener. The record and settings
 * live in AppState: load() shows them first, and settingChanged() follows later changes. The
 * constructor must create controls and timers before wireLogic() connects them.
 */
#include "app/main_window.h"

#include "app/decorations.h"
#include "app/splash_window.h"
#include "app/today_info_pages.h"
#include "controls/close_box.h"
#include "controls/command_button.h"
#include "controls/look.h"
#include "controls/panel_button.h"
#include "core/app_logic.h"
#include "core/app_state.h"
#include "core/info_line.h"
#include "core/sound_services.h"
#include "core/window_placement.h"
#include "services/event_pump.h"
#include "services/pointer_mover.h"
#include "services/prompter.h"
#include "services/window_opener.h"
#include "windows/stored_properties.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Region geometry in pixels (the layout was drawn at 15 twips a pixel).
constexpr QRect kTops(0, 0, 722, 101);
// The regions tile the canvas of 731 by 572: 101 + 441 + 30 is its height, 129 + 593 makes the 722
// of the bars, and the right strip adds 9. Changing one means changing its neighbours and the
// canvas size.
constexpr QRect kLefts(0, 101, 129, 441);
constexpr QRect kCentre(129, 101, 593, 441);
constexpr QRect kBottom(0, 542, 722, 30);
constexpr QRect kRight(722, 0, 9, 572);

// Both tables are indexed by button, and the same index is cast to PanelCommand, so their order
// must follow that enum. "&&" shows as one "&", and a null tip leaves the button without a
// tooltip.
const char *const kPanelCaptions[4] = {" Setup Wizard", " Sitter List", " Help && Options", "Make Top Window"};
const char *const kPanelTips[4]
    = {"Enter todays information", "View, Enter, or Edit sitters list.", "Help and Options", nullptr};

// Scrolls a control into view when the keyboard gives it the focus.
class KeyboardFocusFollower : public QObject
{
public:
    // Parented to the scroll area, so the filter is deleted with it and the pointer it holds stays
    // valid.
    explicit KeyboardFocusFollower(QScrollArea *area) : QObject(area), m_area(area) {}

protected:
    // Reacts only to focus moved by Tab, Shift+Tab or a shortcut; a mouse click does not scroll,
    // as the control clicked is already in view. It returns false throughout, so the control still
    // receives its own focus event. The cast relies on the filter being installed on widgets only.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent *>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason: m_area->ensureWidgetVisible(static_cast<QWidget *>(watched), 8, 8); break;
            default: break;
            }
        }
        return false;
    }

private:
    QScrollArea *m_area;
};

// Plain text keeps Qt from reading markup into a label, so a family name containing "<" appears as
// typed.
QLabel *plainLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

// The order matters beyond the wiring: the canvas needs its size before fitToScreen() measures it,
// and the loops over child widgets at the end find only controls that exist by then, so anything
// added later must be created above them.
MainWindow::MainWindow(AppState &state, AppLogic &logic, WindowOpener &windows, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_state(state), m_logic(logic), m_windows(windows)
{
    setObjectName("Main");
    setWindowTitle("The Hushby v2.0");
    setAccessibleName("The Hushby v2.0");
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The window is drawn at one size; on a screen too small for it (a netbook, a large scale)
    // it shows what fits and scrolls to the rest. No frame and no focus stop of its own.
    m_canvas = new QWidget;
    m_canvas->setObjectName("MainCanvas");
    m_canvas->setFixedSize(731, 572);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("MainScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of the canvas here.
    m_scroll->setWidget(m_canvas);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    fitToScreen();

    buildTopBar();
    buildLeftPanel();
    m_pages = new TodayInfoPages(m_canvas);
    auto *centre = Look::region(m_canvas, "MainBackElastic", kCentre, Look::page());
    m_pages->setParent(centre);
    m_pages->setGeometry(4, 4, kCentre.width() - 8, kCentre.height() - 6);
    buildBottomBar();
    Look::region(m_canvas, "Right(0)", kRight, Look::frame());

    // Timers are children of the window and start out stopped. Only the splash timer is started in
    // the constructor itself; the others wait for the logic.
    auto makeTimer = [this](const char *name, int ms) {
        auto *t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        return t;
    };
    m_splashTimer = makeTimer("Timer2", 3000);
    connect(m_splashTimer, &QTimer::timeout, this, &MainWindow::splashTimeout);
    m_splashTimer->start();
    m_bedTimer = makeTimer("BedTimer", 20000);
    m_recentreTimer = makeTimer("TopTimer", 30000);
    m_noticeTimer = makeTimer("Timer1", 204);
    m_timingLabelTimer = makeTimer("DoTime", 60000);

    connect(m_pages, &QTabWidget::currentChanged, this, [this] { m_pages->showFriendsAllowed(m_state.todayInfo()); });
    wireLogic();

    // Creation steps.
    m_startTimeButton->setVisible(m_state.flags().StartStop);
    showFamily();

    // Moving over the window's own background, the tab set or the first page closes the topic menu.
    // The page's answers are selectable labels that keep pointer moves to themselves, so they and
    // the page's other parts are watched too: to the user they are all the page.
    QList<QWidget *> watched = {this, m_canvas, m_pages};
    if (QWidget *front = m_pages->findChild<QWidget *>("Front"))
        watched << front << front->findChildren<QWidget *>();
    // Without mouse tracking Qt sends move events only while a button is held, and eventFilter()
    // would miss plain pointer moves. The first page may not be found by name, in which case just
    // the first three widgets are watched.
    for (QWidget *w : watched) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // Whatever the keyboard reaches comes into view; focus given at start or on activation
    // leaves the view at the top left, where the title and the panel are.
    auto *follower = new KeyboardFocusFollower(m_scroll);
    for (QWidget *w : m_canvas->findChildren<QWidget *>())
        if (w->focusPolicy() & Qt::TabFocus)
            w->installEventFilter(follower);
}

// The rule for each timer is the same: the logic object decides whether it runs, the window owns
// it, and its ticks go back to that object.
void MainWindow::wireLogic()
{
    connect(m_pages, &TodayInfoPages::phoneClicked, this, [this](int k) { m_logic.dialing.speakOrDialPhone(k); });
    // These read the check boxes at the moment of the call, so they follow unsaved clicks as well.
    // They hold a pointer to this window and may be called only while it exists.
    m_logic.interpreter.allow911Checked = [this] { return m_pages->allow911Box->isChecked(); };
    m_logic.interpreter.allowAlarmChecked = [this] { return m_pages->allowAlarmBox->isChecked(); };

    BedTimeReminder &bed = m_logic.bedTime;
    connect(&bed, &BedTimeReminder::timerRunningChanged, this, [this](bool running) {
        if (running)
            m_bedTimer->start();
        else
            m_bedTimer->stop();
    });
    connect(m_bedTimer, &QTimer::timeout, &bed, &BedTimeReminder::tick);
    for (QRadioButton *option : m_pages->bedTimeAlarmChoice)
        connect(option, &QRadioButton::clicked, this,
                [this] {
                    // Switched on with a bedtime it cannot use, the reminder says so rather than
                    // staying silent all evening.
                    if (m_logic.bedTime.optionClicked(m_pages->bedTimeAlarmChoice[1]->isChecked())
                        && m_state.services.prompter) {
                        // Reached only when the click leaves the reminder running and there is a
                        // prompter to speak through; an empty answer means there is nothing to
                        // report.
                        const QString problem = m_logic.bedTime.bedtimeProblem();
                        if (!problem.isEmpty())
                            m_state.services.prompter->message(problem, QStringLiteral("Bed-time Alarm"),
                                                               Prompter::Icon::Warning);
                    }
                });
    // Connected to clicked, which setChecked() does not emit. So when load() or settingChanged()
    // sets the box from the stored flag, nothing is written back to the settings.
    connect(m_pages->allow911Box, &QCheckBox::clicked, this, [this, &bed](bool on) {
        if (!bed.allow911Clicked(on))
            m_state.tellSettingsSaveFailed();
    });
    connect(m_pages->allowAlarmBox, &QCheckBox::clicked, this, [this, &bed](bool on) {
        if (!bed.allowAlarmClicked(on))
            m_state.tellSettingsSaveFailed();
    });
    connect(&m_state.settings, &Settings::changed, this, &MainWindow::settingChanged);

    StartStopTiming &timing = m_logic.timing;
    connect(m_startTimeButton, &XpCaptionButton::clicked, this, [this] { m_logic.timing.click(m_windows); });
    connect(&timing, &StartStopTiming::changed, this, [this] {
        m_startTimeButton->setCaption(m_logic.timing.caption());
        m_timingLabel->setText(m_logic.timing.label());
    });
    // The first tick comes one full minute after the start.
    connect(&timing, &StartStopTiming::timerRunningChanged, this, [this](bool running) {
        if (running)
            m_timingLabelTimer->start();
        else
            m_timingLabelTimer->stop();
    });
    connect(m_timingLabelTimer, &QTimer::timeout, &timing, &StartStopTiming::tick);
    // A timing the last run left going shows at once and goes on counting.
    if (timing.running()) {
        // The handlers connected above run only for signals sent from now on, so the state of a
        // timing already under way is read here directly.
        m_startTimeButton->setCaption(timing.caption());
        m_timingLabel->setText(timing.label());
        m_timingLabelTimer->start();
    }

    // The way round is: the panel button emits topWindowSwitchRequested, toggle() decides, and
    // switched arrives at topWindowSwitched(), which runs the two timers and changes the window.
    // While the mode is on, recentre ticks go to the logic too, and the window moves only when it
    // answers with recentreRequested.
    TopWindowMode &top = m_logic.topWindow;
    connect(this, &MainWindow::topWindowSwitchRequested, &top, &TopWindowMode::toggle);
    connect(&top, &TopWindowMode::switched, this, &MainWindow::topWindowSwitched);
    connect(&top, &TopWindowMode::recentreRequested, this, [this] { keepOnTop(true); });
    connect(m_recentreTimer, &QTimer::timeout, &top, &TopWindowMode::recentreTick);
    connect(m_noticeTimer, &QTimer::timeout, &top, &TopWindowMode::noticeTick);
}

void MainWindow::topWindowSwitched(bool on)
{
    if (on) {
        m_recentreTimer->start();
        m_noticeTimer->start();
    } else {
        m_recentreTimer->stop();
        m_noticeTimer->stop();
    }
    keepOnTop(on);
}

// Called for the switch itself and again for each recentre request. On a repeat the flag already
// matches, so the window is just moved to the centre and raised, without being re-created.
void MainWindow::keepOnTop(bool on)
{
    if (on) {
        const QSize screenSize = screen() ? screen()->geometry().size() : QSize();
        move(TopWindowMode::centre(screenSize, size()));
    }
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != on) {
        // Changing the flag re-creates the native window; it comes back where it was, unactivated.
        const QPoint at = pos();
        const bool quiet = testAttribute(Qt::WA_ShowWithoutActivating);
        // Switching the mode off shows the window without activating it, so another program keeps
        // the keyboard; switching it on lets show() activate it. The attribute's former value is
        // put back afterwards.
        setAttribute(Qt::WA_ShowWithoutActivating, !on);
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        move(at);
        // Changing a window flag hides the window, so it has to be shown again.
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    }
    if (on)
        raise();
}

// Keeps the controls in step with settings changed elsewhere. Keys that have no control in this
// window fall through to the default.
void MainWindow::settingChanged(SettingKey key)
{
    const SettingsFlags &flags = m_state.flags();
    switch (key) {
    case SettingKey::Name:
    case SettingKey::HomePhone: showFamily(); break;
    case SettingKey::StartStop: m_startTimeButton->setVisible(flags.StartStop); break;
    case SettingKey::Use911: m_pages->allow911Box->setChecked(flags.Use911); break;
    case SettingKey::UseAlarm: m_pages->allowAlarmBox->setChecked(flags.UseAlarm); break;
    default: break;
    }
}

MainWindow::~MainWindow() = default;

// The labels let mouse events pass through to the bar itself, because eventFilter() starts a drag
// only for events that the bar receives. A label added here without that attribute would leave a
// spot where the window cannot be dragged.
void MainWindow::buildTopBar()
{
    m_tops = Look::region(m_canvas, "Tops", kTops, Look::frame());
    m_tops->installEventFilter(this);
    auto *title = plainLabel(m_tops, "LblTitle", "The Hushby");
    title->setFont(Look::titleFont(30));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, Look::lightText());
    title->setPalette(pal);
    auto *shadow = new QGraphicsDropShadowEffect(title);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(4);
    shadow->setColor(QColor(0, 0, 0, 190));
    title->setGraphicsEffect(shadow);
    // Must follow the font and come before the two small labels are placed, since they take their
    // positions from the title's width and height.
    title->adjustSize();
    title->move(22, 12);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *version = plainLabel(m_tops, "LblVersion", "v2.0");
    auto *tm = plainLabel(m_tops, "LblTM", "TM");
    const QFont small = Look::titleFont(8);
    for (QLabel *l : {version, tm}) {
        l->setFont(small);
        l->setPalette(pal);
        l->adjustSize();
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    tm->move(title->x() + title->width() + 2, 16);
    version->move(title->x() + title->width() + 2, title->y() + title->height() - 20);

    m_familyLabel = plainLabel(m_tops, "LblName", QString());
    QFont nf = Look::titleFont(14);
    nf.setItalic(true);
    m_familyLabel->setFont(nf);
    QPalette namePal = m_familyLabel->palette();
    namePal.setColor(QPalette::WindowText, Look::highlight());
    m_familyLabel->setPalette(namePal);
    m_familyLabel->setGeometry(24, 66, 600, 28);
    m_familyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_closeBox = new CloseBox(nullptr, m_tops);
    m_closeBox->setObjectName("xpcmdbut1");
    loadButton(m_closeBox, {{"Caption", QString()}}, font());
    m_closeBox->setToolTip("Close Hushby");
    // The left edge is 722 - 25 - 10 = 687, which leaves 10 pixels to the right of the box.
    m_closeBox->setGeometry(kTops.width() - 25 - 10, 8, 25, 25);
    connect(m_closeBox, &XpCaptionButton::activated, this, [this] { closeBoxPressed(); });
}

void MainWindow::buildLeftPanel()
{
    m_lefts = Look::region(m_canvas, "Lefts", kLefts, Look::panel());
    m_startTimeButton = new CommandButton(m_state.infoLine.get(), m_lefts);
    m_startTimeButton->setObjectName("cmdStartTime");
    loadButton(
        m_startTimeButton,
        {{"Caption", "Start Time"}, {"Font", storedButtonFont()}, {"ForeColor", storedColour(Look::buttonText())}},
        font());
    m_startTimeButton->setToolTip("Start time for sitter.");
    m_startTimeButton->setGeometry(10, 6, 109, 26);

    for (int i = 0; i < 4; ++i) {
        auto *b = new PanelButton(m_state.infoLine.get(), m_lefts);
        b->setObjectName(QStringLiteral("xpcmdbutton1(%1)").arg(i));
        loadButton(b, {{"Caption", QString::fromLatin1(kPanelCaptions[i])}, {"Font", Look::titleFont(12)}}, font());
        if (kPanelTips[i])
            b->setToolTip(QString::fromLatin1(kPanelTips[i]));
        // Each button is 60 high with 6 between: the tops are 38, 104, 170 and 236. The last one
        // ends at 296, and the picture below starts at 304.
        b->setGeometry(10, 38 + i * 66, 109, 60);
        connect(b, &XpCaptionButton::activated, this, [this, i] { runPanelCommand(PanelCommand(i)); });
        // Kept by index so that pointerBackTo() can find the button for a command.
        m_panel[i] = b;
    }
    auto *picture = new QLabel(m_lefts);
    picture->setObjectName("LeftsPicture");
    picture->setPixmap(Decorations::panelPicture(QSize(109, 130)));
    picture->setGeometry(10, 304, 109, 130);
}

void MainWindow::buildBottomBar()
{
    auto *bottom = Look::region(m_canvas, "Bottom(1)", kBottom, Look::frame());
    QPalette pal = bottom->palette();
    pal.setColor(QPalette::WindowText, Look::lightText());
    m_timingLabel = plainLabel(bottom, "LblTime", QString());
    m_timingLabel->setPalette(pal);
    m_timingLabel->setGeometry(8, 6, 120, 18);
    m_infoLabel = new QLabel(bottom);
    m_infoLabel->setObjectName("LblInfo");
    // Hints are written with the caption convention ("&&" shows one "&").
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setPalette(pal);
    // Starts 8 pixels after the timing label's end at 128 and stops 8 short of the bar's end: 136
    // + 578 = 714 of 722.
    m_infoLabel->setGeometry(136, 6, kBottom.width() - 144, 18);
    connect(m_state.infoLine.get(), &InfoLine::textChanged, this, [this](const QString &text) {
        QString shown = text;
        shown.replace(QLatin1String("&&"), QLatin1String("&"));
        m_infoLabel->setText(shown);
    });
}

// The steps depend on one another: the paths are set before the record is loaded, and the wizard
// flag is cleared before showTodayInfo(), which would otherwise hand the record to the wizard
// instead of the pages.
void MainWindow::load()
{
    // Seeding the random generator from the clock happens when the clock service is made.
    m_state.setInfoRecordNo(1);
    m_state.setWizardPage(0);
    m_state.setPathsFromDataDir();
    m_state.setWizardOpen(false);
    m_state.loadTodayInfo();
    showTodayInfo();
    m_panel[0]->setState(1);
    m_pages->allow911Box->setChecked(m_state.flags().Use911);
    m_pages->allowAlarmBox->setChecked(m_state.flags().UseAlarm);
}

// The wizard flag picks the destination. While it is set the wizard shows the record and the pages
// behind keep their old contents, which is why runPanelCommand() calls this again after clearing
// it.
void MainWindow::showTodayInfo()
{
    if (m_state.wizardOpen()) {
        m_windows.showTodayInfoInWizard();
        return;
    }
    m_pages->showRecord(m_state.todayInfo());
}

void MainWindow::showFamily()
{
    m_familyLabel->setText(m_state.flags().FamilyName + " Family");
    // Set again with each change, so that a screen reader hears the name now shown.
    m_familyLabel->setAccessibleName(m_familyLabel->text());
    m_pages->homePhoneLabel->setText(m_state.flags().HomePhone);
}

// With no password in use, it accepts at once and leaves the pointer alone. Otherwise the pointer
// goes back to the button whether or not the password was accepted.
bool MainWindow::passwordAccepted(PanelCommand pressed)
{
    if (!m_state.flags().UsePassword)
        return true;
    const bool ok = m_windows.askPassword();
    pointerBackTo(pressed);
    return ok;
}

void MainWindow::pointerBackTo(PanelCommand button)
{
    PointerMover *pointer = m_state.services.pointer;
    if (!pointer)
        return;
    // Back on the button pressed, as it stands on the screen now: anywhere else on the window a
    // move could close the topic menu that the press is about to open.
    const PanelButton *target = m_panel[int(button)];
    const QRect onScreen(target->mapToGlobal(QPoint(0, 0)), target->size());
    // No spot means the pointer stays where it is. The visible area is passed along because the
    // button can be scrolled out of view or off the screen's edge.
    if (const std::optional<QPoint> spot = WindowPlacement::pointerSpot(onScreen, visibleArea()))
        pointer->moveTo(*spot);
}

// The part of the canvas a user can see, in screen coordinates. A view of 731 by 572 whose left
// edge is at -100 on a screen starting at 0 gives a width of 631.
QRect MainWindow::visibleArea() const
{
    const QWidget *view = m_scroll->viewport();
    QRect shown(view->mapToGlobal(QPoint(0, 0)), view->size());
    if (const QScreen *s = screen())
        shown &= s->geometry();
    return shown;
}

void MainWindow::fitToScreen()
{
    if (const QScreen *s = screen())
        fitTo(s->availableGeometry());
}

// Moves the window only if it would stick out at its present place, so a position the user chose
// is kept. With a fitted size of 731 by 572 on an area of 1024 by 768, a window at (100, 100)
// stays, while one at (400, 100) would reach 1131 and is moved.
void MainWindow::fitTo(const QRect &available)
{
    const QRect placed = WindowPlacement::fitted(m_canvas->size(), available);
    if (size() != placed.size())
        setFixedSize(placed.size());
    const QRect frame(frameGeometry().topLeft(), placed.size());
    if (!available.contains(frame))
        move(placed.topLeft());
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWindow *window = windowHandle();
    // The mark is kept on the native window's object, not on this widget: showing the same one
    // again connects nothing twice, while a newly created one gets its own connections.
    if (!window || window->property("fitsItsScreen").toBool())
        return;
    window->setProperty("fitsItsScreen", true);
    // Moved to another screen, or the screen changed its size or scale: fitted again.
    auto follow = [this](QScreen *s) {
        // The unique connection keeps a window that goes back and forth between two screens from
        // being fitted several times for one change.
        if (s)
            connect(s, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen, Qt::UniqueConnection);
    };
    follow(window->screen());
    connect(window, &QWindow::screenChanged, this, [this, follow](QScreen *s) {
        follow(s);
        fitToScreen();
    });
    fitToScreen();
}

// The sound comes first, then the password, which guards all four commands. The three that open
// other windows do nothing while top window mode is on; the fourth stays available, as it is the
// way to leave that mode.
void MainWindow::runPanelCommand(PanelCommand command)
{
    m_state.playSound("bink.wav");
    if (!passwordAccepted(command))
        return;
    switch (command) {
    case PanelCommand::SetupWizard:
        if (m_state.topWindowOn())
            return;
        // The flag is set only for the duration of openWizard(), so showTodayInfo() calls made
        // meanwhile go to the wizard. It must be cleared before the call below, or the pages would
        // not be refreshed.
        m_state.setWizardOpen(true);
        m_windows.openWizard();
        m_state.setWizardOpen(false);
        showTodayInfo();
        pointerBackTo(command);
        break;
    case PanelCommand::SitterList:
        if (m_state.topWindowOn())
            return;
        m_windows.openSitterList();
        pointerBackTo(command);
        break;
    case PanelCommand::HelpAndOptions:
        if (m_state.topWindowOn())
            return;
        m_windows.openTopicMenu();
        m_state.reloadSettings();
        break;
    case PanelCommand::MakeTopWindow: emit topWindowSwitchRequested(); break;
    }
}

// A refused password leaves the window open and silent. Otherwise waiting events are handled once
// more before the window closes.
void MainWindow::closeBoxPressed()
{
    if (m_state.flags().UsePassword && !m_windows.askPassword())
        return;
    m_state.playSound("push.wav");
    if (m_state.services.events)
        m_state.services.events->handlePendingEvents();
    close();
}

void MainWindow::splashTimeout()
{
    if (!m_state.splashPending())
        return;
    // Cleared before any window is touched, so a later timeout finds nothing to do. The timer
    // repeats and is therefore stopped as well.
    m_state.setSplashPending(false);
    m_splashTimer->stop();
    if (m_splash)
        m_splash->close();
    if (!isVisible())
        show();
    raise();
    activateWindow();
    if (m_state.firstRun()) {
        // The first-run flag is dropped only after this call returns, so it still reads true while
        // the call runs.
        m_windows.openGettingStarted();
        m_state.setFirstRun(false);
    }
}

void MainWindow::stopStartupTimer()
{
    m_splashTimer->stop();
}

// Starts again with the full three seconds, however much had passed before it was stopped.
void MainWindow::startStartupTimer()
{
    m_splashTimer->start(3000);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A sounding alarm ends with the window that started it.
    m_state.sound->setAlarmSounding(false);
    // The other windows are closed along with this one, and the close is then accepted in every
    // case. The window object itself remains, because deletion on close is turned off.
    m_windows.closeAll();
    event->accept();
}

// Serves two kinds of widgets. On the top bar it handles dragging and consumes the events it uses;
// on the other watched widgets a pointer move closes the topic menu and is then passed on, so text
// selection and tab clicks keep working.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tops) {
        // Dragging the top bar moves the window, with or without a window manager.
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                // The window system is asked to do the move first; if it declines, the code below
                // moves the window by hand until the button is released.
                if (windowHandle() && windowHandle()->startSystemMove())
                    return true;
                m_dragging = true;
                // The offset from window corner to pointer stays fixed during the drag. A press at
                // (500, 310) on a window at (400, 300) gives (100, 10), so a pointer at (520, 330)
                // puts the window at (420, 320).
                m_dragOffset = me->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && m_dragging) {
            move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragging) {
            m_dragging = false;
            return true;
        }
    } else if (event->type() == QEvent::MouseMove) {
        m_windows.closeTopicMenu();
    }
    return QWidget::eventFilter(watched, event);
}
