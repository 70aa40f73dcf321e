// The main window's presses, pages and wiring, on real windows with recording services.
#include "app/app_fixture.h"
#include "app/main_window.h"
#include "app/phone_picture.h"
#include "app/program_windows.h"
#include "app/splash_window.h"
#include "app/today_info_pages.h"
#include "controls/command_button.h"
#include "controls/panel_button.h"
#include "core/field_text.h"
#include "core/start_stop_timing.h"
#include "records/info_file.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {
// Searches the whole tree below the main window by object name. The tests rely on those names, so
// a timer renamed in the window has to be renamed here too.
QTimer *timer(QWidget *main, const char *name)
{
    return main->findChild<QTimer *>(name);
}

// Logged pointer moves that land on a panel button read "pointer:over(N)".
QStringList pointerOverButtons(MainWindow *main, QStringList entries)
{
    // Works on its own copy of the list. A move that lands on none of the buttons keeps its
    // coordinates, so a failed comparison shows where the pointer went.
    for (QString &entry : entries) {
        if (!entry.startsWith("pointer:"))
            continue;
        // Drops the eight characters of "pointer:" and splits the rest: "pointer:300,80" gives 300
        // and 80. A part that is absent reads as 0 through value(), where indexing would run off
        // the list.
        const QStringList xy = entry.mid(8).split(',');
        const QPoint at(xy.value(0).toInt(), xy.value(1).toInt());
        for (int i = 0; i < 4; ++i) {
            PanelButton *b = main->panelButton(i);
            // Moves are logged in screen coordinates, so the button's rectangle is mapped to the
            // screen as well. This keeps the result the same wherever the window stands.
            if (QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).contains(at))
                entry = QStringLiteral("pointer:over(%1)").arg(i);
        }
    }
    return entries;
}
} // namespace

// A test makes its own AppFixture, so settings, data folder and log begin afresh. What start-up
// reads, such as stored settings and the record file, has to be written before startup->run().
// Tests that compare the log clear it just before the press, so that entries made by start-up do
// not count.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void runPanelCommand_data();
    void runPanelCommand();
    void accessiblePressActsAsTheMouse_data();
    void accessiblePressActsAsTheMouse();
    void keyboardPresses_data();
    void keyboardPresses();
    void tabStopsAreControls();
    void phonePicturePressedAsByClick_data();
    void phonePicturePressedAsByClick();
    void closeBox();
    void showsTodayInfo();
    void geometry();
    void smallScreenScrollsToEveryPart_data();
    void smallScreenScrollsToEveryPart();
    void callingAndRemindersWired();
    void alarmOnSaysWhenTheBedtimeCannotBeRead_data();
    void alarmOnSaysWhenTheBedtimeCannotBeRead();
    void savedSettingsShowAtOnce();
    void longAndOddTextStaysOnThePage();
    void programWindowsCloseAllButTheOwner();
    void startTimeButtonRunsTheMinuteTimer();
    void timingLeftGoingResumesAtStart();
};

void TestMainWindow::runPanelCommand_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("topWindow");
    QTest::addColumn<int>("password"); // 0 off, 1 right, 2 wrong
    QTest::addColumn<QStringList>("expected");
    // The usual place comes from the window's 731x572 size: (1024 - 731) / 2 is 146 with the half
    // dropped, and (600 - 572) / 2 is 14.
    QTest::addColumn<QPoint>("windowAt");
    const QString bink = "play:bink.wav";
    // Centred on a 1024x600 screen.
    const QPoint small(146, 14);
    // The pointer goes back onto the button pressed, wherever the window stands: a fixed place on
    // the screen could lie over the page, where a move closes the topic menu that just opened.
    QTest::newRow("wizard") << 0 << false << 0
                            << QStringList({bink, "open:Wizard", "show-today-info", "pointer:over(0)"}) << small;
    QTest::newRow("sitters") << 1 << false << 0 << QStringList({bink, "open:WizardSit", "pointer:over(1)"}) << small;
    // The menu is expected to open with no pointer move after it. With a password the pointer does
    // go back to the button, but after the login and before the menu opens.
    QTest::newRow("menu") << 2 << false << 0 << QStringList({bink, "open:MenuOps"}) << small;
    QTest::newRow("top window") << 3 << false << 0 << QStringList({bink, "open:switchTopWindow"}) << small;
    // While the window is kept on top, this button and the menu button make their sound and open
    // nothing. The top window button still works, since it is the way back out of that state.
    QTest::newRow("wizard while on top") << 0 << true << 0 << QStringList({bink}) << small;
    QTest::newRow("menu while on top") << 2 << true << 0 << QStringList({bink}) << small;
    QTest::newRow("top window while on top") << 3 << true << 0 << QStringList({bink, "open:switchTopWindow"})
                                             << small;
    // The pointer goes back twice: once after the login window and once after the sitter window.
    QTest::newRow("right password") << 1 << false << 1
                                    << QStringList({bink, "open:frmLogin", "pointer:over(1)", "open:WizardSit",
                                                    "pointer:over(1)"})
                                    << small;
    // A refused login ends the command, but the pointer has already been put back on the button.
    QTest::newRow("wrong password") << 1 << false << 2 << QStringList({bink, "open:frmLogin", "pointer:over(1)"})
                                    << small;
    QTest::newRow("menu after the password")
        << 2 << false << 1 << QStringList({bink, "open:frmLogin", "pointer:over(2)", "open:MenuOps"}) << small;
    QTest::newRow("menu after the password, window in the corner")
        << 2 << false << 1 << QStringList({bink, "open:frmLogin", "pointer:over(2)", "open:MenuOps"}) << QPoint(0, 0);
}

// Presses one panel button and compares the whole log in order, so a missing sound, an extra
// window or a pointer move at the wrong moment fails the row.
void TestMainWindow::runPanelCommand()
{
    QFETCH(int, index);
    QFETCH(bool, topWindow);
    QFETCH(int, password);
    QFETCH(QStringList, expected);
    QFETCH(QPoint, windowAt);
    AppFixture f;
    f.storeSetting("Name", "Lee");
    // Values 1 and 2 both switch the password on. They differ in what the fake login answers, set
    // below: 1 lets the person through and 2 does not.
    f.storeSetting("UsePassword", password ? "True" : "False");
    auto startup = f.startup();
    f.windows.passwordRight = password == 1;
    startup->run();
    MainWindow *main = startup->mainWindow();
    // Where a 1024x600 screen centres the window, or wherever the user dragged it.
    main->move(windowAt);
    // The switch reaches the test as a signal, not as a window being opened. Writing it to the
    // same log lets its order against the sound be compared.
    connect(main, &MainWindow::topWindowSwitchRequested, this, [&] { f.log.add("open:switchTopWindow"); });
    // The wizard refreshes the main window when it returns: seen as a changed record on screen.
    InfoRecord changed;
    changed.setField(InfoRecord::PolicePhone, "911-POLICE");
    // Runs while the wizard counts as open. It changes the record in the state alone, so the new
    // number can reach the page only if the main window refreshes itself afterwards. A QVERIFY
    // that fails in here leaves the lambda, not the test, and the record then stays unchanged.
    if (index == 0)
        f.windows.onWizard = [&] {
            QVERIFY(f.state->wizardOpen());
            f.state->setTodayInfo(changed);
        };
    // Set after start-up and before the log is cleared, so the row begins from this state and
    // nothing logged on the way to it is compared.
    f.state->setTopWindowOn(topWindow);
    f.log.entries.clear();
    // The right mouse button has to work the panel too. Press and release go out separately while
    // the expected list holds the command once, so a button acting on both would fail.
    QTest::mousePress(main->panelButton(index), Qt::RightButton);
    QTest::mouseRelease(main->panelButton(index), Qt::RightButton);
    QStringList got = f.entries();
    // The log decides as well as the index, because "wizard while on top" presses the same button
    // and opens nothing.
    if (index == 0 && got.contains("open:Wizard")) {
        QCOMPARE(main->pages()->answerFor(InfoRecord::PolicePhone)->text(), QString("911-POLICE"));
        QVERIFY(!f.state->wizardOpen());
        // No service logs this entry. The test puts it in once the page has shown the new number,
        // so that the table can state the refresh in its place after the wizard.
        got.insert(got.indexOf("open:Wizard") + 1, "show-today-info");
    }
    QCOMPARE(pointerOverButtons(main, got), expected);
}

void TestMainWindow::accessiblePressActsAsTheMouse_data()
{
    // Object names, looked up with findChild. The panel rows expect the same entries as the mouse
    // rows above, less "show-today-info", which runPanelCommand adds by itself.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("expected");
    const QString bink = "play:bink.wav";
    QTest::newRow("Setup Wizard") << "xpcmdbutton1(0)" << QStringList({bink, "open:Wizard", "pointer:over(0)"});
    QTest::newRow("Sitter List") << "xpcmdbutton1(1)" << QStringList({bink, "open:WizardSit", "pointer:over(1)"});
    QTest::newRow("Help & Options") << "xpcmdbutton1(2)" << QStringList({bink, "open:MenuOps"});
    QTest::newRow("Make Top Window") << "xpcmdbutton1(3)" << QStringList({bink, "open:switchTopWindow"});
    QTest::newRow("close box") << "xpcmdbut1" << QStringList({"play:push.wav", "closeAll"});
    QTest::newRow("Start Time") << "cmdStartTime" << QStringList({"timing:on"});
}

// Screen readers and switch access press through the accessibility action; each press must do
// what a person's press does, whether the button acts on mouse-down or on click.
void TestMainWindow::accessiblePressActsAsTheMouse()
{
    QFETCH(QString, button);
    QFETCH(QStringList, expected);
    AppFixture f;
    f.storeSetting("Name", "Lee");
    // The Start Time button is hidden unless this setting is on.
    f.storeSetting("StartStop", "True");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    connect(main, &MainWindow::topWindowSwitchRequested, this, [&] { f.log.add("open:switchTopWindow"); });
    // Logs the direction too, so a press that started the timing and stopped it again would show
    // as two entries.
    connect(&f.logic->timing, &StartStopTiming::timerRunningChanged, this,
            [&](bool on) { f.log.add(on ? "timing:on" : "timing:off"); });
    // The lookup goes by class as well as name. Panel buttons, close box and Start Time button
    // must all stay XpCaptionButtons for the rows to find them.
    auto *target = main->findChild<XpCaptionButton *>(button);
    QVERIFY(target);
    // The interface belongs to Qt's accessibility cache, so the test does not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(target);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    f.log.entries.clear();
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Reads the log again while events run, so the row holds whether the press acts inside
    // doAction or in an event soon after.
    QTRY_COMPARE(pointerOverButtons(main, f.entries()), expected);
    // The "closeAll" entry shows just that the window opener was asked. That the main window
    // itself goes away has to be checked apart.
    if (button == "xpcmdbut1")
        QVERIFY(!main->isVisible());
}

void TestMainWindow::keyboardPresses_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Key and modifiers are kept as int in the table and turned back into Qt's own types at the
    // key click.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");
    const QString bink = "play:bink.wav";
    const QStringList sitters = {bink, "open:WizardSit", "pointer:over(1)"};
    const int none = Qt::NoModifier;
    QTest::newRow("Space") << "xpcmdbutton1(1)" << int(Qt::Key_Space) << none << sitters;
    QTest::newRow("Return") << "xpcmdbutton1(1)" << int(Qt::Key_Return) << none << sitters;
    // Keypad Enter is a different key code from Return and arrives with the keypad modifier, so a
    // button that knew Return alone would fail here.
    QTest::newRow("keypad Enter") << "xpcmdbutton1(1)" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << sitters;
    QTest::newRow("Help & Options") << "xpcmdbutton1(2)" << int(Qt::Key_Return) << none
                                    << QStringList({bink, "open:MenuOps"});
    QTest::newRow("Make Top Window") << "xpcmdbutton1(3)" << int(Qt::Key_Space) << none
                                     << QStringList({bink, "open:switchTopWindow"});
    QTest::newRow("close box") << "xpcmdbut1" << int(Qt::Key_Space) << none
                               << QStringList({"play:push.wav", "closeAll"});
    QTest::newRow("Start Time") << "cmdStartTime" << int(Qt::Key_Return) << none << QStringList({"timing:on"});
}

// A focused button is pressed by Space, Enter and keypad Enter, once, as by the mouse.
void TestMainWindow::keyboardPresses()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("StartStop", "True");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    connect(main, &MainWindow::topWindowSwitchRequested, this, [&] { f.log.add("open:switchTopWindow"); });
    connect(&f.logic->timing, &StartStopTiming::timerRunningChanged, this,
            [&](bool on) { f.log.add(on ? "timing:on" : "timing:off"); });
    main->activateWindow();
    // A widget has the focus only while its window is the active one, so the hasFocus check below
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto *target = main->findChild<XpCaptionButton *>(button);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    f.log.entries.clear();
    // Sends the key down and up again. As the list is compared at once, the button must have
    // acted, and acted once, by the time this returns.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(pointerOverButtons(main, f.entries()), expected);
}

// Tab goes round the controls a person can use; each stop shows where it is.
void TestMainWindow::tabStopsAreControls()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QWidget *first = main->panelButton(0);
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget *> stops;
    // Walks until the focus reaches a widget already visited. The limit of 100 ends the walk if
    // the focus keeps finding new places.
    for (int i = 0; i < 100 && !stops.contains(QApplication::focusWidget()); ++i) {
        stops << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The walk must close on its starting point. Stops A, B, C and then A pass; A, B, C and then B
    // would be a smaller ring that leaves A out, and fails here.
    QCOMPARE(QApplication::focusWidget(), first);
    // Buttons and tab bars are the accepted kinds of stop. The phone pictures are among the stops,
    // so they have to remain a kind of QAbstractButton.
    for (QWidget *w : std::as_const(stops))
        QVERIFY2(qobject_cast<QAbstractButton *>(w) || qobject_cast<QTabBar *>(w),
                 qPrintable(QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className())));
    QVERIFY(stops.contains(main->findChild<QWidget *>("xpcmdbut1")));
    QVERIFY(stops.contains(main->pages()->tabBar()));
    // The phone pictures of the page on show are stops too.
    int phones = 0;
    // Pictures on other pages are not visible and cannot be reached by Tab, so they are passed
    // over.
    for (int k = 0; k < 10; ++k)
        if (PhonePicture *p = main->pages()->phonePicture(k); p && p->isVisible()) {
            QVERIFY2(stops.contains(p), qPrintable(p->accessibleName()));
            ++phones;
        }
    // Without this the loop could pass by finding no visible picture at all.
    QVERIFY(phones > 0);
}

void TestMainWindow::closeBox()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    QVERIFY(main->isVisible());
    auto *closeBox = main->findChild<XpCaptionButton *>("xpcmdbut1");
    QVERIFY(closeBox);
    QCOMPARE(closeBox->toolTip(), QString("Close Hushby"));
    // Events pumped during start-up count as well, so the check below looks at the difference.
    const int pumped = f.events.count;
    f.log.entries.clear();
    // There is no release: the close box has to act as soon as the mouse button goes down.
    QTest::mousePress(closeBox, Qt::LeftButton);
    QCOMPARE(f.entries(), QStringList({"play:push.wav", "closeAll"}));
    // Once after the sound, once more before closing.
    QCOMPARE(f.events.count, pumped + 2);
    QVERIFY(!main->isVisible());
}

void TestMainWindow::phonePicturePressedAsByClick_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << "mouse";
    QTest::newRow("Space") << "space";
    QTest::newRow("Return") << "return";
    QTest::newRow("keypad Enter") << "enter";
    // This word is matched by the last branch of the test, the plain else. A new row therefore
    // needs its own branch, or it will be run as an accessible press.
    QTest::newRow("accessible Press") << "press";
}

// The number is read out once, however the picture is pressed, and the picture shows its focus.
void TestMainWindow::phonePicturePressedAsByClick()
{
    QFETCH(QString, how);
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("VoiceOn", "True");
    InfoRecord record;
    record.setField(InfoRecord::PolicePhone, "555-0111");
    // Written before start-up, which loads the record. The number is then the one the picture has
    // to read out.
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, record));
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    PhonePicture *police = main->pages()->phonePicture(2);
    QCOMPARE(police->accessibleName(), QString("Phone: Police"));
    // Finds the page that holds the picture instead of fixing its index, so the pictures can move
    // to another page without a change here.
    for (int i = 0; i < main->pages()->count(); ++i)
        if (main->pages()->widget(i)->isAncestorOf(police))
            main->pages()->setCurrentIndex(i);
    QTRY_VERIFY(police->isVisible());
    // Taken before the picture has the focus, to be compared with one taken after. A difference in
    // the pixels is enough; how the focus is drawn is left open.
    const QImage unfocused = police->grab().toImage();
    police->setFocus(Qt::TabFocusReason);
    QVERIFY(police->hasFocus());
    QVERIFY(police->grab().toImage() != unfocused);

    f.log.entries.clear();
    if (how == "mouse")
        QTest::mouseClick(police, Qt::LeftButton);
    else if (how == "space")
        QTest::keyClick(police, Qt::Key_Space);
    else if (how == "return")
        QTest::keyClick(police, Qt::Key_Return);
    else if (how == "enter")
        QTest::keyClick(police, Qt::Key_Enter, Qt::KeypadModifier);
    else {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(police);
        QVERIFY(iface && iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Waits for the first reading, then gives a second one 200 ms to turn up before comparing
    // again. The whole log is compared, so a sound or pointer move would fail it too.
    QTRY_COMPARE(f.log.entries, QStringList({"speak:555-0111"}));
    QTest::qWait(200);
    QCOMPARE(f.log.entries, QStringList({"speak:555-0111"}));
}

// Writes one record to the file, starts the program and follows the fields to the labels and
// choices that show them, found by object name or page member.
void TestMainWindow::showsTodayInfo()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    InfoRecord record;
    record.RecordNo = 1;
    record.setField(InfoRecord::WeAreAt, "The <b>Opera</b> & dinner");
    // Stored with a carriage return and line feed; the label is expected to hold a line feed
    // alone.
    record.setField(InfoRecord::HowToPrepare, "Oven 180\r\nfor 20 minutes");
    record.setField(InfoRecord::SchoolPhone, "555-0199");
    // "Yes" has to come back as the first of the two choices checked, so index 0 is yes and index
    // 1 is no.
    record.setStored(InfoRecord::FriendsAllowed, "Yes");
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, record));
    auto startup = f.startup();
    startup->run();
    TodayInfoPages *pages = startup->mainWindow()->pages();
    QCOMPARE(pages->count(), 7);
    const QStringList titles = {"Where?", "Emergency", "Medical", "Schedule", "My Kids", "Meals", "Allowed"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(pages->tabText(i), titles[i]);
    QCOMPARE(pages->currentIndex(), 0);
    // Typed text is never read as markup.
    QLabel *where = pages->findChild<QLabel *>("Lbl1Answer(0)");
    QCOMPARE(where->text(), QString("The <b>Opera</b> & dinner"));
    QCOMPARE(where->textFormat(), Qt::PlainText);
    QCOMPARE(pages->findChild<QLabel *>("Lbl6Answer(4)")->text(), QString("Oven 180\nfor 20 minutes"));
    QCOMPARE(pages->findChild<QLabel *>("Lbl5Answer(4)")->text(), QString("555-0199"));
    for (int k = 0; k < 10; ++k)
        QVERIFY2(pages->findChild<QWidget *>(QString("Image2(%1)").arg(k)), qPrintable(QString::number(k)));
    QVERIFY(pages->friendsAllowedChoice[0]->isChecked());
    // A choice clicked by the sitter is undone by the next tab change.
    pages->friendsAllowedChoice[1]->click();
    QVERIFY(pages->friendsAllowedChoice[1]->isChecked());
    // This has to be a page other than the one on show, which is 0 here: setting the current index
    // again changes no tab and would undo nothing.
    pages->setCurrentIndex(6);
    QVERIFY(pages->friendsAllowedChoice[0]->isChecked());
}

void TestMainWindow::geometry()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("StartStop", "False");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    QCOMPARE(main->size(), QSize(731, 572));
    QCOMPARE(main->windowTitle(), QString("The Hushby v2.0"));
    QVERIFY(main->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(startup->splash()->size(), QSize(402, 435));
    QVERIFY(startup->splash()->windowFlags() & Qt::FramelessWindowHint);
    // The five parts fill the window without gap or overlap. Downwards 101 + 441 is 542, where the
    // bottom bar starts, and 542 + 30 is 572. Across, 129 + 593 is 722, where the right edge
    // starts, and 722 + 9 is 731. One number changed alone breaks this.
    const QList<QPair<QString, QRect>> regions = {
        {"Tops", QRect(0, 0, 722, 101)},
        {"Lefts", QRect(0, 101, 129, 441)},
        {"MainBackElastic", QRect(129, 101, 593, 441)},
        {"Bottom(1)", QRect(0, 542, 722, 30)},
        {"Right(0)", QRect(722, 0, 9, 572)},
    };
    for (const auto &r : regions) {
        auto *w = main->findChild<QWidget *>(r.first);
        QVERIFY2(w, qPrintable(r.first));
        QCOMPARE(w->geometry(), r.second);
    }
    QVERIFY(!main->findChild<CommandButton *>("cmdStartTime")->isVisible());
    // The doubled ampersand is how Qt writes a plain one in a caption, where a single one marks a
    // shortcut letter. The text is compared in its written form.
    const QStringList captions = {" Setup Wizard", " Sitter List", " Help && Options", "Make Top Window"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(main->panelButton(i)->caption(), captions[i]);
    QCOMPARE(main->panelButton(0)->state(), 1);
}

void TestMainWindow::smallScreenScrollsToEveryPart_data()
{
    QTest::addColumn<QRect>("available");
    // Width and height are limited separately, to the smaller of the window's own 731x572 and the
    // space available. 640x512 cuts both; 1366x400 cuts the height alone and leaves 731.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << QSize(731, 572) << false;
    QTest::newRow("1024x600") << QRect(0, 0, 1024, 600) << QSize(731, 572) << false;
    QTest::newRow("1280x1024 at twice the scale") << QRect(0, 0, 640, 512) << QSize(640, 512) << true;
    // The space starts 24 below the top of the screen, so a window placed at the screen's corner
    // would stick out of it even at the right size.
    QTest::newRow("short and wide") << QRect(0, 24, 1366, 400) << QSize(731, 400) << true;
}

void TestMainWindow::smallScreenScrollsToEveryPart()
{
    QFETCH(QRect, available);
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    AppFixture f;
    f.storeSetting("Name", "Lee");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    // The space is passed in directly, so the rows do not depend on the size of the screen the
    // tests run on.
    main->fitTo(available);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->size(), size);
    QVERIFY(available.contains(main->frameGeometry()));
    auto *area = main->findChild<QScrollArea *>("MainScroll");
    QVERIFY(area);
    // One bar showing is enough to count as scrolling. The bars settle as the layout is worked
    // out, hence the repeated look.
    QTRY_COMPARE(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible(), scrolls);
    // The scrolling adds no stop to the Tab order: its bars and its view show no focus.
    for (QWidget *w = main->nextInFocusChain(); w != main; w = w->nextInFocusChain()) {
        // The focus chain is a ring, so the walk ends when it is back at the main window. It also
        // passes widgets that Tab skips, which is why the focus policy is tested.
        const bool scrollPart = w == area || w == area->viewport() || w == area->horizontalScrollBar()
                             || w == area->verticalScrollBar();
        QVERIFY2(!(scrollPart && (w->focusPolicy() & Qt::TabFocus)), qPrintable(w->metaObject()->className()));
    }
    QWidget *view = area->viewport();
    // The whole widget must lie inside the visible part; one showing just an edge does not count.
    auto inView = [view](QWidget *w) {
        return view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size()));
    };
    // Whatever takes the focus comes into view: the close box in one corner, the last panel
    // button and the check boxes in others.
    QList<QWidget *> parts = {main->findChild<QWidget *>("xpcmdbut1"), main->panelButton(3), main->panelButton(0),
                              main->pages()->allowAlarmBox};
    // The window opens at its top left, whatever has the focus.
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    // This has to be checked before the loop below, which scrolls the view about.
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    main->pages()->setCurrentIndex(1); // the check boxes' page
    for (QWidget *part : parts) {
        QVERIFY(part);
        // A widget that already has the focus gets no focus event from setFocus, and then nothing
        // would scroll. Dropping the focus first makes sure that one is sent.
        part->clearFocus();
        part->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY2(inView(part), qPrintable(part->objectName()));
    }
    // The bottom bar, which takes no focus, scrolls into view.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // The loop may have left the view scrolled to the right. The time label is looked for with the
    // view at the far left.
    area->horizontalScrollBar()->setValue(0);
    QTRY_VERIFY(inView(main->findChild<QWidget *>("LblTime")));
}

// The main window hands phone pictures, phrases, the alarm buttons and the check boxes to the
// calling, voice and reminder logic.

void TestMainWindow::callingAndRemindersWired()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("VoiceOn", "True");
    f.storeSetting("Use911", "True");
    // The word file must be in the data folder before start-up. The phrases are expected later in
    // this order, without the heading and the "<start>=" in front of them.
    QFile words(f.dir.filePath("data/words.txt"));
    QVERIFY(words.open(QIODevice::WriteOnly));
    words.write("[Grammar]\r\n<start>=hushby\r\n<start>=call police\r\n<start>=911\r\n");
    // Closing writes out what is still buffered, so start-up finds the full file.
    words.close();
    InfoRecord record;
    record.setField(InfoRecord::PolicePhone, "555-0111");
    record.setField(InfoRecord::Bedtime, "12:00");
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, record));
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    TodayInfoPages *pages = main->pages();
    // The grammar loads once the windows are up.
    QTRY_COMPARE(f.logic->phrases, QStringList({"hushby", "call police", "911"}));
    // One box follows a setting stored above and the other a setting left out, so the stored value
    // is seen to matter and the alarm is off by default.
    QVERIFY(pages->allow911Box->isChecked());
    QVERIFY(!pages->allowAlarmBox->isChecked());

    f.log.entries.clear();
    QTest::mouseClick(pages->phonePicture(2), Qt::LeftButton);
    QCOMPARE(f.log.entries, QStringList({"speak:555-0111"}));

    f.log.entries.clear();
    // The wake word comes first and is answered with "Ready"; the phrase after it is then taken as
    // a command.
    f.recognizer.say("hushby");
    f.recognizer.say("call police");
    // Auto Dial was not stored, so the number is read out after saying so, and not dialled.
    QCOMPARE(f.log.with("speak:"),
             QStringList({"Ready", "Auto Dial is not on, calling out number now!", "Calling Police Now!", "555-0111"}));
    f.log.entries.clear();
    // Unlike the police number, 911 is dialled although Auto Dial is not on.
    f.recognizer.say("hushby");
    f.recognizer.say("911");
    QCOMPARE(f.log.with("dial:"), QStringList({"911"}));

    // An utterance begun while the program read a number aloud may be its own voice: no command
    // is taken from it, armed or not; the wake word is someone talking over it, and silences it.
    f.recognizer.say("hushby");
    // The wake word said just above has armed the recogniser. Its "Ready" is cleared here, so the
    // one expected below can come only from the second wake word.
    f.log.entries.clear();
    // Keeps the fake voice in the middle of the number until finishSpeaking, so that both
    // utterances below begin while the program is talking.
    f.speech.holding = true;
    QTest::mouseClick(pages->phonePicture(2), Qt::LeftButton);
    f.recognizer.startUtterance();
    f.recognizer.say("call police");
    f.recognizer.startUtterance();
    f.recognizer.say("hushby");
    f.speech.holding = false;
    f.speech.finishSpeaking();
    // "call police" leaves no trace between the two entries although the recogniser was armed. The
    // wake word is still answered.
    QCOMPARE(f.log.with("speak:"), QStringList({"555-0111", "Ready"}));
    QVERIFY(f.log.entries.contains("speechStop"));
    QVERIFY(f.log.with("dial:").isEmpty());

    // Clicking a check box stores its setting at once.
    pages->allowAlarmBox->click();
    // Read back from the ini file through a QSettings of its own, so this sees what was stored and
    // not just the state in memory.
    QCOMPARE(f.storedSetting("UseAlarm"), QString("True"));
    pages->allow911Box->click();
    QCOMPARE(f.storedSetting("Use911"), QString("False"));

    QVERIFY(!timer(main, "BedTimer")->isActive());
    pages->bedTimeAlarmChoice[0]->click();
    QVERIFY(timer(main, "BedTimer")->isActive());
    // At 20 seconds the timer comes round about three times a minute, so the one minute that
    // matches the bedtime is not stepped over.
    QCOMPARE(timer(main, "BedTimer")->interval(), 20000);
    f.log.entries.clear();
    // Half a minute past the bedtime of 12:00 stored above: the alarm has to go by the minute and
    // not wait for an exact second.
    f.clock.current = QDateTime(QDate(2026, 12, 10), QTime(12, 0, 30));
    // Raises the tick by hand, with the fake clock already moved, so the test need not wait 20
    // seconds. Going by name gets round timeout being a private signal of QTimer.
    QMetaObject::invokeMethod(timer(main, "BedTimer"), "timeout", Qt::DirectConnection);
    QCOMPARE(f.log.with("speak:").size(), 1);
    pages->bedTimeAlarmChoice[1]->click();
    QVERIFY(!timer(main, "BedTimer")->isActive());
}

void TestMainWindow::alarmOnSaysWhenTheBedtimeCannotBeRead_data()
{
    QTest::addColumn<QString>("bedtime");
    // The body of the message box; the title is added in the test. Times that can be read expect
    // no message, and the others have the typed text quoted back.
    QTest::addColumn<QString>("told");
    QTest::newRow("a time") << "8:30 PM" << "";
    QTest::newRow("24-hour clock") << "20:30" << "";
    QTest::newRow("no such time") << "25:99 pm"
                                  << "The bed-time alarm cannot read the bedtime \"25:99 pm\", so it will not go off. "
                                     "Type it in the Setup Wizard as 8:30 PM or 20:30.";
    QTest::newRow("words") << "at eight"
                           << "The bed-time alarm cannot read the bedtime \"at eight\", so it will not go off. "
                              "Type it in the Setup Wizard as 8:30 PM or 20:30.";
    // A bedtime that is not there gets a message of its own, since there is no typed text to quote
    // and the person needs to know where to enter one.
    QTest::newRow("none") << "" << "No bedtime is set, so the bed-time alarm will not go off. Type one on the "
                                   "\"Today\" page of the Setup Wizard.";
}

void TestMainWindow::alarmOnSaysWhenTheBedtimeCannotBeRead()
{
    QFETCH(QString, bedtime);
    QFETCH(QString, told);
    AppFixture f;
    f.storeSetting("Name", "Lee");
    InfoRecord record;
    record.setField(InfoRecord::Bedtime, bedtime);
    QVERIFY(InfoFile::write(f.state->paths().infoFile, 1, record));
    auto startup = f.startup();
    startup->run();
    TodayInfoPages *pages = startup->mainWindow()->pages();
    f.log.entries.clear();
    pages->bedTimeAlarmChoice[0]->click();
    // Messages are logged as title, bar and text. Comparing the list as a whole also shows that
    // the person is told once, and that a readable time brings up nothing.
    QCOMPARE(f.log.with("message:"), told.isEmpty() ? QStringList() : QStringList{"Bed-time Alarm|" + told});
    // Switched off, it has nothing to say.
    f.log.entries.clear();
    pages->bedTimeAlarmChoice[1]->click();
    QCOMPARE(f.log.with("message:"), QStringList());
}

// An option saved anywhere in the running program shows at once in the main window.
void TestMainWindow::savedSettingsShowAtOnce()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    auto *startTime = main->findChild<CommandButton *>("cmdStartTime");
    QVERIFY(!startTime->isVisible());

    // Written straight to the shared settings, as any window that saves an option would. The check
    // comes with no event loop in between, so the main window must have updated itself before
    // setFlag returned.
    f.state->settings.setFlag(SettingKey::StartStop, true);
    QVERIFY(startTime->isVisible());
    f.state->settings.setFlag(SettingKey::UseAlarm, true);
    QVERIFY(main->pages()->allowAlarmBox->isChecked());
    f.state->settings.setText(SettingKey::Name, "Okafor");
    f.state->settings.setText(SettingKey::HomePhone, "555-0123");
    // The label is made from the stored name with " Family" added.
    QCOMPARE(main->familyLabel()->text(), QString("Okafor Family"));
    QCOMPARE(main->pages()->homePhoneLabel->text(), QString("555-0123"));

    // Voice switched on while running loads the grammar at once, once start-up has passed the
    // grammar's first load.
    QCoreApplication::processEvents();
    f.log.entries.clear();
    f.state->settings.setFlag(SettingKey::VoiceOn, true);
    // Looks at the first recogniser entry alone: it must be stopped before the new grammar goes
    // in. That it listens again afterwards is the next check, and what lies between is left open.
    QCOMPARE(f.log.with("rec:").mid(0, 1), QStringList({"stop"}));
    QVERIFY(f.log.entries.contains("rec:start"));
}

// Nothing typed pushes a page sideways, and bytes that are no character show the same everywhere.
void TestMainWindow::longAndOddTextStaysOnThePage()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    TodayInfoPages *pages = main->pages();
    // 216 characters without a space, so a label that breaks lines at spaces alone would have to
    // grow as wide as the text.
    const QString address = "www.example.org/" + QString(200, 'x');
    InfoRecord today = f.state->todayInfo();
    today.setField(InfoRecord::WeAreAt, address);
    today.setField(InfoRecord::WhereAddress, QString("A") + QChar(0) + "B" + QChar(0x81) + "C");
    // This changes the state; showTodayInfo then puts it on the page. Both are needed before there
    // is anything to measure.
    f.state->setTodayInfo(today);
    main->showTodayInfo();
    pages->setCurrentIndex(0);
    // Lets the pending layout run, since the widths below would otherwise be those from before the
    // long text.
    QApplication::processEvents();

    auto *scroll = pages->findChild<QScrollArea *>("FrontScroll");
    QVERIFY(scroll);
    // A maximum of 0 means there is nothing to the side to scroll to.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
             qPrintable(QString("%1 > %2").arg(scroll->widget()->width()).arg(scroll->viewport()->width())));
    auto *picture = pages->findChild<QLabel *>("FrontPicture");
    // right() is the last column inside the picture, x + width - 1, so it has to stay below the
    // width and may not equal it.
    QVERIFY(picture->geometry().right() < scroll->viewport()->width());
    // The address reads as typed once the break opportunities are taken out.
    QString shown = pages->answerFor(InfoRecord::WeAreAt)->text();
    // U+200B is a space of no width at which a line may break. This has to be checked first,
    // because remove() below takes the characters out of the string itself.
    QVERIFY(shown.contains(QChar(0x200B)));
    QCOMPARE(shown.remove(QChar(0x200B)), address);
    // The two odd characters are treated differently: the null is dropped, while 0x81 is shown as
    // the replacement character.
    QCOMPARE(pages->answerFor(InfoRecord::WhereAddress)->text(),
             QString("AB") + QChar(QChar::ReplacementCharacter) + "C");
    // Ordinary text is left alone, and the screen reads a field as the paper does.
    QCOMPARE(TodayInfoPages::displayText("Riverside Theatre, then dinner   "),
             QString("Riverside Theatre, then dinner"));
    // Covers trailing blanks, the different line ends, text long enough to be given breaks, and
    // control characters. With the breaks taken out, the screen text must equal what
    // readableFieldText makes of the same field.
    for (const QString &stored : {QString("Pizza\t\r\n"), QString("one\r\ntwo\rthree "), address,
                                  QString("A") + QChar(0) + "B" + QChar(0x1B) + "C"})
        QCOMPARE(TodayInfoPages::displayText(stored).remove(QChar(0x200B)), readableFieldText(stored));
}

// The real opener closes every other window of the program, never the main window.
void TestMainWindow::programWindowsCloseAllButTheOwner()
{
    AppFixture f;
    QWidget owner;
    QWidget other;
    owner.show();
    other.show();
    // The real class, not the recorder in the fixture, so windows do close. No start-up is run, so
    // the two widgets above are the windows the test has to watch.
    ProgramWindows windows(*f.state);
    // Must be set before closeAll, as it tells which window to spare.
    windows.setOwner(&owner);
    windows.closeAll();
    QVERIFY(owner.isVisible());
    QVERIFY(!other.isVisible());
}

// Makes the QApplication that the widgets need. The test bodies that come after it are ordinary
// member definitions: the order in which tests run is that of the slots in the class.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"

void TestMainWindow::startTimeButtonRunsTheMinuteTimer()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("StartStop", "True");
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    auto *button = main->findChild<CommandButton *>("cmdStartTime");
    auto *label = main->findChild<QLabel *>("LblTime");
    QTimer *doTime = timer(main, "DoTime");
    QVERIFY(button->isVisible());
    // Captions are compared as written, ampersand included. The one shown at start has none, while
    // those set by pressing the button mark a shortcut letter.
    QCOMPARE(button->caption(), QString("Start Time"));
    QCOMPARE(label->text(), QString());
    QVERIFY(!doTime->isActive());

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->caption(), QString("End &Time"));
    // The label shows zero at once, without waiting a minute for the first tick.
    QCOMPARE(label->text(), QString("0 hrs, 0 mins"));
    QVERIFY(doTime->isActive());
    QCOMPARE(doTime->interval(), 60000);
    // A second more than a minute, so one whole minute has passed. The clock and the tick are both
    // moved by hand, and the test does not wait.
    f.clock.current = f.clock.current.addSecs(61);
    // The braces stand for the private argument of this signal, whose type code outside QTimer
    // cannot name.
    emit doTime->timeout({});
    QCOMPARE(label->text(), QString("0 hrs, 1 mins"));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->caption(), QString("Start &Time"));
    QVERIFY(!doTime->isActive());
    QCOMPARE(label->text(), QString("0 hrs, 1 mins"));
    // Stopping keeps the minutes, in the state as on the label. The cast gives QCOMPARE two values
    // of the same type.
    QCOMPARE(int(f.state->timing().minutes), 1);
}

void TestMainWindow::timingLeftGoingResumesAtStart()
{
    AppFixture f;
    f.storeSetting("Name", "Lee");
    f.storeSetting("StartStop", "True");
    // Puts the start 7620 seconds before the fake clock's time, 2 * 3600 + 7 * 60, which the label
    // must show as 2 hours and 7 minutes. It is stored as UTC in ISO form.
    f.storeSetting("TimingStarted", f.clock.current.toUTC().addSecs(-(2 * 3600 + 7 * 60)).toString(Qt::ISODate));
    // This has to come before f.startup(), which hands out a reference to the logic; replacing the
    // object later would leave that reference pointing at the old one.
    f.logic = std::make_unique<AppLogic>(*f.state); // made as a fresh run makes it, with the key stored
    auto startup = f.startup();
    startup->run();
    MainWindow *main = startup->mainWindow();
    auto *button = main->findChild<CommandButton *>("cmdStartTime");
    QCOMPARE(button->caption(), QString("End &Time"));
    QCOMPARE(main->findChild<QLabel *>("LblTime")->text(), QString("2 hrs, 7 mins"));
    QVERIFY(timer(main, "DoTime")->isActive());

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->caption(), QString("Start &Time"));
    // Ending the timing also empties the stored start, so the next run has nothing to resume.
    QCOMPARE(f.storedSetting("TimingStarted"), QString());
}
