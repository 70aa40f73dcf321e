/*
 * Shows a voice check session as a modal dialog and passes the user's button presses to it. The
 * constructor builds all the widgets once, connects them and starts the session; from then on the
 * session's change signal makes showState() read everything afresh and show or hide widgets to
 * suit the stage. Microphone levels take a shorter path, straight to the meter. The window keeps
 * no progress of its own beyond what the widgets display. Accepting and rejecting both pass
 * through done(), which closes the session before the dialog.
 */
#include "windows/voice_check_window.h"

#include "controls/command_button.h"
#include "controls/look.h"
#include "controls/property_bag.h"
#include "controls/xp_progress_bar.h"
#include "core/app_state.h"
#include "core/voice_check_session.h"
#include "windows/stored_properties.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Voice Check");
// The meter's top: the loudest a 16-bit input reports, near enough.
constexpr int kLevelMax = 90;

// There is no default case, so a compiler can warn when a mark is added without a colour.
// NotUnderstood leaves the switch and takes the warning colour below.
QColor markColour(VoiceCheck::Mark mark)
{
    switch (mark) {
    case VoiceCheck::Mark::Understood: return QColor(0, 115, 40);
    case VoiceCheck::Mark::HeardAsOther: return QColor(170, 85, 0);
    case VoiceCheck::Mark::NotUnderstood: break;
    }
    return Look::warningText();
}

// Plain text keeps a phrase or message containing markup characters from being read as formatting.
// The description stays fixed and says what the label is for, while setText() changes the
// accessible name along with the text.
QLabel *makeLabel(const char *name, const QString &description, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleDescription(description);
    return label;
}

} // namespace

VoiceCheckWindow::VoiceCheckWindow(AppState &state, QWidget *owner) : QDialog(owner)
{
    setObjectName("VoiceCheck");
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setAccessibleDescription("Say each phrase shown, to see that voice commands understand your voice.");
    setModal(true);
    setFixedSize(480, 440);
    setFont(Look::textFont());
    QPalette page = palette();
    page.setColor(QPalette::Window, Look::page());
    setPalette(page);
    setAutoFillBackground(true);

    // Created before the buttons are connected to it, and as a child of the window, so Qt deletes
    // it with the window.
    m_session = new VoiceCheckSession(state, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    // The order of these calls is the order of the rows from top to bottom.
    addPrompt(layout);
    addLevelMeter(layout);
    addMarkLines(layout);
    addResultsTable(layout);
    m_advice = makeLabel("lblAdvice", "What the check found", this);
    layout->addWidget(m_advice);
    layout->addStretch(0);

    addButtons(layout, state.infoLine.get());

    // Back, Skip and Check Again change nothing in the window themselves; the display follows only
    // when the session reports a change.
    connect(m_buttons[BackButton], &XpCaptionButton::clicked, m_session, &VoiceCheckSession::back);
    connect(m_buttons[SkipButton], &XpCaptionButton::clicked, m_session, &VoiceCheckSession::skip);
    connect(m_buttons[CancelButton], &XpCaptionButton::clicked, this, &QDialog::reject);
    connect(m_buttons[CheckAgainButton], &XpCaptionButton::clicked, m_session, &VoiceCheckSession::checkAgain);
    connect(m_buttons[CloseButton], &XpCaptionButton::clicked, this, &QDialog::accept);
    // Connected before start() so that a signal sent while starting is not missed.
    connect(m_session, &VoiceCheckSession::changed, this, &VoiceCheckWindow::showState);
    connect(m_session, &VoiceCheckSession::inputLevel, this, &VoiceCheckWindow::showLevel);

    // Centres the window over the owner's top-level window. This relies on the fixed size set
    // above: rect().center() is (239, 219) for 480 x 440, so an owner centred on (960, 540) gives
    // (721, 321).
    if (owner)
        move(owner->window()->frameGeometry().center() - rect().center());
    // showState() takes NotStarted to mean that starting failed, so it is called after start().
    // The direct call fills the window even if start() sent no change signal.
    m_session->start();
    showState();
}

VoiceCheckWindow::~VoiceCheckWindow() = default;

// What to do, how far the check has come, and the phrase to say.
void VoiceCheckWindow::addPrompt(QVBoxLayout *layout)
{
    m_intro = makeLabel("lblIntro", QString(), this);
    m_intro->setText("Say each phrase as it is shown, as you would say it in use, from where you will be. "
                     "Each phrase is asked twice.");
    layout->addWidget(m_intro);
    m_step = makeLabel("lblStep", "How far the check has come", this);
    layout->addWidget(m_step);

    m_phrase = makeLabel("lblPhrase", "The phrase to say now", this);
    m_phrase->setFont(Look::titleFont(20));
    m_phrase->setAlignment(Qt::AlignCenter);
    m_phrase->setMinimumHeight(72);
    layout->addWidget(m_phrase);
}

void VoiceCheckWindow::addLevelMeter(QVBoxLayout *layout)
{
    auto *levelRow = new QHBoxLayout;
    m_levelCaption = new QLabel("Microphone:", this);
    m_levelCaption->setObjectName("lblLevel");
    levelRow->addWidget(m_levelCaption);
    m_level = new XpProgressBar(nullptr, this);
    m_level->setObjectName("barLevel");
    m_level->setAccessibleName("Microphone level");
    m_level->setAccessibleDescription("How loud the microphone hears you");
    PropertyBag stored;
    // The same constant limits the value in showLevel(), so the bar's range and the values given
    // to it stay in step.
    stored.write("Max", kLevelMax, QVariant());
    stored.write("ProgressLook", 0, QVariant());
    m_level->readProperties(stored);
    m_level->setFixedHeight(17);
    levelRow->addWidget(m_level, 1);
    layout->addLayout(levelRow);
}

// What was heard of the last phrase, and how to be heard better.
void VoiceCheckWindow::addMarkLines(QVBoxLayout *layout)
{
    m_mark = makeLabel("lblMark", "What was heard of the last phrase", this);
    QFont bold = m_mark->font();
    // Scales the font inherited from the window, so 10 points would become 13. The window's font
    // must be set first, and in points: pointSizeF() is -1 for a font sized in pixels.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    bold.setBold(true);
    m_mark->setFont(bold);
    layout->addWidget(m_mark);
    m_hint = makeLabel("lblHint", "How to be heard better", this);
    layout->addWidget(m_hint);
}

void VoiceCheckWindow::addResultsTable(QVBoxLayout *layout)
{
    m_table = new QTableWidget(0, 3, this);
    m_table->setObjectName("tblResults");
    m_table->setAccessibleName("Results");
    m_table->setAccessibleDescription(
        "Each phrase, how often it was understood before and after your voice was learned");
    m_table->setHorizontalHeaderLabels({"Phrase", "Understood before", "Understood after"});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the buttons instead of stepping through the cells.
    m_table->setTabKeyNavigation(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The table takes the spare height while it is visible; hidden, it takes up no room in the
    // layout.
    layout->addWidget(m_table, 1);
}

void VoiceCheckWindow::addButtons(QVBoxLayout *layout, InfoLine *infoLine)
{
    auto *buttons = new QHBoxLayout;
    // Both arrays follow the order of the Button enum, as one counter indexes them and m_buttons.
    // A new button needs an entry at the same place in each, or its strings are null.
    const struct {
        const char *name;
        const char *caption;
        const char *spoken;
    } kButtons[ButtonCount] = {{"cmdBack", "<< &Back", "Back"},
                               {"cmdSkip", "&Skip", "Skip"},
                               {"cmdCancel", "&Cancel", "Cancel"},
                               {"cmdCheckAgain", "Check &Again", "Check Again"},
                               {"cmdClose", "&Close", "Close"}};
    const char *const kDescriptions[ButtonCount] = {
        "Say the phrase before again", "Go on to the next phrase without saying this one",
        "End the check; nothing is learned", "Say the phrases again with your voice learned", "Close the voice check"};
    // Pushes the row to the right. Hidden buttons leave no gap, so those on show stay together.
    buttons->addStretch(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new CommandButton(infoLine, this);
        b->setObjectName(kButtons[i].name);
        loadButton(b,
                   {{"Caption", QString::fromLatin1(kButtons[i].caption)},
                    {"Font", storedButtonFont()},
                    {"ForeColor", storedColour(Look::buttonText())}},
                   font());
        // The spoken name leaves out the arrows and the ampersands that the caption carries.
        b->setAccessibleName(QString::fromLatin1(kButtons[i].spoken));
        b->setAccessibleDescription(QString::fromLatin1(kDescriptions[i]));
        b->setFixedSize(100, 28);
        buttons->addWidget(b);
        m_buttons[i] = b;
    }
    layout->addLayout(buttons);
}

// For texts that change while the window is open; the introduction never changes and is set
// directly.
void VoiceCheckWindow::setText(QLabel *label, const QString &text)
{
    label->setText(text);
    // Screen readers hear the change as the label's name.
    label->setAccessibleName(text);
}

// Sets every changing widget from the session's present state, so it can be called at any time
// after start() and as often as needed. While the session is learning, all three flags below are
// false, which leaves only the phrase label and Cancel on show.
void VoiceCheckWindow::showState()
{
    using Stage = VoiceCheckSession::Stage;
    const Stage stage = m_session->stage();
    const bool asking = stage == Stage::Asking;
    const bool finished = stage == Stage::Finished;
    const bool failed = stage == Stage::NotStarted;

    setText(m_step, m_session->progressText());
    m_step->setVisible(asking);
    // The instructions are shown in the first round only; by the second the user has followed them
    // already.
    m_intro->setVisible(asking && m_session->round() == VoiceCheckSession::Before);
    if (failed) {
        // The reason for the failure takes the place of the phrase, in 11 points rather than 20
        // because it is a message to read.
        setText(m_phrase, m_session->problem());
        m_phrase->setFont(Look::titleFont(11));
    } else {
        setText(m_phrase, m_session->prompt());
    }
    m_levelCaption->setVisible(asking);
    m_level->setVisible(asking);
    // Clears the last level, so the meter does not return with an old reading when the phrases are
    // asked again.
    if (!asking)
        m_level->setValue(0);

    setText(m_mark, m_session->lastMarkText());
    QPalette markPalette = m_mark->palette();
    markPalette.setColor(QPalette::WindowText, markColour(m_session->lastMark()));
    m_mark->setPalette(markPalette);
    setText(m_hint, m_session->lastHintText());
    m_mark->setVisible(asking);
    m_hint->setVisible(asking);

    m_table->setVisible(finished);
    if (finished)
        fillTable();
    // Empty texts are left out before joining, so a single piece of advice gets no blank line
    // above or below it.
    QStringList advice;
    for (const QString &text : {m_session->learningText(), m_session->phonePicturesText()})
        if (!text.isEmpty())
            advice << text;
    setText(m_advice, finished ? advice.join("\n") : QString());
    m_advice->setVisible(finished);

    // Read before any button is hidden or disabled, because Qt then moves the focus on by itself
    // and the check below would see the wrong widget.
    QWidget *focused = focusWidget();
    m_buttons[BackButton]->setVisible(asking);
    m_buttons[BackButton]->setEnabled(m_session->canGoBack());
    m_buttons[SkipButton]->setVisible(asking);
    m_buttons[CancelButton]->setVisible(asking || stage == Stage::Learning);
    m_buttons[CheckAgainButton]->setVisible(finished);
    m_buttons[CloseButton]->setVisible(finished || failed);
    // The keyboard stays on a button that is there to press.
    if (!focused || !focused->isVisible() || !focused->isEnabled()) {
        // The first visible button in this order gets the focus: Skip while asking, Check Again
        // when finished, Close after a failed start, Cancel while learning. isVisibleTo() is used
        // because isVisible() is false for every child until the window itself is shown, and the
        // constructor calls this before then.
        for (Button b : {SkipButton, CheckAgainButton, CloseButton, CancelButton})
            if (m_buttons[b]->isVisibleTo(this)) {
                m_buttons[b]->setFocus();
                break;
            }
    }
}

void VoiceCheckWindow::showLevel(double db)
{
    m_level->setValue(qBound(0, qRound(db), kLevelMax));
}

// Runs on each state change while finished. It sets the row count to match and replaces every
// cell, so nothing remains from an earlier filling.
void VoiceCheckWindow::fillTable()
{
    const QVector<VoiceCheckSession::Row> rows = m_session->table();
    const bool again = m_session->checkedAgain();
    m_table->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // The Before column always passes true, while the After column passes checkedAgain(), so
        // its text depends on whether the phrases have been asked a second time.
        const QString texts[3]
            = {rows[r].phrase, VoiceCheckSession::resultText(rows[r], VoiceCheckSession::Before, true),
               VoiceCheckSession::resultText(rows[r], VoiceCheckSession::After, again)};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignCenter);
            // The table takes ownership of the item and deletes the one it replaces.
            m_table->setItem(r, c, item);
        }
    }
    // Comes last because the row heights depend on the texts just set.
    m_table->resizeRowsToContents();
}

// The session is closed first because QDialog::done() hides the window and emits the signals that
// tell others it has ended; by then the session has already been told to stop.
void VoiceCheckWindow::done(int result)
{
    m_session->close();
    QDialog::done(result);
}
