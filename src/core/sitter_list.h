#pragma once
#include "records/sitter_file.h"
#include "records/sitter_record.h"

#include <QObject>
#include <QString>
#include <array>

class AppState;

// The sitter list's commands and states, without widgets: browsing, adding, updating, erasing,
// the two sums and the name search that pauses at each match while everything else stays usable.
// The window copies its boxes' text in with setBox() and shows what this holds after changed().
class SitterList : public QObject
{
    Q_OBJECT
public:
    // Text1(0..7); box 6 is the total, never stored.
    static constexpr int BoxCount = 8;
    static constexpr int TotalBox = 6;
    // Characters (bytes) the field behind a box stores; 0 for the total.
    static int boxWidth(int box);

    explicit SitterList(AppState &state, QObject *parent = nullptr);

    // The window's load.
    void open();
    void update();
    // Asks first; while a new sitter is being entered it throws that entry away instead.
    void erase();
    void back();
    void next();
    void total();
    void search();
    void addOrSave();
    // Adds the timed absence to the hours box and puts the evening down in the evening log.
    void addTimer();
    // The search box's text changed: a paused search ends.
    void setSearchText(const QString &text);
    // The window is closing, however it was closed.
    void closing();
    // The boxes hold edits not yet stored: a change to the sitter shown, or a new sitter typed in.
    bool unsaved() const;
    // Stores them as Update or Save does; false when that failed (and was reported).
    bool saveChanges();
    static QString unsavedQuestion();
    // The same before another sitter or a blank entry takes the boxes' place.
    static QString unsavedMoveQuestion();

    QString box(int i) const { return m_boxes[i]; }
    void setBox(int i, const QString &text) { m_boxes[i] = text; }

    // The record shown (1-based), and how many the file holds.
    int currentSitter() const { return m_current; }
    int sitterCount() const { return m_count; }
    // A new sitter is being entered: the boxes are no record of the file yet.
    bool addingNew() const { return m_addingNew; }
    // A search is paused at a match; the next Search press goes on from it.
    bool searching() const { return m_searching; }

    QString recordLabel() const { return m_label; }
    QString addCaption() const;
    QString searchCaption() const;
    bool backVisible() const { return m_backVisible; }
    bool nextVisible() const { return m_nextVisible; }

    static QString tooLargeText();
    static QString fullText();
    static QString unsavedEveningText();
    // Why an evening was not logged for a wage that cannot be summed (SitterSums::wageProblem).
    static QString unusableWageEveningText(const QString &problem);

signals:
    void changed();

private:
    void readCurrentSitter();
    bool save();
    void cancelEntry();
    void clearBoxes();
    void scanFrom(int from);
    void findNext();
    void endSearch();
    void placeBrowseButtons();
    void logEvening();
    // Reports refusals the file layer makes for any command; true when one was reported.
    bool refused(const SitterFile::Outcome &out);
    SitterRecord fromBoxes() const;
    void done() { emit changed(); }

    AppState &m_state;
    SitterRecord m_buffer;
    std::array<QString, BoxCount> m_boxes;
    std::array<QString, BoxCount> m_stored; // what the boxes showed when last read or stored
    QString m_label;
    QString m_searchText;
    QString m_searchFor;
    int m_current = 1;
    int m_count = 0;
    bool m_addingNew = false;
    bool m_searching = false;
    int m_resumeAfter = 0; // the match a search goes on after
    int m_match = 0;
    bool m_backVisible = false;
    bool m_nextVisible = false;
};
