#pragma once
#include "services/prompter.h"

#include <QDialog>

class AppState;
class PasswordCheck;
class QLineEdit;
class CommandButton;

// What both password windows share: a caption, a masked box, OK and Cancel. Cancel rejects.
class PasswordWindow : public QDialog
{
    Q_OBJECT
public:
    QLineEdit *passwordBox() const { return m_password; }
    CommandButton *okButton() const { return m_ok; }
    CommandButton *cancelButton() const { return m_cancel; }

protected:
    struct Layout {
        const char *objectName;
        QString title;
        int height;
        const char *captionName;
        QString caption;
        QRect captionGeometry;
        QRect boxGeometry;
        QString okCaption;
        int buttonTop;
    };
    // note is shown between the box and the buttons; none when its text is empty.
    PasswordWindow(AppState &state, PasswordCheck &check, QWidget *owner, const Layout &layout,
                   const QString &note = QString(), const QRect &noteGeometry = QRect());

    // Puts the cursor back in the box with its text selected, ready to be typed over.
    void retype();
    void tell(const QString &text, const QString &title, Prompter::Icon icon);

    AppState &m_state;
    PasswordCheck &m_check;
    QLineEdit *m_password = nullptr;
    CommandButton *m_ok = nullptr;
    CommandButton *m_cancel = nullptr;
};

// `frmLogin`, "Password": asks for the password before a protected action. The action's own
// check runs after it has closed, however it was closed.
class LoginWindow : public PasswordWindow
{
    Q_OBJECT
public:
    LoginWindow(AppState &state, PasswordCheck &check, QWidget *owner);

    void okPressed();
};

// `frmWritePassword`, "Enter Password": sets a new password. Accepted only when one was stored.
class WritePasswordWindow : public PasswordWindow
{
    Q_OBJECT
public:
    WritePasswordWindow(AppState &state, PasswordCheck &check, QWidget *owner);

    void savePressed();
};
