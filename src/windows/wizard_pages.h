#pragma once
#include "core/setup_wizard.h"

#include <QTabWidget>

class InfoRecord;
class QLabel;
class QRadioButton;

// The setup wizard's page set `backs`: seven pages `Bac1` holding the boxes `Text1`(0-37) and the
// Yes/No choice `Option1`. Only showPage moves between them; the tabs tell where the user is.
class WizardPages : public QTabWidget
{
    Q_OBJECT
public:
    explicit WizardPages(QWidget *parent = nullptr);

    void showPage(int page);
    // Fills the boxes with the record's text and selects Yes or No from FriendsAllowed.
    void showRecord(const InfoRecord &record);
    SetupWizard::Entries entries() const;

    // A QLineEdit, or a MemoBox for multi-line boxes.
    QWidget *box(int index) const { return m_boxes[index]; }
    QString boxText(int index) const;
    QRadioButton *option(int index) const { return m_options[index]; }
    // "Voice Check..." on the last page.
    QLabel *voiceCheckLink() const { return m_voiceCheck; }

signals:
    void voiceCheckRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pages;

    void styleTabBar();
    Pages addPages();
    // The label of box i, with the box as its buddy.
    QLabel *boxLabel(const Pages &pages, int i);
    // Box i under its label's column, with beside (if any) to its right.
    void addBoxRow(const Pages &pages, int i, QWidget *beside = nullptr);
    // Box i with its label above it, for boxes that sit side by side.
    QWidget *stackedBox(const Pages &pages, int i, QWidget *parent);
    void layOutWherePage(const Pages &pages);
    void layOutPolicePage(const Pages &pages);
    void layOutMealsPage(const Pages &pages);
    void layOutAllowedPage(const Pages &pages);
    void addVoiceCheckLink(QWidget *page);
    void chainTabOrder();

    QWidget *m_boxes[SetupWizard::BoxCount] = {};
    QRadioButton *m_options[2] = {};
    QLabel *m_voiceCheck = nullptr;
    int m_page = 0;
};
