/*
 * Builds the tabbed pages that show one record of today's information, and fills them. The
 * constructor makes each page through a PageBuilder, which sets up the scroll area and the grid;
 * addRow() and the hand-made rows put a question beside its answer label and enter the label in
 * m_answers under its record field. showRecord() later walks that map, so the pages are laid out
 * once and only their contents change. The phone pictures all lead to the one phoneClicked.
 */
#include "app/today_info_pages.h"

#include "app/decorations.h"
#include "app/phone_picture.h"
#include "controls/look.h"
#include "core/field_text.h"
#include "records/info_record.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

namespace {

using Look::questionLabel;

// The question goes along as the accessible description, so a screen reader can say what a bare
// answer belongs to. Top-left alignment keeps the first line of a wrapped answer at the top of its
// row.
QLabel *answerLabel(const QString &objectName, const QString &question, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Typed text is shown as typed, never interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setAccessibleDescription(question);
    return label;
}

// A row holding several controls side by side.
std::pair<QWidget *, QHBoxLayout *> sharedLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    return {line, h};
}

// Gives object names in the form base(index): Lbl1Answer and 3 make Lbl1Answer(3).
QString nm(const char *base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

} // namespace

// A page: a scroll area (long answers never get cut off) holding a grid of question/answer rows
// and a picture in its top-right corner.
struct TodayInfoPages::PageBuilder {
    QWidget *content;
    QGridLayout *grid;
    // The next free grid row; code that adds to the grid by hand must advance it, or the next row
    // lands on top.
    int row = 0;

    // The builder itself lives only while a page is filled. Its widgets outlive it: content goes
    // to the scroll area and that to the tab widget, which own them from then on.
    PageBuilder(QTabWidget *tabs, const QString &title, const QString &objectName, Decorations::Page pic,
                const QString &heading = QString())
    {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(objectName + "Scroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // A Tab stop on the page itself would show nothing; the page scrolls to what takes focus.
        scroll->setFocusPolicy(Qt::NoFocus);
        // Long answers wrap; the page only ever scrolls down.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        content = new QWidget;
        content->setObjectName(objectName);
        auto *outer = new QVBoxLayout(content);
        outer->setContentsMargins(10, 8, 10, 8);
        auto *top = new QHBoxLayout;
        if (!heading.isEmpty()) {
            auto *h = new QLabel(heading, content);
            h->setObjectName(objectName + "Heading");
            h->setTextFormat(Qt::PlainText);
            QFont f = h->font();
            f.setBold(true);
            f.setPointSizeF(f.pointSizeF() * 1.25);
            h->setFont(f);
            QPalette pal = h->palette();
            pal.setColor(QPalette::WindowText, Look::warningText());
            h->setPalette(pal);
            // Heading or stretch, either takes the spare width, so the picture ends up at the
            // right on both kinds of page.
            top->addWidget(h, 1, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            top->addStretch(1);
        }
        auto *picture = new QLabel(content);
        picture->setObjectName(objectName + "Picture");
        picture->setPixmap(Decorations::pagePicture(pic, 40));
        picture->setAccessibleName(title);
        top->addWidget(picture, 0, Qt::AlignRight);
        outer->addLayout(top);
        grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(7);
        grid->setColumnStretch(1, 1);
        outer->addLayout(grid);
        // Takes up the height left over, so a short page keeps its rows together at the top.
        outer->addStretch(1);
        // Done after the layout is in place: QScrollArea wants its widget laid out before it is
        // given over.
        scroll->setWidget(content);
        tabs->addTab(scroll, title);
    }
};

// Turns a stored field into label text. White space restarts the count; the first LongWord
// characters of a word go through untouched, and each one after them gets a zero-width space
// before it. Were LongWord 5, abcdefg would get breaks before f and g. The breaks go into the
// shown copy, not into the stored field.
QString TodayInfoPages::displayText(const QString &stored)
{
    const QString text = readableFieldText(stored);
    QString shown;
    shown.reserve(text.size());
    int wordLength = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            wordLength = 0;
        } else if (++wordLength > LongWord) {
            // A word wider than the page (a web address, a long name) may break anywhere
            // rather than push the page sideways.
            shown += QChar(0x200B);
        }
        shown += c;
    }
    return shown;
}

TodayInfoPages::TodayInfoPages(QWidget *parent) : QTabWidget(parent)
{
    setObjectName("VideoSoftIndexTab1");
    setAccessibleName("Today's information");
    setDocumentMode(false);

    addWherePage();
    addEmergencyPage();
    addMedicalPage();
    addSchedulePage();
    addKidsPage();
    addMealsPage();
    addAllowedPage();
    setCurrentIndex(0);
}

// Adds one question and its answer at row b.row and moves on to the next row. A field of 0 or more
// enters the answer for showRecord() to fill; a phone of 0 or more adds the phone picture of that
// index. A negative value leaves either out. The answer label is returned for further adjustment.
QLabel *TodayInfoPages::addRow(PageBuilder &b, const char *qBase, int qi, const QString &question, const char *aBase,
                               int ai, int field, int phone)
{
    auto *q = questionLabel(nm(qBase, qi), question, b.content);
    auto *a = answerLabel(nm(aBase, ai), question, b.content);
    b.grid->addWidget(q, b.row, 0);
    if (field >= 0)
        m_answers.insert(field, a);
    if (phone >= 0) {
        // The phone picture stands right beside its number.
        auto [line, h] = sharedLine(b.content);
        a->setParent(line);
        // Unwrapped and at its preferred width, the number takes only what it needs; the stretch
        // added last takes the rest.
        a->setWordWrap(false);
        a->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // chopped(1) drops the colon, so the question Police: gives the name Phone: Police. A
        // question passed with a phone index must therefore end in one character that can go.
        auto *pic = addPhonePicture(phone, "Phone: " + question.chopped(1), line);
        h->addWidget(a);
        h->addWidget(pic, 0, Qt::AlignVCenter);
        h->addStretch(1);
        b.grid->addWidget(line, b.row, 1);
    } else {
        b.grid->addWidget(a, b.row, 1);
    }
    ++b.row;
    return a;
}

// The pages use indexes 0 to 9, each once; a repeated one would replace the earlier entry in
// m_phones, though both pictures would still be connected.
PhonePicture *TodayInfoPages::addPhonePicture(int index, const QString &accessibleName, QWidget *parent)
{
    auto *pic = new PhonePicture(index, accessibleName, parent);
    connect(pic, &PhonePicture::phoneChosen, this, &TodayInfoPages::phoneClicked);
    m_phones[index] = pic;
    return pic;
}

void TodayInfoPages::addWherePage()
{
    PageBuilder b(this, "Where?", "Front", Decorations::Page::Where);
    addRow(b, "Lbl1Question", 0, "We are at:", "Lbl1Answer", 0, InfoRecord::WeAreAt);
    // From and To share one line.
    auto *fromQ = questionLabel(nm("Lbl1Question", 1), "From:", b.content);
    // Two answers in one row are beyond addRow(), so this part creates the labels, places them,
    // advances the row and enters both answers itself.
    auto [line, h] = sharedLine(b.content);
    auto *fromA = answerLabel(nm("Lbl1Answer", 1), "From:", line);
    auto *toQ = questionLabel(nm("Lbl1Question", 2), "To:", line);
    auto *toA = answerLabel(nm("Lbl1Answer", 2), "To:", line);
    fromA->setWordWrap(false);
    toA->setWordWrap(false);
    h->addWidget(fromA, 1);
    h->addWidget(toQ);
    h->addWidget(toA, 1);
    b.grid->addWidget(fromQ, b.row, 0);
    b.grid->addWidget(line, b.row, 1);
    ++b.row;
    m_answers.insert(InfoRecord::FromTime, fromA);
    m_answers.insert(InfoRecord::ToTime, toA);
    addRow(b, "Lbl1Question", 3, "Phone:", "Lbl1Answer", 3, InfoRecord::WherePhone, 0);
    addRow(b, "Lbl1Question", 4, "Address:", "Lbl1Answer", 4, InfoRecord::WhereAddress);
    addRow(b, "Lbl1Question", 5, "If I can't be reached, call:", "Lbl1Answer", 5, InfoRecord::BackupPhone, 1);
    addRow(b, "Lbl1Question", 6, "Relation:", "Lbl1Answer", 6, InfoRecord::BackupRelation);
    addRow(b, "Lbl1Question", 7, "Our Address:", "Lbl1Answer", 7, InfoRecord::HomeAddress);
    auto *phoneQ = questionLabel(nm("Lbl1Question", 8), "Our Phone:", b.content);
    // Not entered in m_answers, so showRecord() leaves this label alone; it is reached through
    // homePhoneLabel.
    homePhoneLabel = answerLabel("Lblphone", "Our Phone:", b.content);
    b.grid->addWidget(phoneQ, b.row, 0);
    b.grid->addWidget(homePhoneLabel, b.row, 1);
    ++b.row;
}

void TodayInfoPages::addEmergencyPage()
{
    PageBuilder b(this, "Emergency", "Emergency", Decorations::Page::Emergency, "Emergency only: Call - 911");
    addRow(b, "Lbl2Question", 0, "Police:", "Lbl2Answer", 0, InfoRecord::PolicePhone, 2);
    addRow(b, "Lbl2Question", 1, "Hospital:", "Lbl2Answer", 1, InfoRecord::HospitalPhone, 3);
    addRow(b, "Lbl2Question", 2, "Ambulance:", "Lbl2Answer", 2, InfoRecord::AmbulancePhone, 4);
    addRow(b, "Lbl2Question", 3, "Poison Control:", "Lbl2Answer", 3, InfoRecord::PoisonControlPhone, 5);
    addRow(b, "Lbl2Question", 4, "Fire:", "Lbl2Answer", 4, InfoRecord::FirePhone, 6);
    // An empty row 5 of at least 24 pixels sets the check boxes, in rows 6 and 7, apart from the
    // five numbers.
    b.grid->setRowMinimumHeight(b.row++, 24);
    allow911Box = new QCheckBox("Allow 911 Voice Activation", b.content);
    allow911Box->setObjectName("Check1");
    allowAlarmBox = new QCheckBox("Allow Voice \"Alarm\" Activation", b.content);
    allowAlarmBox->setObjectName("Check2");
    b.grid->addWidget(allow911Box, b.row++, 1);
    b.grid->addWidget(allowAlarmBox, b.row++, 1);
}

void TodayInfoPages::addMedicalPage()
{
    PageBuilder b(this, "Medical", "Medical", Decorations::Page::Medical);
    addRow(b, "Lbl3Question", 0, "Doctor:", "Lbl3Answer", 0, InfoRecord::DoctorPhone, 7);
    addRow(b, "Lbl3Question", 1, "Medical Notes:", "Lbl3Answer", 1, InfoRecord::MedicalNotes);
    addRow(b, "Lbl3Question", 2, "Medications and Dose:", "Lbl3Answer", 2, InfoRecord::Medications);
    // Allergies and blood type share one line.
    auto *allergyQ = questionLabel(nm("Lbl3Question", 3), "Allergies:", b.content);
    auto [line, h] = sharedLine(b.content);
    auto *allergyA = answerLabel(nm("Lbl3Answer", 3), "Allergies:", line);
    auto *bloodQ = questionLabel(nm("Lbl3Question", 4), "Blood Type:", line);
    auto *bloodA = answerLabel(nm("Lbl3Answer", 4), "Blood Type:", line);
    bloodA->setWordWrap(false);
    // Allergies, which may wrap, get three parts of the width to blood type's one.
    h->addWidget(allergyA, 3);
    h->addWidget(bloodQ, 0, Qt::AlignTop);
    h->addWidget(bloodA, 1, Qt::AlignTop);
    b.grid->addWidget(allergyQ, b.row, 0);
    b.grid->addWidget(line, b.row, 1);
    ++b.row;
    m_answers.insert(InfoRecord::Allergies, allergyA);
    m_answers.insert(InfoRecord::BloodType, bloodA);
    addRow(b, "Lbl3Question", 5, "Pharmacy:", "Lbl3Answer", 5, InfoRecord::PharmacyPhone, 8);
    addRow(b, "Lbl3Question", 6, "Insurance Provider:", "Lbl3Answer", 6, InfoRecord::InsuranceProvider);
    addRow(b, "Lbl3Question", 7, "Policy Number:", "Lbl3Answer", 7, InfoRecord::PolicyNumber);
}

void TodayInfoPages::addSchedulePage()
{
    PageBuilder b(this, "Schedule", "Schedule", Decorations::Page::Schedule);
    addRow(b, "Lbl4Question", 0, "Homework:", "Lbl4Answer", 0, InfoRecord::Homework);
    addRow(b, "Lbl4Question", 1, "Acceptable TV Program Viewing:", "Lbl4Answer", 1, InfoRecord::TvViewing);
    addRow(b, "Lbl4Question", 2, "Chores:", "Lbl4Answer", 2, InfoRecord::Chores);
    auto *bedQ = questionLabel(nm("Lbl4Question", 3), "Bedtime:", b.content);
    auto [line, h] = sharedLine(b.content);
    auto *bedA = answerLabel(nm("Lbl4Answer", 3), "Bedtime:", line);
    bedA->setWordWrap(false);
    h->addWidget(bedA, 1);
    // Not exclusive through the widget itself: neither is selected when the program starts.
    auto *alarmGroup = new QButtonGroup(this);
    // Index 0 is Alarm ON and 1 is Alarm OFF, in the group's ids, in bedTimeAlarmChoice and in the
    // object names; the three have to stay in step.
    for (int i = 0; i < 2; ++i) {
        bedTimeAlarmChoice[i] = new QRadioButton(i == 0 ? "Alarm ON" : "Alarm OFF", line);
        bedTimeAlarmChoice[i]->setObjectName(nm("Option1", i));
        alarmGroup->addButton(bedTimeAlarmChoice[i], i);
        h->addWidget(bedTimeAlarmChoice[i]);
    }
    b.grid->addWidget(bedQ, b.row, 0);
    b.grid->addWidget(line, b.row, 1);
    ++b.row;
    m_answers.insert(InfoRecord::Bedtime, bedA);
}

void TodayInfoPages::addKidsPage()
{
    PageBuilder b(this, "My Kids", "Kids", Decorations::Page::Kids);
    addRow(b, "Lbl5Question", 0, "My Childrens Names & Ages:", "Lbl5Answer", 0, InfoRecord::ChildrenNamesAges);
    addRow(b, "Lbl5Question", 1, "My Childrens Hobbies:", "Lbl5Answer", 1, InfoRecord::ChildrenHobbies);
    auto *schoolQ = questionLabel(nm("Lbl5Question", 2), "My Childrens Schools:", b.content);
    auto [line, h] = sharedLine(b.content);
    auto *schoolsA = answerLabel(nm("Lbl5Answer", 2), "My Childrens Schools:", line);
    // Answer 4 has no question label of its own, so its accessible description is what names it;
    // index 3 goes to the instructions below.
    auto *schoolPhoneA = answerLabel(nm("Lbl5Answer", 4), "School Phone:", line);
    schoolPhoneA->setWordWrap(false);
    auto *pic = addPhonePicture(9, "Phone: School", line);
    schoolPhoneA->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    h->addWidget(schoolsA, 1);
    h->addWidget(schoolPhoneA, 0, Qt::AlignTop);
    h->addWidget(pic, 0, Qt::AlignTop);
    b.grid->addWidget(schoolQ, b.row, 0);
    b.grid->addWidget(line, b.row, 1);
    ++b.row;
    m_answers.insert(InfoRecord::ChildrenSchools, schoolsA);
    m_answers.insert(InfoRecord::SchoolPhone, schoolPhoneA);
    addRow(b, "Lbl5Question", 3, "Special Instructions:", "Lbl5Answer", 3, InfoRecord::SpecialInstructions);
}

void TodayInfoPages::addMealsPage()
{
    PageBuilder b(this, "Meals", "Meals", Decorations::Page::Meals, "Today's Meals");
    addRow(b, "Lbl6Question", 0, "What's For Breakfast:", "Lbl6Answer", 0, InfoRecord::Breakfast);
    addRow(b, "Lbl6Question", 1, "What's For Lunch:", "Lbl6Answer", 1, InfoRecord::Lunch);
    addRow(b, "Lbl6Question", 2, "What's For Dinner:", "Lbl6Answer", 2, InfoRecord::Dinner);
    // How to prepare (left) and snacks (right) side by side under the meals.
    auto *two = new QWidget(b.content);
    auto *cols = new QHBoxLayout(two);
    cols->setContentsMargins(0, 6, 0, 0);
    // The left column has index 4 and the right one 3, so the names run against the reading order.
    // Each column has its question above its answer, and the widths go 3 to 2.
    for (int side = 0; side < 2; ++side) {
        auto *col = new QVBoxLayout;
        const int qi = side == 0 ? 4 : 3;
        const QString caption = side == 0 ? "How To Prepare:" : "Snacks Allowed:";
        auto *q = questionLabel(nm("Lbl6Question", qi), caption, two);
        q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *a = answerLabel(nm("Lbl6Answer", qi), caption, two);
        col->addWidget(q);
        col->addWidget(a);
        // Keeps both columns at the top when one answer is longer than the other.
        col->addStretch(1);
        cols->addLayout(col, side == 0 ? 3 : 2);
        m_answers.insert(side == 0 ? InfoRecord::HowToPrepare : InfoRecord::SnacksAllowed, a);
    }
    b.grid->addWidget(two, b.row++, 0, 1, 3);
}

void TodayInfoPages::addAllowedPage()
{
    PageBuilder b(this, "Allowed", "Allowed", Decorations::Page::Allowed);
    // Continues the Lbl4Question numbers 0 to 3 of the schedule page.
    auto *friendsQ = questionLabel(nm("Lbl4Question", 4), "Friends Allowed Over:", b.content);
    auto [line, h] = sharedLine(b.content);
    // Exclusive by default, which showFriendsAllowed() relies on: checking one choice clears the
    // other.
    m_friendsGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        friendsAllowedChoice[i] = new QRadioButton(i == 0 ? "Yes" : "No", line);
        friendsAllowedChoice[i]->setObjectName(nm("Op", i));
        m_friendsGroup->addButton(friendsAllowedChoice[i], i);
        h->addWidget(friendsAllowedChoice[i]);
    }
    h->addStretch(1);
    b.grid->addWidget(friendsQ, b.row, 0);
    b.grid->addWidget(line, b.row, 1);
    ++b.row;
    auto *names = answerLabel(nm("Lbl7Answer", 0), "Friends Allowed Over:", b.content);
    b.grid->addWidget(names, b.row++, 1);
    m_answers.insert(InfoRecord::FriendsNames, names);
    // The two long questions stand on their own lines, their answers below them.
    for (int i = 0; i < 2; ++i) {
        const QString caption = i == 0 ? "My Children Are Allowed To:" : "My Children Are NOT Allowed To:";
        auto *q = questionLabel(nm("Lbl7Question", i), caption, b.content);
        q->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Shifted by one because answer 0 is the friends' names above: i = 0 gives Lbl7Answer(1)
        // and i = 1 gives Lbl7Answer(2).
        auto *a = answerLabel(nm("Lbl7Answer", i + 1), caption, b.content);
        // The first pass fills rows 2 and 3, the second rows 4 and 5, across the questions' column
        // as well.
        b.grid->addWidget(q, b.row++, 0, 1, 3);
        b.grid->addWidget(a, b.row++, 0, 1, 3);
        m_answers.insert(i == 0 ? InfoRecord::AllowedTo : InfoRecord::NotAllowedTo, a);
        if (i == 1) {
            // The word NOT in red: a red label laid over the question's own word.
            auto *red = new QLabel("NOT", q);
            red->setObjectName("Label5");
            red->setFont(q->font());
            QPalette pal = red->palette();
            pal.setColor(QPalette::WindowText, Look::alertText());
            red->setPalette(pal);
            // The filled background hides the word underneath, which would otherwise show around
            // the red letters.
            red->setAutoFillBackground(true);
            red->setAttribute(Qt::WA_TransparentForMouseEvents);
            red->adjustSize();
            // The offset is the width of the words before NOT in the question's font. It holds
            // only while the question is aligned to the top left and starts with exactly these
            // words; changing the caption means changing this text too.
            red->move(q->fontMetrics().horizontalAdvance("My Children Are "), 0);
        }
    }
}

// Can be called again for another record: each label entered in m_answers is overwritten, so no
// text of the previous record stays in them.
void TodayInfoPages::showRecord(const InfoRecord &record)
{
    for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
        it.value()->setText(displayText(record.field(it.key())));
    showFriendsAllowed(record);
}

// Only Yes, spelled with that capital, selects the first button. No, yes or an empty field selects
// the second, so after this call one of the two is chosen, unlike the alarm buttons, which start
// with neither.
void TodayInfoPages::showFriendsAllowed(const InfoRecord &record)
{
    const bool yes = record.trimmed(InfoRecord::FriendsAllowed) == QLatin1String("Yes");
    friendsAllowedChoice[yes ? 0 : 1]->setChecked(true);
}
