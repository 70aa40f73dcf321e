// The sitter list window on the offscreen platform, with recording services and a real file.
#include "controls/command_button.h"
#include "core/app_state.h"
#include "fakes/fake_window_opener.h"
#include "fakes/recording_fakes.h"
#include "records/fixed_field.h"
#include "records/sitter_file.h"
#include "support/widget_input.h"
#include "windows/full_box_note.h"
#include "windows/sitter_list_window.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {

// The fakes write to log, and state and window are built on the fakes, so the members are declared
// in that order. Destruction runs the other way and takes the window down before the state and the
// opener it was given.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakeSound sound{log};
    FakePrompter prompter{log};
    FakeWindowOpener windows{log};
    std::unique_ptr<AppState> state;
    std::unique_ptr<SitterListWindow> window;

    // Stores the names as records 1, 2, 3 and so on before a window exists. Without names no
    // record is written, and open() then starts in the entry of a new sitter.
    explicit Fixture(const QStringList &names = {})
    {
        Services s;
        s.sound = &sound;
        s.prompter = &prompter;
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("s.ini"), dir.path());
        // path() takes the sitter file from state, so the paths are set before the loop first asks
        // for it.
        state->setPathsFromDataDir();
        for (const QString &name : names) {
            SitterRecord rec;
            rec.setField(SitterRecord::SitterName, name);
            // Ann gets 555-An. The phone box would drop those letters if they were typed, so
            // showing them proves that stored text is displayed unfiltered.
            rec.setField(SitterRecord::Phone, "555-" + name.left(2));
            // qFatal ends the whole run. A check macro would just return from the constructor and
            // let the test go on with a record missing.
            if (!SitterFile::add(path(), rec).ok())
                qFatal("cannot write the fixture");
        }
    }
    QString path() const { return state->paths().sitterFile; }
    // A second call builds the new window and then deletes the old one, so widget pointers taken
    // from the earlier window are no longer valid. A closed window is kept, which lets tests still
    // ask for its list and its result.
    SitterListWindow *open()
    {
        window = std::make_unique<SitterListWindow>(*state, windows, nullptr);
        window->show();
        return window.get();
    }
    void click(SitterListWindow::Command c) { QTest::mouseClick(window->command(c), Qt::LeftButton); }
    // Works for Text1(0) to Text1(6), which are line edits. Text1(7), the notes, is a
    // QPlainTextEdit, so this gives null for 7 and info() is needed.
    QLineEdit *box(int i) { return window->findChild<QLineEdit *>(QStringLiteral("Text1(%1)").arg(i)); }
    QPlainTextEdit *info() { return window->findChild<QPlainTextEdit *>("Text1(7)"); }
    // Selects the old text and types over it, so the box goes through the same key events as with
    // a user. An empty text sends no key and leaves the old text in place, so this cannot clear a
    // box.
    void type(int i, const QString &text)
    {
        box(i)->selectAll();
        QTest::keyClicks(box(i), text);
    }
    QString label() { return window->findChild<QLabel *>("LblMaxRecords")->text(); }
    QString caption(SitterListWindow::Command c) { return window->command(c)->caption(); }
    bool shown(SitterListWindow::Command c) { return window->command(c)->isVisible(); }
    QString name() { return box(0)->text(); }
    QString storedName(int n)
    {
        SitterRecord rec;
        return SitterFile::read(path(), n, rec).ok() ? rec.trimmed(SitterRecord::SitterName) : QString("<none>");
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    QByteArray fileBytes()
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Messages come first and questions after them, whatever their order in time. The question
    // about unsaved edits is logged under ask: and is not included, so an empty result does not
    // rule it out.
    QStringList messages() const { return log.with("message:") + log.with("question:"); }
};

// A key as the X server sends it, with the character it carries: Delete comes with "\x7f" and
// Ctrl+A with "\x01", and that is what a filter on typed text sees.
struct Stroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

Stroke key(Qt::Key k, const char *text)
{
    return {k, Qt::NoModifier, QString::fromLatin1(text)};
}

// letter must be a lower-case a to z: a gives Key_A with character 1, z gives Key_Z with character
// 26.
Stroke ctrl(char letter)
{
    return {Qt::Key(Qt::Key_A + (letter - 'a')), Qt::ControlModifier, QString(QChar(letter - 'a' + 1))};
}

// Qt's key codes for ASCII characters equal the upper-case character, so x becomes Key_X carrying
// the text x. No Shift is sent for a bracket or a capital, as the text is what the filters look
// at.
QList<Stroke> typed(const QString &text)
{
    QList<Stroke> keys;
    for (const QChar c : text)
        keys << Stroke{Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c)};
    return keys;
}

// sendKeyEvent takes the text along with the key, which the control characters need. Click sends a
// press and a release.
void press(QWidget *widget, const QList<Stroke> &keys)
{
    for (const Stroke &k : keys)
        QTest::sendKeyEvent(QTest::Click, widget, k.key, k.text, k.modifiers);
}

} // namespace

// Makes a QList of Stroke usable as a column of a test table, which passes its values through the
// meta-type system.
Q_DECLARE_METATYPE(Stroke)

class TestSitterListWindow : public QObject
{
    Q_OBJECT
private slots:
    void controlsAndNames();
    void emptyFileAddsWithSave();
    void browsingLimits();
    void whileAddingUpdateSavesAndEraseCancels_data();
    void whileAddingUpdateSavesAndEraseCancels();
    void updateWritesTheShownRecord();
    void eraseAsksThenMarksTheSlot_data();
    void eraseAsksThenMarksTheSlot();
    void addNewShowsTheSlotItWillTake();
    void fileFailuresKeepWhatWasTyped();
    void tooLargeFileChangesNothing();
    // Qt Test runs this once before the other slots. Expected totals such as $2,000.00 use US
    // separators and currency, so the locale is fixed here instead of taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void total_data();
    void total();
    void wageAndHoursAreCheckedAsTyped_data();
    void wageAndHoursAreCheckedAsTyped();
    void addTimerToHours_data();
    void addTimerToHours();
    void numberBoxesFilterOnlyWhatIsTyped_data();
    void numberBoxesFilterOnlyWhatIsTyped();
    void textSetFromOutsideIsSaved_data();
    void textSetFromOutsideIsSaved();
    void textBoxesStopAtTheirField_data();
    void textBoxesStopAtTheirField();
    void onlyWhatTheFieldStoresIsTaken_data();
    void onlyWhatTheFieldStoresIsTaken();
    void sharedAccessKeyMovesTheFocus_data();
    void sharedAccessKeyMovesTheFocus();
    void searchWalksTheMatches();
    void searchWithoutMatchKeepsTheRecord();
    void closingEndsAPausedSearch();
    void escapeClosesAsCloseDoes_data();
    void escapeClosesAsCloseDoes();
    void escapeClosesAnOpenMenuFirst();
    void closeAsksToSaveUnsavedEdits_data();
    void closeAsksToSaveUnsavedEdits();
    void movingOnAsksToSaveUnsavedEdits_data();
    void movingOnAsksToSaveUnsavedEdits();
};

void TestSitterListWindow::controlsAndNames()
{
    Fixture f({"Ann"});
    SitterListWindow *w = f.open();
    QCOMPARE(w->objectName(), QString("WizardSit"));
    // Indexed by the Command value, so this list and the enumeration must keep the same order: 0
    // is Update, 3 is Close, 9 is Add Timer To Hours.
    const QStringList captions = {"&Update",  "&Erase",   "&Help",   "&Close",          "&Total",
                                  "<< &Back", "&Next >>", "&Search", "&Add New Sitter", "Add Timer To &Hours"};
    // The object names keep the numbers that scripts and the accessibility bus know.
    for (int i = 0; i < SitterListWindow::CommandCount; ++i) {
        const auto c = SitterListWindow::Command(i);
        QCOMPARE(f.caption(c), captions[i]);
        QCOMPARE(w->command(c)->objectName(), QString("cmds(%1)").arg(i));
    }
    QCOMPARE(w->command(SitterListWindow::Update)->state(), 1);
    QCOMPARE(w->command(SitterListWindow::Search)->toolTip(), QString("Enter Last Name of Sitter"));
    // The arrows in the two captions are decoration; a screen reader gets the plain word.
    QCOMPARE(w->command(SitterListWindow::Back)->accessibleName(), QString("Back"));
    QCOMPARE(w->command(SitterListWindow::Next)->accessibleName(), QString("Next"));
    QCOMPARE(w->findChild<QLineEdit *>("Text2")->toolTip(), QString("Enter any part of sitters name."));
    QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QString("Sitter   List"));
    const QStringList names = {"Sitter's Name:", "Phone:",      "Address:", "Hours/Days Available:",
                               "Wage: $",        "Hrs Worked:", "Total",    "Sitter Information:"};
    // The names run parallel to the Text1 numbers: 4 is the wage, 5 the hours, 6 the total. The
    // notes, 7, are checked apart because they are another widget class.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(f.box(i)->accessibleName(), names[i]);
    QCOMPARE(f.info()->accessibleName(), names[7]);
    // Every box of the window can be found by name.
    for (QWidget *box : w->findChildren<QLineEdit *>())
        QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
    // Shown without the blank filling, stored with it.
    QCOMPARE(f.name(), QString("Ann"));
    QCOMPARE(f.box(1)->text(), QString("555-An"));

    // The fake opener records the request instead of showing a help window, so the log is where it
    // can be checked.
    f.click(SitterListWindow::Help);
    QCOMPARE(f.log.entries.last(), QString("help:2"));
    f.click(SitterListWindow::Close);
    QVERIFY(f.log.entries.last().endsWith("push.wav"));
    QVERIFY(!w->isVisible());
}

// With no record to show, the window opens as if Add New Sitter had been clicked: the button reads
// Save, browsing is hidden, and the label gives 1, the slot the entry will take. Saving turns it
// into ordinary browsing of record 1.
void TestSitterListWindow::emptyFileAddsWithSave()
{
    Fixture f;
    f.open();
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Save"));
    QVERIFY(!f.shown(SitterListWindow::Back));
    QVERIFY(!f.shown(SitterListWindow::Next));
    QCOMPARE(f.label(), QString("1"));
    f.type(0, "Dana Lee");
    f.type(4, "12.50");
    QTest::keyClicks(f.info(), "Good with babies");
    f.click(SitterListWindow::AddNewSitter);
    QCOMPARE(f.storedName(1), QString("Dana Lee"));
    // The exact length shows that one record was written, with nothing before or after it.
    QCOMPARE(f.fileBytes().size(), SitterRecord::RecordLength);
    QCOMPARE(f.label(), QString("1"));
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Add New Sitter"));
    QCOMPARE(f.info()->toPlainText(), QString("Good with babies"));
    QVERIFY(f.messages().isEmpty());
}

void TestSitterListWindow::browsingLimits()
{
    Fixture f({"Ann", "Bob", "Cy"});
    f.open();
    // At either end of the list the button that leads nowhere is hidden, not greyed out, so
    // visibility is what the checks ask about.
    QVERIFY(!f.shown(SitterListWindow::Back));
    QVERIFY(f.shown(SitterListWindow::Next));
    // A total belongs to the record it was worked out for, so moving on has to empty the box. Any
    // text would do here, hence the value set by hand.
    f.box(6)->setText("$1.00");
    f.click(SitterListWindow::Next);
    QCOMPARE(f.name(), QString("Bob"));
    QCOMPARE(f.box(6)->text(), QString());
    QVERIFY(f.shown(SitterListWindow::Back));
    f.click(SitterListWindow::Next);
    QCOMPARE(f.name(), QString("Cy"));
    QCOMPARE(f.label(), QString("3"));
    QVERIFY(!f.shown(SitterListWindow::Next));
    f.click(SitterListWindow::Back);
    f.click(SitterListWindow::Back);
    QCOMPARE(f.name(), QString("Ann"));
    QCOMPARE(f.label(), QString("1"));
    QVERIFY(!f.shown(SitterListWindow::Back));
    QVERIFY(f.shown(SitterListWindow::Next));
}

void TestSitterListWindow::whileAddingUpdateSavesAndEraseCancels_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("shownAfter");
    // Bob, record 2, is on display when the entry starts. Cancelling must come back to him and not
    // to record 1, which is why the second row expects Bob.
    QTest::newRow("update saves the entry")
        << int(SitterListWindow::Update) << QStringList{"Ann", "Bob", "Newbie"} << "Newbie";
    QTest::newRow("erase cancels the entry")
        << int(SitterListWindow::Erase) << QStringList{"Ann", "Bob", "<none>"} << "Bob";
}

// Two buttons change their meaning during an entry: Update saves it as Save does, and Erase drops
// it.
void TestSitterListWindow::whileAddingUpdateSavesAndEraseCancels()
{
    QFETCH(int, command);
    QFETCH(QStringList, stored);
    QFETCH(QString, shownAfter);
    Fixture f({"Ann", "Bob"});
    f.open();
    f.click(SitterListWindow::Next);
    f.click(SitterListWindow::AddNewSitter);
    // Two records are stored, so the entry is announced as number 3.
    QCOMPARE(f.label(), QString("3"));
    f.type(0, "Newbie");
    f.click(SitterListWindow::Command(command));
    for (int n = 1; n <= stored.size(); ++n)
        QCOMPARE(f.storedName(n), stored[n - 1]);
    QCOMPARE(f.name(), shownAfter);
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Add New Sitter"));
    // flash.wav goes with erasing a stored record, as the erase test checks; dropping an entry
    // must not play it.
    QVERIFY(!f.log.entries.join(' ').contains("flash.wav"));
}

// The edit is made on record 2, so that a write to the wrong slot would show in record 1.
void TestSitterListWindow::updateWritesTheShownRecord()
{
    Fixture f({"Ann", "Bob"});
    f.open();
    f.click(SitterListWindow::Next);
    f.type(0, "  Robert  ");
    f.type(5, "3.15");
    f.click(SitterListWindow::Update);
    // storedName trims, so the blanks around Robert do not count here, while the box is compared
    // exactly further down.
    QCOMPARE(f.storedName(2), QString("Robert"));
    QCOMPARE(f.storedName(1), QString("Ann"));
    QVERIFY(f.messages().isEmpty());
    // The display is not refreshed: the typed text stays as typed.
    QCOMPARE(f.name(), QString("  Robert  "));

    // With no record on display (an empty file) Update saves a new sitter.
    Fixture empty;
    // The second fixture has its own folder and log, so nothing from the first half can help it
    // pass.
    empty.open();
    empty.type(0, "First");
    empty.click(SitterListWindow::Update);
    QCOMPARE(empty.storedName(1), QString("First"));
    QCOMPARE(empty.label(), QString("1"));
    QVERIFY(empty.messages().isEmpty());
}

void TestSitterListWindow::eraseAsksThenMarksTheSlot_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Erasing keeps the slot: the record is overwritten in place with the name Erased and an empty
// phone, so the file keeps its length and the records keep their numbers. Refusing must leave the
// file the same byte for byte.
void TestSitterListWindow::eraseAsksThenMarksTheSlot()
{
    QFETCH(bool, answer);
    Fixture f({"Ann", "Bob", "Cy"});
    f.open();
    f.click(SitterListWindow::Next);
    f.click(SitterListWindow::Next);
    // answer is the fake's reply to a two-way question; the three-way question about unsaved edits
    // takes its reply from choice.
    f.prompter.answer = answer;
    const QByteArray before = f.fileBytes();
    f.click(SitterListWindow::Erase);
    QCOMPARE(f.log.with("question:"),
             QStringList{"Are you sure?|Are you sure you want to erase this sitter from the list?"});
    QCOMPARE(f.fileBytes().size(), before.size());
    if (!answer) {
        QCOMPARE(f.fileBytes(), before);
        QCOMPARE(f.name(), QString("Cy"));
        return;
    }
    QCOMPARE(f.storedName(3), QString("Erased"));
    QCOMPARE(f.name(), QString("Erased"));
    QCOMPARE(f.box(1)->text(), QString());
    QCOMPARE(f.label(), QString("3"));
    QVERIFY(f.log.entries.last().endsWith("flash.wav"));
}

// An erased slot is used again before the file grows. With slot 2 of 3 erased, the label announces
// 2 as soon as the entry starts, and saving leaves the file at three records.
void TestSitterListWindow::addNewShowsTheSlotItWillTake()
{
    Fixture f({"Ann", "Bob", "Cy"});
    // The slot is marked through SitterFile before the window opens, so this test does not depend
    // on the Erase button.
    QVERIFY(SitterFile::write(f.path(), 2, SitterRecord::erased(2)).ok());
    f.open();
    f.click(SitterListWindow::AddNewSitter);
    QCOMPARE(f.label(), QString("2"));
    // Both are hidden during an entry, although slot 2 has records on either side.
    QVERIFY(!f.shown(SitterListWindow::Back));
    QVERIFY(!f.shown(SitterListWindow::Next));
    f.type(0, "Dee");
    f.click(SitterListWindow::AddNewSitter);
    QCOMPARE(f.storedName(2), QString("Dee"));
    QCOMPARE(f.label(), QString("2"));
    QCOMPARE(f.fileBytes().size(), 3 * SitterRecord::RecordLength);
}

// Takes the file away under an open window and then tries Update, Save and Search. What was typed
// must survive a failed Update or Save, since the boxes are then the one place that holds it.
void TestSitterListWindow::fileFailuresKeepWhatWasTyped()
{
    Fixture f({"Ann", "Bob"});
    f.open();
    // The file turns into a folder under the open window: every file operation fails.
    QVERIFY(QFile::remove(f.path()));
    QVERIFY(QDir().mkpath(f.path()));

    f.type(0, "Annie");
    // A failed Update is told under the title Save Error!, a failed Save of a new entry under
    // Update Error!; the test fixes both wordings.
    f.click(SitterListWindow::Update);
    QCOMPARE(f.log.with("message:").size(), 1);
    const QString told = f.log.with("message:").first();
    // The message must name the file and give a reason. The size check fails when nothing follows
    // "Reason: "; the reason's wording stays open, as it comes from the failing operation.
    const QString file = "\n\nFile: " + f.path() + "\nReason: ";
    QVERIFY2(told.startsWith("Save Error!|Error saving file." + file) && told.size() > told.indexOf(file) + file.size(),
             qPrintable(told));
    QCOMPARE(f.name(), QString("Annie"));

    // The edit that could not be saved is asked about before a blank entry replaces it.
    f.prompter.choice = Prompter::Answer::No;
    f.click(SitterListWindow::AddNewSitter);
    QCOMPARE(f.log.with("ask:").size(), 1);
    f.type(0, "Newbie");
    f.type(4, "9");
    f.click(SitterListWindow::AddNewSitter);
    QVERIFY2(f.log.with("message:").last().startsWith("Update Error!|Error updating file." + file),
             qPrintable(f.log.with("message:").last()));
    QCOMPARE(f.name(), QString("Newbie"));
    QCOMPARE(f.box(4)->text(), QString("9"));
    // The button still reads Save, so the entry is open and can be tried again.
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Save"));

    f.window->findChild<QLineEdit *>("Text2")->setText("a");
    f.click(SitterListWindow::Search);
    QVERIFY(f.log.with("message:").last().startsWith("Search Error!|Error searching files. "));
    // The text must end in something more telling than a bare 0.
    QVERIFY(f.log.with("message:").last() != QString("Search Error!|Error searching files. 0"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search"));
}

void TestSitterListWindow::tooLargeFileChangesNothing()
{
    Fixture f;
    {
        QFile file(f.path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize gives the file its length without writing records, one more than the list
        // accepts. The product is taken in 64 bits so that it cannot overflow an int.
        QVERIFY(file.resize(qint64(SitterRecord::MaxRecords + 1) * SitterRecord::RecordLength));
    }
    const qint64 size = QFileInfo(f.path()).size();
    f.open();
    // Opening the window tells it the first time; Save and Update below repeat it, which makes the
    // three messages counted there.
    QCOMPARE(f.log.with("message:"), QStringList{"Sitter List|" + SitterList::tooLargeText()});
    f.type(0, "Zed");
    f.click(SitterListWindow::AddNewSitter);
    f.click(SitterListWindow::Update);
    QCOMPARE(f.log.with("message:").size(), 3);
    QCOMPARE(f.log.with("message:").last(), "Sitter List|" + SitterList::tooLargeText());
    // Neither attempt may touch a file that the list has refused.
    QCOMPARE(QFileInfo(f.path()).size(), size);
    QCOMPARE(f.name(), QString("Zed"));
}

void TestSitterListWindow::total_data()
{
    // Rows cover loose input too: blanks inside a number are skipped, so " 1 2.5 " counts as 12.5
    // and two hours give $25.00; text after a number is ignored; and text without a number counts
    // as 0.
    QTest::addColumn<QString>("wage");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("told"); // the message, if any

    QTest::newRow("whole dollars") << "12.5" << "4" << "$50.00" << "";
    QTest::newRow("cents") << "7.25" << "3" << "$21.75" << "";
    QTest::newRow("no wage") << "" << "8" << "$0.00" << "";
    QTest::newRow("thousands comma, grouped") << "1,000" << "2" << "$2,000.00" << "";
    QTest::newRow("drift-prone product") << "19.99" << "3" << "$59.97" << "";
    // 2.675 has no exact binary form and is held as slightly less, so rounding the raw product
    // would give 2.67. The row asks for 2.68.
    QTest::newRow("half a cent rounds up") << "2.675" << "1" << "$2.68" << "";
    // The hours count as the decimal number 7.15 here: 10 times 7.15 is 71.50.
    QTest::newRow("hours as h.mm") << "10" << "7.15" << "$71.50" << "";
    QTest::newRow("blanks inside") << " 1 2.5 " << "2" << "$25.00" << "";
    QTest::newRow("text after the number") << "9.50/hr" << "2" << "$19.00" << "";
    QTest::newRow("not a number") << "lots" << "3" << "$0.00" << "";
    // Both values stand at their limit. The product, 99,999,800.0001, rounds to the longest total
    // of the table, which must still fit in the box.
    QTest::newRow("largest, shown whole") << "9,999.99" << "9999.99" << "$99,999,800.00" << "";
    QTest::newRow("negative wage") << "-12.5" << "4" << ""
                                   << "A wage cannot be below 0: type it without a minus sign.";
    QTest::newRow("negative hours") << "12.5" << "-4" << ""
                                    << "Hours worked cannot be below 0: type them without a minus sign.";
    // Both limits are broken, so one message is expected that names both, the wage first.
    QTest::newRow("huge wage and hours") << "9999999999" << "9999999999" << ""
                                         << "A wage can be at most 9,999.99. Hours worked can be at most 9,999.99.";
}

void TestSitterListWindow::total()
{
    QFETCH(QString, wage);
    QFETCH(QString, hours);
    QFETCH(QString, total);
    QFETCH(QString, told);
    Fixture f;
    // Stored, so that text the boxes would not take from the keyboard is totalled as shown.
    SitterRecord rec;
    rec.setField(SitterRecord::SitterName, "Ann");
    rec.setField(SitterRecord::Wage, wage);
    rec.setField(SitterRecord::HoursWorked, hours);
    QVERIFY(SitterFile::add(f.path(), rec).ok());
    f.open();
    QCOMPARE(f.box(4)->text(), wage.trimmed());
    f.click(SitterListWindow::Total);
    QLineEdit *box = f.box(6);
    QCOMPARE(box->text(), total);
    QCOMPARE(f.log.with("message:"), told.isEmpty() ? QStringList() : QStringList{"Total|" + told});
    // Whole in the box: from its first character to its last the box did not scroll.
    struct Peek : QLineEdit {
        using QLineEdit::cursorRect;
    };
    // cursorRect is protected in QLineEdit. The using line makes it reachable through Peek, yet
    // the pointer keeps the type of a QLineEdit member, so it can be called on the window's own
    // box without a cast.
    const auto cursorRect = &Peek::cursorRect;
    box->home(false);
    const int start = (box->*cursorRect)().center().x();
    box->end(false);
    // A text wider than the box scrolls when the cursor goes to its end, and the cursor then moves
    // less than the text's width. For an empty total both sides are 0.
    QCOMPARE((box->*cursorRect)().center().x() - start, box->fontMetrics().horizontalAdvance(total));
}

void TestSitterListWindow::wageAndHoursAreCheckedAsTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::newRow("wage") << 4 << "12.50" << "";
    QTest::newRow("wage below 0") << 4 << "-12.5" << "A wage cannot be below 0: type it without a minus sign.";
    QTest::newRow("wage too high") << 4 << "10000" << "A wage can be at most 9,999.99.";
    QTest::newRow("hours") << 5 << "7.15" << "";
    QTest::newRow("hours below 0") << 5 << "-1" << "Hours worked cannot be below 0: type them without a minus sign.";
    // The comma groups digits, so this is twelve thousand and not twelve.
    QTest::newRow("hours too high") << 5 << "12,000" << "Hours worked can be at most 9,999.99.";
}

void TestSitterListWindow::wageAndHoursAreCheckedAsTyped()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    Fixture f({"Ann"});
    f.open();
    // Read before typing, because the test asks whether the colour changes and not which colour
    // marks a problem.
    const QColor plain = f.box(box)->palette().color(QPalette::Base);
    f.type(box, typed);
    QCOMPARE(f.box(box)->accessibleDescription(), problem);
    QCOMPARE(f.box(box)->toolTip(), problem);
    // Compares two yes-or-no values: the colour must differ exactly when a problem is expected, so
    // the good rows also prove that no mark appears.
    QCOMPARE(f.box(box)->palette().color(QPalette::Base) != plain, !problem.isEmpty());
    // Mended, the mark goes.
    f.type(box, "1");
    QCOMPARE(f.box(box)->accessibleDescription(), QString());
    QCOMPARE(f.box(box)->palette().color(QPalette::Base), plain);
}

void TestSitterListWindow::addTimerToHours_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("after");
    // The box writes hours and minutes as h.mm. 5.30 plus 1 hour 45 is 6 hours 75 minutes, that is
    // 7 hours 15, written 7.15.
    QTest::newRow("minutes carry") << "5.30" << 1 << 45 << "7.15";
    QTest::newRow("empty box") << "" << 0 << 20 << "0.20";
    QTest::newRow("whole hours") << "5" << 2 << 0 << "7.00";
    QTest::newRow("carry into hours") << "3.50" << 0 << 30 << "4.20";
    QTest::newRow("five minutes keep two digits") << "7" << 0 << 5 << "7.05";
    // A single digit after the point means minutes, not tens of minutes: 7.5 is 7 hours 5, and 5
    // more make 7.10.
    QTest::newRow("single-digit minutes read back") << "7.5" << 0 << 5 << "7.10";
}

void TestSitterListWindow::addTimerToHours()
{
    QFETCH(QString, before);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(QString, after);
    Fixture f({"Ann"});
    // The timed absence is put into state before the window opens, and the click then adds it to
    // what the hours box shows.
    TimedAbsence timed;
    timed.hours = qint16(hours);
    timed.minutes = qint16(minutes);
    f.state->setTiming(timed);
    f.open();
    f.type(5, before);
    f.click(SitterListWindow::AddTimerToHours);
    QCOMPARE(f.box(5)->text(), after);
    // Nothing is stored until Update.
    SitterRecord rec;
    QVERIFY(SitterFile::read(f.path(), 1, rec).ok());
    // The fixture stored no hours, so the field must still be blank although the box already shows
    // the sum.
    QCOMPARE(rec.trimmed(SitterRecord::HoursWorked), QString());
    f.click(SitterListWindow::Update);
    QVERIFY(SitterFile::read(f.path(), 1, rec).ok());
    QCOMPARE(rec.trimmed(SitterRecord::HoursWorked), after);
}

void TestSitterListWindow::numberBoxesFilterOnlyWhatIsTyped_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QList<Stroke>>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("clipboardAfter");

    // A marker on the clipboard: rows that should not copy or cut expect to find it unchanged.
    const QString kept = "kept";
    QTest::newRow("wage typed") << 4 << "" << kept << typed("12/5") << "125" << kept;
    // Digits, blanks and the hyphen stay, while the brackets and the x are dropped.
    QTest::newRow("phone typed") << 1 << "" << kept << typed("(555) 01-23x4") << "555 01-234" << kept;
    QTest::newRow("hours after Enter") << 5 << "3.5" << kept << QList{key(Qt::Key_Return, "\r")} + typed(",-")
                                       << "3.5,-" << kept;
    // Delete carries the character \x7f, which a filter on text must let through. Two deletions
    // from the start turn 555-0199 into 5-0199.
    QTest::newRow("Delete") << 1 << "555-0199" << kept
                            << QList{key(Qt::Key_Home, ""), key(Qt::Key_Delete, "\x7f"), key(Qt::Key_Delete, "\x7f")}
                            << "5-0199" << kept;
    QTest::newRow("Backspace") << 5 << "11" << kept << QList{key(Qt::Key_Backspace, "\b")} << "1" << kept;
    QTest::newRow("Ctrl+A then typing") << 5 << "11" << kept << QList{ctrl('a')} + typed("12.5") << "12.5" << kept;
    // Setting a line edit's text from code clears its undo history, so Ctrl+Z takes back the typed
    // 7 and stops at 11.
    QTest::newRow("Ctrl+Z") << 4 << "11" << kept << typed("7") + QList{ctrl('z')} << "11" << kept;
    QTest::newRow("Ctrl+C") << 1 << "555-0100" << kept << QList{ctrl('a'), ctrl('c')} << "555-0100"
                            << "555-0100";
    QTest::newRow("Ctrl+X") << 4 << "12.50" << kept << QList{ctrl('a'), ctrl('x')} << ""
                            << "12.50";
    // The letters, the colon and the brackets go, but both blanks stay, hence the leading blank in
    // the result.
    QTest::newRow("Ctrl+V keeps what the box takes") << 1 << ""
                                                     << "Tel: (555) 0199" << QList{ctrl('v')} << " 555 0199"
                                                     << "Tel: (555) 0199";
    // Fourteen digits meet a field of ten: the first ten stay, and the clipboard keeps the whole
    // text.
    QTest::newRow("pasted past the field") << 5 << ""
                                           << "12345678901234" << QList{ctrl('v')} << "1234567890"
                                           << "12345678901234";
}

// The phone, wage and hours boxes drop what they do not take from typing and pasting; every
// editing key works in them as in any box, and what they show is what the list holds.
void TestSitterListWindow::numberBoxesFilterOnlyWhatIsTyped()
{
    QFETCH(int, box);
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QList<Stroke>, keys);
    QFETCH(QString, shown);
    Fixture f({"Ann"});
    f.open();
    f.box(box)->setText(before);
    QGuiApplication::clipboard()->setText(clipboard);
    press(f.box(box), keys);
    QCOMPARE(f.box(box)->text(), shown);
    // QTEST takes the expected value straight from the named column, so that column has no QFETCH
    // above.
    QTEST(QGuiApplication::clipboard()->text(), "clipboardAfter");
    // The window's list holds the text as well, and the two must agree whichever key made the
    // change.
    QCOMPARE(f.window->list().box(box), shown);
    // Any other box takes whatever is typed.
    f.type(0, "A/B (Jr.)");
    QCOMPARE(f.name(), QString("A/B (Jr.)"));
}

void TestSitterListWindow::textSetFromOutsideIsSaved_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("whole"); // set as the value, or replaced through the editable text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("stored");
    QTest::newRow("name, replaced") << 0 << false << "Ann Smith" << int(SitterRecord::SitterName) << "Ann Smith";
    QTest::newRow("name, value") << 0 << true << "Ann Smith" << int(SitterRecord::SitterName) << "Ann Smith";
    // Tel is dropped as it would be from the keyboard. The blank before 555 may remain, so the
    // comparisons trim.
    QTest::newRow("phone keeps its rule") << 1 << false << "Tel 555-0199" << int(SitterRecord::Phone) << "555-0199";
    QTest::newRow("wage, value") << 4 << true << "12.50" << int(SitterRecord::Wage) << "12.50";
    QTest::newRow("notes") << 7 << false << "Good with babies" << int(SitterRecord::Info) << "Good with babies";
}

// Dictation and screen readers set a box's text whole, without a key: Save stores what shows.
void TestSitterListWindow::textSetFromOutsideIsSaved()
{
    QFETCH(int, box);
    QFETCH(bool, whole);
    QFETCH(QString, text);
    QFETCH(int, field);
    QFETCH(QString, stored);
    Fixture f;
    f.open();
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Save"));
    // Asks for a plain QWidget because the notes in box 7 are not a line edit.
    QWidget *target = f.window->findChild<QWidget *>(QStringLiteral("Text1(%1)").arg(box));
    QVERIFY(setTextFromOutside(target, text, whole));
    // The accessible text interface reads line edits and the notes alike, so one check serves
    // every row.
    const QAccessibleTextInterface *shown = QAccessible::queryAccessibleInterface(target)->textInterface();
    QCOMPARE(shown->text(0, shown->characterCount()).trimmed(), stored);
    f.click(SitterListWindow::AddNewSitter);
    SitterRecord rec;
    QVERIFY(SitterFile::read(f.path(), 1, rec).ok());
    QCOMPARE(rec.trimmed(SitterRecord::Field(field)), stored);
}

void TestSitterListWindow::textBoxesStopAtTheirField_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("field");

    // Ten characters a thousand times over, far past the 255 that fit: what stays is 25 whole
    // repeats and "12 El".
    const QString street = QString("12 Elm St ").repeated(1000);
    QTest::newRow("name, pasted") << 0 << true << street << street.left(255) << int(SitterRecord::SitterName);
    QTest::newRow("address, pasted") << 2 << true << street << street.left(255) << int(SitterRecord::Address);
    // This field takes 10 characters, so the text stops after "ev".
    QTest::newRow("available, typed") << 3 << false << "Mon-Fri evenings"
                                      << "Mon-Fri ev" << int(SitterRecord::Available);
    // A line break of the notes is stored as one byte.
    const QString lines = QString("Naps at 2pm\n").repeated(40);
    // A line is 12 characters with its break, so 255 leaves 21 whole lines and "Nap". That comes
    // out just when a break counts as one character.
    QTest::newRow("notes, pasted") << 7 << true << lines << lines.left(255) << int(SitterRecord::Info);
}

// What a box shows is what Save stores: nothing is cut behind the person's back.
void TestSitterListWindow::textBoxesStopAtTheirField()
{
    QFETCH(int, box);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(int, field);
    Fixture f;
    f.open();
    QWidget *target = f.window->findChild<QWidget *>(QStringLiteral("Text1(%1)").arg(box));
    target->setFocus();
    // Pasting arrives as one long insertion and typing as single keys; the limit has to hold for
    // both.
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(target, QKeySequence::Paste);
    } else {
        QTest::keyClicks(target, input);
    }
    const QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(target)->textInterface();
    QCOMPARE(text->text(0, text->characterCount()), shown);
    QCOMPARE(f.window->list().box(box), shown);
    // A full box says so in its accessible description, worked out from the width of its own
    // field.
    QCOMPARE(target->accessibleDescription(), FullBoxNote::text(SitterList::boxWidth(box)));
    f.click(SitterListWindow::AddNewSitter);
    SitterRecord rec;
    QVERIFY(SitterFile::read(f.path(), 1, rec).ok());
    // No trimming is needed, as the expected text fills the field to its last character.
    QCOMPARE(rec.field(SitterRecord::Field(field)), shown);
}

void TestSitterListWindow::onlyWhatTheFieldStoresIsTaken_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("how"); // paste or dictation
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("refused");

    const QString mixed = QString::fromUtf8("Café Ünïcode 😀 مرحبا שלום — “quotes” ñ");
    // Accented letters, the dash and the curly quotes can be stored. The three words that cannot
    // are removed without the blanks around them, which leaves four blanks in a row.
    const QString latin = QString::fromUtf8("Café Ünïcode    — “quotes” ñ");
    // Refused characters are named once, in the order they appear. The emoji takes two UTF-16
    // units but has to be named as one character.
    const QStringList others = QString::fromUtf8("😀 م ر ح ب ا ש ל ו ם").split(' ');
    QTest::newRow("name, pasted") << 0 << "paste" << mixed << latin << others;
    QTest::newRow("Arabic name, dictated") << 0 << "dictation" << QString::fromUtf8("سارة Ann")
                                           << " Ann" << QString::fromUtf8("س ا ر ة").split(' ');
    QTest::newRow("address, pasted") << 2 << "paste" << mixed << latin << others;
    // The mixed text comes twice, yet the refused list stays the same: a repeat is not named
    // again.
    QTest::newRow("notes, pasted") << 7 << "paste" << mixed + "\n" + mixed << latin + "\n" + latin << others;
}

// A sitter is never stored as "???": what the boxes cannot store is refused and named there.
void TestSitterListWindow::onlyWhatTheFieldStoresIsTaken()
{
    QFETCH(int, box);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(QStringList, refused);
    Fixture f;
    f.open();
    QWidget *target = f.window->findChild<QWidget *>(QStringLiteral("Text1(%1)").arg(box));
    target->setFocus();
    if (how == "paste") {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(target, QKeySequence::Paste);
    } else {
        QVERIFY(setTextFromOutside(target, input, true));
    }
    QCOMPARE(f.window->list().box(box), kept);
    QVERIFY2(target->accessibleDescription().contains(FullBoxNote::refusedText(refused)),
             qPrintable(target->accessibleDescription()));
    f.click(SitterListWindow::AddNewSitter);
    SitterRecord rec;
    QVERIFY(SitterFile::read(f.path(), 1, rec).ok());
    const QString stored = box == 0 ? rec.field(SitterRecord::SitterName)
        : box == 2                  ? rec.field(SitterRecord::Address)
                                    : rec.field(SitterRecord::Info);
    // Blanks at the ends are left out on both sides, because a field is filled up with them and
    // the kept text of the dictated row begins with one.
    QCOMPARE(FixedField::trimBlanks(stored), FixedField::trimBlanks(kept));
    // A question mark is the usual substitute for a character an encoding lacks, so finding none
    // shows that nothing was replaced on the way to the file.
    QVERIFY(!stored.contains('?'));
}

void TestSitterListWindow::sharedAccessKeyMovesTheFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter presses") << int(Qt::Key_Return);
    QTest::newRow("Space presses") << int(Qt::Key_Space);
}

// While a new sitter is entered, Save and Search share Alt+S: each press moves the focus on to
// the next of them, and pressing the focused button is up to the user.
void TestSitterListWindow::sharedAccessKeyMovesTheFocus()
{
    QFETCH(int, key);
    Fixture f;
    SitterListWindow *w = f.open();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget *save = w->command(SitterListWindow::AddNewSitter);
    QWidget *search = w->command(SitterListWindow::Search);
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Save"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search"));
    f.type(0, "Dee");
    // Taken before the button gets the focus, to compare with its look once it has it.
    const QImage unfocused = save->grab().toImage();

    // Which of the two comes first is left open. The test asks for alternation, Save, Search, Save
    // or the reverse, and that nothing is stored on the way.
    QList<QWidget *> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        visited << QApplication::focusWidget();
    }
    QVERIFY(visited[0] == save || visited[0] == search);
    QCOMPARE(visited[1], visited[0] == save ? search : save);
    QCOMPARE(visited[2], visited[0]);
    QCOMPARE(f.storedName(1), QString("<none>"));
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Save"));
    QVERIFY(f.messages().isEmpty());

    // After three presses the focus may be on either button; if it is on Search, one more press
    // brings it to Save.
    if (QApplication::focusWidget() != save)
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), save);
    QVERIFY2(save->grab().toImage() != unfocused, "the focus does not show");
    QTest::keyClick(save, Qt::Key(key));
    QCOMPARE(f.storedName(1), QString("Dee"));
    QCOMPARE(f.caption(SitterListWindow::AddNewSitter), QString("&Add New Sitter"));
}

void TestSitterListWindow::searchWalksTheMatches()
{
    Fixture f({"Ann Smith", "Bob", "smithers", "Cy Smithson", "Dot"});
    f.open();
    auto *search = f.window->findChild<QLineEdit *>("Text2");
    // Blanks around the search text and upper or lower case make no difference: " SMI " matches
    // records 1, 3 and 4.
    QTest::keyClicks(search, " SMI ");
    f.click(SitterListWindow::Search);
    QCOMPARE(f.name(), QString("Ann Smith"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Find Next"));
    f.click(SitterListWindow::Search);
    QCOMPARE(f.name(), QString("smithers"));
    // The window stays usable while paused; Find Next goes on after the record on display.
    f.click(SitterListWindow::Next);
    QCOMPARE(f.name(), QString("Cy Smithson"));
    // The search resumes after record 4, the one on display, and not after record 3, where it
    // paused. No match is left there, so it ends and the record stays.
    f.click(SitterListWindow::Search);
    QCOMPARE(f.name(), QString("Cy Smithson"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search")); // nothing after record 4
    QVERIFY(!f.window->list().searching());

    // Three matches in a row; the one after the last ends the search on the last.
    f.click(SitterListWindow::Back);
    f.click(SitterListWindow::Back);
    f.click(SitterListWindow::Back);
    // A fresh search takes in record 1 itself, so the labels run 1, 3, 4, and the fourth click
    // finds nothing more and stays on 4.
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("1"));
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("3"));
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("4"));
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("4"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search"));

    // A change of the search text ends a paused search; the next click starts from record 1.
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("1"));
    // "smiths" is in Cy Smithson but not in smithers, where an e follows smith, so the new search
    // passes over records 1 to 3.
    search->setText("smiths");
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search"));
    f.click(SitterListWindow::Search);
    QCOMPARE(f.name(), QString("Cy Smithson"));
    QVERIFY(f.messages().isEmpty());
}

// A search without a result must cost nothing: Bob stays on display with the unsaved weekends in
// its box, and the button does not turn into Find Next.
void TestSitterListWindow::searchWithoutMatchKeepsTheRecord()
{
    Fixture f({"Ann", "Bob"});
    f.open();
    f.click(SitterListWindow::Next);
    f.type(3, "weekends");
    f.window->findChild<QLineEdit *>("Text2")->setText("zed");
    f.click(SitterListWindow::Search);
    QCOMPARE(f.name(), QString("Bob"));
    QCOMPARE(f.box(3)->text(), QString("weekends"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search"));
}

void TestSitterListWindow::closingEndsAPausedSearch()
{
    Fixture f({"Ann", "Annie"});
    f.open();
    f.window->findChild<QLineEdit *>("Text2")->setText("ann");
    f.click(SitterListWindow::Search);
    QVERIFY(f.window->list().searching());
    // close() hides the window without destroying it, so its list can still be asked afterwards.
    f.window->close();
    QVERIFY(!f.window->list().searching());

    // Opened again, nothing of the closing is left over: a search starts at the first match and
    // Find Next goes on to the next one.
    f.open();
    QVERIFY(!f.window->list().searching());
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Search"));
    f.window->findChild<QLineEdit *>("Text2")->setText("ann");
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("1"));
    QCOMPARE(f.caption(SitterListWindow::Search), QString("&Find Next"));
    f.click(SitterListWindow::Search);
    QCOMPARE(f.label(), QString("2"));
    QCOMPARE(f.name(), QString("Annie"));
}

void TestSitterListWindow::escapeClosesAsCloseDoes_data()
{
    // Rows cover line edits, the multi-line notes and buttons, since these handle keys themselves
    // and could swallow Escape before the window sees it.
    QTest::addColumn<QString>("focus");
    QTest::newRow("name box") << "Text1(0)";
    QTest::newRow("notes") << "Text1(7)";
    QTest::newRow("search box") << "Text2";
    QTest::newRow("Update") << "cmds(0)";
    QTest::newRow("Close") << "cmds(3)";
}

void TestSitterListWindow::escapeClosesAsCloseDoes()
{
    QFETCH(QString, focus);
    // The same typing, then Close clicked or Escape pressed: both end the same, whatever Close
    // keeps of what was typed.
    auto run = [&](bool escape) {
        // Each run has a fixture of its own, so the second starts from the same stored record and
        // an empty log.
        Fixture f({"Ann"});
        f.open();
        f.window->activateWindow();
        if (!QTest::qWaitForWindowActive(f.window.get()))
            qWarning("the sitter list did not become active");
        f.type(0, "Annabel");
        // Cleared after the typing, so that the sounds collected below are those of closing.
        f.log.entries.clear();
        auto *target = f.window->findChild<QWidget *>(focus);
        target->setFocus();
        if (escape)
            QTest::keyClick(target, Qt::Key_Escape);
        else
            f.click(SitterListWindow::Close);
        QStringList sounds;
        for (const QString &e : f.log.with("play:"))
            sounds << QFileInfo(e).fileName();
        // Visibility, dialog result, sounds and the file's bytes go into one list, so that a
        // single comparison covers them. Sounds are cut to file names because the two runs use
        // different folders.
        return QStringList{f.window->isVisible() ? "shown" : "closed", QString::number(f.window->result()),
                           sounds.join(','), QString::fromLatin1(f.fileBytes().toHex())};
    };
    const QStringList byClose = run(false);
    // Comparing the two runs alone would also pass if neither closed, so these checks fix what
    // Close itself does.
    QCOMPARE(byClose.first(), QString("closed"));
    QCOMPARE(byClose.at(2), QString("push.wav"));
    QCOMPARE(run(true), byClose);
}

void TestSitterListWindow::closeAsksToSaveUnsavedEdits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("how"); // Close, Escape, or the title bar's close button
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("names"); // stored afterwards

    using A = Prompter::Answer;
    const QStringList before{"Ann", "Bob"};
    // Rows that expect no question answer Cancel: if one were asked after all, the window would
    // stay open and the row would fail.
    QTest::newRow("no edit: nothing asked") << "none" << "close" << int(A::Cancel) << false << true << before;
    QTest::newRow("typed and typed back: nothing asked")
        << "typed back" << "close" << int(A::Cancel) << false << true << before;
    QTest::newRow("browsed only: nothing asked") << "browse" << "escape" << int(A::Cancel) << false << true << before;
    QTest::newRow("edit, Yes saves") << "name" << "close" << int(A::Yes) << true << true << QStringList{"Annie", "Bob"};
    QTest::newRow("edit, No drops it") << "name" << "close" << int(A::No) << true << true << before;
    QTest::newRow("edit, Cancel stays") << "name" << "close" << int(A::Cancel) << true << false << before;
    QTest::newRow("edit, Escape asks too") << "name" << "escape" << int(A::Cancel) << true << false << before;
    QTest::newRow("edit, title bar asks too") << "name" << "title bar" << int(A::Yes) << true << true
                                              << QStringList{"Annie", "Bob"};
    // The names do not change in this row; the stored hours are checked near the end of the test.
    QTest::newRow("timer hours, Yes saves") << "timer" << "close" << int(A::Yes) << true << true << before;
    QTest::newRow("new sitter, Yes adds") << "new" << "escape" << int(A::Yes) << true << true
                                          << QStringList{"Ann", "Bob", "Cy"};
    QTest::newRow("new sitter, No drops it") << "new" << "close" << int(A::No) << true << true << before;
    // An entry that was opened but left blank counts as no edit.
    QTest::newRow("new sitter left empty: nothing asked")
        << "new empty" << "close" << int(A::Cancel) << false << true << before;
}

void TestSitterListWindow::closeAsksToSaveUnsavedEdits()
{
    QFETCH(QString, edit);
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(QStringList, names);
    Fixture f({"Ann", "Bob"});
    f.prompter.choice = Prompter::Answer(answer);
    // Two timed hours are set up for every row, but it takes the click in the timer row to add
    // them to the box.
    TimedAbsence timed;
    timed.hours = 2;
    f.state->setTiming(timed);
    f.open();
    // Escape is the window's shortcut: it needs the window active.
    f.window->activateWindow();
    if (!QTest::qWaitForWindowActive(f.window.get()))
        qWarning("the sitter list did not become active");
    if (edit == "name") {
        f.type(0, "Annie");
    } else if (edit == "typed back") {
        f.type(0, "Annie");
        f.type(0, "Ann");
    } else if (edit == "browse") {
        f.click(SitterListWindow::Next);
        f.click(SitterListWindow::Back);
    } else if (edit == "timer") {
        f.click(SitterListWindow::AddTimerToHours);
    } else if (edit.startsWith("new")) {
        f.click(SitterListWindow::AddNewSitter);
        if (edit == "new")
            f.type(0, "Cy");
    }
    // Drops what the edit itself logged, so that a question found below was asked by closing.
    f.log.entries.clear();
    if (how == "close")
        f.click(SitterListWindow::Close);
    else if (how == "escape")
        QTest::keyClick(f.box(0), Qt::Key_Escape);
    else
        f.window->close();

    QCOMPARE(f.log.with("ask:"), asked ? QStringList{"Sitter List|" + SitterList::unsavedQuestion()} : QStringList());
    QCOMPARE(f.window->isVisible(), !closed);
    QStringList stored;
    for (int n = 1; n <= names.size(); ++n)
        stored << f.storedName(n);
    QCOMPARE(stored, names);
    // Reading back the expected names would not notice a record too many; the length does.
    QCOMPARE(f.fileBytes().size(), names.size() * SitterRecord::RecordLength);
    if (edit == "timer") {
        SitterRecord rec;
        QVERIFY(SitterFile::read(f.path(), 1, rec).ok());
        QCOMPARE(rec.trimmed(SitterRecord::HoursWorked), answer == int(Prompter::Answer::Yes) ? "2.00" : "");
    }
    // After Cancel the edit is still in the box to go on with.
    if (!closed)
        QCOMPARE(f.name(), QString("Annie"));
}

void TestSitterListWindow::movingOnAsksToSaveUnsavedEdits_data()
{
    QTest::addColumn<int>("from"); // the record the edit is typed over
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("shown"); // the name box afterwards
    QTest::addColumn<QStringList>("names"); // stored afterwards

    using A = Prompter::Answer;
    using W = SitterListWindow;
    const QStringList before{"Ann", "Bob", "Cy"};
    // Cancel is the answer here, so a question asked by mistake would keep Ann on display instead
    // of Bob.
    QTest::newRow("no edit: Next asks nothing") << 1 << "" << int(W::Next) << int(A::Cancel) << false << "Bob" << before;
    QTest::newRow("Next, Yes saves and moves")
        << 1 << "Annie" << int(W::Next) << int(A::Yes) << true << "Bob" << QStringList{"Annie", "Bob", "Cy"};
    QTest::newRow("Next, No drops the edit") << 1 << "Annie" << int(W::Next) << int(A::No) << true << "Bob" << before;
    QTest::newRow("Next, Cancel stays") << 1 << "Annie" << int(W::Next) << int(A::Cancel) << true << "Annie" << before;
    QTest::newRow("Back, Yes saves and moves")
        << 2 << "Bobby" << int(W::Back) << int(A::Yes) << true << "Ann" << QStringList{"Ann", "Bobby", "Cy"};
    // No empties the name box for the new entry and leaves the three stored names as they were.
    QTest::newRow("Add New Sitter, No gives a blank entry")
        << 1 << "Annie" << int(W::AddNewSitter) << int(A::No) << true << "" << before;
    QTest::newRow("Add New Sitter, Cancel stays")
        << 1 << "Annie" << int(W::AddNewSitter) << int(A::Cancel) << true << "Annie" << before;
    QTest::newRow("Search, Cancel stays") << 1 << "Annie" << int(W::Search) << int(A::Cancel) << true << "Annie" << before;
    // Yes has two effects to check: Annie is stored, and the search then goes on to Cy, the third
    // record.
    QTest::newRow("Search, Yes saves and finds")
        << 1 << "Annie" << int(W::Search) << int(A::Yes) << true << "Cy" << QStringList{"Annie", "Bob", "Cy"};
}

void TestSitterListWindow::movingOnAsksToSaveUnsavedEdits()
{
    QFETCH(int, from);
    QFETCH(QString, edit);
    QFETCH(int, command);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, shown);
    QFETCH(QStringList, names);
    Fixture f({"Ann", "Bob", "Cy"});
    f.prompter.choice = Prompter::Answer(answer);
    f.open();
    // The search text is filled in for every row, although the Search rows alone use it. It must
    // not count as an edit, which the first row shows.
    f.window->findChild<QLineEdit *>("Text2")->setText("Cy");
    // Moves to the starting record with from - 1 clicks: none for record 1, one for Bob. This
    // happens before the edit, so it asks nothing.
    for (int n = 1; n < from; ++n)
        f.click(SitterListWindow::Next);
    if (!edit.isEmpty())
        f.type(0, edit);
    f.log.entries.clear();
    f.click(SitterListWindow::Command(command));

    // Moving on has its own question text, different from the one used for closing.
    QCOMPARE(f.log.with("ask:"),
             asked ? QStringList{"Sitter List|" + SitterList::unsavedMoveQuestion()} : QStringList());
    QCOMPARE(f.name(), shown);
    QStringList stored;
    for (int n = 1; n <= names.size(); ++n)
        stored << f.storedName(n);
    QCOMPARE(stored, names);
}

// Escape goes to whatever is open on top: the first one closes the menu, the second the window.
// The new entry is still blank, so closing asks nothing.
void TestSitterListWindow::escapeClosesAnOpenMenuFirst()
{
    Fixture f;
    f.open();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.box(0)->setFocus();
    // Shift+F10 is the keyboard's way to a context menu. The menu may appear after the key call
    // returns, so its visibility is polled.
    QTest::keyClick(f.box(0), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(f.window->windowMenu()->isVisible());
    // An open popup takes the keyboard, so the key is sent to the menu and not to the box behind
    // it.
    QTest::keyClick(f.window->windowMenu(), Qt::Key_Escape);
    QVERIFY(!f.window->windowMenu()->isVisible());
    QVERIFY(f.window->isVisible());
    // The second Escape is meant for the box, so the test waits until closing the menu has given
    // the focus back to it.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.box(0)));
    QTest::keyClick(f.box(0), Qt::Key_Escape);
    QVERIFY(!f.window->isVisible());
}

QTEST_MAIN(TestSitterListWindow)
#include "tst_sitter_list_window.moc"
