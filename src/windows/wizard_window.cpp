/*
 * Shows the wizard as a frameless modal dialog with a picture on the left, the pages beside it,
 * and a bar with progress and buttons below. Clicks, Enter and Escape end in run, which hands
 * m_logic the button and the box entries, then asks it whether to close, whether to refill the
 * boxes, and what page, buttons and caption to show. m_busy lets one press through at a time. The
 * record that fills the boxes comes from AppState.
 */
#include "windows/wizard_window.h"

#include "controls/look.h"
#include "controls/xp_progress_bar.h"
#include "core/app_state.h"
#include "windows/press_button.h"
#include "windows/stored_properties.h"
#include "windows/wizard_pages.h"
#include "windows/wizard_picture.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QShortcut>

namespace {

// Region geometry in pixels; a one-pixel frame runs round the window.
constexpr QRect kLeftSide(1, 1, 149, 364);
constexpr QRect kPageArea(156, 6, 381, 353);
// Ends at x 541 and y 421, which leaves one pixel of frame in the 543 x 423 window. A change to
// the window's fixed size has to be carried into these rectangles.
constexpr QRect kBottomBar(1, 365, 541, 57);

// Indexed like m_buttons, and run casts the same index to SetupWizard::Button, so the order has to
// match that enum.
const char *const kCaptions[4] = {"<< &Back", "&Next >>", "&Help", "&Close"};

// Screen readers would read the arrows drawn on Back and Next out as punctuation.
QString spokenName(const QString &caption)
{
    QString name = XpCaptionButton::plainCaption(caption);
    // Once the arrows are gone a space is left beside the word, so "<< Back" needs the trim to
    // become "Back".
    name.remove(QLatin1String("<<")).remove(QLatin1String(">>"));
    return name.trimmed();
}

} // namespace

WizardWindow::WizardWindow(AppState &state, SetupWizard &logic, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_state(state), m_logic(logic)
{
    setObjectName("Wizard");
    setWindowTitle("Setup Wizard");
    setFixedSize(543, 423);
    setModal(true);
    setFont(Look::textFont());
    // Centred on the owner exactly; the platform's own placement guesses at frames it lacks.
    if (owner)
        move(owner->window()->frameGeometry().center() - rect().center());

    buildLeftSide();
    m_pages = new WizardPages(this);
    m_pages->setGeometry(kPageArea);
    buildBottomBar();
    connect(m_pages, &WizardPages::voiceCheckRequested, this, &WizardWindow::voiceCheckRequested);

    // The opening steps.
    m_progressBar->setMaximum(m_logic.progressMax());
    m_progressBar->setValue(0);
    // Comes before showState, which reads the page, the visible buttons and Next's caption from
    // m_logic.
    m_logic.open();
    m_buttons[SetupWizard::Next]->setState(1);
    showTodayInfo();
    showState();
    m_pages->box(0)->setFocus();
    // Escape closes as Close does, saving what was typed; on the last page too, where Close is
    // not shown, so that Escape never drops anything.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            [this] { run(SetupWizard::Close); });
}

WizardWindow::~WizardWindow() = default;

void WizardWindow::buildLeftSide()
{
    auto *left = new QWidget(this);
    left->setObjectName("LeftSide");
    left->setGeometry(kLeftSide);
    Look::fillBackground(left, Look::frame());
    QPalette light = left->palette();
    light.setColor(QPalette::WindowText, Look::lightText());

    auto *title = new QLabel(" Setup Wizard", left);
    title->setObjectName("LeftSideTitle");
    title->setTextFormat(Qt::PlainText);
    title->setFont(Look::titleFont(14));
    title->setPalette(light);
    title->setGeometry(4, 12, kLeftSide.width() - 8, 28);

    auto *picture = new QLabel(left);
    picture->setObjectName("LeftSidePicture");
    picture->setPixmap(WizardPicture::paint(QSize(120, 150)));
    picture->setGeometry(14, 56, 120, 150);
    picture->setAccessibleName("Setup Wizard picture");

    auto *instruction
        = new QLabel("Fill in the information, then click on NEXT.\nUse BACK to change any information.", left);
    instruction->setObjectName("LeftSideInstruction");
    instruction->setTextFormat(Qt::PlainText);
    instruction->setWordWrap(true);
    instruction->setPalette(light);
    QFont f = instruction->font();
    f.setBold(true);
    instruction->setFont(f);
    instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    instruction->setGeometry(10, 226, kLeftSide.width() - 18, 120);
}

void WizardWindow::buildBottomBar()
{
    auto *bottomBar = new QWidget(this);
    bottomBar->setObjectName("Bot");
    bottomBar->setGeometry(kBottomBar);
    Look::fillBackground(bottomBar, Look::panel());

    m_progressBar = new XpProgressBar(m_state.services.prompter, bottomBar);
    m_progressBar->setObjectName("barSteps");
    m_progressBar->setAccessibleName("Setup Wizard progress");
    PropertyBag stored;
    stored.write("Value", 10, QVariant());
    stored.write("ProgressLook", 1, QVariant());
    m_progressBar->readProperties(stored);
    // Coordinates here are the bar's own: 156 - 1 = 155 lines the progress bar up with the left
    // edge of the pages.
    m_progressBar->setGeometry(kPageArea.x() - kBottomBar.x(), 6, 377, 17);

    for (int i = 0; i < 4; ++i) {
        auto *b = new PressButton(m_state.infoLine.get(), bottomBar);
        b->setObjectName(QStringLiteral("cmds(%1)").arg(i));
        loadButton(b,
                   {{"Caption", QString::fromLatin1(kCaptions[i])},
                    {"Font", storedButtonFont()},
                    {"ForeColor", storedColour(Look::buttonText())}},
                   font());
        // The buttons start at 155, 251, 347 and 443: 88 pixels of button and a gap of 8 for each
        // step of 96.
        b->setGeometry(kPageArea.x() - kBottomBar.x() + i * 96, 28, 88, 24);
        connect(b, &PressButton::pressed, this, [this, i] { press(i); });
        m_buttons[i] = b;
        // Carries on from the last link of the pages' tab chain, so m_pages has to be built before
        // this bar.
        QWidget::setTabOrder(i == 0 ? static_cast<QWidget *>(m_pages->voiceCheckLink()) : m_buttons[i - 1], b);
    }
}

void WizardWindow::showTodayInfo()
{
    m_pages->showRecord(m_state.todayInfo());
}

void WizardWindow::press(int index)
{
    // The range is tested first because the same condition then reads m_buttons[index]. Enter
    // arrives here without a click, so a hidden button has to be refused by this test.
    if (index < 0 || index > 3 || m_buttons[index]->isHidden())
        return;
    run(index);
}

void WizardWindow::run(int index)
{
    // A press that comes while another is still running (in its message box or its pending
    // events) is dropped.
    if (m_busy)
        return;
    m_busy = true;
    // The window can be destroyed while the press runs its message box or pending events. self is
    // null then, and no member may be touched, not even m_busy.
    QPointer<WizardWindow> self(this);
    m_logic.press(SetupWizard::Button(index), m_pages->entries());
    if (!self)
        return;
    m_busy = false;
    // A closing wizard is neither refilled nor redrawn; accept leads to done, which reports back
    // to m_logic.
    if (m_logic.closing()) {
        accept();
        return;
    }
    if (m_logic.refillBoxes())
        showTodayInfo();
    m_progressBar->setValue(m_logic.progressValue());
    showState();
}

void WizardWindow::showState()
{
    m_buttons[SetupWizard::Back]->setVisible(m_logic.backVisible());
    m_buttons[SetupWizard::Close]->setVisible(m_logic.closeVisible());
    // Next's caption can change, so it is set before the loop derives the spoken names from the
    // captions.
    m_buttons[SetupWizard::Next]->setCaption(m_logic.nextCaption());
    for (PressButton *b : m_buttons)
        b->setAccessibleName(spokenName(b->caption()));
    m_pages->showPage(m_logic.page());
}

void WizardWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is Close's (see the constructor); the dialog's own Escape would close unsaved.
        event->accept();
        return;
    // Repeats of a held key are accepted but do nothing, so holding Enter does not race through
    // the pages.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Next is the default button; multi-line boxes keep Enter for their line breaks.
        if (!event->isAutoRepeat())
            press(SetupWizard::Next);
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void WizardWindow::closeEvent(QCloseEvent *event)
{
    // The wizard has no close box; a window manager's close is refused like Escape.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A close() called by the program is not spontaneous and takes QDialog's usual way out,
    // through reject and done.
    QDialog::closeEvent(event);
}

void WizardWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes both when the window gains activation and when it loses it; only the gain
    // sets the flag.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        m_state.setWizardOpen(true);
}

void WizardWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Look::frame());
    // The page colour covers x 150 to 541 and y 1 to 364: the left side ends at 149, and 543 - 149
    // - 2 gives a width of 392. The frame colour stays as the border.
    p.fillRect(QRect(kLeftSide.right() + 1, 1, width() - kLeftSide.width() - 2, kBottomBar.y() - 1), Look::page());
}

void WizardWindow::done(int result)
{
    // accept and reject both pass through here, so m_logic hears of either before the dialog
    // hides.
    m_logic.closed();
    QDialog::done(result);
}
