// The setup wizard's page states, its saving and its box rules, without a screen.
#include "core/app_state.h"
#include "core/setup_wizard.h"
#include "fakes/fake_services.h"
#include "fakes/recording_fakes.h"
#include "records/info_file.h"
#include "records/info_record.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// The folder, call log, prompter and window opener come from FakeServices. As a base class it is
// built before the constructor body runs, so services() and dir are ready there. The wizard is
// declared after the state it refers to and so is destroyed first.
struct Fixture : FakeServices {
    std::unique_ptr<AppState> state;
    std::unique_ptr<SetupWizard> wizard;

    Fixture()
    {
        state = std::make_unique<AppState>(services(), dir.path(), dir.filePath("settings.ini"), dir.path());
        wizard = std::make_unique<SetupWizard>(*state, windows);
    }
    // Reads the disk afresh at each call, so a test sees what was really saved. A file that cannot
    // be opened gives an empty array.
    QByteArray file() const
    {
        QFile f(state->paths().infoFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Every box holds its own number, so a box saved into the wrong field shows.
SetupWizard::Entries numbered(const QString &prefix = "box ")
{
    SetupWizard::Entries e;
    // The position in texts is the box number, so the list must have exactly BoxCount entries in
    // box order.
    for (int i = 0; i < SetupWizard::BoxCount; ++i)
        e.texts << prefix + QString::number(i);
    return e;
}

} // namespace

class TestSetupWizard : public QObject
{
    Q_OBJECT
private slots:
    void pageStates_data();
    void pageStates();
    void whichPressesSave_data();
    void whichPressesSave();
    void everyBoxHasItsOwnField();
    void collectAndShowRoundTrip();
    void failedSaveKeepsWhatWasTyped();
    void openingReadsTheFile();
    void multiLineLimit_data();
    void multiLineLimit();
    void phoneEdit_data();
    void phoneEdit();
};

void TestSetupWizard::pageStates_data()
{
    // Presses: B back, N next, H help, C close.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("close");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("closing");

    const QString next = "&Next >>";
    QTest::newRow("opened") << "" << 0 << false << true << next << false;
    QTest::newRow("back on the first page") << "B" << 0 << false << true << next << false;
    QTest::newRow("one next") << "N" << 1 << true << true << next << false;
    QTest::newRow("next then back") << "NB" << 0 << false << true << next << false;
    QTest::newRow("page 5") << "NNNNN" << 5 << true << true << next << false;
    // Six presses of Next lead from page 0 to page 6, the last. There Close is hidden and Next
    // becomes Finish.
    QTest::newRow("last page") << "NNNNNN" << 6 << true << false << "&Finish" << false;
    QTest::newRow("back from the last page") << "NNNNNNB" << 5 << true << true << next << false;
    // The seventh Next is the Finish press: the page stays at 6 and only closing changes.
    QTest::newRow("finish") << "NNNNNNN" << 6 << true << false << "&Finish" << true;
    QTest::newRow("help stays put") << "NNH" << 2 << true << true << next << false;
    QTest::newRow("close on a middle page") << "NNNC" << 3 << true << true << next << true;
}

void TestSetupWizard::pageStates()
{
    QFETCH(QString, presses);
    Fixture f;
    f.wizard->open();
    // The position of a letter is cast straight to Button, so this string must follow the order of
    // the enum's values: B is 0, N is 1, H is 2, C is 3. A reordered enum would make the rows
    // press the wrong buttons.
    const QString keys = "BNHC";
    for (QChar p : presses)
        f.wizard->press(SetupWizard::Button(keys.indexOf(p)), numbered());
    QTEST(f.wizard->page(), "page");
    // The progress bar shows the page number itself, so it runs from 0 to the maximum of 6 checked
    // below.
    QCOMPARE(f.wizard->progressValue(), f.wizard->page());
    QTEST(f.wizard->backVisible(), "back");
    QTEST(f.wizard->closeVisible(), "close");
    QTEST(f.wizard->nextCaption(), "caption");
    QTEST(f.wizard->closing(), "closing");
    QCOMPARE(f.log.with("help:"), presses.contains('H') ? QStringList{"1"} : QStringList{});
    QCOMPARE(f.wizard->progressMax(), 6);
}

void TestSetupWizard::whichPressesSave_data()
{
    // The button is carried as an int, so the enum needs no metatype declaration; the test casts
    // it back.
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("back") << int(SetupWizard::Back) << false << QStringList();
    QTest::newRow("help") << int(SetupWizard::Help) << false << QStringList{"help:1"};
    QTest::newRow("next") << int(SetupWizard::Next) << true << QStringList();
    QTest::newRow("close") << int(SetupWizard::Close) << true << QStringList{"play:push.wav"};
}

void TestSetupWizard::whichPressesSave()
{
    QFETCH(int, button);
    QFETCH(bool, saves);
    Fixture f;
    f.wizard->open();
    // This saves the "old" texts and moves to page 1. The file then holds something to compare
    // with, and Back has a page to go back to.
    f.wizard->press(SetupWizard::Next, numbered("old "));
    // Only the calls of the press under test should be compared.
    f.log.entries.clear();
    f.wizard->press(SetupWizard::Button(button), numbered("new "));

    const InfoRecord stored = InfoRecord::fromBytes(f.file());
    QCOMPARE(stored.trimmed(InfoRecord::WeAreAt), saves ? "new 0" : "old 0");
    // Box 37 is checked as well as box 0, so a save that stopped part of the way through the boxes
    // would show.
    QCOMPARE(stored.trimmed(InfoRecord::NotAllowedTo), saves ? "new 37" : "old 37");
    // Only a save refills the boxes; Back and Help leave what was typed alone.
    QCOMPARE(f.wizard->refillBoxes(), saves);
    QStringList calls;
    // The folder of a sound depends on the fixture's temporary directory, so only the file name is
    // kept: "play:" and a full path become "play:push.wav". Other entries stay as they are.
    for (const QString &e : f.log.entries)
        calls << (e.startsWith("play:") ? "play:" + QFileInfo(e.mid(5)).fileName() : e);
    QTEST(calls, "calls");
}

void TestSetupWizard::everyBoxHasItsOwnField()
{
    Fixture f;
    f.wizard->open();
    SetupWizard::Entries e = numbered();
    e.friendsAllowed = true;
    f.wizard->press(SetupWizard::Next, e);

    const QByteArray bytes = f.file();
    QCOMPARE(bytes.size(), InfoRecord::RecordLength);
    // The file begins with record number 1 in two bytes, low byte first. The length is given
    // because the text contains a zero byte, at which a plain C string would end.
    QCOMPARE(bytes.left(2), QByteArray("\x01\x00", 2));
    const InfoRecord stored = InfoRecord::fromBytes(bytes);
    // A set drops duplicates, so it ends up smaller than BoxCount if two boxes share a field.
    QSet<int> fields;
    for (int i = 0; i < SetupWizard::BoxCount; ++i) {
        fields << SetupWizard::box(i).field;
        QCOMPARE(stored.trimmed(SetupWizard::box(i).field), QString("box %1").arg(i));
        // A box takes just as much as its field holds; a longer limit would let a person type text
        // that the record cuts off.
        QCOMPARE(SetupWizard::maxLength(i), InfoRecord::width(SetupWizard::box(i).field));
    }
    QCOMPARE(fields.size(), SetupWizard::BoxCount);
    // The friends answer has no text box and comes from Entries::friendsAllowed, so no box may
    // write over its field.
    QVERIFY(!fields.contains(InfoRecord::FriendsAllowed));
    QCOMPARE(bytes.mid(5909, 3), QByteArray("Yes"));

    e.friendsAllowed = false;
    f.wizard->press(SetupWizard::Next, e);
    // "No" is filled with a blank to three characters; without it the "s" of the earlier "Yes"
    // would be left in the file.
    QCOMPARE(f.file().mid(5909, 3), QByteArray("No "));
}

void TestSetupWizard::collectAndShowRoundTrip()
{
    SetupWizard::Entries e = numbered();
    // Blanks at both ends and a line break test the trimming and the line-ending change in one
    // text.
    e.texts[0] = "  Dinner at\nthe Rivera's  "; // multi-line
    e.texts[6] = "  Aunt  May  ";
    InfoRecord rec;
    // The last argument becomes the record's number.
    SetupWizard::copyEntriesToRecord(rec, e, 1);
    QCOMPARE(rec.RecordNo, qint16(1));
    // A line break is stored as CR LF; blanks around the text are not stored.
    QVERIFY(rec.field(InfoRecord::WeAreAt).startsWith("Dinner at\r\nthe Rivera's "));
    // Only the outer blanks go; the two blanks between the words are the person's own and stay.
    QCOMPARE(rec.trimmed(InfoRecord::BackupRelation), QString("Aunt  May"));
    // The boxes get the text back without the blank filling.
    QCOMPARE(SetupWizard::boxText(rec, 0), QString("Dinner at\nthe Rivera's"));
    QCOMPARE(SetupWizard::boxText(rec, 6), QString("Aunt  May"));
    // A record that was never filled gives an empty box, not a row of blanks.
    QCOMPARE(SetupWizard::boxText(InfoRecord(), 6), QString());
}

void TestSetupWizard::failedSaveKeepsWhatWasTyped()
{
    Fixture f;
    // A folder where the file should be: the save cannot write it, even as root.
    QVERIFY(QDir().mkpath(f.state->paths().infoFile));
    f.wizard->open();
    f.wizard->press(SetupWizard::Next, numbered("typed "));

    QCOMPARE(f.log.with("message:").size(), 1);
    QVERIFY2(f.log.with("message:").first().startsWith("Save Error!|Error saving file.\n\nFile: "
                                                       + f.state->paths().infoFile + "\nReason: "),
             qPrintable(f.log.with("message:").first()));
    QCOMPARE(f.prompter.lastIcon, Prompter::Icon::Critical);
    // Refilling the boxes after a failed save could wipe what was typed, so it is not asked for.
    // The text still reaches today's information in memory, and the page still moves on.
    QVERIFY(!f.wizard->refillBoxes());
    QVERIFY(f.wizard->unsaved());
    QCOMPARE(f.wizard->page(), 1);
    QCOMPARE(f.state->todayInfo().trimmed(InfoRecord::WeAreAt), QString("typed 0"));

    // Close tries to save too and fails again, but that must not keep the wizard open.
    f.wizard->press(SetupWizard::Close, numbered("typed "));
    QVERIFY(f.wizard->closing());
    // press() only asks for closing; closed() is what marks the wizard as no longer open in the
    // shared state.
    f.wizard->closed();
    QVERIFY(!f.state->wizardOpen());

    // The next opening shows what is only in memory, and the next good save stores it.
    f.wizard->open();
    // The folder is still in the file's place, so opening has no record to read and must keep the
    // one in memory.
    QCOMPARE(f.state->todayInfo().trimmed(InfoRecord::WeAreAt), QString("typed 0"));
    // With the folder gone the path is free, and the next save can create the file.
    QVERIFY(QDir().rmdir(f.state->paths().infoFile));
    f.wizard->press(SetupWizard::Next, numbered("typed "));
    QVERIFY(!f.wizard->unsaved());
    QVERIFY(f.wizard->refillBoxes());
    QCOMPARE(InfoRecord::fromBytes(f.file()).trimmed(InfoRecord::WeAreAt), QString("typed 0"));
}

void TestSetupWizard::openingReadsTheFile()
{
    Fixture f;
    InfoRecord rec;
    rec.setField(InfoRecord::PolicePhone, "911");
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, rec));
    // Starts from another page, so that the reset to page 0 on opening can be seen.
    f.state->setWizardPage(4);
    f.wizard->open();
    QVERIFY(f.state->wizardOpen());
    QCOMPARE(f.state->wizardPage(), 0);
    QCOMPARE(f.state->todayInfo().trimmed(InfoRecord::PolicePhone), QString("911"));

    // An unreadable file leaves today's information as it was.
    DataPaths paths = f.state->paths();
    // A folder stands in for the file, so opening it for reading fails.
    paths.infoFile = f.dir.path();
    f.state->overridePaths(paths);
    f.wizard->open();
    QCOMPARE(f.state->todayInfo().trimmed(InfoRecord::PolicePhone), QString("911"));
}

void TestSetupWizard::multiLineLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("kept");

    QTest::newRow("fits") << "ab"
                          << "abc" << 3 << "abc";
    QTest::newRow("typed past the end") << "abc"
                                        << "abcd" << 3 << "abc";
    // The new letter is cut, not the last one: the limit must not push out text that was already
    // there.
    QTest::newRow("typed in the middle") << "abc"
                                         << "aXbc" << 3 << "abc";
    // A line break is stored as CR LF and counts as two, so "ab" and a break need 4 places where 3
    // are allowed.
    QTest::newRow("a line break takes two") << "ab"
                                            << "ab\n"
                                            << 3 << "ab";
    // "a123" takes 4 places and the break 2, which fills all 6, so "45" is cut.
    QTest::newRow("paste cut where it fills") << "a"
                                              << "a123\n45" << 6 << "a123\n";
    // "a" and "z" were there before and take 2 of the 4 places. That leaves room for "12" of the
    // pasted "1234", so the cut starts at 3 and takes 2 characters.
    QTest::newRow("paste in the middle keeps the tail") << "az"
                                                        << "a1234z" << 4 << "a12z";
    // Each emoji is two QString units but counts as one towards the limit, so "a" and one emoji
    // make 2. The cut must take both units of the second, or half a character would be left.
    QTest::newRow("no half of a pair") << "a" << QString("a\U0001F600\U0001F600") << 2 << QString("a\U0001F600");
    // "a" and "d" are common to both texts, so "XYZ" is what replaced "bc". One character too many
    // remains, and the last of the new ones goes.
    QTest::newRow("a replaced selection") << "abcd"
                                          << "aXYZd" << 4 << "aXYd";
}

void TestSetupWizard::multiLineLimit()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, max);
    // overflow() only names the stretch to remove from the new text; the test removes it from a
    // copy, as remove() changes the string it is called on.
    const SetupWizard::Span cut = SetupWizard::overflow(before, after, max);
    QTEST(QString(after).remove(cut.from, cut.count), "kept");
    QVERIFY(SetupWizard::storedLength(QString(after).remove(cut.from, cut.count)) <= max);
}

void TestSetupWizard::phoneEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("keptCursor");

    QTest::newRow("allowed") << "555 12-34,5.6" << 13 << "555 12-34,5.6" << 13;
    QTest::newRow("brackets, slash, letters") << "(555)/CALL" << 10 << "555" << 3;
    // The dropped letter stood before the cursor, so the cursor moves from 3 to 2 and stays after
    // the same digit.
    QTest::newRow("typed letter mid-way") << "55x5" << 3 << "555" << 2;
    // Dropping the letters, colon and brackets leaves 17 characters, blanks included. The limit of
    // 14 then cuts the second blank and the "89", and the cursor ends at 14.
    QTest::newRow("pasted number with words") << "Tel: (555) 123-4567 ext 89" << 26 << " 555 123-4567 " << 14;
    QTest::newRow("full box takes no more") << "12345678901234" << 14 << "12345678901234" << 14;
    // The letter is dropped before the length is judged. The 14 digits left fit, so no digit is
    // lost.
    QTest::newRow("typed into a full box") << "1234567X8901234" << 8 << "12345678901234" << 7;
    QTest::newRow("digit into a full box") << "123456789012345" << 15 << "12345678901234" << 14;
    // Without the brackets 15 characters are left, one too many. The last pasted 9, just before
    // the cursor, goes, and the "34" behind the cursor is kept. The cursor moves from 13 to 12.
    QTest::newRow("paste into the middle") << "12(999 999 999)34" << 15 << "12999 999 9934" << 12;
}

void TestSetupWizard::phoneEdit()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    // Both text and cursor are changed in place, so the checks below read the results from the
    // same variables.
    SetupWizard::fitPhoneEdit(text, cursor, 14);
    QTEST(text, "kept");
    QTEST(cursor, "keptCursor");
}

QTEST_GUILESS_MAIN(TestSetupWizard)
#include "tst_setup_wizard.moc"
