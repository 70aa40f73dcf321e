/*
 * Asks for a password or takes a new one, through two dialogs built on a common base.
 * PasswordWindow lays out the masked box and both buttons from a Layout and wires Cancel itself;
 * the derived class connects OK and the Return key to its own handler. LoginWindow hands the typed
 * text to the password check and acts on the verdict, while WritePasswordWindow fits, tests and
 * stores the text. Messages go through tell(), and retype() readies the box for another try.
 */
#include "windows/password_windows.h"

#include "controls/command_button.h"
#include "core/app_state.h"
#include "core/password_check.h"
#include "records/password_file.h"
#include "windows/full_box_note.h"
#include "windows/stored_properties.h"

#include <QLabel>
#include <QLineEdit>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    return l;
}

CommandButton *button(AppState &state, QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new CommandButton(state.infoLine.get(), parent);
    b->setObjectName(name);
    loadButton(b, {{"Caption", caption}, {"Font", storedButtonFont()}, {"ForeColor", storedColour(Look::buttonText())}},
               parent->font());
    b->setGeometry(geometry);
    return b;
}

} // namespace

PasswordWindow::PasswordWindow(AppState &state, PasswordCheck &check, QWidget *owner, const Layout &layout,
                               const QString &note, const QRect &noteGeometry)
    : QDialog(owner), m_state(state), m_check(check)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.title);
    setAccessibleName(layout.title);
    setModal(true);
    setFixedSize(262, layout.height);

    auto *caption = label(this, layout.captionName, layout.caption, layout.captionGeometry);
    m_password = new QLineEdit(this);
    m_password->setObjectName("txtPassword");
    m_password->setEchoMode(QLineEdit::Password);
    // Setting and asking take the same characters: a longer password would be stored cut and
    // then never match what is typed at the prompt.
    m_password->setMaxLength(PasswordFile::RecordLength);
    FullBoxNote::watch(m_password);
    m_password->setAccessibleName(layout.caption);
    m_password->setGeometry(layout.boxGeometry);
    caption->setBuddy(m_password);
    if (!note.isEmpty())
        label(this, "lblLabels(0)", note, noteGeometry);
    // The buttons span 50 to 125 and 137 to 212, which leaves 50 pixels free on either side in the
    // fixed width of 262.
    m_ok = button(state, this, "cmdOK", layout.okCaption, QRect(50, layout.buttonTop, 75, 28));
    m_ok->setState(1);
    m_cancel = button(state, this, "cmdCancel", "Cancel", QRect(137, layout.buttonTop, 75, 28));

    connect(m_cancel, &XpCaptionButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

// With the old entry selected, the next key replaces it; in a masked box there is little to
// correct by eye.
void PasswordWindow::retype()
{
    m_password->setFocus();
    m_password->selectAll();
}

// Without a prompter the text is dropped and the caller carries on as though it had been shown.
void PasswordWindow::tell(const QString &text, const QString &title, Prompter::Icon icon)
{
    if (m_state.services.prompter)
        m_state.services.prompter->message(text, title, icon);
}

LoginWindow::LoginWindow(AppState &state, PasswordCheck &check, QWidget *owner)
    : PasswordWindow(state, check, owner,
                     {"frmLogin", "Password", 104, "lblLabels", "Password:", QRect(12, 16, 70, 21),
                      QRect(86, 14, 164, 23), "OK", 58})
{
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        // OK holds the focus during the check; after a wrong entry that leaves the window open,
        // retype() brings it back to the box.
        m_ok->setFocus();
        okPressed();
    });
    connect(m_ok, &XpCaptionButton::clicked, this, &LoginWindow::okPressed);
}

void LoginWindow::okPressed()
{
    const QString typed = m_password->text();
    m_state.playSound("bink.wav");
    const PasswordCheck::Entry entry = m_check.enter(typed);
    if (entry == PasswordCheck::Entry::Right) {
        accept();
        return;
    }
    // WrongClose closes the window first and still gives the message; isVisible() is then false,
    // so retype() is skipped. Any other wrong entry keeps the window open, with the text selected
    // again once the message is done.
    if (entry == PasswordCheck::Entry::WrongClose)
        reject();
    tell(" Invalid Password, try again! ", "Wrong Password!", Prompter::Icon::Critical);
    if (isVisible())
        retype();
}

WritePasswordWindow::WritePasswordWindow(AppState &state, PasswordCheck &check, QWidget *owner)
    : PasswordWindow(state, check, owner,
                     {"frmWritePassword", "Enter Password", 140, "lblLabels(1)",
                      "Enter New Password:", QRect(12, 10, 238, 20), QRect(12, 32, 238, 23), "Save", 96},
                     "Please write down your password", QRect(12, 60, 238, 20))
{
    connect(m_password, &QLineEdit::returnPressed, this, &WritePasswordWindow::savePressed);
    connect(m_ok, &XpCaptionButton::clicked, this, &WritePasswordWindow::savePressed);
}

// Text that cannot be stored keeps the window open for another try, a failed store ends it as
// Cancel would, and only a stored password ends it with accept().
void WritePasswordWindow::savePressed()
{
    // The test and the store both get the fitted text, so what is judged is what is handed on.
    const QString password = PasswordFile::fit(m_password->text());
    // Stored as it is or not at all: a replacement character would make a password nobody can type.
    if (!PasswordFile::storable(password)) {
        tell("The password can only hold letters, digits and signs of Western European languages. "
             "Please choose another one.",
             "Password not saved", Prompter::Icon::Warning);
        retype();
        return;
    }
    QString why;
    if (!m_check.storePassword(password, &why)) {
        tell("The password could not be saved.\r\n" + why, "Password not saved", Prompter::Icon::Critical);
        reject();
        return;
    }
    accept();
}
