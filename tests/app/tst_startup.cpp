// The start-up sequence: settings, the first-run personal information, splash and main window.
#include "app/app_fixture.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/startup.h"
#include "app/today_info_pages.h"
#include "controls/command_button.h"
#include "core/startup_file_check.h"
#include "core/voice_grammar.h"
#include "records/info_file.h"
#include "support/modal_handler.h"
#include "windows/personal_info_window.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Logs each window as it is shown, so the order of windows can be checked against sounds.
class ShowRecorder : public QObject
{
public:
    // A filter on the application object sees the events of every object in this thread, so
    // windows can be logged without the test knowing them beforehand.
    explicit ShowRecorder(CallLog &log) : m_log(log) { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Child widgets get Show events too, and isWindow() keeps them out of the log. The
        // isWidgetType() test has to come first, since objects that are not widgets, such as a
        // QWindow, also receive Show and must not be cast.
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            m_log.add("show:" + o->objectName());
        // Returning true would swallow the event, and the window would never handle its own
        // showing.
        return false;
    }

private:
    CallLog &m_log;
};

// Answers the Personal Information window when it comes up modally.
using PersonalInfoAnswer = ModalHandler<PersonalInfoWindow>;

// The handler has to be made before run() and kept until run() is over, because the window comes
// up inside that call. The texts are copied into it, but hintSeen is kept as a pointer, so the
// caller's bool must outlive the handler.
std::unique_ptr<PersonalInfoAnswer> answerPersonalInfo(const QString &name, const QString &phone, bool save,
                                                       bool *hintSeen)
{
    return std::make_unique<PersonalInfoAnswer>([=](PersonalInfoWindow *w) {
        *hintSeen = w->hint()->isVisible();
        // Filled through their accessible text, as dictation fills them: what shows is saved.
        for (const auto &[box, text] : {std::pair{w->nameBox(), name}, std::pair{w->phoneBox(), phone}}) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
            // The range from 0 to the full character count replaces whatever the box already
            // holds; a shorter range would leave old text behind the new.
            iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(), text);
        }
        if (save)
            QTest::mouseClick(w->saveButton(), Qt::LeftButton);
        else
            w->reject();
    });
}

// Gives null when no child timer has that name, so a renamed timer shows up as a crash in the test
// rather than as a failed comparison.
QTimer *timer(QWidget *main, const char *name)
{
    return main->findChild<QTimer *>(name);
}

} // namespace

// QTest runs each private slot as a test and feeds a slot from the rows of the slot with the same
// name plus "_data". Each test builds its own AppFixture, so no settings, files or log entries
// pass from one to the next.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstRunOrder();
    void damagedFilesAreToldFirstAndShownAsFarAsWhole();
    void storedName_data();
    void storedName();
    void personalInfoEnterSavesInOneFace();
    void wordListTooLargeIsToldAfterTheMainWindow();
    void voiceGrammarLoadsOnceTheMainWindowIsUp();
    void nothingIsDrawnBeforeTheMainWindowIsMade();
};

void TestStartup::firstRunOrder()
{
    AppFixture f;
    ShowRecorder rec(f.log);
    bool hintSeen = false;
    const auto answer = answerPersonalInfo("  Smith  ", " 555-0100 ", true, &hintSeen);
    auto startup = f.startup();
    startup->run();

    QVERIFY(hintSeen);
    // The answer was typed with blanks on both sides: "  Smith  " is stored as "Smith", and "
    // 555-0100 " as "555-0100".
    QCOMPARE(f.storedSetting("Name"), QString("Smith"));
    QCOMPARE(f.storedSetting("HomePhone"), QString("555-0100"));
    QVERIFY(f.state->firstRun());
    QVERIFY(f.state->splashPending());
    QStringList shown = f.entries();
    shown.removeAll("show:"); // unnamed helper windows, if any
    // Only the first four entries are compared, so later sounds or windows do not matter here. The
    // personal information window comes before the sound of its Save button, and the splash before
    // the main window.
    QCOMPARE(shown.mid(0, 4), QStringList({"show:YourInfo", "play:push.wav", "show:frmSplash", "show:Main"}));

    MainWindow *main = startup->mainWindow();
    QCOMPARE(main->familyLabel()->text(), QString("Smith Family"));
    QCOMPARE(main->pages()->homePhoneLabel->text(), QString("555-0100"));
    QVERIFY(!startup->splash()->continueButton()->isEnabled());
    QVERIFY(startup->splash()->isVisible());
    QVERIFY(timer(main, "Timer2")->isActive());
    QCOMPARE(timer(main, "Timer2")->interval(), 3000);
    // A missing data file shows empty answers and is not made before a save.
    QVERIFY(!QFileInfo::exists(f.state->paths().infoFile));
    QCOMPARE(main->pages()->answerFor(InfoRecord::PolicePhone)->text(), QString());

    // The start-up timer takes the splash away and then shows Getting Started, once.
    main->splashTimeout();
    QVERIFY(!startup->splash()->isVisible());
    QVERIFY(!timer(main, "Timer2")->isActive());
    QVERIFY(!f.state->firstRun());
    // The second call finds firstRun() already false and must not open Getting Started again, so
    // "Started" is in the log once, not twice.
    main->splashTimeout();
    QCOMPARE(f.log.with("open:"), QStringList({"Started"}));
}

void TestStartup::damagedFilesAreToldFirstAndShownAsFarAsWhole()
{
    AppFixture f;
    f.storeSetting("Name", "Smith");
    InfoRecord record;
    record.setField(InfoRecord::WeAreAt, "At Grandma's");
    record.setField(InfoRecord::PolicePhone, "555-0199");
    record.setField(InfoRecord::Dinner, "Soup");
    // Half a record stands for a file whose writing broke off. WeAreAt and PolicePhone lie within
    // the first half and can still be read; Dinner lies beyond it.
    const QByteArray cut = record.toBytes().left(InfoRecord::RecordLength / 2);
    {
        // The inner block closes the file at its end, which flushes the bytes to disk before the
        // check below reads them.
        QFile file(f.state->paths().infoFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cut);
    }
    // The check is run here by hand, and its findings are given to the start-up with
    // setDamagedFiles() before run(); run() tells the family of what it was handed.
    const QVector<FileDamage> damaged
        = StartupFileCheck::run(f.state->paths(), f.state->store.path(), QDateTime::currentDateTime());
    QCOMPARE(damaged.size(), 1);
    ShowRecorder rec(f.log);
    auto startup = f.startup();
    startup->setDamagedFiles(damaged);
    startup->run();

    QStringList shown = f.entries();
    shown.removeAll("show:");
    // The message must be the very first entry, ahead of every window. The index above 0 on the
    // next line then says that the main window was shown, and later.
    QCOMPARE(shown.first(), "message:Damaged File|" + DamagedFile::describe(damaged[0]));
    QVERIFY(shown.indexOf("show:Main") > 0);
    MainWindow *main = startup->mainWindow();
    QCOMPARE(main->pages()->answerFor(InfoRecord::WeAreAt)->text(), QString("At Grandma's"));
    QCOMPARE(main->pages()->answerFor(InfoRecord::PolicePhone)->text(), QString("555-0199"));
    QCOMPARE(main->pages()->answerFor(InfoRecord::Dinner)->text(), QString()); // past the cut
    // Start-up may read the damaged file but not write it: the bytes must still be exactly the cut
    // ones, so that what is left of the family's answers is not replaced by a half-empty record.
    QFile file(f.state->paths().infoFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), cut);
    QCOMPARE(f.log.with("message:").size(), 1);
}

void TestStartup::storedName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<QString>("label");
    // The null string stands for a setting that was never stored, unlike the four blanks of the
    // next row, which are stored. Both count as no name, and the label is then the empty name
    // followed by " Family", with its blank in front.
    QTest::newRow("missing") << QString() << true << " Family";
    QTest::newRow("blanks") << "    " << true << " Family";
    QTest::newRow("padded") << "  Jones " << false << "Jones Family";
}

void TestStartup::storedName()
{
    QFETCH(QString, stored);
    QFETCH(bool, firstRun);
    QFETCH(QString, label);
    AppFixture f;
    // isNull() rather than isEmpty(): the null of the "missing" row must leave the setting absent,
    // not store an empty one.
    if (!stored.isNull())
        f.storeSetting("Name", stored);
    bool hintSeen = false;
    bool asked = false;
    // Declared outside the if so that the handler is still alive when run() brings the window up.
    // With a usable stored name there is no handler, as the window is not expected.
    std::unique_ptr<PersonalInfoAnswer> answer;
    if (firstRun) {
        asked = true;
        // Closed by its close box: nothing stored, still a first run.
        answer = answerPersonalInfo("Ignored", "", false, &hintSeen);
    }
    auto startup = f.startup();
    startup->run();
    QCOMPARE(f.state->firstRun(), firstRun);
    QCOMPARE(hintSeen, asked);
    QCOMPARE(startup->mainWindow()->familyLabel()->text(), label);
    startup->mainWindow()->splashTimeout();
    // Getting Started follows the splash on a first run only, so the "padded" row, with its name
    // Jones, must log none.
    QCOMPARE(f.log.with("open:").count("Started"), firstRun ? 1 : 0);
    if (firstRun)
        QCOMPARE(f.storedSetting("Name"), stored.isNull() ? QString() : stored);
}

// Save is drawn as the default button: Enter in a box saves; the labels share the boxes' face.
void TestStartup::personalInfoEnterSavesInOneFace()
{
    AppFixture f;
    QStringList families;
    // The captures are by reference, so the handler must not outlive the locals above it. A
    // QVERIFY that fails in here returns from the lambda only; the test function goes on after
    // run().
    ModalHandler<PersonalInfoWindow> answer([&](PersonalInfoWindow *w) {
        for (QLabel *label : w->findChildren<QLabel *>())
            families << QFontInfo(label->font()).family();
        families << QFontInfo(w->nameBox()->font()).family();
        w->nameBox()->setText("Okafor");
        QTest::keyClick(w->nameBox(), Qt::Key_Return);
        QVERIFY(!w->isVisible());
    });
    auto startup = f.startup();
    startup->run();
    // Without this a window that never came up would be reported only through the wrong name
    // below.
    QVERIFY(answer.handled());
    QCOMPARE(f.storedSetting("Name"), QString("Okafor"));
    families.removeDuplicates();
    QCOMPARE(families.size(), 1);
}

void TestStartup::wordListTooLargeIsToldAfterTheMainWindow()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("VoiceOn", "True");
    QFile words(QDir(f.dir.filePath("data")).filePath("words.txt"));
    QVERIFY(words.open(QIODevice::WriteOnly));
    // The <= makes one phrase more than the limit: for a limit of 3 it would write phrases 0 to 3,
    // which are four. The number in each phrase keeps them all different.
    for (int i = 0; i <= VoiceGrammar::MaxPhrases; ++i)
        words.write(QStringLiteral("<start>=phrase %1\n").arg(i).toUtf8());
    words.close();
    ShowRecorder rec(f.log);
    auto startup = f.startup();
    startup->run();

    QVERIFY(startup->mainWindow()->isVisible());
    // The message may come only once the event loop turns after run() has returned, so it is
    // waited for.
    QTRY_VERIFY(!f.log.with("message:").isEmpty());
    const int shown = int(f.log.entries.indexOf("show:Main"));
    const QStringList told = f.log.with("message:");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("is too large"), qPrintable(told.first()));
    // with() gives the entries without their prefix, so it is put back to find the place in the
    // whole log. The shown >= 0 part matters: a window never logged has index -1, which would pass
    // as "before".
    QVERIFY(shown >= 0 && shown < int(f.log.entries.indexOf("message:" + told.first())));
}

// Loading the recogniser's model would hold the main window back for a good while.
void TestStartup::voiceGrammarLoadsOnceTheMainWindowIsUp()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("VoiceOn", "True");
    ShowRecorder rec(f.log);
    auto startup = f.startup();
    startup->run();
    QVERIFY(startup->mainWindow()->isVisible());
    // The start of recognition is awaited instead of the load, so by then the load entry must
    // already be in the log and can be counted and placed.
    QTRY_VERIFY(!f.log.with("rec:start").isEmpty());
    const int shown = int(f.log.entries.indexOf("show:Main"));
    const QStringList loads = f.log.with("rec:load:");
    QCOMPARE(loads.size(), 1);
    QVERIFY(shown >= 0 && shown < int(f.log.entries.indexOf("rec:load:" + loads.first())));
    // Showing the main window again (the About box's way back) loads nothing more.
    startup->splashLoad();
    // Gives queued work a chance to run; a second load put off to the event loop would otherwise
    // be missed by the count.
    QTest::qWait(50);
    QCOMPARE(f.log.with("rec:load:").size(), 1);
}

// Drawing the splash first held the main window back for longer than it takes to make it.
void TestStartup::nothingIsDrawnBeforeTheMainWindowIsMade()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    auto startup = f.startup();
    QStringList seenAtFirstDraw;
    // The lambda runs during run(). It notes two words each time it is called, so the two-entry
    // list compared below also shows that it ran just once.
    f.events.pending << [&] {
        // Both pointers are tested before use, as this may run before either window has been made.
        seenAtFirstDraw << (startup->mainWindow() ? "main" : "no main")
                        << (startup->splash() && startup->splash()->isVisible() ? "splash" : "no splash");
    };
    startup->run();
    QCOMPARE(seenAtFirstDraw, QStringList({"main", "splash"}));
    QVERIFY(startup->mainWindow()->isVisible());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
