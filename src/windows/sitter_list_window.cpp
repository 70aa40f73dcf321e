/*
 * Lays out the sitter dialog as three coloured regions and keeps it in step with m_list, which
 * holds the data and the rules. Typing goes into the list through setBox(), button clicks go
 * through runCommand(), and the list's changed() signal leads to refresh(), which copies its state
 * back into the widgets. m_refreshing breaks the loop this would otherwise make. Moving to another
 * record and closing first pass editsMayGo(), which may ask to save. A separate menu leads to the
 * yearly statement.
 */
#include "windows/sitter_list_window.h"

#include "controls/command_button.h"
#include "controls/look.h"
#include "core/app_state.h"
#include "core/sitter_sums.h"
#include "services/clock.h"
#include "services/prompter.h"
#include "services/window_opener.h"
#include "windows/entry_hint.h"
#include "windows/field_validator.h"
#include "windows/full_box_note.h"
#include "windows/memo_box.h"
#include "windows/phone_validator.h"
#include "windows/statement_printer.h"
#include "windows/stored_properties.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDate>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QShortcut>

namespace {
// The three areas tile the window without gaps: 170 + 480 = 650 wide, and 396 + 84 = 480 high on
// the right.
constexpr QRect kLeftSide(0, 0, 170, 480);
constexpr QRect kBoxArea(170, 0, 480, 396);
constexpr QRect kBottomBar(170, 396, 480, 84);

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text keeps a caption with angle brackets, or other markup, from being read as rich
    // text.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(geometry);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Look::buttonText());
    l->setPalette(pal);
    return l;
}

// A card with a sitter reading to a child: the left panel's decoration.
QPixmap sitterPicture(const QSize &size)
{
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Look::buttonText(), 2));
    p.setBrush(QColor(250, 246, 230));
    // Inset by one pixel so that the outline, two pixels wide and centred on the edge, is not cut
    // off.
    p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 10, 10);
    // The figures are placed as shares of the size. At 146 by 170 the larger head is centred at
    // about (55, 51) with a radius of 16.
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(Look::frame());
    p.drawEllipse(QPointF(w * 0.38, h * 0.3), w * 0.11, w * 0.11);
    QPainterPath body;
    body.addRoundedRect(QRectF(w * 0.2, h * 0.45, w * 0.36, h * 0.42), 12, 12);
    p.drawPath(body);
    p.setBrush(QColor(255, 196, 90));
    p.drawEllipse(QPointF(w * 0.7, h * 0.48), w * 0.08, w * 0.08);
    p.drawRoundedRect(QRectF(w * 0.6, h * 0.6, w * 0.2, h * 0.27), 8, 8);
    // Drawn last, so it lies over the edges of both bodies.
    p.setBrush(QColor(200, 60, 60));
    p.drawRect(QRectF(w * 0.42, h * 0.58, w * 0.24, h * 0.14));
    return pix;
}

// The phone, wage and hours boxes keep what is typed or pasted to digits, blanks, commas,
// hyphens and full stops.
bool isNumberBox(int box)
{
    // These indexes follow the order of kCaptions: 1 is the phone, 4 the wage and 5 the hours.
    return box == 1 || box == 4 || box == 5;
}

// Indexed by box number. The null at 6 means that box gets no label of its own.
const char *const kCaptions[8] = {"Sitter's Name:", "Phone:",      "Address:", "Hours/Days Available:",
                                  "Wage: $",        "Hrs Worked:", nullptr,    "Sitter Information:"};
} // namespace

SitterListWindow::SitterListWindow(AppState &state, WindowOpener &windows, QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::WindowSystemMenuHint),
      m_state(state), m_windows(windows), m_list(state)
{
    setObjectName("WizardSit");
    // The title bar carries no text; the panel's heading names the window.
    setWindowTitle(QStringLiteral(" "));
    setAccessibleName("Sitter List");
    // QRect::right() is the last pixel inside the rectangle, 649 here, hence the added one.
    setFixedSize(kBottomBar.right() + 1, kLeftSide.height());
    setModal(true);

    buildLeftSide();
    buildBoxes(Look::region(this, "Bac1", kBoxArea, Look::page()));
    buildBottom(Look::region(this, "Bot", kBottomBar, Look::frame()));

    // Connected before open(), so that a change signalled while opening is shown. By then the
    // boxes and buttons must exist, because refresh() uses them without checking for null.
    connect(&m_list, &SitterList::changed, this, &SitterListWindow::refresh);
    buildWindowMenu();
    // Escape is Close, with its sound, whichever control has the focus; a popup that is open
    // takes its Escape first.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, [this] { runCommand(Close); });
    m_list.open();
    m_buttons[Update]->setState(1);
    m_boxEdits[0]->setFocus();
}

void SitterListWindow::buildLeftSide()
{
    QWidget *left = Look::region(this, "LeftSide", kLeftSide, Look::panel());
    QLabel *heading = label(left, "Label1", "Sitter   List", QRect(12, 12, 146, 32));
    const QFont big = Look::titleFont(16);
    heading->setFont(big);
    QLabel *hint = label(left, "Label2", "Fill in the information, then click on SAVE.", QRect(12, 50, 146, 40));
    hint->setWordWrap(true);
    m_recordLabel = label(left, "LblMaxRecords", "1", QRect(12, 96, 146, 28));
    QFont number("Tahoma", 14, QFont::Bold);
    m_recordLabel->setFont(number);
    m_recordLabel->setAccessibleDescription("Record number");

    auto *picture = new QLabel(left);
    picture->setObjectName("Image20");
    picture->setPixmap(sitterPicture(QSize(146, 170)));
    picture->setGeometry(12, 150, 146, 170);

    m_search = new QLineEdit(left);
    m_search->setObjectName("Text2");
    m_search->setToolTip("Enter any part of sitters name.");
    m_search->setAccessibleName("Search");
    m_search->setGeometry(12, 406, 146, 26);
    // The list hears of each change in the search text at once; the search itself waits for the
    // button.
    connect(m_search, &QLineEdit::textChanged, &m_list, &SitterList::setSearchText);
    makeCommand(Search, "&Search", left, QRect(12, 442, 146, 30))->setToolTip("Enter Last Name of Sitter");
}

void SitterListWindow::buildBoxes(QWidget *area)
{
    struct Place {
        QRect label;
        QRect box;
    };
    // Positions are relative to the area, not to the window. The order must match the list's box
    // numbers.
    const Place places[8] = {
        {{16, 8, 440, 18}, {16, 26, 448, 26}},
        {{16, 58, 200, 18}, {16, 76, 200, 26}},
        {{16, 108, 440, 18}, {16, 126, 448, 26}},
        {{16, 158, 200, 18}, {16, 176, 200, 26}},
        {{16, 208, 120, 18}, {16, 226, 120, 26}},
        {{152, 208, 120, 18}, {152, 226, 120, 26}},
        {{}, {118, 264, 110, 26}},
        {{16, 298, 440, 18}, {16, 316, 448, 72}},
    };
    for (int i = 0; i < SitterList::BoxCount; ++i) {
        const QString name = QStringLiteral("Text1(%1)").arg(i);
        QWidget *box = nullptr;
        if (i == 7) {
            // The notes keep a line break as the one byte typed.
            m_info = new MemoBox(SitterList::boxWidth(i), area, 1);
            // Without the test, text that refresh() puts in the box would go back to the list as
            // if the user had typed it.
            connect(m_info, &QPlainTextEdit::textChanged, this, [this] {
                if (!m_refreshing)
                    m_list.setBox(7, m_info->toPlainText());
            });
            box = m_info;
        } else {
            auto *edit = new QLineEdit(area);
            // Any change counts, typed or not: dictation and screen readers set the text whole.
            connect(edit, &QLineEdit::textChanged, this, [this, i](const QString &text) {
                if (!m_refreshing)
                    m_list.setBox(i, text);
            });
            // The validator holds the number boxes' width itself: a cap before it would cut a
            // paste short by the characters it then drops.
            if (isNumberBox(i))
                edit->setValidator(new PhoneValidator(SitterList::boxWidth(i), edit));
            else if (i != SitterList::TotalBox) {
                // Cuts by the field's width, while the note watches the same width for a box that
                // is full.
                edit->setValidator(new FieldValidator(SitterList::boxWidth(i), edit));
                FullBoxNote::watch(edit, SitterList::boxWidth(i));
            }
            // The wage and hours boxes also get a hint, worked out by the sums' own check of the
            // entry.
            if (i == 4)
                EntryHint::watch(edit, &SitterSums::wageProblem);
            else if (i == 5)
                EntryHint::watch(edit, &SitterSums::hoursProblem);
            m_boxEdits[i] = edit;
            box = edit;
        }
        box->setObjectName(name);
        box->setGeometry(places[i].box);
        if (kCaptions[i]) {
            // The name is a temporary that lives until label() returns, which is enough because
            // label() copies it into a QString.
            QLabel *caption = label(area, qPrintable(QStringLiteral("Lbl2Question(%1)").arg(i)),
                                    QString::fromUtf8(kCaptions[i]), places[i].label);
            // The buddy makes the caption's access key, where it has one, move the focus to the
            // box.
            caption->setBuddy(box);
            box->setAccessibleName(caption->text());
        }
    }
    // The total is worked out, not typed.
    m_boxEdits[SitterList::TotalBox]->setReadOnly(true);
    // This box has no caption to take an accessible name from, so it is given one here.
    m_boxEdits[SitterList::TotalBox]->setAccessibleName("Total");
    makeCommand(Total, "&Total", area, QRect(16, 262, 94, 30));
    makeCommand(AddTimerToHours, "Add Timer To &Hours", area, QRect(236, 262, 180, 30));
}

void SitterListWindow::buildBottom(QWidget *bar)
{
    // Read out as words, not as the arrows' punctuation.
    makeCommand(Back, "<< &Back", bar, QRect(16, 8, 104, 30))->setAccessibleName("Back");
    makeCommand(Next, "&Next >>", bar, QRect(128, 8, 104, 30))->setAccessibleName("Next");
    makeCommand(AddNewSitter, "&Add New Sitter", bar, QRect(240, 8, 140, 30));
    makeCommand(Erase, "&Erase", bar, QRect(16, 46, 104, 30));
    makeCommand(Help, "&Help", bar, QRect(128, 46, 104, 30));
    makeCommand(Update, "&Update", bar, QRect(240, 46, 104, 30));
    makeCommand(Close, "&Close", bar, QRect(352, 46, 104, 30));
}

CommandButton *SitterListWindow::makeCommand(Command command, const QString &caption, QWidget *parent,
                                             const QRect &geometry)
{
    auto *b = new CommandButton(m_state.infoLine.get(), parent);
    // The enum value is part of the name: Total is 4, so its button is cmds(4). Reordering the
    // enum would rename the buttons.
    b->setObjectName(QStringLiteral("cmds(%1)").arg(int(command)));
    loadButton(b, {{"Caption", caption}, {"Font", storedButtonFont()}, {"ForeColor", storedColour(Look::buttonText())}},
               font());
    b->setGeometry(geometry);
    connect(b, &XpCaptionButton::clicked, this, [this, command] { runCommand(command); });
    // Other methods reach the buttons through this table, so a command must be made here before
    // they use it.
    m_buttons[command] = b;
    return b;
}

// Buttons and the Escape shortcut share this one entry, so a command behaves alike however it is
// given.
void SitterListWindow::runCommand(Command command)
{
    switch (command) {
    case Update: m_list.update(); break;
    case Erase: m_list.erase(); break;
    case Help: m_windows.showHelp(2); break;
    case Close:
        // The sound comes before close(), so it is heard even when the user then cancels the
        // closing.
        m_state.playSound(QStringLiteral("push.wav"));
        close();
        break;
    case Total: m_list.total(); break;
    // Showing another sitter, or a blank entry, drops what was typed over this one.
    case Back:
        // The question comes first, since back() would replace the record that the unsaved text
        // belongs to.
        if (editsMayGo(SitterList::unsavedMoveQuestion()))
            m_list.back();
        break;
    case Next:
        if (editsMayGo(SitterList::unsavedMoveQuestion()))
            m_list.next();
        break;
    case Search:
        if (editsMayGo(SitterList::unsavedMoveQuestion()))
            m_list.search();
        break;
    case AddNewSitter:
        // While adding, this button is Save.
        if (m_list.addingNew() || editsMayGo(SitterList::unsavedMoveQuestion()))
            m_list.addOrSave();
        break;
    case AddTimerToHours: m_list.addTimer(); break;
    case CommandCount: break;
    }
}

// Copies the list's whole visible state into the widgets. It can run at any time after the
// constructor has built them.
void SitterListWindow::refresh()
{
    m_refreshing = true;
    for (int i = 0; i < SitterList::BoxCount; ++i) {
        const QString text = m_list.box(i);
        QLineEdit *edit = m_boxEdits[i];
        // setText() would move the cursor to the end, so a box that already shows the right text
        // is left alone. The notes box has no QLineEdit, so its entry is null and is skipped.
        if (!edit || edit->text() == text)
            continue;
        // A record is shown as it is stored; the number rule holds for what is typed or pasted.
        const QValidator *rule = edit->validator();
        // Taking the validator off does not delete it, since the box is its parent, and the same
        // object goes back on two lines below.
        edit->setValidator(nullptr);
        edit->setText(text);
        edit->setValidator(rule);
    }
    // Compared first for the same reason: setPlainText() would reset the cursor and the undo
    // history.
    if (m_info->toPlainText() != m_list.box(7))
        m_info->setPlainText(m_list.box(7));
    m_refreshing = false;
    // The captions and visibility come from the list, which knows whether a new entry or a search
    // is under way.
    m_recordLabel->setText(m_list.recordLabel());
    m_buttons[AddNewSitter]->setCaption(m_list.addCaption());
    m_buttons[Search]->setCaption(m_list.searchCaption());
    m_buttons[Back]->setVisible(m_list.backVisible());
    m_buttons[Next]->setVisible(m_list.nextVisible());
}

// True means the caller may go on. With nothing unsaved, or no prompter to ask with, it returns
// true without a question.
bool SitterListWindow::editsMayGo(const QString &question)
{
    Prompter *prompter = m_state.services.prompter;
    if (!prompter || !m_list.unsaved())
        return true;
    switch (prompter->yesNoCancel(question, QStringLiteral("Sitter List"))) {
    case Prompter::Answer::Yes:
        // A save that failed was reported; the edits stay where they are.
        return m_list.saveChanges();
    // No lets the edits go without storing them; Cancel falls through to false, so the caller does
    // nothing.
    case Prompter::Answer::No: return true;
    case Prompter::Answer::Cancel: break;
    }
    return false;
}

// Ignoring the event keeps the window open. Otherwise QDialog's handler rejects the dialog, which
// leads to done(). Once m_closed is set, the question is not asked again.
void SitterListWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closed && !editsMayGo(SitterList::unsavedQuestion())) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SitterListWindow::done(int result)
{
    // However the window closes, a paused search ends with it.
    if (!m_closed) {
        // Set before closing() is called, so that the list is told once even if done() is entered
        // again.
        m_closed = true;
        m_list.closing();
    }
    QDialog::done(result);
}

void SitterListWindow::buildWindowMenu()
{
    // The window is the menu's parent and deletes it. popup() returns at once, so the menu must
    // outlive the call that opens it.
    m_menu = new QMenu(this);
    m_menu->setObjectName("WindowMenu");
    QAction *statement = m_menu->addAction("&Statement...");
    statement->setObjectName("StatementAction");
    connect(statement, &QAction::triggered, this, &SitterListWindow::askForStatement);
    // From the keyboard too, also while a text box has the focus (its own menu would come instead).
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // Opens over the middle of the focused control: for a box of 448 by 26 that is the
            // point (224, 13) inside it. With no focus the window's own middle is used.
            QWidget *at = focusWidget() ? focusWidget() : this;
            m_menu->popup(at->mapToGlobal(QPoint(at->width() / 2, at->height() / 2)));
        });
    }
}

void SitterListWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // Reached by a right click that no child widget has taken for a menu of its own.
    m_menu->popup(event->globalPos());
    event->accept();
}

void SitterListWindow::askForStatement()
{
    // The service's clock comes first, so the suggested year follows the program's idea of today;
    // the system date is the fallback.
    const int thisYear
        = m_state.services.clock ? m_state.services.clock->now().date().year() : QDate::currentDate().year();
    bool ok = false;
    // Cancelling leaves ok false, and the returned number is then not used.
    const int year = QInputDialog::getInt(this, "Statement", "Statement of the year:", thisYear, 1, 9999, 1, &ok);
    if (ok)
        showStatement(year);
}

void SitterListWindow::showStatement(int year)
{
    QString error;
    // Limited to the name in the first box; when that is empty the statement covers all sitters.
    // An empty result means failure, with the reason in error.
    const auto statement = EveningStatement::fromLog(m_state.paths().eveningLog, year, m_list.box(0), &error);
    if (!statement) {
        if (m_state.services.prompter)
            m_state.services.prompter->message(error, "Statement", Prompter::Icon::Critical);
        return;
    }
    // Returns after the preview has closed, so the local statement stays alive as long as it is
    // drawn from.
    StatementPrinter::preview(*statement, this);
}

void SitterListWindow::showEvent(QShowEvent *event)
{
    // Brought to the front after the base class has handled the showing.
    QDialog::showEvent(event);
    raise();
    activateWindow();
}
