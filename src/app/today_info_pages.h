#pragma once
#include <QHash>
#include <QString>
#include <QTabWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class InfoRecord;
class PhonePicture;

// The seven tab pages that show today's information to the sitter.
class TodayInfoPages : public QTabWidget
{
    Q_OBJECT
public:
    explicit TodayInfoPages(QWidget *parent = nullptr);

    // Copies the record's fields into the answer labels and sets the friends choice from
    // FriendsAllowed.
    void showRecord(const InfoRecord &record);
    // Re-selects the friends choice from FriendsAllowed (done on every tab change): the sitter
    // may click it, but it is never stored.
    void showFriendsAllowed(const InfoRecord &record);

    // The answer label showing a field of the record (by InfoRecord field number).
    QLabel *answerFor(int field) const { return m_answers.value(field); }
    PhonePicture *phonePicture(int index) const { return m_phones[index]; }

    // The home phone from the settings, not from the record.
    QLabel *homePhoneLabel = nullptr;
    // The "Emergency" tab's permissions for the "911" and the two alarm voice commands.
    QCheckBox *allow911Box = nullptr;
    QCheckBox *allowAlarmBox = nullptr;
    // Beside the bedtime: [0] "Alarm ON", [1] "Alarm OFF".
    QRadioButton *bedTimeAlarmChoice[2] = {nullptr, nullptr};
    // Friends allowed over: [0] "Yes", [1] "No".
    QRadioButton *friendsAllowedChoice[2] = {nullptr, nullptr};

    // Text as a label shows a stored field: as on paper (readableFieldText), and a word longer
    // than LongWord characters may break between any two of its characters.
    static QString displayText(const QString &stored);
    static constexpr int LongWord = 24;

signals:
    void phoneClicked(int index);

private:
    struct PageBuilder;

    void addWherePage();
    void addEmergencyPage();
    void addMedicalPage();
    void addSchedulePage();
    void addKidsPage();
    void addMealsPage();
    void addAllowedPage();
    // A question and its answer on one row of the page; the answer shows the record's field
    // (if not -1), with the phone picture numbered phone beside it (if not -1).
    QLabel *addRow(PageBuilder &b, const char *qBase, int qi, const QString &question, const char *aBase, int ai,
                   int field, int phone = -1);
    PhonePicture *addPhonePicture(int index, const QString &accessibleName, QWidget *parent);

    QHash<int, QLabel *> m_answers;
    PhonePicture *m_phones[10] = {};
    QButtonGroup *m_friendsGroup = nullptr;
};
