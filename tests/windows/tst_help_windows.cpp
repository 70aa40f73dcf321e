/*
 * Drives the first-run hints, the explanation box, the topic menu and the dedication through
 * clicks, keys and synthetic events, and checks what they show, when they close and which sounds
 * they ask for. Tests that need application state build a Fixture, whose fake sound service writes
 * to a log that sounds() reads back as bare file names. Timed behaviour is reached by calling the
 * tick methods directly, so no test waits out the 6 or 8 second intervals. Table tests take their
 * rows from the slot of the same name ending in _data.
 */
#include "controls/button_xp.h"
#include "controls/close_box.h"
#include "controls/command_button.h"
#include "core/app_state.h"
#include "fakes/recording_fakes.h"
#include "windows/dedication_window.h"
#include "windows/getting_started_window.h"
#include "windows/info_window.h"
#include "windows/topic_menu.h"

#include "support/widget_input.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Member order matters: log is built before the sound that writes to it, and state comes last so
// that it is destroyed while the sound and the folder still exist.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakeSound sound{log};
    std::unique_ptr<AppState> state;
    Fixture()
    {
        // The sound is handed over as a pointer, so the fixture must outlive whatever uses state;
        // tests declare it before the window they check.
        Services s;
        s.sound = &sound;
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("settings.ini"), dir.path());
    }
    // Keeps the order of playing and any repeats, so a sound played twice fails against a list
    // with one name. The folder is cut off because it differs from run to run.
    QStringList sounds() const
    {
        QStringList out;
        for (const QString &e : log.with("play:"))
            out << QFileInfo(e).fileName();
        return out;
    }
};

QColor textColour(const QLabel *l)
{
    return l->palette().color(QPalette::WindowText);
}

} // namespace

class TestHelpWindows : public QObject
{
    Q_OBJECT
private slots:
    void getting_started_lights_each_hint_then_closes();
    void getting_started_closed_early_is_done_for_the_run();
    void info_window_sits_beside_its_label_data();
    void info_window_sits_beside_its_label();
    void info_window_closes_on_its_tick_or_when_the_pointer_moves_onto_it_data();
    void info_window_closes_on_its_tick_or_when_the_pointer_moves_onto_it();
    void info_window_shows_the_longest_message_whole();
    void topic_menu_entries_data();
    void topic_menu_entries();
    void topic_menu_layout_and_dedicated_button();
    void topic_menu_docks_above_the_bottom_bar_right_of_the_panel();
    void dedication_close_box_plays_push_data();
    void dedication_close_box_plays_push();
};

// Four ticks: hint 0 is lit before the first one, the next three light hints 1 to 3, and the
// fourth closes the window, stops the timer and ends the first run.
void TestHelpWindows::getting_started_lights_each_hint_then_closes()
{
    Fixture f;
    f.state->setFirstRun(true);
    GettingStartedWindow w(*f.state, nullptr);
    w.show();
    QCOMPARE(w.stepTimer()->interval(), 6000);
    QVERIFY(w.stepTimer()->isActive());
    for (int step = 0; step < 4; ++step) {
        // The four hints are compared at each step, so one that stays lit after its turn fails as
        // well as one that does not light.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(textColour(w.hint(i)),
                     i == step ? GettingStartedWindow::highlightColour() : GettingStartedWindow::normalColour());
        QVERIFY(w.isVisible());
        w.nextStepTick();
    }
    QVERIFY(!w.isVisible());
    QVERIFY(!w.stepTimer()->isActive());
    QVERIFY(!f.state->firstRun());
    QCOMPARE(w.hint(3)->text(),
             QStringLiteral(
                 "This will keep \"The Hushby\" on top of other programs, so all information is always displayed."));
}

// After a single tick hints 2 and 3 have not been lit, yet closing must stop the timer and end the
// first run just as going through them does.
void TestHelpWindows::getting_started_closed_early_is_done_for_the_run()
{
    Fixture f;
    f.state->setFirstRun(true);
    GettingStartedWindow w(*f.state, nullptr);
    w.show();
    w.nextStepTick();
    w.close();
    QVERIFY(!w.stepTimer()->isActive());
    QVERIFY(!f.state->firstRun());
}

// below is counted in pixels from the top of the options rectangle. The last row comes from 3140
// twips at 15 to the pixel: 209.3, cut to 209.
void TestHelpWindows::info_window_sits_beside_its_label_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("below");
    QTest::newRow("voice") << 0 << 16;
    QTest::newRow("talk back") << 1 << 91;
    QTest::newRow("auto dial") << 2 << 130;
    QTest::newRow("timing") << 3 << 170;
    QTest::newRow("password: 3140 twips") << 4 << 209;
}

// The window overlaps the right edge of the rectangle by 15 pixels: left 200 and width 400 give x
// = 585, and topic 0 gives y = 100 + 16 = 116.
void TestHelpWindows::info_window_sits_beside_its_label()
{
    QFETCH(int, topic);
    QFETCH(int, below);
    InfoWindow w("x", nullptr);
    const QRect options(200, 100, 400, 300);
    w.placeBeside(options, topic);
    QCOMPARE(w.pos(), QPoint(200 + 400 - 15, 100 + below));
}

void TestHelpWindows::info_window_closes_on_its_tick_or_when_the_pointer_moves_onto_it_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("tick") << "tick";
    QTest::newRow("pointer over the window") << "Mbox";
    QTest::newRow("pointer over the message") << "InfoLbl";
    QTest::newRow("pointer over the heading") << "Label3";
}

void TestHelpWindows::info_window_closes_on_its_tick_or_when_the_pointer_moves_onto_it()
{
    QFETCH(QString, how);
    InfoWindow w("Line one.\r\nLine two.", nullptr);
    // Each \r\n of the message becomes \n in the label, and two line breaks go in front. The
    // closing timer checked next must already run before the window is shown.
    QCOMPARE(w.infoLabel()->text(), QStringLiteral("\n\nLine one.\nLine two."));
    QCOMPARE(w.closeTimer()->interval(), 8000);
    QVERIFY(w.closeTimer()->isActive());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (how == "tick") {
        w.closeTimeout();
    } else {
        // findChild looks among descendants and would not return the window itself, so Mbox is
        // mapped to it by hand.
        QWidget *target = how == "Mbox" ? static_cast<QWidget *>(&w) : w.findChild<QWidget *>(how);
        QVERIFY(target);
        // sendEvent handles the event before it returns, so the result can be checked without
        // waiting. With no button held, Qt passes a move on to a widget only while mouse tracking
        // is on for it, so the labels need tracking too.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    QVERIFY(!w.isVisible());
    QVERIFY(!w.closeTimer()->isActive());
}

void TestHelpWindows::info_window_shows_the_longest_message_whole()
{
    // The two longest of the Options window's explanations.
    const QStringList messages = {
        QStringLiteral("This option will use a computer voice to call out the phone numbers for you. Just click on the "
                       "phone next to the phone number to hear the number.\r\nCan be used with Voice Commands, So "
                       "you can hear the phone number from across the room. see help for commands."),
        QStringLiteral("The Password option lets you keep the Sitter's List secret, and from stopping the timer, and "
                       "the other information from being altered.\r\n\r\nPlease see help on passwords."),
    };
    for (const QString &message : messages) {
        InfoWindow w(message, nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLabel *info = w.infoLabel();
        // heightForWidth is the height the wrapped text needs at the label's present width; if the
        // label has less, the last lines are cut off.
        QVERIFY2(
            info->heightForWidth(info->width()) <= info->height(),
            qPrintable(QStringLiteral("needs %1 of %2").arg(info->heightForWidth(info->width())).arg(info->height())));
        QVERIFY(w.rect().contains(info->geometry()));
        // The picture is an extra for the first message and needs the variable to name a build
        // folder; the fit is checked without it too.
        const QString build = qEnvironmentVariable("HUSHBY_BUILD_DIR");
        if (message == messages.first() && !build.isEmpty() && QDir().mkpath(build + "/screenshots"))
            QVERIFY(w.grab().save(build + "/screenshots/information.png"));
    }
}

void TestHelpWindows::topic_menu_entries_data()
{
    // An empty requests list means that the menu closes without leading anywhere, an empty sounds
    // list that nothing is played.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("sounds");
    QTest::addColumn<int>("key"); // 0: a click
    QTest::addColumn<int>("modifiers");
    const QStringList bink{"bink.wav"};
    const int plain = Qt::NoModifier;
    QTest::newRow("About") << "xpcmd1(3)" << QStringList{"about"} << bink << 0 << plain;
    QTest::newRow("Your Name && Phone") << "xpcmd1(2)" << QStringList{"personal"} << bink << 0 << plain;
    QTest::newRow("Help") << "xpcmd1(4)" << QStringList{"help"} << bink << 0 << plain;
    QTest::newRow("Options") << "xpcmd1(0)" << QStringList{"options"} << bink << 0 << plain;
    QTest::newRow("Dedicated: no sound of its own") << "Dedicated" << QStringList{"dedication"} << QStringList{} << 0
                                                    << plain;
    QTest::newRow("close box") << "xpcmdbut1" << QStringList{} << QStringList{} << 0 << plain;
    // From the keyboard.
    QTest::newRow("Enter on Help") << "xpcmd1(4)" << QStringList{"help"} << bink << int(Qt::Key_Return) << plain;
    QTest::newRow("Enter on Dedicated") << "Dedicated" << QStringList{"dedication"} << QStringList{}
                                        << int(Qt::Key_Return) << plain;
    QTest::newRow("keypad Enter on Dedicated") << "Dedicated" << QStringList{"dedication"} << QStringList{}
                                               << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Space on Dedicated") << "Dedicated" << QStringList{"dedication"} << QStringList{}
                                        << int(Qt::Key_Space) << plain;
    QTest::newRow("Escape on Options") << "xpcmd1(0)" << QStringList{} << QStringList{} << int(Qt::Key_Escape)
                                       << plain;
    QTest::newRow("Escape on Dedicated") << "Dedicated" << QStringList{} << QStringList{} << int(Qt::Key_Escape)
                                         << plain;
}

void TestHelpWindows::topic_menu_entries()
{
    QFETCH(QString, control);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, sounds);
    Fixture f;
    // QPointer turns null when the menu is deleted, which is how the last check sees that closing
    // discards it. A window that deletes itself must come from new and not live on the stack.
    QPointer<TopicMenu> menu = new TopicMenu(*f.state, nullptr);
    menu->show();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QStringList seen;
    const QList<QPair<QString, void (TopicMenu::*)()>> all = {{"about", &TopicMenu::aboutRequested},
                                                              {"personal", &TopicMenu::personalInfoRequested},
                                                              {"help", &TopicMenu::helpRequested},
                                                              {"options", &TopicMenu::optionsRequested},
                                                              {"dedication", &TopicMenu::dedicationRequested}};
    // A signal sent too early would be noted as "help while open" and so miss the expected "help".
    for (const auto &r : all)
        connect(menu.data(), r.second, this, [&, name = r.first] {
            // The menu has closed before the window it leads to is asked for.
            seen << name + (menu->isVisible() ? " while open" : "");
        });
    QWidget *target = menu->findChild<QWidget *>(control);
    QVERIFY(target);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // A key reaches its control through the focus of an active window. Both are confirmed first,
    // so that a key without effect is not the test's own doing.
    if (key) {
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    } else {
        clickCentre(target);
    }
    QVERIFY(!menu->isVisible());
    QCOMPARE(seen, requests);
    QCOMPARE(f.sounds(), sounds);
    // Discarded on closing, so the next opening starts afresh.
    QTRY_VERIFY(menu.isNull());
}

void TestHelpWindows::topic_menu_layout_and_dedicated_button()
{
    Fixture f;
    TopicMenu menu(*f.state, nullptr);
    QCOMPARE(menu.objectName(), QStringLiteral("MenuOps"));
    QCOMPARE(menu.button(4)->state(), 1);
    QCOMPARE(menu.button(2)->accessibleName(), QStringLiteral("Your Name & Phone"));
    QCOMPARE(menu.closeBox()->accessibleName(), QStringLiteral("Close"));
    // The empty click sound agrees with the silent Dedicated rows of the table. The picture has to
    // stand to the right of the caption.
    ButtonXp *d = menu.dedicated();
    QCOMPARE(d->size(), QSize(177, 33));
    QCOMPARE(d->buttonStyle(), 3);
    QCOMPARE(d->accessKey(), QChar('d'));
    QCOMPARE(d->soundClick(), QString());
    QCOMPARE(d->pictureBox().size(), QSize(24, 24));
    QVERIFY(d->pictureBox().left() > d->captionBox().right());
    QVERIFY(d->contentFits());
    // From top to bottom as listed, none overlapping.
    const QList<QWidget *> order
        = {menu.findChild<QWidget *>("Label1"), menu.button(3), menu.button(2), d, menu.button(4), menu.button(0)};
    // Button indexes do not follow the screen: below the heading come 3, 2, Dedicated, 4 and 0.
    for (int i = 1; i < order.size(); ++i) {
        QVERIFY(order[i]->y() >= order[i - 1]->geometry().bottom());
        QVERIFY(menu.rect().contains(order[i]->geometry()));
    }
}

// The panel's width is added to the left edge, 100 + 129 = 229. The bar and the menu's own height
// are taken from the bottom edge, 50 + 572 - 30 - 226 = 366, so the menu rests on the bar.
void TestHelpWindows::topic_menu_docks_above_the_bottom_bar_right_of_the_panel()
{
    QCOMPARE(TopicMenu::dockedPosition(QRect(100, 50, 731, 572), 129, 30, QSize(195, 226)),
             QPoint(100 + 129, 50 + 572 - 30 - 226));
}

void TestHelpWindows::dedication_close_box_plays_push_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
}

void TestHelpWindows::dedication_close_box_plays_push()
{
    QFETCH(bool, escape);
    Fixture f;
    DedicationWindow w(*f.state, nullptr);
    QCOMPARE(w.objectName(), QStringLiteral("Dedication"));
    QCOMPARE(w.closeBox()->toolTip(), QStringLiteral("Close"));
    // exec() blocks until the dialog closes, so the input is queued beforehand and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, &w, [&] {
        if (!escape) {
            clickCentre(w.closeBox());
            return;
        }
        // A failed check macro would just return from the lambda and leave exec() waiting. A
        // missed activation therefore gives a warning, and the key is sent anyway, to the dialog
        // itself if nothing has the focus.
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("the dedication did not become active");
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, Qt::Key_Escape);
    });
    QCOMPARE(w.exec(), int(QDialog::Accepted));
    QCOMPARE(f.sounds(), QStringList{"push.wav"});
}

QTEST_MAIN(TestHelpWindows)
#include "tst_help_windows.moc"
