// The setup wizard window on the offscreen platform: boxes, buttons, keys and saving.
#include "controls/xp_progress_bar.h"
#include "core/app_state.h"
#include "core/setup_wizard.h"
#include "fakes/fake_services.h"
#include "fakes/recording_fakes.h"
#include "records/info_file.h"
#include "support/widget_input.h"
#include "windows/full_box_note.h"
#include "windows/memo_box.h"
#include "windows/press_button.h"
#include "windows/wizard_pages.h"
#include "windows/wizard_window.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Box numbers as the pages and SetupWizard::box() count them, only those used here. They are not
// the InfoRecord field numbers; SetupWizard::box(n).field leads from one to the other.
enum Box {
    WeAreAt = 0,
    From = 1,
    To = 2,
    WherePhone = 3,
    WhereAddress = 4,
    Relation = 6,
    PolicePhone = 8,
    Bedtime = 24,
    Dinner = 32,
    FriendsNames = 35
};

// The fakes and the folder are in the base class, so they outlive the members, and the window is
// destroyed before the logic and state it refers to. The window is not made here, so a test can
// write a record or change the state before calling open().
struct Fixture : FakeServices {
    std::unique_ptr<AppState> state;
    std::unique_ptr<SetupWizard> logic;
    std::unique_ptr<WizardWindow> wizard;

    Fixture()
    {
        state = std::make_unique<AppState>(services(), dir.path(), dir.filePath("settings.ini"), dir.path());
        logic = std::make_unique<SetupWizard>(*state, windows);
    }
    // Can be called again: a new window replaces the old one while state and logic stay, which
    // failedSaveKeepsTheTypedText depends on.
    WizardWindow &open()
    {
        wizard = std::make_unique<WizardWindow>(*state, *logic, nullptr);
        wizard->show();
        wizard->activateWindow();
        if (!QTest::qWaitForWindowActive(wizard.get()))
            qWarning("the wizard did not become active");
        return *wizard;
    }
    // Gives null for a multi-line box; those are reached through memo().
    QLineEdit *line(int box) const { return qobject_cast<QLineEdit *>(wizard->pages()->box(box)); }
    MemoBox *memo(int box) const { return qobject_cast<MemoBox *>(wizard->pages()->box(box)); }
    void mousePress(int button) const { QTest::mouseClick(wizard->button(button), Qt::LeftButton); }
    // Reads record 1 from disk at each call, so it shows what was saved, not what the window
    // holds.
    InfoRecord stored() const
    {
        InfoRecord rec;
        InfoFile::read(state->paths().infoFile, 1, rec);
        return rec;
    }
};

} // namespace

// Every test builds its own Fixture, with its own folder and log, so no saved text passes from one
// test to another. Edits go in through the window, and the outcome is read back from the file with
// stored().
class TestWizardWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensFilledOnTheFirstPage();
    void phoneBox_data();
    void phoneBox();
    void boxesHoldNoMoreThanTheirField_data();
    void boxesHoldNoMoreThanTheirField();
    void onlyWhatTheFieldStoresIsTaken_data();
    void onlyWhatTheFieldStoresIsTaken();
    void timesAreCheckedWhereTyped_data();
    void timesAreCheckedWhereTyped();
    void bedtimeTheReminderCannotRead_data();
    void bedtimeTheReminderCannotRead();
    void backAndHelpKeepEdits();
    void closeOnAMiddlePageSavesEveryPage_data();
    void closeOnAMiddlePageSavesEveryPage();
    void finishSavesAndCloses();
    void lastPageLeadsToTheVoiceCheck();
    void failedSaveKeepsTheTypedText();
    void keyboard_data();
    void keyboard();
    void mousePressActsOnce();
    void tabsDoNotMoveThePage();
    void buttonsNamedByTheirWords();
    void textSetFromOutsideIsSaved_data();
    void textSetFromOutsideIsSaved();
};

void TestWizardWindow::opensFilledOnTheFirstPage()
{
    Fixture f;
    InfoRecord rec;
    // The record keeps line breaks as "\r\n"; the box shows them as "\n".
    rec.setField(InfoRecord::WeAreAt, "Dinner\r\nat eight");
    rec.setField(InfoRecord::BackupRelation, "Aunt");
    rec.setStored(InfoRecord::FriendsAllowed, "Yes");
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, rec));
    // A page left over in the state must not matter: the wizard still opens on page 0.
    f.state->setWizardPage(3);
    WizardWindow &w = f.open();

    QCOMPARE(w.size(), QSize(543, 423));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(f.state->wizardOpen());
    QCOMPARE(w.pages()->currentIndex(), 0);
    // The pages are numbered 0 to 6, and the bar shows the page number as it is.
    QCOMPARE(w.progressBar()->maximum(), 6);
    QCOMPARE(w.progressBar()->value(), 0);
    QVERIFY(w.button(SetupWizard::Back)->isHidden());
    QCOMPARE(w.button(SetupWizard::Next)->state(), 1);
    // Stored text without its blank filling; the line break as the box shows it.
    QCOMPARE(f.memo(WeAreAt)->toPlainText(), QString("Dinner\nat eight"));
    QCOMPARE(f.line(Relation)->text(), QString("Aunt"));
    // The stored "Yes" is shown as the first option being checked.
    QVERIFY(w.pages()->option(0)->isChecked());
}

void TestWizardWindow::phoneBox_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("shown");

    // Brackets, the slash and the letter are dropped as they are typed, while digits, blanks,
    // hyphens, full stops and commas stay.
    QTest::newRow("typed") << "(555) 12/3a-4.5,6" << false << "555 123-4.5,6";
    // Sixteen digits typed, fourteen kept: that is all the field holds.
    QTest::newRow("typed past the field") << "1234567890123456" << false << "12345678901234";
    // The letters and the colon go but the blank after them stays, hence the leading blank.
    QTest::newRow("pasted") << "Tel: (555) 123-4567" << true << " 555 123-4567";
    // The text is sifted first and cut to 14 characters afterwards. Cutting first would use up
    // room on "Call" and lose the second number's start.
    QTest::newRow("pasted past the field") << "Call 555-0100, 555-0199" << true << " 555-0100, 555";
}

void TestWizardWindow::phoneBox()
{
    QFETCH(QString, input);
    QFETCH(bool, paste);
    Fixture f;
    f.open();
    QLineEdit *box = f.line(WherePhone);
    box->setFocus();
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(box, QKeySequence::Paste);
    } else {
        QTest::keyClicks(box, input);
    }
    QTEST(box->text(), "shown");
    f.mousePress(SetupWizard::Next);
    // Both sides are trimmed, because the record fills up with blanks and a pasted number may
    // begin with one.
    QCOMPARE(f.stored().trimmed(InfoRecord::WherePhone), box->text().trimmed());
}

void TestWizardWindow::boxesHoldNoMoreThanTheirField_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");

    // Digits in a running order, so that a piece missing from the middle would be noticed by the
    // startsWith check.
    const QString sixty = QString("0123456789").repeated(6);
    QTest::newRow("one line, typed") << int(Relation) << false << sixty;
    QTest::newRow("one line, pasted") << int(Relation) << true << sixty;
    QTest::newRow("multi-line, typed") << int(FriendsNames) << false << QString("Sam\n").repeated(50);
    QTest::newRow("multi-line, pasted") << int(FriendsNames) << true << QString("Sam\n").repeated(50);
    // Ten characters a thousand times, far past any field, to show that a very large paste is cut
    // and not turned away.
    QTest::newRow("address, 10,000 pasted") << int(WhereAddress) << true << QString("12 Elm St ").repeated(1000);
}

void TestWizardWindow::boxesHoldNoMoreThanTheirField()
{
    QFETCH(int, box);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    Fixture f;
    WizardWindow &w = f.open();
    // Field and width come from the wizard's own table, so the test follows when a field's size
    // changes.
    const int field = SetupWizard::box(box).field;
    const int width = InfoRecord::width(field);
    QWidget *target = w.pages()->box(box);
    target->setFocus();
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(target, QKeySequence::Paste);
    } else {
        // A line break has to be sent as the Return key; the other characters go in as they are.
        for (QChar c : input)
            c == '\n' ? QTest::keyClick(target, Qt::Key_Return) : QTest::keyClick(target, c.toLatin1());
    }
    const QString shown = w.pages()->boxText(box);
    QVERIFY(!shown.isEmpty());
    // Measured as stored, where a line break takes two characters: "Sam" and its line break need
    // five, not four.
    QVERIFY2(SetupWizard::storedLength(shown) <= width, qPrintable(QString::number(SetupWizard::storedLength(shown))));
    // What is kept is the beginning of the input, with nothing left out on the way.
    QVERIFY(input.startsWith(shown));
    // The box also tells screen readers that it is full, and how much it holds.
    QCOMPARE(target->accessibleDescription(), FullBoxNote::text(width));
    // The box is full: one more character does not go in.
    QTest::keyClick(target, Qt::Key_X);
    QCOMPARE(w.pages()->boxText(box), shown);
    // What the box shows is what is stored: nothing is cut when saving.
    f.mousePress(SetupWizard::Close);
    // Compared untrimmed: the field is full, so there is no blank filling to take away.
    QCOMPARE(f.stored().field(field), QString(shown).replace("\n", "\r\n"));
}

void TestWizardWindow::onlyWhatTheFieldStoresIsTaken_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("how"); // paste, dictation (the text set whole from outside), typed
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("refused");

    const QString mixed = QString::fromUtf8("Café Ünïcode 😀 مرحبا שלום — “quotes” ñ");
    // The mixed text without its emoji, Arabic and Hebrew. The blanks around them are kept, which
    // is why four stand before the dash.
    const QString latin = QString::fromUtf8("Café Ünïcode    — “quotes” ñ");
    // The refused characters singly, in the order they occur in the input.
    const QStringList others = QString::fromUtf8("😀 م ر ح ب ا ש ל ו ם").split(' ');
    QTest::newRow("Where you'll be, pasted") << int(WeAreAt) << "paste" << mixed << latin << others;
    QTest::newRow("Relation, pasted") << int(Relation) << "paste" << mixed << latin << others;
    QTest::newRow("Relation, dictated") << int(Relation) << "dictation" << mixed << latin << others;
    // Said for the edit that brought the character; the next edit takes the words away.
    QTest::newRow("Dinner, typed") << int(Dinner) << "typed" << QString::fromUtf8("Pho tonight✓")
                                   << "Pho tonight" << QStringList{QString::fromUtf8("✓")};
    // Most of these signs lie outside Latin-1 but inside Windows-1252, so a check against Latin-1
    // alone would wrongly refuse them.
    QTest::newRow("code page's own signs kept") << int(Relation) << "paste" << QString::fromUtf8("€ … ‰ Œ ž ÿ")
                                                << QString::fromUtf8("€ … ‰ Œ ž ÿ") << QStringList();
    // What is left out makes room: the rest of a long paste still fills the field.
    const QString longMixed = QString::fromUtf8("😀").repeated(20) + QString("x").repeated(300);
    // All twenty emoji are left out and 255 of the 300 letters fit. The emoji is named once,
    // however often it came.
    QTest::newRow("long paste, the rest fills the field")
        << int(WeAreAt) << "paste" << longMixed << QString("x").repeated(255) << QStringList{QString::fromUtf8("😀")};
}

// Characters "Where you'll be" and its kind cannot store are refused and named at the box, never
// stored as "?": what the box shows after Next and Back is what was kept.
void TestWizardWindow::onlyWhatTheFieldStoresIsTaken()
{
    QFETCH(int, box);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(QStringList, refused);
    Fixture f;
    WizardWindow &w = f.open();
    const int page = SetupWizard::box(box).page;
    // A box can only be used on its own page, so the wizard is first taken there.
    for (int p = 0; p < page; ++p)
        f.mousePress(SetupWizard::Next);
    QWidget *target = w.pages()->box(box);
    target->setFocus();
    if (how == "paste") {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(target, QKeySequence::Paste);
    } else if (how == "dictation") {
        // Sets the box's whole value at once, without a key press, as dictation does.
        QVERIFY(setTextFromOutside(target, input, true));
    } else {
        // Sent as text with an unknown key, because a sign such as the check mark has no key of
        // its own and would be lost in toLatin1().
        for (const QChar c : input)
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(w.pages()->boxText(box), kept);
    // Read straight after the edit, as the words about refused characters last only until the next
    // one.
    const QString description = target->accessibleDescription();
    if (refused.isEmpty())
        QVERIFY2(!description.contains("Not kept"), qPrintable(description));
    else
        QVERIFY2(description.contains(FullBoxNote::refusedText(refused)), qPrintable(description));

    f.mousePress(SetupWizard::Next);
    f.mousePress(SetupWizard::Back);
    QCOMPARE(w.pages()->boxText(box), kept);
    // The inputs hold no question mark, so one in the field could only be a character that was
    // changed while saving.
    QVERIFY(!f.stored().field(SetupWizard::box(box).field).contains('?'));
    // The next edit that brings nothing refused takes the words away.
    if (!refused.isEmpty() && kept.size() < 200) {
        // The buttons were used in between, so the box gets the focus back. The full box of 255
        // letters is left out of this step, because it would not take the extra letter.
        target->setFocus();
        QTest::keyClick(target, Qt::Key_A);
        QVERIFY2(!target->accessibleDescription().contains("Not kept"), qPrintable(target->accessibleDescription()));
    }
}

void TestWizardWindow::timesAreCheckedWhereTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem"); // the box's description, empty when unmarked
    QTest::addColumn<QString>("hint"); // beside From and To
    // The same sentence is expected twice, as the box's description and in the label beside From
    // and To.
    const QString fromHint = "From: not a time. Type it as 6:30 PM or 18:30.";
    const QString toHint = "To: not a time. Type it as 6:30 PM or 18:30.";
    QTest::newRow("From, a time") << int(From) << "6:30 PM" << "" << "";
    QTest::newRow("From, 24-hour clock") << int(From) << "18:30" << "" << "";
    QTest::newRow("From, no such time") << int(From) << "25:99" << fromHint << fromHint;
    QTest::newRow("To, words") << int(To) << "abc" << toHint << toHint;
    // Blanks count as no time given, not as a wrong one.
    QTest::newRow("To, blank") << int(To) << "  " << "" << "";
    // Bedtime has a message of its own, and the From and To label has to stay empty for it.
    QTest::newRow("Bedtime, no such time") << int(Bedtime) << "25:99 pm" << "The reminder cannot read this time" << "";
    QTest::newRow("Bedtime, a time") << int(Bedtime) << "8:30 pm" << "" << "";
}

// A time that cannot be read is marked at its box and said beside it; the text stays as typed.
void TestWizardWindow::timesAreCheckedWhereTyped()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(QString, hint);
    Fixture f;
    f.open();
    // Bedtime is on page 3; From and To are on the first page and need no presses.
    if (box == Bedtime) {
        for (int i = 0; i < 3; ++i)
            f.mousePress(SetupWizard::Next);
    }
    QLineEdit *line = f.line(box);
    // Taken before typing, so the marked colour can be told from the plain one whatever the
    // palette is.
    const QColor plain = line->palette().color(QPalette::Base);
    line->setFocus();
    QTest::keyClicks(line, typed);
    QCOMPARE(line->text(), typed);
    QCOMPARE(line->accessibleDescription(), problem);
    // The colour has to differ exactly when there is a problem, so a good time that was marked
    // would fail here too.
    QCOMPARE(line->palette().color(QPalette::Base) != plain, !problem.isEmpty());
    // One label serves both From and To. It is checked for bedtime rows as well, when its page is
    // not the one shown, so its visibility is asked relative to its parent.
    auto *fromToHint = f.wizard->pages()->findChild<QLabel *>("FromToHint");
    QCOMPARE(fromToHint->text(), hint);
    // Shown only while it has something to say, so it takes no room on the page otherwise.
    QCOMPARE(fromToHint->isVisibleTo(fromToHint->parentWidget()), !hint.isEmpty());
    // Mended, the mark goes.
    line->selectAll();
    // Typed over the selected text; without the selection it would be added to the unreadable
    // time.
    QTest::keyClicks(line, "7:45");
    QCOMPARE(line->accessibleDescription(), QString());
    QCOMPARE(line->palette().color(QPalette::Base), plain);
    QCOMPARE(f.wizard->pages()->findChild<QLabel *>("FromToHint")->text(), QString());
}

void TestWizardWindow::bedtimeTheReminderCannotRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed"); // after the stored text
    QTest::addColumn<bool>("told");

    QTest::newRow("stored time") << "8:30 PM" << QString() << false;
    QTest::newRow("stored words") << "at eight" << QString() << true;
    // The hint is judged as the text stands after the last key: "8" alone cannot be read, and the
    // next row's "8:30" can.
    QTest::newRow("typed hour only") << QString() << "8" << true;
    QTest::newRow("typed hour, then the minutes") << QString() << "8:30" << false;
    // The box holds eight characters, so "10:30 p.m." ends as "10:30 p.", which must still be read
    // as a time.
    QTest::newRow("typed 10:30 p.m., the box full at 10:30 p.") << QString() << "10:30 p.m." << false;
    // Only "21:15 to" fits, which is no longer a time although it began as one.
    QTest::newRow("stored time, typed past it") << "21:15" << QString(" tonight") << true;
    QTest::newRow("blank") << QString() << "   " << false;
}

void TestWizardWindow::bedtimeTheReminderCannotRead()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, told);
    Fixture f;
    InfoRecord rec;
    // Saved before the wizard opens, so rows with nothing typed test the hint that comes from
    // loading alone.
    rec.setField(InfoRecord::Bedtime, stored);
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, rec));
    WizardWindow &w = f.open();
    auto *hint = w.pages()->findChild<QLabel *>("BedtimeHint");
    QVERIFY(hint);
    QLineEdit *box = f.line(Bedtime);
    box->setFocus();
    // Puts the caret after the stored text without selecting it, so that the keys add to it.
    box->end(false);
    QTest::keyClicks(box, typed);

    const QString message = told ? QString("The reminder cannot read this time") : QString();
    QCOMPARE(hint->text(), message);
    QCOMPARE(box->accessibleDescription(), message);
    // Mended, the word goes.
    box->setText("7:45");
    // setText sends textChanged but not textEdited, so the hint has to follow changes that were
    // not typed.
    QCOMPARE(hint->text(), QString());
}

void TestWizardWindow::backAndHelpKeepEdits()
{
    Fixture f;
    WizardWindow &w = f.open();
    QTest::keyClicks(f.memo(WeAreAt), "Saved place");
    // Next saves what has been entered so far; Back and Help, used further down, do not.
    f.mousePress(SetupWizard::Next);
    QTest::keyClicks(f.line(PolicePhone), "911");
    f.mousePress(SetupWizard::Back);
    QCOMPARE(w.pages()->currentIndex(), 0);
    // The caret is still behind the earlier text, so the two parts join to "Saved place changed".
    QTest::keyClicks(f.memo(WeAreAt), " changed");
    f.mousePress(SetupWizard::Help);
    QCOMPARE(f.log.with("help:"), QStringList{"1"});

    // Nothing was saved since the Next, and nothing typed was thrown away.
    QCOMPARE(f.stored().trimmed(InfoRecord::PolicePhone), QString());
    // The number was typed on page 1 and never saved, yet it has to be there although another page
    // is shown.
    QCOMPARE(f.line(PolicePhone)->text(), QString("911"));
    QCOMPARE(f.memo(WeAreAt)->toPlainText(), QString("Saved place changed"));
    QCOMPARE(w.progressBar()->value(), 0);
    // Close saves every page, so the edits of both pages reach the file together.
    f.mousePress(SetupWizard::Close);
    QCOMPARE(f.stored().trimmed(InfoRecord::PolicePhone), QString("911"));
    QCOMPARE(f.stored().trimmed(InfoRecord::WeAreAt), QString("Saved place changed"));
}

void TestWizardWindow::closeOnAMiddlePageSavesEveryPage_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Close") << false;
    QTest::newRow("Escape") << true;
}

void TestWizardWindow::closeOnAMiddlePageSavesEveryPage()
{
    QFETCH(bool, escape);
    Fixture f;
    WizardWindow &w = f.open();
    // Each Next saves as well, so the file already exists when the changes below are made.
    for (int i = 0; i < 3; ++i)
        f.mousePress(SetupWizard::Next);
    QCOMPARE(w.pages()->currentIndex(), 3);
    // Changes on pages before and after the one shown.
    f.memo(WeAreAt)->setPlainText("Movies");
    f.line(PolicePhone)->setText("112");
    f.line(Bedtime)->setText("8:30");
    f.memo(Dinner)->setPlainText("Pasta");
    w.pages()->option(0)->setChecked(true);
    // The presses above have logged their sounds; from here on only the closing is recorded.
    f.log.entries.clear();
    if (escape) {
        // The key goes where a user's would. With no focus widget it is sent to the window itself.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, Qt::Key_Escape);
    } else {
        f.mousePress(SetupWizard::Close);
    }

    QVERIFY(!w.isVisible());
    // Accepted for Escape too, where a plain QDialog would report Rejected: leaving the wizard
    // always saves here.
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!f.state->wizardOpen());
    // A single entry, the button's sound. A save error would have added a message.
    QCOMPARE(f.log.entries.size(), 1);
    QVERIFY(f.log.entries.first().endsWith("push.wav"));
    const InfoRecord rec = f.stored();
    QCOMPARE(rec.trimmed(InfoRecord::WeAreAt), QString("Movies"));
    QCOMPARE(rec.trimmed(InfoRecord::PolicePhone), QString("112"));
    QCOMPARE(rec.trimmed(InfoRecord::Bedtime), QString("8:30"));
    QCOMPARE(rec.trimmed(InfoRecord::Dinner), QString("Pasta"));
    QCOMPARE(rec.field(InfoRecord::FriendsAllowed), QString("Yes"));
    // Four saves have gone to record 1, and the file is still exactly one record long.
    QCOMPARE(QFileInfo(f.state->paths().infoFile).size(), qint64(InfoRecord::RecordLength));
}

void TestWizardWindow::finishSavesAndCloses()
{
    Fixture f;
    WizardWindow &w = f.open();
    // Six presses lead from page 0 to page 6, the last one, with the bar following each step.
    for (int page = 1; page <= 6; ++page) {
        f.mousePress(SetupWizard::Next);
        QCOMPARE(w.pages()->currentIndex(), page);
        QCOMPARE(w.progressBar()->value(), page);
    }
    // On the last page the same button finishes the wizard; the "&" marks its Alt letter.
    QCOMPARE(w.button(SetupWizard::Next)->caption(), QString("&Finish"));
    QVERIFY(w.button(SetupWizard::Close)->isHidden());
    QVERIFY(!w.button(SetupWizard::Back)->isHidden());
    QTest::keyClicks(f.memo(FriendsNames), "  Sam and Jo  ");
    // This press cannot go further, so it saves and closes.
    f.mousePress(SetupWizard::Next);
    QVERIFY(!w.isVisible());
    QVERIFY(!f.state->wizardOpen());
    QCOMPARE(f.stored().trimmed(InfoRecord::FriendsNames), QString("Sam and Jo"));
}

void TestWizardWindow::lastPageLeadsToTheVoiceCheck()
{
    Fixture f;
    WizardWindow &w = f.open();
    // The window only signals that the voice check is wanted; it does not start it, so the spy is
    // all that is needed here.
    QSignalSpy asked(&w, &WizardWindow::voiceCheckRequested);
    QLabel *link = w.pages()->voiceCheckLink();
    QVERIFY(!link->isVisible());
    for (int page = 1; page <= SetupWizard::LastPage; ++page)
        f.mousePress(SetupWizard::Next);
    QVERIFY(link->isVisible());
    QCOMPARE(link->accessibleName(), QString("Voice Check..."));

    // In the tab order after the last box, before the buttons.
    w.pages()->box(SetupWizard::BoxCount - 1)->setFocus(Qt::TabFocusReason);
    // Sent to whatever has the focus, because that may be a widget inside the box and not the box
    // itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Space);
    QCOMPARE(asked.size(), 1);
    QTest::keyClick(link, Qt::Key_Tab);
    // Close is hidden on this page, and the button row starts with Back.
    QCOMPARE(QApplication::focusWidget(), w.button(SetupWizard::Back));
    // A click asks again, so key and mouse are counted separately: one request each.
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QVERIFY(w.isVisible()); // the wizard stays for Finish

    const QString build = qEnvironmentVariable("HUSHBY_BUILD_DIR");
    if (!build.isEmpty() && QDir().mkpath(build + "/screenshots"))
        QVERIFY(w.grab().save(build + "/screenshots/wizard-last-page-voice-check.png"));
}

void TestWizardWindow::failedSaveKeepsTheTypedText()
{
    Fixture f;
    // A folder in the file's place: no save can write it, even as root.
    QVERIFY(QDir().mkpath(f.state->paths().infoFile));
    WizardWindow &w = f.open();
    QTest::keyClicks(f.memo(WeAreAt), "  Rivera's  ");
    f.mousePress(SetupWizard::Next);
    QCOMPARE(f.log.with("message:").size(), 1);
    // The log joins title and text with "|". The reason is the system's own wording, so only the
    // part before it is compared.
    QVERIFY2(f.log.with("message:").first().startsWith("Save Error!|Error saving file.\n\nFile: "
                                                       + f.state->paths().infoFile + "\nReason: "),
             qPrintable(f.log.with("message:").first()));
    // A failed save is reported but does not hold the wizard on its page.
    QCOMPARE(w.pages()->currentIndex(), 1);
    // The box keeps even the outer blanks, since it was not filled again from the record.
    QCOMPARE(f.memo(WeAreAt)->toPlainText(), QString("  Rivera's  "));

    // Closing tries to save once more, which fails and is told a second time, and the wizard
    // closes all the same.
    f.mousePress(SetupWizard::Close);
    QCOMPARE(f.log.with("message:").size(), 2);
    QVERIFY(!w.isVisible());
    // Reopened, the wizard still has it.
    f.open();
    // This cannot come from disk, where a folder is in the file's place: the wizard's logic, which
    // outlives the window, still has it. The outer blanks are gone after this round trip.
    QCOMPARE(f.memo(WeAreAt)->toPlainText(), QString("Rivera's"));
}

void TestWizardWindow::keyboard_data()
{
    QTest::addColumn<int>("startPage");
    // Exactly one of focusBox and focusButton is set in a row; the other is -1.
    QTest::addColumn<int>("focusBox"); // -1: a button, see focusButton
    QTest::addColumn<int>("focusButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The page expected after the key. It is not compared when the wizard has closed.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("help");

    const int alt = Qt::AltModifier;
    const int none = Qt::NoModifier;
    QTest::newRow("Alt+N") << 0 << int(Relation) << -1 << int(Qt::Key_N) << alt << 1 << false << false;
    QTest::newRow("Alt+B") << 2 << int(PolicePhone) << -1 << int(Qt::Key_B) << alt << 1 << false << false;
    // A hidden button must not answer to its Alt letter, so the first page stays.
    QTest::newRow("Alt+B with Back hidden") << 0 << int(Relation) << -1 << int(Qt::Key_B) << alt << 0 << false << false;
    QTest::newRow("Alt+H") << 1 << int(PolicePhone) << -1 << int(Qt::Key_H) << alt << 1 << false << true;
    QTest::newRow("Alt+C") << 1 << int(PolicePhone) << -1 << int(Qt::Key_C) << alt << 1 << true << false;
    // The letter follows the caption: Next is "&Finish" on the last page, so it answers to F
    // there.
    QTest::newRow("Alt+F finishes") << 6 << int(FriendsNames) << -1 << int(Qt::Key_F) << alt << 6 << true << false;
    // Enter presses Next from a one-line box, while a multi-line box keeps it for a line break, as
    // the next row shows.
    QTest::newRow("Enter in a one-line box")
        << 0 << int(Relation) << -1 << int(Qt::Key_Return) << none << 1 << false << false;
    QTest::newRow("Enter in a multi-line box")
        << 0 << int(WeAreAt) << -1 << int(Qt::Key_Return) << none << 0 << false << false;
    // On a focused button Enter presses that button, so this goes back and not forward.
    QTest::newRow("Enter on Back") << 2 << -1 << int(SetupWizard::Back) << int(Qt::Key_Return) << none << 1 << false
                                   << false;
    QTest::newRow("Space on Next") << 0 << -1 << int(SetupWizard::Next) << int(Qt::Key_Space) << none << 1 << false
                                   << false;
    QTest::newRow("Space on Close") << 3 << -1 << int(SetupWizard::Close) << int(Qt::Key_Space) << none << 3 << true
                                    << false;
    QTest::newRow("Escape") << 1 << int(PolicePhone) << -1 << int(Qt::Key_Escape) << none << 1 << true << false;
    QTest::newRow("Escape on a button") << 2 << -1 << int(SetupWizard::Back) << int(Qt::Key_Escape) << none << 2
                                        << true << false;
    // Close is not shown on the last page; Escape still closes, saving as Close does.
    QTest::newRow("Escape on the last page")
        << 6 << int(FriendsNames) << -1 << int(Qt::Key_Escape) << none << 6 << true << false;
}

void TestWizardWindow::keyboard()
{
    QFETCH(int, startPage);
    QFETCH(int, focusBox);
    QFETCH(int, focusButton);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    WizardWindow &w = f.open();
    // Pressed through the window's own method, so that the mouse plays no part in the keyboard
    // test.
    for (int i = 0; i < startPage; ++i)
        w.press(SetupWizard::Next);
    QWidget *target = focusBox >= 0 ? w.pages()->box(focusBox) : w.button(focusButton);
    target->setFocus();
    // Makes sure the row really starts where it says; a hidden or disabled widget would not have
    // taken the focus.
    QCOMPARE(QApplication::focusWidget(), target);
    // Whatever the way to the start page logged must not count as the key's doing.
    f.log.entries.clear();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QTEST(!w.isVisible(), "closed");
    if (w.isVisible())
        QTEST(w.pages()->currentIndex(), "page");
    // Compared as a yes or no, so rows that expect no help also fail if it opens.
    QTEST(f.log.with("help:") == QStringList{"1"}, "help");
    // The box was empty, so the single line break shows that Enter went into the text.
    if (focusBox == WeAreAt)
        QCOMPARE(f.memo(WeAreAt)->toPlainText(), QString("\n"));
}

void TestWizardWindow::mousePressActsOnce()
{
    Fixture f;
    WizardWindow &w = f.open();
    // A click is one press: acting on its mouse-down and again on its click would skip a page.
    QTest::mouseClick(w.button(SetupWizard::Next), Qt::LeftButton);
    QCOMPARE(w.pages()->currentIndex(), 1);
    // Any mouse button presses.
    QTest::mousePress(w.button(SetupWizard::Next), Qt::RightButton);
    // The page has turned on the press; the release must not turn it again, or this would end on
    // page 3.
    QTest::mouseRelease(w.button(SetupWizard::Next), Qt::RightButton);
    QCOMPARE(w.pages()->currentIndex(), 2);
    // Released outside, the press still counted and a later key press counts once.
    QTest::mousePress(w.button(SetupWizard::Next), Qt::LeftButton);
    // Five pixels outside the button's corner, where an ordinary button would drop the click.
    QTest::mouseRelease(w.button(SetupWizard::Next), Qt::LeftButton, {}, QPoint(-5, -5));
    QCOMPARE(w.pages()->currentIndex(), 3);
    // One step, from 3 to 4: a press still pending from the release outside would make it two.
    QTest::keyClick(f.line(Bedtime), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(w.pages()->currentIndex(), 4);
    // The accessibility action is a whole click, and one press as well.
    QAccessibleInterface *next = QAccessible::queryAccessibleInterface(w.button(SetupWizard::Next));
    next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waited for, since the action may be carried out by the event loop and not within the call.
    QTRY_COMPARE(w.pages()->currentIndex(), 5);
    // Gives a second press the chance to arrive before the page is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(w.pages()->currentIndex(), 5);
}

void TestWizardWindow::tabsDoNotMoveThePage()
{
    Fixture f;
    WizardWindow &w = f.open();
    QTabBar *tabs = w.pages()->tabBar();
    // The tab bar still exists and can be clicked, so the click has to be without effect.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(5).center());
    QCOMPARE(w.pages()->currentIndex(), 0);
    // Ctrl+Tab is how a QTabWidget normally changes pages from the keyboard.
    QTest::keyClick(f.line(Relation), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w.pages()->currentIndex(), 0);
    QCOMPARE(f.state->wizardPage(), 0);
}

// Screen readers read the buttons by their words; the arrows in the captions are drawn only.
void TestWizardWindow::buttonsNamedByTheirWords()
{
    Fixture f;
    WizardWindow &w = f.open();
    // Asks for the name through the accessibility interface, as a screen reader does, and not
    // through the button's own methods.
    auto spoken
        = [&](int button) { return QAccessible::queryAccessibleInterface(w.button(button))->text(QAccessible::Name); };
    QCOMPARE(w.button(SetupWizard::Back)->caption(), QString("<< &Back"));
    QCOMPARE(w.button(SetupWizard::Next)->caption(), QString("&Next >>"));
    QCOMPARE(spoken(SetupWizard::Back), QString("Back"));
    QCOMPARE(spoken(SetupWizard::Next), QString("Next"));
    QCOMPARE(spoken(SetupWizard::Help), QString("Help"));
    QCOMPARE(spoken(SetupWizard::Close), QString("Close"));
    // On the last page both the caption and the spoken name change to Finish.
    for (int i = 0; i < 6; ++i)
        w.press(SetupWizard::Next);
    QCOMPARE(spoken(SetupWizard::Next), QString("Finish"));
    // Going back has to restore them both, or the button would be announced as Finish in the
    // middle of the wizard.
    w.press(SetupWizard::Back);
    QCOMPARE(w.button(SetupWizard::Next)->caption(), QString("&Next >>"));
    QCOMPARE(spoken(SetupWizard::Next), QString("Next"));
}

void TestWizardWindow::textSetFromOutsideIsSaved_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("whole"); // set as the value, or replaced through the editable text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("field");
    QTest::newRow("one-line box, replaced") << int(Relation) << false << "Grandma"
                                            << "Grandma" << int(InfoRecord::BackupRelation);
    QTest::newRow("one-line box, value") << int(Relation) << true << "Aunt May"
                                         << "Aunt May" << int(InfoRecord::BackupRelation);
    // The phone box sifts text that was set from outside too: "Tel" is dropped, and the blank left
    // in front is trimmed before comparing.
    QTest::newRow("phone box keeps its rule") << int(WherePhone) << false << "Tel 555-0199"
                                              << "555-0199" << int(InfoRecord::WherePhone);
    QTest::newRow("multi-line box") << int(WeAreAt) << false << "Dinner at Rivera's"
                                    << "Dinner at Rivera's" << int(InfoRecord::WeAreAt);
}

// Dictation and screen readers set a box's text whole, without a key: it is saved all the same.
void TestWizardWindow::textSetFromOutsideIsSaved()
{
    QFETCH(int, box);
    QFETCH(bool, whole);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(int, field);
    Fixture f;
    f.open();
    // With whole set, the box's value is replaced in one go; otherwise the change goes through the
    // editable text interface. Both have to count as edits.
    QVERIFY(setTextFromOutside(f.wizard->pages()->box(box), text, whole));
    // Checked before saving, so a failure tells whether the box or the saving lost the text.
    QCOMPARE(f.wizard->pages()->boxText(box).trimmed(), stored);
    f.mousePress(SetupWizard::Next);
    QCOMPARE(f.stored().trimmed(field), stored);
}

QTEST_MAIN(TestWizardWindow)
#include "tst_wizard_window.moc"
