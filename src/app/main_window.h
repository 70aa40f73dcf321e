#pragma once
#include "records/settings_keys.h"

#include <QPointer>
#include <QWidget>

class AppLogic;
class AppState;
class QLabel;
class QScrollArea;
class QTimer;
class TodayInfoPages;
class WindowOpener;
class CommandButton;
class CloseBox;
class PanelButton;

// The main window: the frame, the button panel, the seven pages of today's information and the
// timers. Lives for the whole run. It hands clicks to the logic and opens other windows through
// the opener.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    MainWindow(AppState &state, AppLogic &logic, WindowOpener &windows, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load steps: paths, today's information, default-button look, check boxes. The voice
    // grammar is loaded by start-up once the window is up.
    void load();

    void showTodayInfo();
    // The family name and home phone from the settings.
    void showFamily();

    // The left panel's buttons, top to bottom.
    enum class PanelCommand { SetupWizard, SitterList, HelpAndOptions, MakeTopWindow };
    // Presses as the mouse delivers them (a mouse button going down).
    void runPanelCommand(PanelCommand command);
    void closeBoxPressed();
    // The splash has had its time: the main window takes over.
    void splashTimeout();

    // The start-up timer is held while the main window is first shown, then given its full time.
    void stopStartupTimer();
    void startStartupTimer();

    void setSplash(QWidget *splash) { m_splash = splash; }

    TodayInfoPages *pages() const { return m_pages; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *familyLabel() const { return m_familyLabel; }
    PanelButton *panelButton(int index) const { return m_panel[index]; }
    QTimer *recentreTimer() const { return m_recentreTimer; }
    QTimer *noticeTimer() const { return m_noticeTimer; }

    // Top window mode: centred and kept above other windows, or that placement ended in place.
    void keepOnTop(bool on);

    // Sized to the free area of a screen: as drawn where it fits, smaller and scrolling where it
    // does not, so that every part stays reachable.
    void fitTo(const QRect &available);
    // The part of the window's drawing that shows, in screen coordinates.
    QRect visibleArea() const;

signals:
    // "Make Top Window" was pressed.
    void topWindowSwitchRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool passwordAccepted(PanelCommand pressed);
    // Parks the pointer on a panel button, the one the user pressed.
    void pointerBackTo(PanelCommand button);
    void fitToScreen();
    void buildTopBar();
    void buildLeftPanel();
    void buildBottomBar();
    void wireLogic();
    void settingChanged(SettingKey key);
    void topWindowSwitched(bool on);

    AppState &m_state;
    AppLogic &m_logic;
    WindowOpener &m_windows;
    QPointer<QWidget> m_splash;
    QScrollArea *m_scroll = nullptr;
    // Everything the window shows, at its drawn size.
    QWidget *m_canvas = nullptr;
    TodayInfoPages *m_pages = nullptr;
    QWidget *m_tops = nullptr;
    QWidget *m_lefts = nullptr;
    QLabel *m_familyLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_timingLabel = nullptr;
    CommandButton *m_startTimeButton = nullptr;
    PanelButton *m_panel[4] = {};
    CloseBox *m_closeBox = nullptr;
    QTimer *m_splashTimer = nullptr;
    QTimer *m_bedTimer = nullptr;
    QTimer *m_recentreTimer = nullptr;
    QTimer *m_noticeTimer = nullptr;
    QTimer *m_timingLabelTimer = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
