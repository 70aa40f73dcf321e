// The windows the program opens from the topic menu and at first run, wired by the real opener.
#include "app/app_fixture.h"
#include "app/main_window.h"
#include "app/program_windows.h"
#include "app/system_services.h"
#include "app/today_info_pages.h"
#include "controls/button_xp.h"
#include "controls/command_button.h"
#include "controls/panel_button.h"
#include "core/sitter_list.h"
#include "records/info_file.h"
#include "records/sitter_file.h"
#include "support/modal_handler.h"
#include "support/widget_input.h"
#include "windows/dedication_window.h"
#include "windows/getting_started_window.h"
#include "windows/help_viewer.h"
#include "windows/memo_box.h"
#include "windows/personal_info_window.h"
#include "windows/press_button.h"
#include "windows/sitter_list_window.h"
#include "windows/topic_menu.h"
#include "windows/wizard_pages.h"
#include "windows/wizard_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace {

// Members are built in this order and destroyed in reverse: `windows` and `main` both hold on to
// the fixture's state, and `main` also takes `windows`, so neither may be declared ahead of what
// it uses.
struct Program {
    AppFixture f;
    ProgramWindows windows{*f.state};
    MainWindow main{*f.state, *f.logic, windows};
    int abouts = 0;

    Program()
    {
        windows.setOwner(&main);
        // About only raises a counter here, so no dialog opens and the test can check that the
        // entry reached its opener exactly once.
        windows.setAboutOpener([this] { ++abouts; });
        f.useSourceHelpFile();
        // This fixed place is what the docking checks count from: the 40 and 30 in their expected
        // positions are these coordinates.
        main.move(40, 30);
        main.show();
    }
    // Null both when no menu is open and when the open widget is not a TopicMenu, so callers check
    // it before use.
    TopicMenu *menu() const { return qobject_cast<TopicMenu *>(windows.topicMenu()); }
};

} // namespace

class TestProgramWindows : public QObject
{
    Q_OBJECT
private slots:
    void menuEntryOpensItsWindow_data();
    void menuEntryOpensItsWindow();
    void pointerOverTheMainWindowClosesTheMenu_data();
    void pointerOverTheMainWindowClosesTheMenu();
    void helpBelongsToTheWindowThatAsked();
    void firstRunShowsGettingStartedOnce();
    void gettingStartedLeavesThePanelClear_data();
    void gettingStartedLeavesThePanelClear();
    void wizardFromTheMainWindow();
    void closingTheMainWindowEndsASearch();
    void messageBoxesFitTheirTitle_data();
    void messageBoxesFitTheirTitle();
};

void TestProgramWindows::menuEntryOpensItsWindow_data()
{
    QTest::addColumn<QString>("control");
    // True for the entries whose click must play bink.wav exactly once; false means the click must
    // play nothing.
    QTest::addColumn<bool>("bink");
    QTest::newRow("Options") << "xpcmd1(0)" << true;
    QTest::newRow("Your Name && Phone") << "xpcmd1(2)" << true;
    QTest::newRow("About") << "xpcmd1(3)" << true;
    QTest::newRow("Help") << "xpcmd1(4)" << true;
    QTest::newRow("Print") << "xpcmd1(5)" << true;
    QTest::newRow("Dedicated") << "Dedicated" << false;
}

void TestProgramWindows::menuEntryOpensItsWindow()
{
    QFETCH(QString, control);
    QFETCH(bool, bink);
    Program p;
    QVERIFY(QTest::qWaitForWindowExposed(&p.main));
    p.main.runPanelCommand(MainWindow::PanelCommand::HelpAndOptions);
    TopicMenu *menu = p.menu();
    QVERIFY(menu && menu->isVisible());
    // Docked in the corner: right of the left panel, its bottom on the bottom bar.
    QCOMPARE(menu->pos(), QPoint(40 + 129, 30 + 572 - 30 - menu->height()));
    // Opening the menu may have logged entries of its own; clearing here leaves only what the
    // click causes for the sound check at the end.
    p.f.log.entries.clear();

    // About and Help open no dialog that has to be answered. The other entries block inside the
    // click until their dialog ends, so the handler that answers it must be in place before the
    // click.
    const bool modal = control != "xpcmd1(3)" && control != "xpcmd1(4)";
    QString opened;
    std::unique_ptr<ModalHandler<QDialog>> answer;
    if (modal)
        answer = std::make_unique<ModalHandler<QDialog>>([&](QDialog *d) {
            // The name is copied out while the dialog is alive. It stays empty when no dialog came
            // up, which is the expected result for About and Help.
            opened = d->objectName();
            if (qobject_cast<PersonalInfoWindow *>(d))
                QVERIFY(!static_cast<PersonalInfoWindow *>(d)->hint()->isVisible());
            // Options docks in the same corner as the menu: left edge at 40 + 129 = 169, bottom
            // edge at 30 + 572 - 30 = 572.
            if (d->objectName() == "Options")
                QCOMPARE(d->pos(), QPoint(40 + 129, 30 + 572 - 30 - d->height()));
            d->reject();
        });
    clickCentre(menu->findChild<QWidget *>(control));

    const QString expected = control == "xpcmd1(0)" ? "Options"
        : control == "xpcmd1(2)"                    ? "YourInfo"
        : control == "Dedicated"                    ? "Dedication"
        : control == "xpcmd1(5)"                    ? "PrintPreview"
                                                    : QString();
    QCOMPARE(opened, expected);
    QCOMPARE(p.abouts, control == "xpcmd1(3)" ? 1 : 0);
    // Only the Help entry may bring a viewer into being; after any other entry the pointer must
    // still be null.
    HelpViewer *help = p.windows.helpViewer();
    if (control == "xpcmd1(4)") {
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->currentPage(), QStringLiteral("9999"));
        QCOMPARE(help->parentWidget(), &p.main);
    } else {
        QVERIFY(!help);
    }
    QCOMPARE(p.f.entries().filter("play:"), bink ? QStringList{"play:bink.wav"} : QStringList{});
    // Polled rather than checked once, since the menu may go only after the event loop has run.
    QTRY_VERIFY(!p.windows.topicMenu());
}

void TestProgramWindows::pointerOverTheMainWindowClosesTheMenu_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("the window's background") << "Main";
    QTest::newRow("the tab set") << "VideoSoftIndexTab1";
    QTest::newRow("the Where? page") << "Front";
    QTest::newRow("an answer on the Where? page") << "answer";
}

void TestProgramWindows::pointerOverTheMainWindowClosesTheMenu()
{
    QFETCH(QString, part);
    Program p;
    QWidget *target = nullptr;
    // The answer labels are picked by their selectable text, not by name. The loop does not stop
    // at a match, so the last such label on the page becomes the target.
    if (part == "answer") {
        for (QLabel *l : p.main.findChild<QWidget *>("Front")->findChildren<QLabel *>())
            if (l->textInteractionFlags() & Qt::TextSelectableByMouse)
                target = l;
    } else {
        // findChild searches descendants only, so the main window itself has to be named as a case
        // of its own.
        target = part == "Main" ? &p.main : p.main.findChild<QWidget *>(part);
    }
    QVERIFY(target);
    p.main.runPanelCommand(MainWindow::PanelCommand::HelpAndOptions);
    QVERIFY(p.menu());
    // The move is built by hand at (3, 3) inside the target with no button held, and sent straight
    // to that widget, so the test does not depend on where the real pointer is.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QTRY_VERIFY(!p.windows.topicMenu());
    // A new press opens a new menu.
    p.main.runPanelCommand(MainWindow::PanelCommand::HelpAndOptions);
    QVERIFY(p.menu() && p.menu()->isVisible());
}

void TestProgramWindows::helpBelongsToTheWindowThatAsked()
{
    Program p;
    QDialog wizard(&p.main);
    wizard.setObjectName("Wizard");
    HelpViewer *fromWizard = nullptr;
    // A zero timer fires once exec() below is running its event loop, so help is asked for while
    // the dialog is modal. The reject then ends exec() and lets the test go on.
    QTimer::singleShot(0, &wizard, [&] {
        p.windows.showHelp(1);
        fromWizard = p.windows.helpViewer();
        wizard.reject();
    });
    wizard.exec();
    QVERIFY(fromWizard);
    QCOMPARE(fromWizard->parentWidget(), &wizard);
    QCOMPARE(fromWizard->currentPage(), QStringLiteral("1"));

    // With the dialog closed, the next request must fall back to the main window as parent.
    p.windows.showHelp(2);
    HelpViewer *fromMain = p.windows.helpViewer();
    QCOMPARE(fromMain->parentWidget(), &p.main);
    QCOMPARE(fromMain->currentPage(), QStringLiteral("2"));
    p.windows.showHelp(3); // the same window turns to the new topic
    QCOMPARE(p.windows.helpViewer(), fromMain);
    QCOMPARE(fromMain->currentPage(), QStringLiteral("3"));
}

void TestProgramWindows::firstRunShowsGettingStartedOnce()
{
    Program p;
    // Both flags are set before the splash timeout, which is the step expected to act on them.
    p.f.state->setFirstRun(true);
    p.f.state->setSplashPending(true);
    int shown = 0;
    ModalHandler<GettingStartedWindow> answer([&](GettingStartedWindow *w) {
        ++shown;
        QCOMPARE(w->hint(0)->palette().color(QPalette::WindowText), GettingStartedWindow::highlightColour());
        // The steps are driven by hand instead of waiting for a timer. The handler does not close
        // the window itself, so four steps are expected to bring it to its end.
        for (int i = 0; i < 4; ++i)
            w->nextStepTick();
    });
    p.main.splashTimeout();
    QVERIFY(answer.handled());
    QCOMPARE(shown, 1);
    QVERIFY(!p.f.state->firstRun());
    // The first timeout cleared the first-run flag, so a second one must leave the count at 1.
    p.main.splashTimeout();
    QCOMPARE(shown, 1);
}

void TestProgramWindows::gettingStartedLeavesThePanelClear_data()
{
    QTest::addColumn<QPoint>("mainAt");
    // False marks the row where covering a panel button is accepted. With the main window at x =
    // 300 and a panel 129 wide, 300 pixels remain on the left and 800 - 300 - 129 = 371 on the
    // right, and neither is enough.
    QTest::addColumn<bool>("clear");
    // The test screen is 800x600.
    QTest::newRow("centred") << QPoint(34, 14) << true;
    QTest::newRow("dragged down") << QPoint(34, 200) << true;
    // The panel's right edge lies at -60 + 129 = 69 here, so nearly the whole screen to its right
    // is free.
    QTest::newRow("dragged to the left edge") << QPoint(-60, 14) << true;
    // No room beside the panel on either side: on the screen all the same.
    QTest::newRow("dragged right") << QPoint(300, 0) << false;
}

void TestProgramWindows::gettingStartedLeavesThePanelClear()
{
    QFETCH(QPoint, mainAt);
    QFETCH(bool, clear);
    Program p;
    p.main.move(mainAt);
    QVERIFY(QTest::qWaitForWindowExposed(&p.main));
    const QRect screen = p.main.screen()->availableGeometry();
    QRect started;
    ModalHandler<GettingStartedWindow> answer([&](GettingStartedWindow *w) {
        // Taken before the close, because the window may be gone once openGettingStarted()
        // returns. The frame is measured, not just the contents, so the title bar counts too.
        started = w->frameGeometry();
        w->close();
    });
    p.windows.openGettingStarted();
    QVERIFY(answer.handled());
    QVERIFY2(screen.contains(started), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(started.x())
                                                      .arg(started.y())
                                                      .arg(started.width())
                                                      .arg(started.height())));
    // Becomes true if the window overlaps even one of the four panel buttons. Their rectangles are
    // mapped to screen coordinates first, since a child widget's own position is relative to its
    // parent.
    bool covers = false;
    for (int i = 0; i < 4; ++i) {
        QWidget *b = p.main.panelButton(i);
        covers |= started.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
    }
    // Checked both ways: a row marked not clear must really cover a button, so it fails if room is
    // found after all.
    QCOMPARE(!covers, clear);
}

void TestProgramWindows::wizardFromTheMainWindow()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    ProgramWindows windows(*f.state);
    f.useSourceHelpFile();
    Startup startup(*f.state, *f.logic, windows);
    // The owner is set from the signal, as soon as run() creates the main window, so it is known
    // before anything is opened from that window.
    connect(&startup, &Startup::mainWindowCreated, this, [&](MainWindow *main) { windows.setOwner(main); });
    startup.run();
    MainWindow *main = startup.mainWindow();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // This runs while runPanelCommand() below is still blocked in the modal wizard, so everything
    // needing the open wizard is checked inside it.
    ModalHandler<WizardWindow> finish([&](WizardWindow *w) {
        QCOMPARE(windows.wizard(), w);
        QCOMPARE(w->parentWidget(), main);
        QVERIFY(w->isModal());
        // One pixel of slack is allowed because QRect::center() rounds down to whole pixels when a
        // size is even.
        QVERIFY(qAbs(w->frameGeometry().center().x() - main->frameGeometry().center().x()) <= 1);
        QVERIFY(qAbs(w->frameGeometry().center().y() - main->frameGeometry().center().y()) <= 1);

        // Today's information shown while the wizard is open goes into its boxes.
        InfoRecord today = f.state->todayInfo();
        today.setField(InfoRecord::Bedtime, "8:30");
        f.state->setTodayInfo(today);
        // The state is updated first, since this call is given no record and has to take the
        // information from there.
        windows.showTodayInfoInWizard();
        QCOMPARE(qobject_cast<QLineEdit *>(w->pages()->box(24))->text(), QString("8:30"));

        // Help belongs to the wizard, so the modal wizard does not block it.
        QTest::mouseClick(w->button(SetupWizard::Help), Qt::LeftButton);
        QVERIFY(windows.helpViewer());
        QCOMPARE(windows.helpViewer()->parentWidget(), w);
        QVERIFY(windows.helpViewer()->isVisible());

        // Boxes go by number: 8 ends up as the police phone, 0 as the "we are at" answer and 24 as
        // the bedtime, as the answers compared after the wizard show.
        qobject_cast<QLineEdit *>(w->pages()->box(8))->setText("112");
        qobject_cast<MemoBox *>(w->pages()->box(0))->setPlainText("Cinema");
        // Seven presses of Next carry the wizard through to its finish; nothing else here closes
        // it.
        for (int i = 0; i < 7; ++i)
            QTest::mouseClick(w->button(SetupWizard::Next), Qt::LeftButton);
    });
    // Cleared so that the pointer moves counted afterwards come only from this wizard run.
    f.log.entries.clear();
    main->runPanelCommand(MainWindow::PanelCommand::SetupWizard);

    QVERIFY(finish.handled());
    QVERIFY(!windows.wizard());
    QVERIFY(!f.state->wizardOpen());
    QCOMPARE(main->pages()->answerFor(InfoRecord::PolicePhone)->text(), QString("112"));
    QCOMPARE(main->pages()->answerFor(InfoRecord::WeAreAt)->text(), QString("Cinema"));
    QCOMPARE(main->pages()->answerFor(InfoRecord::Bedtime)->text(), QString("8:30"));
    // Exactly one record long: the answers reached the disk, and the file was not added to a
    // second time.
    QCOMPARE(QFileInfo(f.state->paths().infoFile).size(), qint64(InfoRecord::RecordLength));
    // The pointer is back on the Setup Wizard button.
    const QStringList moves = f.log.with("pointer:");
    QCOMPARE(moves.size(), 1);
    const QStringList xy = moves.first().split(',');
    const QPoint at(xy.value(0).toInt(), xy.value(1).toInt());
    QWidget *button = main->panelButton(0);
    QVERIFY(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(at));
}

// The main window's close takes the sitter list with it, and a search paused at a match ends.
void TestProgramWindows::closingTheMainWindowEndsASearch()
{
    Program p;
    // Both names match "ann", so the search stops at the first with another match still ahead.
    // With a single match it might already be over before the close is tried.
    for (const char *name : {"Ann", "Annie"}) {
        SitterRecord rec;
        rec.setField(SitterRecord::SitterName, name);
        QVERIFY(SitterFile::add(p.f.state->paths().sitterFile, rec).ok());
    }
    // Each flag starts at the value that fails its check, so a handler that never gets that far
    // cannot pass the test.
    bool searchedFirst = false;
    bool listShown = true;
    bool searching = true;
    ModalHandler<SitterListWindow> list([&](SitterListWindow *w) {
        w->findChild<QLineEdit *>("Text2")->setText("ann");
        QTest::mouseClick(w->command(SitterListWindow::Search), Qt::LeftButton);
        searchedFirst = w->list().searching() && w->list().currentSitter() == 1;
        // The main window is closed from inside the list's own modal loop. The list is read
        // straight afterwards, while the handler still has a valid pointer to it.
        p.main.close();
        listShown = w->isVisible();
        searching = w->list().searching();
    });
    p.main.runPanelCommand(MainWindow::PanelCommand::SitterList);
    QVERIFY(list.handled());
    QVERIFY(searchedFirst);
    QVERIFY(!listShown);
    QVERIFY(!searching);
    QVERIFY(!p.main.isVisible());
}

// The macro only needs the class declaration, so the remaining slots can be defined below it. It
// creates a full QApplication, which the widgets require.
QTEST_MAIN(TestProgramWindows)
void TestProgramWindows::messageBoxesFitTheirTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("press");
    // The result as a number: -1 for a message, which returns nothing, 1 or 0 for a question, and
    // the Prompter::Answer value for the three-way box.
    QTest::addColumn<int>("answer");
    using A = Prompter::Answer;
    QTest::newRow("save error") << "message" << "Save Error!" << "Error saving file." << int(QMessageBox::Ok) << -1;
    QTest::newRow("erase question") << "question" << "Are you sure?" << "Erase?" << int(QMessageBox::Cancel) << 0;
    QTest::newRow("unsaved sitter, No") << "yesNoCancel" << "Sitter List" << SitterList::unsavedQuestion()
                                        << int(QMessageBox::No) << int(A::No);
    QTest::newRow("unsaved sitter, Cancel") << "yesNoCancel" << "Sitter List" << SitterList::unsavedQuestion()
                                            << int(QMessageBox::Cancel) << int(A::Cancel);
    QTest::newRow("unsaved sitter, Yes") << "yesNoCancel" << "Sitter List" << SitterList::unsavedQuestion()
                                         << int(QMessageBox::Yes) << int(A::Yes);
}

// Window managers cut a title wider than their title bar leaves room for ("Sav... ror!"): every
// box of the program is at least as wide as its title needs beside the window's buttons.
void TestProgramWindows::messageBoxesFitTheirTitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, press);
    QFETCH(int, answer);
    QtPrompter prompter;
    int width = 0;
    QString shownTitle;
    ModalHandler<QMessageBox> handler([&](QMessageBox *box) {
        // Width and title are copied before the click, since the click ends the box and the
        // prompter call then returns.
        width = box->width();
        shownTitle = box->windowTitle();
        QAbstractButton *button = box->button(QMessageBox::StandardButton(press));
        QVERIFY(button);
        button->click();
    });
    int got = -1;
    if (kind == "message")
        prompter.message(text, title, Prompter::Icon::Critical);
    else if (kind == "question")
        got = prompter.question(text, title) ? 1 : 0;
    else
        got = int(prompter.yesNoCancel(text, title));
    QVERIFY(handler.handled());
    QCOMPARE(shownTitle, title);
    QCOMPARE(got, answer);
    QVERIFY2(width >= QtPrompter::titleRoom(title),
             qPrintable(QStringLiteral("%1 wide, the title needs %2").arg(width).arg(QtPrompter::titleRoom(title))));
    // Without the room made for it, the short boxes are narrower than their title needs.
    QMessageBox plain;
    plain.setWindowTitle(title);
    plain.setText(text);
    // Shown without exec(), so it gets its real size and the test carries on without an answer.
    plain.show();
    // Only short texts prove the point: "Erase?" has 6 characters and "Error saving file." has 18,
    // while a longer text can widen a box past its title by itself.
    if (text.size() < 20)
        QVERIFY(plain.width() < QtPrompter::titleRoom(title));
}

#include "tst_program_windows.moc"
