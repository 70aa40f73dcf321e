/*
 * Builds the tabbed pages of entry boxes from the table in SetupWizard and carries text between
 * the boxes and an InfoRecord. The constructor creates the pages, then the boxes, then the rows,
 * then the tab chain; later steps use pointers set by earlier ones, so that order has to stay.
 * m_page is the page that ought to be shown: showPage sets it before switching, and a change to
 * another tab is undone. showRecord fills the boxes, entries reads them back in box order, and the
 * event filter handles the tab bar and the voice check link.
 */
#include "windows/wizard_pages.h"

#include "controls/look.h"
#include "core/bed_time_reminder.h"
#include "records/info_record.h"
#include "windows/entry_hint.h"
#include "windows/field_validator.h"
#include "windows/full_box_note.h"
#include "windows/memo_box.h"
#include "windows/phone_validator.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using Kind = SetupWizard::BoxKind;

// Serves as the least width of the label column and as the cap on the labels addBoxRow puts there,
// so a long label cannot widen the column and push its box to the right.
constexpr int kLabelWidth = 112;

// Makes an object name from a base and an index: "Text1" and 5 give "Text1(5)". layOutAllowedPage
// finds a label again by a name built here.
QString nm(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

// What a screen reader calls a box: its label as shown, without the colon.
QString accessibleLabel(const char *caption)
{
    // Qt writes a literal ampersand in a label as "&&", because a single one marks the shortcut
    // letter. A caption "A && B:" comes out as "A & B".
    QString s = QString::fromLatin1(caption).replace(QLatin1String("&&"), QLatin1String("&"));
    if (s.endsWith(QLatin1Char(':')))
        s.chop(1);
    return s;
}

using Look::fillBackground;
using Look::questionLabel;

// Pixel height of a multi-line box, chosen by its page: page 2 gives 40, and a page without a case
// of its own, such as 3, gives 62. Boxes 33 and 34 get another height later, in layOutMealsPage.
int memoHeight(int page)
{
    switch (page) {
    case 0: return 44;
    case 2: return 40;
    case 5: return 48;
    default: return 62;
    }
}

// Shown beside the bedtime box while the reminder could not read its time and so would never
// remind; a blank box sets no reminder and needs no word.
QLabel *bedtimeHint(QLineEdit *box)
{
    // Created without a parent; addBoxRow adds it to a layout, whose widget then owns it.
    auto *hint = new QLabel;
    hint->setObjectName("BedtimeHint");
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::WindowText, Look::alertText());
    hint->setPalette(pal);
    // Text set by showRecord also emits textChanged, so a loaded bedtime is judged just like a
    // typed one. With hint as the context object, the connection ends when the label is destroyed.
    QObject::connect(box, &QLineEdit::textChanged, hint, [box, hint](const QString &text) {
        const bool unreadable = !text.trimmed().isEmpty() && !BedTimeReminder::readBedtime(text).isValid();
        hint->setText(unreadable ? QStringLiteral("The reminder cannot read this time") : QString());
        EntryHint::show(box, hint->text(), false);
    });
    return hint;
}

// Binds the word "From" so that EntryHint::watch gets a function that needs the text alone.
// toProblem does the same for "To".
QString fromProblem(const QString &text)
{
    return SetupWizard::timeProblem(QStringLiteral("From"), text);
}

QString toProblem(const QString &text)
{
    return SetupWizard::timeProblem(QStringLiteral("To"), text);
}

// Under From and To, shown only while either is wrong; the boxes themselves are marked.
QLabel *fromToHint(QLineEdit *from, QLineEdit *to)
{
    auto *hint = new QLabel;
    hint->setObjectName("FromToHint");
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QPalette pal = hint->palette();
    pal.setColor(QPalette::WindowText, Look::alertText());
    hint->setPalette(pal);
    // Checks both boxes on a change to either, because the one label carries both messages. Two
    // problems show on two lines, with From first.
    const auto update = [from, to, hint] {
        QStringList problems;
        for (const QString &p : {fromProblem(from->text()), toProblem(to->text())})
            if (!p.isEmpty())
                problems << p;
        hint->setText(problems.join(QLatin1Char('\n')));
        hint->setVisible(!problems.isEmpty());
    };
    EntryHint::watch(from, &fromProblem);
    EntryHint::watch(to, &toProblem);
    QObject::connect(from, &QLineEdit::textChanged, hint, update);
    QObject::connect(to, &QLineEdit::textChanged, hint, update);
    // No textChanged has come yet, so the first state is set by hand. Without an explicit hide, Qt
    // would show the empty label along with its page.
    hint->setVisible(false);
    return hint;
}

// A QLineEdit, or a MemoBox for multi-line boxes, named and described for box i.
QWidget *createBox(int i, QWidget *parent)
{
    const SetupWizard::Box &b = SetupWizard::box(i);
    QWidget *w = nullptr;
    if (b.kind == Kind::MultiLine) {
        auto *memo = new MemoBox(SetupWizard::maxLength(i), parent);
        memo->setFixedHeight(memoHeight(b.page));
        w = memo;
    } else {
        auto *line = new QLineEdit(parent);
        if (b.kind == Kind::Phone) {
            // The validator holds the width: a cap before it would cut a pasted number
            // short by the characters it then drops.
            line->setValidator(new PhoneValidator(SetupWizard::maxLength(i), line));
            line->setFixedWidth(120);
        } else {
            // The time boxes' description is their time hint's.
            const bool time = b.kind == Kind::Short;
            line->setValidator(new FieldValidator(SetupWizard::maxLength(i), line, !time));
            if (time)
                line->setFixedWidth(76);
            else
                FullBoxNote::watch(line, SetupWizard::maxLength(i));
        }
        line->setFixedHeight(b.kind == Kind::TallLine ? 34 : 22);
        w = line;
    }
    w->setObjectName(nm("Text1", i));
    w->setAccessibleName(accessibleLabel(b.label));
    return w;
}

} // namespace

// Each page's widget and the grid of label/box rows on it.
struct WizardPages::Pages {
    // Borrowed pointers, used only while the constructor lays the pages out. The tab widget owns
    // the pages, and the layout of a page owns its grid.
    QWidget *widget[SetupWizard::PageCount] = {};
    QGridLayout *grid[SetupWizard::PageCount] = {};
};

WizardPages::WizardPages(QWidget *parent) : QTabWidget(parent)
{
    setObjectName("backs");
    setAccessibleName("Setup Wizard pages");
    styleTabBar();

    // The pages come before the boxes because a box is created as a child of its page's widget.
    const Pages pages = addPages();
    // The boxes, in tab order.
    for (int i = 0; i < SetupWizard::BoxCount; ++i)
        m_boxes[i] = createBox(i, pages.widget[SetupWizard::box(i).page]);
    layOutWherePage(pages);
    layOutPolicePage(pages);
    // Medical, Today, Kids
    for (int i = 13; i <= 29; ++i) {
        // The cast to QLineEdit holds only while the Bedtime box is not a multi-line one in
        // SetupWizard's table; createBox would make a MemoBox for that kind.
        const bool bedtime = SetupWizard::box(i).field == InfoRecord::Bedtime;
        addBoxRow(pages, i, bedtime ? bedtimeHint(static_cast<QLineEdit *>(m_boxes[i])) : nullptr);
    }
    layOutMealsPage(pages);
    layOutAllowedPage(pages);
    chainTabOrder();

    // Whatever else switches the shown page (Ctrl+Tab, a stray click) is taken back.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Setting the index back emits currentChanged once more, this time with index equal to
        // m_page, so the handler stops after one round.
        if (index != m_page)
            setCurrentIndex(m_page);
    });
}

void WizardPages::styleTabBar()
{
    // Only the buttons move between pages.
    tabBar()->setFocusPolicy(Qt::NoFocus);
    tabBar()->installEventFilter(this);
    // All seven tabs fit the page set's width.
    tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 3px 6px; margin-right: 1px; background: %1;"
                       " border: 1px solid %2; border-bottom: none; color: %3; }"
                       "QTabBar::tab:selected { background: %4; }")
            .arg(Look::panel().name(), Look::frame().name(), Look::question().name(), Look::page().name()));
}

WizardPages::Pages WizardPages::addPages()
{
    Pages pages;
    for (int p = 0; p < SetupWizard::PageCount; ++p) {
        auto *page = new QWidget;
        page->setObjectName(nm("Bac1", p));
        fillBackground(page, Look::page());
        auto *outer = new QVBoxLayout(page);
        outer->setContentsMargins(8, 8, 8, 6);
        pages.grid[p] = new QGridLayout;
        pages.grid[p]->setHorizontalSpacing(8);
        pages.grid[p]->setVerticalSpacing(6);
        pages.grid[p]->setColumnMinimumWidth(0, kLabelWidth);
        pages.grid[p]->setColumnStretch(1, 1);
        outer->addLayout(pages.grid[p]);
        // The stretch takes up the spare height, so the rows of a page with few boxes stay
        // together at the top.
        outer->addStretch(1);
        pages.widget[p] = page;
        // Pages are added in order, so tab index and page number are the same, which showPage
        // relies on.
        addTab(page, SetupWizard::pageTitle(p));
    }
    return pages;
}

QLabel *WizardPages::boxLabel(const Pages &pages, int i)
{
    QLabel *l = questionLabel(nm("Label1", i), QString::fromLatin1(SetupWizard::box(i).label),
                              pages.widget[SetupWizard::box(i).page], Look::QuestionFit::Wrapped);
    l->setBuddy(m_boxes[i]);
    return l;
}

void WizardPages::addBoxRow(const Pages &pages, int i, QWidget *beside)
{
    const SetupWizard::Box &b = SetupWizard::box(i);
    QGridLayout *g = pages.grid[b.page];
    // A new QGridLayout already counts one row, so the first call on an empty page fills row 1.
    // Pages 1 and 6 put a widget of their own in row 0 first, and their boxes follow from row 1
    // too.
    const int r = g->rowCount();
    QLabel *l = boxLabel(pages, i);
    l->setMaximumWidth(kLabelWidth);
    // Next to a multi-line box the label stays level with the top of the box instead of floating
    // halfway down.
    const bool top = b.kind == Kind::MultiLine;
    l->setAlignment(Qt::AlignRight | (top ? Qt::AlignTop : Qt::AlignVCenter));
    g->addWidget(l, r, 0);
    if (beside) {
        // The box and its companion share one grid cell through this wrapper. The box keeps its
        // width and the companion takes the rest.
        auto *line = new QWidget(pages.widget[b.page]);
        line->setObjectName(nm("Line", i));
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(m_boxes[i]);
        h->addWidget(beside, 1);
        g->addWidget(line, r, 1);
    } else if (b.kind == Kind::Phone || b.kind == Kind::Short)
        g->addWidget(m_boxes[i], r, 1, Qt::AlignLeft | Qt::AlignVCenter);
    else
        g->addWidget(m_boxes[i], r, 1);
}

QWidget *WizardPages::stackedBox(const Pages &pages, int i, QWidget *parent)
{
    auto *column = new QWidget(parent);
    column->setObjectName(nm("Column", i));
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(boxLabel(pages, i));
    v->addWidget(m_boxes[i]);
    return column;
}

void WizardPages::layOutWherePage(const Pages &pages)
{
    addBoxRow(pages, 0);
    QGridLayout *g = pages.grid[0];
    // Read once, so that the From label and the line of boxes share row r and the hint goes to r +
    // 1. Box 0 took row 1, so r is 2 and the hint is in row 3. The hint keeps its row while
    // hidden, so box 3 starts at row 4.
    const int r = g->rowCount();
    QLabel *from = boxLabel(pages, 1);
    from->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *line = new QWidget(pages.widget[0]);
    line->setObjectName("FromToLine");
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_boxes[1]);
    h->addSpacing(10);
    h->addWidget(boxLabel(pages, 2));
    h->addWidget(m_boxes[2]);
    h->addStretch(1);
    g->addWidget(from, r, 0);
    g->addWidget(line, r, 1);
    g->addWidget(fromToHint(static_cast<QLineEdit *>(m_boxes[1]), static_cast<QLineEdit *>(m_boxes[2])), r + 1, 1);
    for (int i = 3; i <= 7; ++i)
        addBoxRow(pages, i);
}

void WizardPages::layOutPolicePage(const Pages &pages)
{
    auto *heading = questionLabel("Label2", "Enter phone numbers for:", pages.widget[1], Look::QuestionFit::Wrapped);
    pages.grid[1]->addWidget(heading, 0, 0, 1, 2);
    for (int i = 8; i <= 12; ++i)
        addBoxRow(pages, i);
}

// The last two boxes share a line, "How To Prepare:" on the left.
void WizardPages::layOutMealsPage(const Pages &pages)
{
    for (int i = 30; i <= 32; ++i)
        addBoxRow(pages, i);
    auto *line = new QWidget(pages.widget[5]);
    line->setObjectName("MealsLine");
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(stackedBox(pages, 34, line));
    h->addWidget(stackedBox(pages, 33, line));
    // createBox has already fixed a height for these two; the later call replaces it, so they end
    // level on their shared line.
    m_boxes[33]->setFixedHeight(78);
    m_boxes[34]->setFixedHeight(78);
    pages.grid[5]->addWidget(line, pages.grid[5]->rowCount(), 0, 1, 2);
}

void WizardPages::layOutAllowedPage(const Pages &pages)
{
    QWidget *page = pages.widget[6];
    QGridLayout *g = pages.grid[6];
    auto *friends = questionLabel("Label3", "Friends Allowed Over:", page, Look::QuestionFit::Wrapped);
    friends->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *choice = new QWidget(page);
    choice->setObjectName("FriendsChoice");
    auto *h = new QHBoxLayout(choice);
    h->setContentsMargins(0, 0, 0, 0);
    // A button group is exclusive by default. showRecord depends on that: it checks one button and
    // leaves it to the group to clear the other.
    auto *group = new QButtonGroup(choice);
    // The order is relied on elsewhere: showRecord and entries take option 0 as Yes and option 1
    // as No.
    const char *answers[2] = {"Yes", "No"};
    for (int k = 0; k < 2; ++k) {
        m_options[k] = new QRadioButton(answers[k], choice);
        m_options[k]->setObjectName(nm("Option1", k));
        group->addButton(m_options[k]);
        h->addWidget(m_options[k]);
    }
    h->addStretch(1);
    g->addWidget(friends, 0, 0);
    g->addWidget(choice, 0, 1);
    for (int i = 35; i <= 37; ++i)
        addBoxRow(pages, i);
    // The word NOT shows in red.
    auto *notLabel = page->findChild<QLabel *>(nm("Label1", 37));
    // addBoxRow hands back no label, so this one is found by its object name, which works only
    // after the loop above has made it. The box's accessible name is unaffected, since createBox
    // took it from SetupWizard's own label.
    notLabel->setTextFormat(Qt::RichText);
    notLabel->setText(QStringLiteral("My Children Are <span style=\"color:%1\">NOT</span> Allowed To:")
                          .arg(Look::alertText().name()));

    // Before the evening: whether voice commands understand the sitter.
    auto *voice = questionLabel("lblVoiceCommands", "Voice Commands:", page, Look::QuestionFit::Wrapped);
    voice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addVoiceCheckLink(page);
    const int r = g->rowCount();
    g->addWidget(voice, r, 0);
    g->addWidget(m_voiceCheck, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void WizardPages::addVoiceCheckLink(QWidget *page)
{
    m_voiceCheck = new QLabel("Voice Check...", page);
    m_voiceCheck->setObjectName("lblVoiceCheck");
    m_voiceCheck->setTextFormat(Qt::PlainText);
    QPalette link = m_voiceCheck->palette();
    link.setColor(QPalette::WindowText, Look::link());
    m_voiceCheck->setPalette(link);
    m_voiceCheck->setCursor(Qt::PointingHandCursor);
    // Reachable from the keyboard too: Tab to it, Space or Enter opens it.
    m_voiceCheck->setFocusPolicy(Qt::TabFocus);
    m_voiceCheck->setAccessibleName("Voice Check...");
    m_voiceCheck->setAccessibleDescription("Check that voice commands understand your voice");
    m_voiceCheck->setToolTip(m_voiceCheck->accessibleDescription());
    // A QLabel has no clicked signal; eventFilter turns its key presses and mouse releases into
    // voiceCheckRequested.
    m_voiceCheck->installEventFilter(this);
}

// The boxes in page order, except that the Yes/No choice comes before the boxes under it.
void WizardPages::chainTabOrder()
{
    QWidget *previous = nullptr;
    // setTabOrder works on pairs, so the lambda remembers the widget it saw last; the first call
    // only records one. The chain ends at the voice check link, where WizardWindow attaches its
    // buttons.
    auto chain = [&previous](QWidget *w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (int i = 0; i < 35; ++i)
        chain(m_boxes[i]);
    chain(m_options[0]);
    chain(m_options[1]);
    for (int i = 35; i < SetupWizard::BoxCount; ++i)
        chain(m_boxes[i]);
    chain(m_voiceCheck);
}

void WizardPages::showPage(int page)
{
    // WizardWindow calls this after a button press even when the page stays the same, and the
    // focus must not jump back to the first box then. Page 0 is already current at the opening, so
    // this returns early there and the window focuses box 0 itself.
    if (page == m_page && currentIndex() == page)
        return;
    m_page = page;
    setCurrentIndex(page);
    // Keyboard users go on typing where the new page begins.
    QWidget *first = page == SetupWizard::LastPage ? static_cast<QWidget *>(m_options[0]) : nullptr;
    // The last page begins with the Yes/No choice, so first is already set there and the loop does
    // not run. On other pages the lowest-numbered box of the page is taken.
    for (int i = 0; !first && i < SetupWizard::BoxCount; ++i)
        if (SetupWizard::box(i).page == page)
            first = m_boxes[i];
    if (first)
        first->setFocus();
}

void WizardPages::showRecord(const InfoRecord &info)
{
    for (int i = 0; i < SetupWizard::BoxCount; ++i) {
        const QString text = SetupWizard::boxText(info, i);
        // A box that already shows its text keeps its cursor and its undo steps.
        if (boxText(i) == text)
            continue;
        if (auto *memo = qobject_cast<MemoBox *>(m_boxes[i])) {
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
        } else if (auto *line = qobject_cast<QLineEdit *>(m_boxes[i])) {
            // The stored text is shown as it is; the phone rule holds for what is typed.
            const QValidator *validator = line->validator();
            // QLineEdit applies its validator to setText as well, so stored text that breaks the
            // rule could be altered or turned down. Taking the validator off does not delete it,
            // so the same one goes back afterwards.
            line->setValidator(nullptr);
            line->setText(text);
            line->setValidator(validator);
        }
    }
    // The comparison is exact: an empty field or "yes" in small letters selects No.
    const bool yes = info.trimmed(InfoRecord::FriendsAllowed) == QLatin1String("Yes");
    m_options[yes ? 0 : 1]->setChecked(true);
}

QString WizardPages::boxText(int index) const
{
    // The plain cast below holds because createBox makes nothing but MemoBox and QLineEdit. The
    // index is not checked, so it has to lie from 0 to BoxCount - 1.
    if (auto *memo = qobject_cast<MemoBox *>(m_boxes[index]))
        return memo->toPlainText();
    return static_cast<QLineEdit *>(m_boxes[index])->text();
}

SetupWizard::Entries WizardPages::entries() const
{
    SetupWizard::Entries e;
    // Texts are appended in box order, so the text at position i belongs to box i.
    for (int i = 0; i < SetupWizard::BoxCount; ++i)
        e.texts << boxText(i);
    e.friendsAllowed = m_options[0]->isChecked();
    return e;
}

bool WizardPages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_voiceCheck) {
        // Keys act on the press, but the mouse acts on the release of the left button.
        const bool activated = event->type() == QEvent::KeyPress
            ? QList<int>{Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}.contains(static_cast<QKeyEvent *>(event)->key())
            : event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (activated) {
            emit voiceCheckRequested();
            // Consumed here, since an Enter left to travel on would reach
            // WizardWindow::keyPressEvent and press Next as well.
            return true;
        }
    }
    if (watched == tabBar()) {
        // Returning true keeps clicks and the wheel from the tab bar, so they never start a page
        // change. Page changes that do not come through these events, such as Ctrl+Tab, are left
        // to the currentChanged handler.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel: return true;
        default: break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}
