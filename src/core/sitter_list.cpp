/*
 * Carries out the commands of a sitter list window on a numbered record file. The window's text
 * lives in m_boxes, and m_stored remembers what was last read or written so that unsaved() can
 * compare the two. Most commands change m_current or the file, refill the boxes through
 * readCurrentSitter(), set the browse buttons and end with done(), which tells the window to
 * redraw. Browsing, searching and starting a new entry replace the boxes without asking, so
 * unsaved() has to be checked before they are called.
 */
#include "core/sitter_list.h"

#include "core/app_state.h"
#include "core/sitter_sums.h"
#include "records/evening_log.h"
#include "records/fixed_field.h"
#include "services/clock.h"
#include "services/prompter.h"

namespace {
// Indexed by box number. The entry for box 6, the total, only fills the gap, and stored() must be
// asked before it is used; without that check the total would land in Info, which belongs to box
// 7. Boxes 4 and 5, wage and hours, are used by number further down.
constexpr SitterRecord::Field kBoxField[SitterList::BoxCount]
    = {SitterRecord::SitterName, SitterRecord::Phone,       SitterRecord::Address, SitterRecord::Available,
       SitterRecord::Wage,       SitterRecord::HoursWorked, SitterRecord::Info,    SitterRecord::Info};

bool stored(int box)
{
    return box != SitterList::TotalBox;
}

// Boxes show the text without its blank filling: a box full of trailing blanks would put the
// cursor far from the text. Writing trims the blanks again, so nothing stored changes.
QString shown(const QString &field)
{
    qsizetype end = field.size();
    while (end > 0 && field.at(end - 1) == QLatin1Char(' '))
        --end;
    return field.left(end);
}
} // namespace

int SitterList::boxWidth(int box)
{
    // The range is tested before the table is read, so a box number outside 0 to 7 gives 0.
    return box >= 0 && box < BoxCount && stored(box) ? SitterRecord::width(kBoxField[box]) : 0;
}

SitterList::SitterList(AppState &state, QObject *parent) : QObject(parent), m_state(state)
{
}

QString SitterList::tooLargeText()
{
    return QStringLiteral("The sitter list file holds more than 32,767 sitters, more than this program can "
                          "number. Nothing was changed.");
}

QString SitterList::fullText()
{
    return QStringLiteral("The sitter list is full: it holds 32,767 sitters. Erase a sitter to make room for a "
                          "new one.");
}

QString SitterList::addCaption() const
{
    return m_addingNew ? QStringLiteral("&Save") : QStringLiteral("&Add New Sitter");
}

QString SitterList::searchCaption() const
{
    return m_searching ? QStringLiteral("&Find Next") : QStringLiteral("&Search");
}

// Handles only the two statuses that have a fixed text, and returns true for them even if there is
// no prompter to show it. Other failures come back as false and are left to the caller.
bool SitterList::refused(const SitterFile::Outcome &out)
{
    QString text;
    if (out.status == SitterFile::Status::TooLarge)
        text = tooLargeText();
    else if (out.status == SitterFile::Status::Full)
        text = fullText();
    else
        return false;
    if (m_state.services.prompter)
        m_state.services.prompter->message(text, QStringLiteral("Sitter List"), Prompter::Icon::Warning);
    return true;
}

SitterRecord SitterList::fromBoxes() const
{
    SitterRecord rec;
    for (int i = 0; i < BoxCount; ++i)
        if (stored(i))
            rec.setField(kBoxField[i], m_boxes[i]);
    return rec;
}

void SitterList::clearBoxes()
{
    m_boxes.fill(QString());
    // Emptying both sides makes unsaved() false until something is typed.
    m_stored = m_boxes;
}

// Refills boxes, count and label from the file at m_current. After a plain error the last known
// count stays; a file that is too large counts as empty.
void SitterList::readCurrentSitter()
{
    const SitterFile::Outcome out = SitterFile::read(m_state.paths().sitterFile, m_current, m_buffer);
    if (out.status == SitterFile::Status::TooLarge) {
        refused(out);
        m_count = 0;
    } else if (out.status != SitterFile::Status::Error) {
        m_count = out.count;
    }
    for (int i = 0; i < BoxCount; ++i)
        if (stored(i))
            m_boxes[i] = shown(m_buffer.field(kBoxField[i]));
    // A total belongs to the sitter it was worked out for.
    m_boxes[TotalBox].clear();
    m_stored = m_boxes;
    // The position read, not the number stored in it: a record carrying a wrong number must not
    // send the next update to another record.
    m_current = out.ok() ? out.number : m_buffer.Number;
    m_label = QString::number(m_current);
    // Showing a sitter of the file ends an entry in progress. With a count of 0 there is none to
    // show, so the entry mode stays as it was.
    if (m_count > 0)
        m_addingNew = false;
}

// Needs m_current, m_count and m_addingNew in their final state, so it comes after reading or
// saving. With 3 sitters, the first has only Next, the second both buttons and the third only
// Back.
void SitterList::placeBrowseButtons()
{
    m_backVisible = !m_addingNew && m_current > 1;
    m_nextVisible = !m_addingNew && m_current < m_count;
}

void SitterList::open()
{
    m_current = 1;
    readCurrentSitter();
    // With no sitter to show, the window starts out in a new entry with number 1.
    if (m_count == 0) {
        m_addingNew = true;
        m_label = QString::number(1);
    }
    placeBrowseButtons();
    done();
}

void SitterList::update()
{
    // Adding, or nothing on display (an empty file): the typed sitter is saved as a new one
    // rather than written over a record that is not shown.
    if (m_addingNew || m_current < 1) {
        m_addingNew = true;
        addOrSave();
        return;
    }
    const SitterFile::Outcome out = SitterFile::write(m_state.paths().sitterFile, m_current, fromBoxes());
    // refused() goes first and reports its own cases, so one failure brings one message.
    if (!refused(out) && !out.ok())
        m_state.tellSaveFailed(m_state.paths().sitterFile, out.error);
    if (out.ok()) {
        m_count = out.count;
        // Follows the boxes only after a successful write; after a failure unsaved() still finds
        // the edits. The record is not read back here, so the total stays on display.
        m_stored = m_boxes;
    }
    done();
}

void SitterList::erase()
{
    if (!m_addingNew && m_current < 1)
        return;
    Prompter *prompter = m_state.services.prompter;
    // Without a prompter nobody can confirm, so nothing is erased.
    if (!prompter
        || !prompter->question(QStringLiteral("Are you sure you want to erase this sitter from the list?"),
                               QStringLiteral("Are you sure?")))
        return;
    if (m_addingNew) {
        cancelEntry();
        return;
    }
    clearBoxes();
    SitterFile::Outcome out
        = SitterFile::write(m_state.paths().sitterFile, m_current, SitterRecord::erased(qint16(m_current)));
    refused(out);
    // Reads the same position again, so the boxes show what the file now holds there.
    readCurrentSitter();
    placeBrowseButtons();
    m_state.playSound(QStringLiteral("flash.wav"));
    done();
}

void SitterList::cancelEntry()
{
    clearBoxes();
    // addOrSave() leaves m_current alone when an entry starts, so reading it again brings back the
    // sitter shown before, and also ends the entry mode.
    if (m_count > 0) {
        readCurrentSitter();
    } else {
        m_addingNew = true;
        m_label = QString::number(1);
    }
    placeBrowseButtons();
    done();
}

void SitterList::back()
{
    m_current = qMax(1, m_current - 1);
    m_boxes[TotalBox].clear();
    readCurrentSitter();
    placeBrowseButtons();
    done();
}

void SitterList::next()
{
    // On the last of 3 sitters the minimum of 4 and 3 stays at 3. With an empty file it would be
    // 0, which the maximum lifts to 1.
    m_current = qMax(1, qMin(m_current + 1, m_count));
    m_boxes[TotalBox].clear();
    readCurrentSitter();
    placeBrowseButtons();
    done();
}

void SitterList::total()
{
    m_boxes[TotalBox] = SitterSums::total(m_boxes[4], m_boxes[5]);
    // The two problems are joined by a blank; trimming removes it when one or both are empty, so
    // an empty result means there is nothing to report.
    const QString problem = (SitterSums::wageProblem(m_boxes[4]) + QLatin1Char(' ')
                             + SitterSums::hoursProblem(m_boxes[5])).trimmed();
    if (!problem.isEmpty() && m_state.services.prompter)
        m_state.services.prompter->message(problem, QStringLiteral("Total"), Prompter::Icon::Warning);
    done();
}

void SitterList::addTimer()
{
    const TimedAbsence &timed = m_state.timing();
    m_boxes[5] = SitterSums::addTimer(m_boxes[5], timed.hours, timed.minutes);
    // The window gets the new hours before logEvening(), which may put up a message. They are in
    // the box only and reach the file with the next update or save.
    done();
    logEvening();
}

QString SitterList::unsavedEveningText()
{
    return QStringLiteral("This sitter is not saved yet, so this evening was not added to the evening log. The "
                          "time was added to the hours.");
}

QString SitterList::unusableWageEveningText(const QString &problem)
{
    return QStringLiteral("%1 So this evening was not added to the evening log. The time was added to the hours.")
        .arg(problem);
}

void SitterList::logEvening()
{
    const TimedAbsence &timed = m_state.timing();
    // Nothing was timed, so there is no evening to keep.
    if ((timed.hours == 0 && timed.minutes == 0) || !timed.started.isValid())
        return;
    Prompter *prompter = m_state.services.prompter;
    // The number an unsaved entry is shown with is only a guess: erasing or another add can give
    // it to someone else, and the evening would then be put down to the wrong sitter.
    if (m_addingNew || m_current < 1) {
        if (prompter)
            prompter->message(unsavedEveningText(), QStringLiteral("Evening Log"), Prompter::Icon::Information);
        return;
    }
    // The log keeps what the evening cost; a wage that cannot be summed would put a wrong amount
    // there for good.
    const QString wageProblem = SitterSums::wageProblem(m_boxes[4]);
    if (!wageProblem.isEmpty()) {
        if (prompter)
            prompter->message(unusableWageEveningText(wageProblem), QStringLiteral("Evening Log"),
                              Prompter::Icon::Information);
        return;
    }
    const QDateTime now = m_state.services.clock ? m_state.services.clock->now() : QDateTime::currentDateTime();
    Evening e;
    e.date = now.toLocalTime().date();
    e.sitterName = m_boxes[0];
    e.recordNumber = m_current;
    e.started = timed.started;
    // A timing that still runs, or has no valid end, is logged as ending now.
    e.ended = timed.running || !timed.ended.isValid() ? now.toUTC() : timed.ended;
    e.hours = timed.hours;
    e.minutes = timed.minutes;
    e.wage = m_boxes[4].trimmed();
    // The cost comes from the timed hours and minutes, not from the hours box, which may already
    // hold time from earlier evenings.
    e.cents = SitterSums::centsFor(e.wage, e.hours, e.minutes);
    QString error;
    if (!EveningLog::append(m_state.paths().eveningLog, e, &error) && prompter)
        prompter->message(error, QStringLiteral("Evening Log"), Prompter::Icon::Warning);
}

void SitterList::addOrSave()
{
    if (m_addingNew) {
        // On success save() ends the entry mode; on failure the mode stays and the button still
        // reads Save.
        save();
        placeBrowseButtons();
        done();
        return;
    }
    clearBoxes();
    m_addingNew = true;
    // Only looked up for the label. The number that counts is the one add() returns in save().
    const SitterFile::Outcome slot = SitterFile::nextSlot(m_state.paths().sitterFile);
    // The number the entry will really get: an erased slot is reused before the file grows.
    m_label = QString::number(slot.ok() ? slot.number : m_count + 1);
    placeBrowseButtons();
    done();
}

bool SitterList::save()
{
    const SitterFile::Outcome out = SitterFile::add(m_state.paths().sitterFile, fromBoxes());
    if (!out.ok()) {
        // The typed sitter stays in the boxes, ready for another try.
        if (!refused(out) && m_state.services.prompter)
            m_state.services.prompter->message(AppState::fileErrorText(QStringLiteral("Error updating file."),
                                                                       m_state.paths().sitterFile, out.error),
                                               QStringLiteral("Update Error!"),
                                               Prompter::Icon::Critical);
        return false;
    }
    m_current = out.number;
    readCurrentSitter();
    // Set here as well because readCurrentSitter() leaves the entry mode on if its count is 0. The
    // callers place the buttons and call done().
    m_addingNew = false;
    return true;
}

void SitterList::setSearchText(const QString &text)
{
    // Handing in the same text again must not end a paused search.
    if (text == m_searchText)
        return;
    m_searchText = text;
    if (m_searching) {
        endSearch();
        done();
    }
}

void SitterList::search()
{
    if (!m_searching) {
        m_searching = true;
        m_searchFor = m_searchText.trimmed();
        scanFrom(1);
    } else {
        // Goes on from the sitter on display, not from the last match: after a match at 3 and
        // browsing to 5, the scan starts at 6.
        m_resumeAfter = m_current;
        findNext();
    }
    done();
}

void SitterList::findNext()
{
    // A match on the last record leaves nothing behind it, so this press ends the search without a
    // scan.
    if (m_match >= m_count) {
        endSearch();
        return;
    }
    scanFrom(m_resumeAfter + 1);
}

void SitterList::scanFrom(int from)
{
    const SitterFile::Outcome out = SitterFile::findName(m_state.paths().sitterFile, m_searchFor, from);
    if (out.status == SitterFile::Status::Error) {
        if (m_state.services.prompter)
            m_state.services.prompter->message(QStringLiteral("Error searching files. %1").arg(out.errorCode),
                                               QStringLiteral("Search Error!"), Prompter::Icon::Critical);
        endSearch();
        return;
    }
    // A refusal has been reported by refused(); a scan that simply finds no further name ends the
    // search without a message.
    if (refused(out) || !out.ok()) {
        endSearch();
        return;
    }
    m_match = out.number;
    m_current = m_match;
    readCurrentSitter();
    placeBrowseButtons();
}

// The search text stays, so the next press starts a new search from record 1.
void SitterList::endSearch()
{
    m_searching = false;
    m_resumeAfter = 0;
    m_match = 0;
}

QString SitterList::unsavedQuestion()
{
    return QStringLiteral("Save the changes to this sitter before closing?");
}

QString SitterList::unsavedMoveQuestion()
{
    return QStringLiteral("Save the changes to this sitter before leaving it?");
}

bool SitterList::unsaved() const
{
    for (int i = 0; i < BoxCount; ++i) {
        // Working out a total is not an edit to the sitter.
        if (!stored(i))
            continue;
        // Blanks around the text are not stored, so they change nothing.
        if (FixedField::trimBlanks(m_boxes[i]) != FixedField::trimBlanks(m_stored[i]))
            return true;
    }
    return false;
}

bool SitterList::saveChanges()
{
    // Takes the same path as update() does for a new entry, but calls save() directly because its
    // result is needed here.
    if (m_addingNew || m_current < 1) {
        m_addingNew = true;
        const bool saved = save();
        placeBrowseButtons();
        done();
        return saved;
    }
    update();
    // update() returns nothing, but a successful write makes m_stored equal to m_boxes, so
    // remaining differences mean that it failed.
    return !unsaved();
}

void SitterList::closing()
{
    // The boxes keep their text here; open() fills them again from the file.
    m_addingNew = false;
    if (m_searching)
        endSearch();
    done();
}
