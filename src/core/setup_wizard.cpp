/*
 * Runs a seven-page form over one record of today's information, without touching widgets. A press
 * hands in the text of the boxes; Next and Close copy it into the record, keep that in the shared
 * state and write it to the file, while Back and Help save nothing. After each press the caller
 * reads page(), refillBoxes() and closing() to learn what to show. The static helpers translate
 * between box text and stored text, and work out what to cut when an edit makes a text too long
 * for its field.
 */
#include "core/setup_wizard.h"

#include "core/app_state.h"
#include "core/bed_time_reminder.h"
#include "records/info_file.h"
#include "records/info_record.h"
#include "services/event_pump.h"
#include "services/prompter.h"
#include "services/window_opener.h"

#include <array>

namespace {

using Kind = SetupWizard::BoxKind;
using R = InfoRecord;

// The order is a contract: row i belongs to entry i of Entries::texts, so moving a row without
// moving its box would save text into another field. The first number is the page, counted from 0.
constexpr std::array<SetupWizard::Box, SetupWizard::BoxCount> kBoxes = {{
    {0, R::WeAreAt, Kind::MultiLine, "Where you'll be:"},
    {0, R::FromTime, Kind::Short, "From:"},
    {0, R::ToTime, Kind::Short, "To:"},
    {0, R::WherePhone, Kind::Phone, "Phone:"},
    {0, R::WhereAddress, Kind::MultiLine, "Address you'll be at:"},
    {0, R::BackupPhone, Kind::Phone, "If I can't be reached, call:"},
    {0, R::BackupRelation, Kind::OneLine, "Relation:"},
    {0, R::HomeAddress, Kind::MultiLine, "Your Home Address:"},
    {1, R::PolicePhone, Kind::Phone, "Police:"},
    {1, R::HospitalPhone, Kind::Phone, "Hospital:"},
    {1, R::AmbulancePhone, Kind::Phone, "Ambulance:"},
    {1, R::PoisonControlPhone, Kind::Phone, "Poison Control:"},
    {1, R::FirePhone, Kind::Phone, "Fire:"},
    {2, R::DoctorPhone, Kind::Phone, "Doctors Phone:"},
    {2, R::MedicalNotes, Kind::MultiLine, "Medical Notes:"},
    {2, R::Medications, Kind::MultiLine, "Medications and Dose:"},
    {2, R::Allergies, Kind::MultiLine, "Allergies:"},
    {2, R::BloodType, Kind::OneLine, "Blood Type:"},
    {2, R::PharmacyPhone, Kind::Phone, "Pharmacy Phone:"},
    {2, R::InsuranceProvider, Kind::OneLine, "Insurance Provider:"},
    {2, R::PolicyNumber, Kind::OneLine, "Policy Number:"},
    {3, R::Homework, Kind::TallLine, "Homework:"},
    {3, R::TvViewing, Kind::TallLine, "Acceptable TV Program Viewing:"},
    {3, R::Chores, Kind::TallLine, "Chores:"},
    {3, R::Bedtime, Kind::Short, "Bedtime:"},
    {4, R::ChildrenNamesAges, Kind::TallLine, "My Childrens Names && Ages:"},
    {4, R::ChildrenHobbies, Kind::TallLine, "My Childrens Hobbies:"},
    {4, R::ChildrenSchools, Kind::TallLine, "My Childrens Schools:"},
    {4, R::SchoolPhone, Kind::Phone, "School Phone:"},
    {4, R::SpecialInstructions, Kind::TallLine, "Special Instructions:"},
    {5, R::Breakfast, Kind::MultiLine, "What's For Breakfast:"},
    {5, R::Lunch, Kind::MultiLine, "What's For Lunch:"},
    {5, R::Dinner, Kind::MultiLine, "What's For Dinner:"},
    {5, R::SnacksAllowed, Kind::MultiLine, "Snacks Allowed:"},
    {5, R::HowToPrepare, Kind::MultiLine, "How To Prepare:"},
    {6, R::FriendsNames, Kind::MultiLine, "Friends Names Allowed Over:"},
    {6, R::AllowedTo, Kind::MultiLine, "My Children Are Allowed To:"},
    {6, R::NotAllowedTo, Kind::MultiLine, "My Children Are NOT Allowed To:"},
}};

const char *const kPageTitles[SetupWizard::PageCount]
    = {"Where", "Police", "Medical", "Today", "Kids", "Meals", "Allowed"};

// True only for a complete surrogate pair starting at i. A high half at the very end, or one
// without its low half, counts as a single character.
bool pairAt(const QString &text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
}

} // namespace

const SetupWizard::Box &SetupWizard::box(int index)
{
    return kBoxes.at(size_t(index));
}

int SetupWizard::maxLength(int index)
{
    return InfoRecord::width(box(index).field);
}

QString SetupWizard::pageTitle(int page)
{
    return page >= 0 && page < PageCount ? QString::fromLatin1(kPageTitles[page]) : QString();
}

SetupWizard::SetupWizard(AppState &state, WindowOpener &windows) : m_state(state), m_windows(windows)
{
}

void SetupWizard::open()
{
    m_state.setWizardPage(0);
    m_finished = false;
    m_refill = false;
    m_closing = false;
    m_state.setWizardOpen(true);
    if (!m_unsaved)
        m_state.loadTodayInfo();
}

void SetupWizard::press(Button button, const Entries &entries)
{
    m_refill = false;
    switch (button) {
    case Back:
        // Nothing is saved, and nothing typed is thrown away either.
        m_state.setWizardPage(qMax(page() - 1, 0));
        showPage();
        break;
    case Next:
        // On the last page, 6, this asks for page 7. showPage() takes a page past the last as the
        // end of the wizard, goes back to 6 and sets m_finished, which turns into m_closing below.
        m_state.setWizardPage(page() + 1);
        m_refill = saveTodayInfo(entries);
        showPage();
        break;
    case Help: m_windows.showHelp(1); break;
    case Close:
        m_refill = saveTodayInfo(entries);
        m_state.playSound("push.wav");
        // Pending events are handled while closing() still says false; the flag is raised only
        // after they are through.
        if (m_state.services.events)
            m_state.services.events->handlePendingEvents();
        m_closing = true;
        return;
    }
    if (m_finished) {
        m_finished = false;
        m_closing = true;
    }
}

void SetupWizard::closed()
{
    m_state.setWizardOpen(false);
    m_closing = false;
}

void SetupWizard::showPage()
{
    if (page() > LastPage) {
        m_finished = true;
        m_state.setWizardPage(LastPage);
    }
    if (page() != LastPage)
        m_finished = false;
}

int SetupWizard::page() const
{
    return m_state.wizardPage();
}

bool SetupWizard::backVisible() const
{
    return page() >= 1;
}

bool SetupWizard::closeVisible() const
{
    return page() != LastPage;
}

QString SetupWizard::nextCaption() const
{
    return page() == LastPage ? QStringLiteral("&Finish") : QStringLiteral("&Next >>");
}

bool SetupWizard::saveTodayInfo(const Entries &entries)
{
    // Starting from the held record keeps the fields that have no box; the copy below replaces
    // only those that do.
    InfoRecord record = m_state.todayInfo();
    copyEntriesToRecord(record, entries, m_state.infoRecordNo());
    m_state.setTodayInfo(record);
    QString error;
    if (InfoFile::write(m_state.paths().infoFile, m_state.infoRecordNo(), record, &error)) {
        m_unsaved = false;
        return true;
    }
    // Today's information keeps what was collected, so the main window and the next opening
    // still show what was typed.
    m_unsaved = true;
    m_state.tellSaveFailed(m_state.paths().infoFile, error);
    return false;
}

void SetupWizard::copyEntriesToRecord(InfoRecord &record, const Entries &entries, int recordNo)
{
    record.RecordNo = qint16(recordNo);
    for (int i = 0; i < BoxCount; ++i) {
        // value() gives an empty string past the end of the list, so a list that is too short
        // blanks the remaining fields instead of failing.
        QString text = entries.texts.value(i);
        // The entries must carry bare "\n": a "\r\n" coming in would turn into "\r\r\n".
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        record.setField(box(i).field, text);
    }
    // The blank after "No" makes both answers three characters long.
    record.setStored(InfoRecord::FriendsAllowed, entries.friendsAllowed ? "Yes" : "No ");
}

QString SetupWizard::boxText(const InfoRecord &record, int index)
{
    QString text = record.field(box(index).field);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    if (box(index).kind == BoxKind::MultiLine) {
        // CR LF has to go first. Were lone CRs replaced before it, each stored line break would
        // show as two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

// Counts one byte for a character, one for a surrogate pair and `lineBreakBytes` for a line break:
// "a\nb" takes 4 bytes with CR LF and 3 with a one-byte break.
int SetupWizard::storedLength(const QString &text, int lineBreakBytes)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (pairAt(text, i))
            ++i; // stored as one '?'
        else if (text.at(i) == QLatin1Char('\n'))
            bytes += lineBreakBytes - 1;
        ++bytes;
    }
    return bytes;
}

int SetupWizard::fittingPrefix(const QString &inserted, int room, int lineBreakBytes)
{
    if (room < 0)
        return 0;
    int used = 0;
    qsizetype i = 0;
    while (i < inserted.size()) {
        const qsizetype step = pairAt(inserted, i) ? 2 : 1;
        const int bytes = inserted.at(i) == QLatin1Char('\n') ? lineBreakBytes : 1;
        // A line break goes in whole or not at all. With "ab\ncd" and room for 3, the break would
        // bring 2 bytes to 4, so the result is 2; with room for 4 it is 3.
        if (used + bytes > room)
            break;
        used += bytes;
        i += step;
    }
    return int(i);
}

// Example: "abcd" becomes "abXYcd" with 5 bytes allowed. Two characters match at each end, so "XY"
// is the insertion, the rest needs 4 bytes and one more fits: the result is from 3, count 1, which
// drops the "Y".
SetupWizard::Span SetupWizard::overflow(const QString &before, const QString &after, int maxBytes, int lineBreakBytes)
{
    if (storedLength(after, lineBreakBytes) <= maxBytes)
        return {};
    // What the edit put in lies between the parts before and after it that did not change.
    qsizetype head = 0;
    const qsizetype shortest = qMin(before.size(), after.size());
    while (head < shortest && before.at(head) == after.at(head))
        ++head;
    // Two different pairs can share their high half. Stepping back puts the whole pair into the
    // insertion, so that the cut cannot leave half of it behind.
    if (head > 0 && after.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = 0;
    // The limit keeps head and tail from claiming the same characters: for "aa" turned into "aaa"
    // the head takes both, the tail stays 0 and one "a" counts as inserted.
    while (tail < shortest - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (tail > 0 && after.at(after.size() - tail).isLowSurrogate())
        --tail;
    const QString inserted = after.mid(head, after.size() - head - tail);
    const int rest = storedLength(after, lineBreakBytes) - storedLength(inserted, lineBreakBytes);
    // If the unchanged text alone is over the limit, the room is negative, nothing is kept and the
    // whole insertion goes.
    const int keep = fittingPrefix(inserted, maxBytes - rest, lineBreakBytes);
    return {int(head) + keep, int(inserted.size()) - keep};
}

QString SetupWizard::timeProblem(const QString &label, const QString &text)
{
    if (text.trimmed().isEmpty() || BedTimeReminder::readBedtime(text).isValid())
        return {};
    return QStringLiteral("%1: not a time. Type it as 6:30 PM or 18:30.").arg(label);
}

bool SetupWizard::phoneCharAllowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == ' ' || u == ',' || u == '-' || u == '.' || u == 8 || u == 9 || u == 10;
}

// Example: "12x3456" with the cursor at 5 and a width of 5. Dropping the "x" leaves "123456" with
// the cursor at 4; one character is too many, so the "4" before the cursor goes, giving "12356"
// with the cursor at 3.
void SetupWizard::fitPhoneEdit(QString &text, int &cursor, int width)
{
    QString kept;
    kept.reserve(text.size());
    int newCursor = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!phoneCharAllowed(text.at(i)))
            continue;
        kept.append(text.at(i));
        // Only kept characters move the cursor on, so it stays behind the same digit when others
        // before it are dropped.
        if (i < cursor)
            ++newCursor;
    }
    const int excess = int(kept.size()) - width;
    if (excess > 0) {
        const int from = qMax(0, newCursor - excess);
        kept.remove(from, newCursor - from);
        newCursor = from;
        // A cursor at the very start leaves nothing before it to give way; cut the end instead.
        if (kept.size() > width)
            kept.truncate(width);
    }
    text = kept;
    cursor = qMin(newCursor, int(text.size()));
}
