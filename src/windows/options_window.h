#pragma once
#include <QDialog>

class AppState;
class PasswordCheck;
class QCheckBox;
class QLabel;
class WindowOpener;
class CommandButton;

// `Options`: the five switches of the settings, each with its explanation, the way to a new
// password, to the word list and to the voice check. Docked over the main window; Save stores the switches and they
// take effect at once, closing any other way stores nothing.
class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    OptionsWindow(AppState &state, PasswordCheck &password, WindowOpener &windows, QWidget *owner);

    // The switches from the top down; the numbers are the index in their object names.
    enum Option { VoiceCommands, TalkBack, AutoDial, StartStopTiming, UsePassword, OptionCount };
    enum Button { SaveButton, SetPasswordButton, ModifyWordsButton, VoiceCheckButton, ButtonCount };

    static QString infoText(int option);

    QCheckBox *optionBox(Option option) const { return m_checks[option]; }
    // The "Info..." link beside a switch.
    QLabel *optionLabel(Option option) const { return m_info[option]; }
    // "Help..." under the switches.
    QLabel *helpLabel() const { return m_help; }
    CommandButton *button(Button button) const { return m_buttons[button]; }

    void save();
    void showInfo(int option);

signals:
    // "Modify Words" was pressed.
    void wordsRequested();
    // Voice commands stay on: the word list may have changed, so the grammar is rebuilt.
    void grammarReloadRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addHeading();
    QLabel *addLink(const QString &name, const QString &text, const QString &about, const QRect &geometry);
    void addOptionBoxes();
    CommandButton *addButton(int index, const QString &caption, const QRect &geometry);
    void addButtons();
    void applyEnablingRules();
    void setPassword();
    // Once, the first time voice commands are switched on: whether to check the voice now.
    void offerVoiceCheck();

    AppState &m_state;
    PasswordCheck &m_password;
    WindowOpener &m_windows;
    QCheckBox *m_checks[OptionCount] = {};
    CommandButton *m_buttons[ButtonCount] = {};
    QLabel *m_info[OptionCount] = {};
    QLabel *m_help = nullptr;
};
