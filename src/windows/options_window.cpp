/*
 * Shows five option switches as check boxes and writes them to the settings when Save is pressed.
 * The constructor builds the widgets, reloads the settings and ticks the boxes from the flags;
 * after that a toggle only enables or disables the buttons that belong to it. save() first sees to
 * it that a password exists if one is wanted, then writes the flags, reloads them and closes, and
 * signals or asks about voice commands according to what changed. The links are plain labels, so
 * one event filter turns their clicks and keys into information boxes or help.
 */
#include "windows/options_window.h"

#include "controls/command_button.h"
#include "controls/look.h"
#include "core/app_state.h"
#include "core/password_check.h"
#include "services/prompter.h"
#include "services/window_opener.h"
#include "windows/info_window.h"
#include "windows/password_windows.h"
#include "windows/stored_properties.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The tables here share the Option index with flagOf() and infoText(), so a new or moved switch
// has to change in all of them. Entry 3, for instance, is the Start-Stop timing: its caption, its
// key and its top at 182.
const char *const kChecks[OptionsWindow::OptionCount]
    = {"Use Voice Commands?", "UseTalk Back?", "Use Auto Dial?", "Use Start-Stop Timing?", "Use Password?"};
const SettingKey kKeys[OptionsWindow::OptionCount]
    = {SettingKey::VoiceOn, SettingKey::Talk, SettingKey::AutoDial, SettingKey::StartStop, SettingKey::UsePassword};
// Rows of the check boxes; the two buttons sit in rows of their own below boxes 0 and 4.
const int kCheckTop[OptionsWindow::OptionCount] = {66, 126, 154, 182, 210};
// Boxes 28 pixels apart keep a gap of 6: 126 + 22 = 148, and the next starts at 154. Box 0 ends at
// 88, just above its buttons at 92.
constexpr int kRowHeight = 22;

// An index without a case of its own reads UsePassword, so callers keep to 0 up to OptionCount -
// 1.
bool flagOf(const SettingsFlags &f, int option)
{
    switch (option) {
    case OptionsWindow::VoiceCommands: return f.VoiceOn;
    case OptionsWindow::TalkBack: return f.TalkBack;
    case OptionsWindow::AutoDial: return f.AutoDial;
    case OptionsWindow::StartStopTiming: return f.StartStop;
    default: return f.UsePassword;
    }
}

} // namespace

// The texts break lines with a carriage return and line feed, which InfoWindow reduces to a line
// feed. An option outside the five gives an empty string.
QString OptionsWindow::infoText(int option)
{
    const QString br = QStringLiteral("\r\n");
    switch (option) {
    case VoiceCommands:
        return "Use voice commands if you want your computer to hear you, and respond by calling the needed phone "
               "number."
            + br + "You will need a microphone and voice reconition software for this option. See Help.";
    case TalkBack:
        return "This option will use a computer voice to call out the phone numbers for you. Just click on the phone "
               "next to the phone number to hear the number."
            + br
            + "Can be used with Voice Commands, So you can hear the phone number from across the room. see help "
              "for commands.";
    case AutoDial:
        return "Auto Dial will actually dial the phone number for you. You must have a modem connected and some "
               "telephony software for this option."
            + br
            + "If used with voice commands, you can also cancel the call by saying \"Cancel\", \"Abort\" or "
              "\"Hang Up\".";
    case StartStopTiming:
        return "Start-Stop timing, can be used to keep track of the time you are gone, and can be automatically added "
               "to the selected sitter's hours. See \"Sitter List\", and click on \"Add Time to Hours\".";
    case UsePassword:
        return "The Password option lets you keep the Sitter's List secret, and from stopping the timer, and the "
               "other information from being altered."
            + br + br + "Please see help on passwords.";
    }
    return {};
}

OptionsWindow::OptionsWindow(AppState &state, PasswordCheck &password, WindowOpener &windows, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_password(password), m_windows(windows)
{
    setObjectName("Options");
    setAccessibleName("Options");
    setModal(true);
    setFixedSize(400, 300);

    // The boxes come before the buttons because addButtons() links both in the tab order. The
    // flags are applied later still, because a box that changes calls applyEnablingRules(), which
    // needs the buttons to exist.
    addHeading();
    addOptionBoxes();
    addButtons();

    connect(m_buttons[SaveButton], &XpCaptionButton::clicked, this, &OptionsWindow::save);
    connect(m_buttons[SetPasswordButton], &XpCaptionButton::clicked, this, &OptionsWindow::setPassword);
    connect(m_buttons[ModifyWordsButton], &XpCaptionButton::clicked, this, [this] {
        m_state.playSound("bink.wav");
        emit wordsRequested();
    });
    connect(m_buttons[VoiceCheckButton], &XpCaptionButton::clicked, this, [this] {
        m_state.playSound("bink.wav");
        m_windows.openVoiceCheck();
    });

    // The load steps.
    m_buttons[ModifyWordsButton]->setEnabled(false);
    m_buttons[VoiceCheckButton]->setEnabled(false);
    m_buttons[SetPasswordButton]->setEnabled(false);
    m_buttons[SaveButton]->setState(1);
    m_state.reloadSettings();
    for (int i = 0; i < OptionCount; ++i)
        m_checks[i]->setChecked(flagOf(m_state.flags(), i));
    // setChecked() emits toggled only on a change, so boxes that stay unticked run no rules; this
    // call settles the buttons whatever the flags were.
    applyEnablingRules();
}

void OptionsWindow::addHeading()
{
    auto *heading = new QLabel("Options", this);
    heading->setObjectName("Label1(44)");
    heading->setFont(Look::titleFont(14));
    heading->setGeometry(20, 10, 360, 28);
    auto *intro = new QLabel("Check off the options you want.", this);
    intro->setObjectName("Label2");
    intro->setGeometry(20, 40, 360, 18);
}

// A link-like label that opens something when clicked, or on Space or Enter.
QLabel *OptionsWindow::addLink(const QString &name, const QString &text, const QString &about, const QRect &geometry)
{
    QPalette link = palette();
    link.setColor(QPalette::WindowText, Look::link());
    auto *l = new QLabel(text, this);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setPalette(link);
    l->setCursor(Qt::PointingHandCursor);
    // Reachable from the keyboard too: Tab to it, Space or Enter opens it.
    l->setFocusPolicy(Qt::TabFocus);
    l->setAccessibleName(text);
    l->setAccessibleDescription(about);
    l->setGeometry(geometry);
    // A QLabel has no clicked signal; its mouse and key events reach eventFilter() this way.
    l->installEventFilter(this);
    return l;
}

// Each option's box with its "Info..." link, and "Help..." below them.
void OptionsWindow::addOptionBoxes()
{
    for (int i = 0; i < OptionCount; ++i) {
        auto *box = new QCheckBox(QString::fromLatin1(kChecks[i]), this);
        box->setObjectName(QStringLiteral("Check1(%1)").arg(i));
        box->setAccessibleName(QString::fromLatin1(kChecks[i]));
        box->setGeometry(30, kCheckTop[i], 200, kRowHeight);
        connect(box, &QCheckBox::toggled, this, &OptionsWindow::applyEnablingRules);
        m_checks[i] = box;
        m_info[i] = addLink(QStringLiteral("Label1(%1)").arg(i), "Info...", "About " + box->text(),
                            QRect(250, kCheckTop[i] + 3, 60, 16));
    }
    m_help = addLink("Label1(5)", "Help...", "Help on the options", QRect(30, 272, 60, 16));
}

// The index is both the slot in m_buttons and the number in the object name, so reordering the
// Button enum renames the buttons: SetPasswordButton, index 1, is xpcmd1(1).
CommandButton *OptionsWindow::addButton(int index, const QString &caption, const QRect &geometry)
{
    auto *b = new CommandButton(m_state.infoLine.get(), this);
    b->setObjectName(QStringLiteral("xpcmd1(%1)").arg(index));
    loadButton(b, {{"Caption", caption}, {"Font", storedButtonFont()}, {"ForeColor", storedColour(Look::buttonText())}},
               font());
    b->setGeometry(geometry);
    m_buttons[index] = b;
    return b;
}

void OptionsWindow::addButtons()
{
    addButton(SaveButton, "&Save", QRect(300, 260, 84, 28))->setToolTip("Save Options");
    addButton(SetPasswordButton, "Set &Password", QRect(50, 236, 110, 26));
    addButton(ModifyWordsButton, "Modify Words", QRect(50, 92, 110, 26));
    addButton(VoiceCheckButton, "&Voice Check...", QRect(170, 92, 110, 26))
        ->setAccessibleDescription("Check that voice commands understand your voice");
    // Each button sits under the box that enables it, and follows it.
    setTabOrder(m_checks[VoiceCommands], m_buttons[ModifyWordsButton]);
    setTabOrder(m_buttons[ModifyWordsButton], m_buttons[VoiceCheckButton]);
    setTabOrder(m_checks[UsePassword], m_buttons[SetPasswordButton]);
}

// Goes by the ticks on screen, not the stored flags, so the buttons follow a click at once, before
// anything is saved.
void OptionsWindow::applyEnablingRules()
{
    m_buttons[ModifyWordsButton]->setEnabled(m_checks[VoiceCommands]->isChecked());
    m_buttons[VoiceCheckButton]->setEnabled(m_checks[VoiceCommands]->isChecked());
    m_buttons[SetPasswordButton]->setEnabled(m_checks[UsePassword]->isChecked());
}

// WritePasswordWindow stores the password itself, so a new one stays in force even if this window
// is then closed without Save.
void OptionsWindow::setPassword()
{
    m_state.playSound("bink.wav");
    WritePasswordWindow window(m_state, m_password, this);
    window.exec();
}

// The option doubles as the topic number that sets the height of the box, so both must count alike
// from 0 to 4.
void OptionsWindow::showInfo(int option)
{
    InfoWindow::showForTopic(this, option, infoText(option));
}

void OptionsWindow::save()
{
    // Switching the password on with none stored would lock the parents out of every protected
    // action, this window included: a password is set first, or the option stays off.
    if (m_checks[UsePassword]->isChecked() && !m_password.isUsable()) {
        WritePasswordWindow window(m_state, m_password, this);
        window.exec();
        // Asking the check again, rather than reading the result of exec(), covers a cancelled
        // window and a failed store alike.
        if (!m_password.isUsable()) {
            m_checks[UsePassword]->setChecked(false);
            if (m_state.services.prompter)
                m_state.services.prompter->message(
                    "No password was set, so \"Use Password?\" stays off. Set a password to use it.",
                    "Password not set", Prompter::Icon::Information);
            // No flag has been written at this point, and the window stays open with the other
            // ticks as they were.
            return;
        }
    }
    // Read before the flags are written, since the reload below replaces them. Off to on leads to
    // the offer of a voice check, on to on to the grammar signal, and a switch that ends up off to
    // neither.
    const bool voiceWasOn = m_state.flags().VoiceOn;
    bool saved = true;
    // setFlag() stands to the left of && so that it runs for each option even after one has
    // failed; the other way round, the first failure would skip the rest.
    for (int i = 0; i < OptionCount; ++i)
        saved = m_state.settings.setFlag(kKeys[i], m_checks[i]->isChecked()) && saved;
    // The options still hold for this run.
    if (!saved)
        m_state.tellSettingsSaveFailed();
    m_state.reloadSettings();
    // Switching voice on loads the grammar through the settings' change signal already.
    if (m_state.flags().VoiceOn && voiceWasOn)
        emit grammarReloadRequested();
    m_state.playSound("push.wav");
    accept();
    if (!voiceWasOn && m_state.flags().VoiceOn)
        offerVoiceCheck();
}

void OptionsWindow::offerVoiceCheck()
{
    const QString offered = QStringLiteral("True");
    if (m_state.settings.text(SettingKey::VoiceCheckOffered) == offered)
        return;
    // Marked before the question is put, so a No counts as offered, and so does a run without a
    // prompter.
    m_state.settings.setText(SettingKey::VoiceCheckOffered, offered);
    Prompter *prompter = m_state.services.prompter;
    if (prompter
        && prompter->question("Voice commands are on. Do you want to check now that they understand your voice?\r\n"
                              "You say a few commands, each twice; it takes about two minutes.",
                              "Voice Check"))
        m_windows.openVoiceCheck();
}

bool OptionsWindow::eventFilter(QObject *watched, QEvent *event)
{
    bool activated
        = event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        activated = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    // Returning true ends the event here: a Return taken by a link does not go on to the dialog,
    // where it could press a default button.
    if (activated) {
        if (watched == m_help) {
            m_windows.showHelp(3);
            return true;
        }
        for (int i = 0; i < OptionCount; ++i)
            if (watched == m_info[i]) {
                showInfo(i);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Look::panel());
    p.setPen(QPen(Look::frame(), 2));
    // The pen is 2 pixels wide and centred on the outline, so the inset of 1 keeps the whole frame
    // inside: at a width of 400 the right side runs along x = 399 and covers 398 to 400.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
