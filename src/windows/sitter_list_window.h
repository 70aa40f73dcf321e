#pragma once
#include "core/sitter_list.h"

#include <QDialog>

class AppState;
class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class WindowOpener;
class CommandButton;

// `WizardSit`: browse, search, enter, change, erase and total the sitters. The commands and
// their states are SitterList's; this window shows them and hands it the clicks and typing.
class SitterListWindow : public QDialog
{
    Q_OBJECT
public:
    SitterListWindow(AppState &state, WindowOpener &windows, QWidget *owner);

    // The commands. The numbers are those of their object names, `cmds(N)`.
    enum Command { Update, Erase, Help, Close, Total, Back, Next, Search, AddNewSitter, AddTimerToHours, CommandCount };

    SitterList &list() { return m_list; }
    CommandButton *command(Command command) const { return m_buttons[command]; }

    void done(int result) override;

    // The window's own menu (right click on the background, the Menu key, Shift+F10): the
    // statement of a year, for the sitter shown or, with none, for every sitter.
    QMenu *windowMenu() const { return m_menu; }
    void showStatement(int year);

protected:
    void showEvent(QShowEvent *event) override;
    // Close, Escape and the title bar's close button alike: unsaved edits are offered for saving.
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Whether the boxes' edits may go, having asked to save them first (Yes / No / Cancel).
    bool editsMayGo(const QString &question);
    void buildLeftSide();
    void buildBoxes(QWidget *area);
    void buildBottom(QWidget *bar);
    CommandButton *makeCommand(Command command, const QString &caption, QWidget *parent, const QRect &geometry);
    void runCommand(Command command);
    void refresh();
    void buildWindowMenu();
    void askForStatement();

    AppState &m_state;
    WindowOpener &m_windows;
    SitterList m_list;
    CommandButton *m_buttons[CommandCount] = {};
    QLineEdit *m_boxEdits[SitterList::BoxCount] = {}; // null at 7, the notes box
    QPlainTextEdit *m_info = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_recordLabel = nullptr;
    QMenu *m_menu = nullptr;
    bool m_refreshing = false;
    bool m_closed = false;
};
