/*
 * Sends mouse, key and accessibility events to a ButtonXp and compares what comes out: its
 * signals, the links it opens, the sounds it plays and the pixels of its surface. Most tests build
 * a Host, which shows the button in a window and writes its signals to one list, so that their
 * order can be checked as well as their number. Host's own mouse() and key() deliver an event
 * before they return, and the result can be read at once; tests of focus and access keys go
 * through QTest and need the window active. Clicks made through accessibility come later and are
 * waited for.
 */
#include "controls/button_xp.h"
#include "controls/ole_colour.h"
#include "controls/property_bag.h"
#include "fakes/recording_fakes.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A shown window holding one button whose events are written to one ordered log.
struct Host {
    // Parent of the button and so its owner; the button is never deleted by hand.
    QWidget window;
    ButtonXp *button;
    QStringList events;
    QList<QUrl> opened;
    CallLog log;
    // Must stand after the log, since it is made with a reference to it.
    FakeSound sound{log};

    explicit Host(const QString &caption = QStringLiteral("&Go"))
    {
        window.resize(200, 100);
        window.move(300, 300);
        button = new ButtonXp(&window);
        button->setObjectName("Button1");
        button->setGeometry(20, 20, 100, 30);
        button->setCaption(caption);
        button->setSoundPlayer(&sound);
        // Takes the place of the real opener: the address is only noted, and true reports it as
        // opened, so no browser or mail program starts during a test.
        button->setLinkOpener([this](const QUrl &u) {
            opened << u;
            return true;
        });
        // The lambdas below copy this one, because it is a local that ends with the constructor.
        // What they really hold is the address of this Host, which must therefore stay where it
        // is.
        auto add = [this](const QString &e) { events << e; };
        QObject::connect(button, &ButtonXp::clicked, [add] { add("Click"); });
        QObject::connect(button, &ButtonXp::mouseDown, [add](int b, int, float x, float y) {
            add(QStringLiteral("MouseDown %1 %2,%3").arg(b).arg(x).arg(y));
        });
        QObject::connect(button, &ButtonXp::mouseUp, [add](int b, int, float x, float y) {
            add(QStringLiteral("MouseUp %1 %2,%3").arg(b).arg(x).arg(y));
        });
        QObject::connect(button, &ButtonXp::keyDown, [add](int k, int) { add(QStringLiteral("KeyDown %1").arg(k)); });
        QObject::connect(button, &ButtonXp::keyUp, [add](int k, int) { add(QStringLiteral("KeyUp %1").arg(k)); });
        QObject::connect(button, &ButtonXp::mouseIn, [add](int) { add("MouseIn"); });
        QObject::connect(button, &ButtonXp::mouseOut, [add](int) { add("MouseOut"); });
        window.show();
        // Events and drawing are of use only once the window is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton b = Qt::LeftButton)
    {
        // Qt leaves the released button out of the held ones, and this does the same. A move names
        // no button as its cause but says that b is held, so with the default a move made here
        // looks like a drag with the left button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(type, at, button->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : b, held,
                      Qt::NoModifier);
        QApplication::sendEvent(button, &e);
    }
    void key(QEvent::Type type, int k, bool repeat = false)
    {
        // Only Space carries text; the other keys are told by their code alone.
        QKeyEvent e(type, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
        QApplication::sendEvent(button, &e);
    }
};

} // namespace

// The tests share nothing: each makes its own Host or bare button, so every log starts empty. The
// slots ending in "_data" supply the rows for the slot of the same name.
class TestButtonXp : public QObject
{
    Q_OBJECT
private slots:
    void click_raises_down_click_up_in_order();
    void accessible_press_clicks_once();
    void release_outside_does_not_click();
    void right_button_neither_presses_nor_clicks();
    void double_click_clicks_twice();
    void space_clicks_once_and_opens_link_once();
    void space_after_another_key_presses();
    void leaving_while_pressed_looks_released_and_keeps_the_press();
    void links_data();
    void links();
    void access_keys_data();
    void access_keys();
    void access_key_clicks_when_enabled();
    void keys_press_data();
    void keys_press();
    void click_sound_only_for_an_existing_file();
    void picture_positions_data();
    void picture_positions();
    void masked_bitmap_leaves_key_colour_out();
    void picture_lifts_sinks_and_embosses_data();
    void picture_lifts_sinks_and_embosses();
    void stored_properties_round_trip();
    void style3_turns_transparency_off_and_picture_size_2_defaults();
};

void TestButtonXp::click_raises_down_click_up_in_order()
{
    Host h;
    h.mouse(QEvent::MouseButtonPress, {10, 5});
    QVERIFY(h.button->isPressed());
    h.mouse(QEvent::MouseButtonRelease, {10, 5});
    // Click comes from the release, but ahead of the MouseUp signal. Code that listens to both
    // relies on this order.
    QCOMPARE(h.events, QStringList({"MouseDown 1 10,5", "Click", "MouseUp 1 10,5"}));
    QVERIFY(!h.button->isPressed());
}

void TestButtonXp::accessible_press_clicks_once()
{
    Host h;
    h.button->setUrl("https://example.org/");
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(h.button)->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Shown pressed for a moment, and clicked after the screen reader has its answer.
    QVERIFY(h.button->isPressed());
    QCOMPARE(h.events, QStringList());
    QTRY_COMPARE(h.events, QStringList({"Click"}));
    QCOMPARE(h.opened, QList<QUrl>{QUrl("https://example.org/")});
    QVERIFY(!h.button->isPressed());
    h.events.clear();
    h.button->setEnabled(false);
    QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // A press by way of accessibility clicks after a delay, so an empty list straight after the
    // call would prove nothing. The wait gives a wrongly started click time to arrive.
    QTest::qWait(300);
    QCOMPARE(h.events, QStringList());
}

void TestButtonXp::release_outside_does_not_click()
{
    Host h;
    h.button->setUrl("https://example.org/");
    h.mouse(QEvent::MouseButtonPress, {10, 5});
    h.mouse(QEvent::MouseButtonRelease, {100, 5}); // x == W is outside
    QCOMPARE(h.events, QStringList({"MouseDown 1 10,5", "MouseUp 1 100,5"}));
    QVERIFY(!h.button->isPressed());
    QVERIFY(h.opened.isEmpty());
}

void TestButtonXp::right_button_neither_presses_nor_clicks()
{
    Host h;
    const QImage rest = h.button->surface();
    h.mouse(QEvent::MouseButtonPress, {10, 5}, Qt::RightButton);
    QVERIFY(!h.button->isPressed());
    // The picture of the button is compared as well as its flag: a right press must not even look
    // like a press.
    QCOMPARE(h.button->surface(), rest);
    h.mouse(QEvent::MouseButtonRelease, {10, 5}, Qt::RightButton);
    QCOMPARE(h.events, QStringList({"MouseDown 2 10,5", "MouseUp 2 10,5"}));
}

void TestButtonXp::double_click_clicks_twice()
{
    Host h;
    h.mouse(QEvent::MouseButtonPress, {10, 5});
    h.mouse(QEvent::MouseButtonRelease, {10, 5});
    // Qt sends the second press of a double click as this event in place of a normal press. A
    // button that handled only MouseButtonPress would lose every second click of a fast user.
    h.mouse(QEvent::MouseButtonDblClick, {11, 6});
    h.mouse(QEvent::MouseButtonRelease, {11, 6});
    QCOMPARE(
        h.events,
        QStringList({"MouseDown 1 10,5", "Click", "MouseUp 1 10,5", "MouseDown 1 10,5", "Click", "MouseUp 1 11,6"}));
}

void TestButtonXp::space_clicks_once_and_opens_link_once()
{
    Host h;
    h.button->setUrl("https://example.org/");
    h.key(QEvent::KeyPress, Qt::Key_Space);
    QVERIFY(h.button->isPressed());
    const QImage pressed = h.button->surface();
    // A held key arrives as pairs of release and press marked as repeats. The repeated presses are
    // still reported, which makes three KeyDown entries, but the repeated release gives neither a
    // KeyUp nor a click. Without that rule, holding Space would open the link again and again.
    h.key(QEvent::KeyPress, Qt::Key_Space, true);
    h.key(QEvent::KeyRelease, Qt::Key_Space, true);
    h.key(QEvent::KeyPress, Qt::Key_Space, true);
    QCOMPARE(h.button->surface(), pressed);
    h.key(QEvent::KeyRelease, Qt::Key_Space);
    // A key is no mouse: no mouse event is made up for it.
    QCOMPARE(h.events, QStringList({"KeyDown 32", "KeyDown 32", "KeyDown 32", "Click", "KeyUp 32"}));
    QCOMPARE(h.opened, QList<QUrl>{QUrl("https://example.org/")});
    QVERIFY(!h.button->isPressed());
}

void TestButtonXp::space_after_another_key_presses()
{
    Host h;
    h.key(QEvent::KeyPress, Qt::Key_A);
    // The A key is still down, as no release was sent for it. Space must start a press all the
    // same, and its release must click.
    h.key(QEvent::KeyPress, Qt::Key_Space);
    QVERIFY(h.button->isPressed());
    h.key(QEvent::KeyRelease, Qt::Key_Space);
    QCOMPARE(h.events.count("Click"), 1);
    QVERIFY(!h.button->isPressed());
}

void TestButtonXp::leaving_while_pressed_looks_released_and_keeps_the_press()
{
    Host h;
    const QImage rest = h.button->surface();
    // The move comes first so that the button is hot before it is pressed, as with a real pointer.
    h.mouse(QEvent::MouseMove, {10, 5});
    h.mouse(QEvent::MouseButtonPress, {10, 5});
    const QImage pressedLook = h.button->surface();
    QVERIFY(pressedLook != rest);
    // Dragged off with the button held: Qt sends no Leave before the release.
    h.mouse(QEvent::MouseMove, {170, 70});
    QVERIFY(!h.button->isHot());
    QVERIFY(h.button->isPressed());
    // Off the button it must look fully at rest, neither hot nor pressed, while the press itself
    // is kept. Coming back with the button still held therefore brings the pressed look back, and
    // the release at 12,5 clicks.
    QCOMPARE(h.button->surface(), rest);
    h.mouse(QEvent::MouseMove, {12, 5});
    QCOMPARE(h.button->surface(), pressedLook);
    h.mouse(QEvent::MouseButtonRelease, {12, 5});
    // Nothing polls the pointer: its leaving comes as an event.
    QVERIFY(!h.button->findChild<QTimer *>());
    // Sent by hand, since the real pointer does not move in this test.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.button, &leave);
    QVERIFY(!h.button->isHot());
    // The filter leaves out MouseDown and MouseUp. The first MouseOut comes from the drag, the
    // last from the Leave event.
    QCOMPARE(h.events.filter(QRegularExpression("^Mouse(In|Out)|^Click")),
             QStringList({"MouseIn", "MouseOut", "MouseIn", "Click", "MouseOut"}));
}

void TestButtonXp::links_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("web") << "https://example.org/page" << true;
    QTest::newRow("plain web") << "http://example.org" << true;
    QTest::newRow("mail") << "mailto:family@example.org" << true;
    // Schemes are compared without regard to case, so capitals must not stop a mail link.
    QTest::newRow("mail in capitals") << "MAILTO:family@example.org" << true;
    QTest::newRow("empty") << "" << false;
    // From here down the address must not be opened: only http, https and mailto rows are expected
    // to pass. A file or program path would otherwise be handed to the desktop by a mere click.
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("bare path") << "/usr/bin/xterm" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("other scheme") << "smb://server/share" << false;
    // The scheme is right, but three slashes in a row leave the host empty.
    QTest::newRow("web without host") << "http:///x" << false;
}

void TestButtonXp::links()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    Host h;
    h.button->setUrl(url);
    h.mouse(QEvent::MouseButtonPress, {10, 5});
    h.mouse(QEvent::MouseButtonRelease, {10, 5});
    QCOMPARE(h.opened.size(), opened ? 1 : 0);
    // A refused address stops only the opening of the link; the click is still reported.
    QVERIFY(h.events.contains("Click"));
}

void TestButtonXp::access_keys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    // The key is given in lower case, so "&Dedicated" yields "d". The blanks in front of the
    // caption do not matter.
    QTest::newRow("dedication") << "      &Dedicated To ..."
                                << "d";
    QTest::newRow("one character") << "&"
                                   << "";
    QTest::newRow("single letter") << "D"
                                   << "";
    QTest::newRow("ampersand last") << "Save&"
                                    << "";
    QTest::newRow("no ampersand") << "Save"
                                  << "";
    QTest::newRow("double, no further") << "Fish && Chips"
                                        << "";
    // A doubled ampersand stands for a drawn one and is passed over as a pair. The search then
    // goes on to the single one before "Chips" and gives "c".
    QTest::newRow("double, then a key") << "Fish && &Chips"
                                        << "c";
    // Both pairs must be stepped over whole. Taking the second half of a pair as a marker would
    // make the blank after it the key.
    QTest::newRow("double, then double again") << "A && B && C"
                                               << "";
    // An ampersand at the very end has no character after it to mark, so there is no key.
    QTest::newRow("double, then ampersand last") << "A && B &"
                                                 << "";
    QTest::newRow("digit") << "Line &2"
                           << "2";
}

void TestButtonXp::access_keys()
{
    QFETCH(QString, caption);
    QFETCH(QString, key);
    // A null character means no key, and it is turned into an empty string to match the rows.
    const QChar k = ButtonXp::accessKeyOf(caption);
    QCOMPARE(k.isNull() ? QString() : QString(k), key);
}

void TestButtonXp::access_key_clicks_when_enabled()
{
    Host h("      &Dedicated To ...");
    // Qt passes shortcuts only to the active window, so the key is held back until the window has
    // become active.
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    QTest::keyClick(&h.window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(h.events.count("Click"), 1);
    h.button->setEnabled(false);
    // The count stays at 1: a disabled button ignores its access key.
    QTest::keyClick(&h.window, Qt::Key_D, Qt::AltModifier);
    QCOMPARE(h.events.count("Click"), 1);
    // Screen readers get the caption without the ampersand and without the blanks in front.
    QCOMPARE(h.button->accessibleName(), QStringLiteral("Dedicated To ..."));
}

void TestButtonXp::keys_press_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("toWindow");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    // The keypad's Enter has a key code of its own and carries the keypad modifier, so it is tried
    // apart from Return.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    // Goes to the window and not to the button, since an access key must work wherever the focus
    // is. G comes from Host's usual caption, "&Go".
    QTest::newRow("access key") << int(Qt::Key_G) << int(Qt::AltModifier) << true;
}

// Each is one click with the link and the sound, as the mouse's, and shows the press.
void TestButtonXp::keys_press()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, toWindow);
    QTemporaryDir dir;
    QFile f(dir.filePath("click.wav"));
    // An empty file will do: the player is a fake, and the button asks only whether the file is
    // there.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Host h;
    h.button->setSoundClick(dir.filePath("click.wav"));
    h.button->setUrl("https://example.org/");
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.button->setFocus(Qt::TabFocusReason);
    bool shownPressed = false;
    // The look is noted at the moment of the signal, because the press may be over again by the
    // time keyClick() returns.
    connect(h.button, &QAbstractButton::pressed, this, [&] { shownPressed = h.button->isPressed(); });
    QTest::keyClick(toWindow ? static_cast<QWidget *>(&h.window) : h.button, Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    QCOMPARE(h.events.count("Click"), 1);
    // Time for a second, late click to show itself before the count is taken again.
    QTest::qWait(200);
    QCOMPARE(h.events.count("Click"), 1);
    QVERIFY(h.events.filter(QRegularExpression("^Mouse")).isEmpty());
    QCOMPARE(h.opened, QList<QUrl>{QUrl("https://example.org/")});
    QCOMPARE(h.log.entries, QStringList({"play:" + QDir::cleanPath(dir.filePath("click.wav"))}));
    QVERIFY(shownPressed);
    QVERIFY(!h.button->isPressed());
}

void TestButtonXp::click_sound_only_for_an_existing_file()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("click.wav"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The current directory belongs to the whole process, so it is put back after the loop for the
    // tests that follow.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Host h;
    // The first name uses a backslash, which must be read as a path separator and resolved against
    // the current directory. The empty and the missing name play nothing, so three clicks leave
    // one sound in the log.
    for (const QString &sound : {QStringLiteral(".\\click.wav"), QStringLiteral(""), QStringLiteral("missing.wav")}) {
        h.button->setSoundClick(sound);
        h.mouse(QEvent::MouseButtonPress, {10, 5});
        h.mouse(QEvent::MouseButtonRelease, {10, 5});
    }
    QDir::setCurrent(saved);
    QCOMPARE(h.log.entries, QStringList({"play:" + QDir(dir.path()).filePath("click.wav")}));
    QCOMPARE(h.events.count("Click"), 3);
}

void TestButtonXp::picture_positions_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("above") << 0;
    QTest::newRow("left") << 1;
    QTest::newRow("right") << 2;
    QTest::newRow("below") << 3;
}

void TestButtonXp::picture_positions()
{
    QFETCH(int, position);
    Host h("Go");
    h.button->setGeometry(20, 20, 120, 80);
    // Neither side matches the 24 by 24 asked for below, so the box size shows that the given
    // width and height count and not those of the bitmap.
    QImage pic(28, 35, QImage::Format_RGB32);
    pic.fill(Qt::red);
    h.button->setPicture(ButtonPicture::bitmap(pic));
    h.button->setPictureWidth(24);
    h.button->setPictureHeight(24);
    h.button->setPicturePosition(position);
    const QRect p = h.button->pictureBox(), c = h.button->captionBox();
    QCOMPARE(p.size(), QSize(24, 24));
    QVERIFY(!p.intersects(c));
    switch (position) {
    // QRect's bottom() is the last row inside it, so 1 leads to the first free row and 4 is the
    // gap. A picture from row 10 to row 33 puts the caption at row 38. The other cases measure the
    // same gap on their own side.
    case 0: QCOMPARE(c.top(), p.bottom() + 1 + 4); break;
    case 1: QCOMPARE(c.left(), p.right() + 1 + 4); break;
    case 2: QCOMPARE(p.left(), c.right() + 1 + 4); break;
    case 3: QCOMPARE(p.top(), c.bottom() + 1 + 4); break;
    }
    // Picture and caption together sit centred in the inner box.
    const QRect both = p.united(c);
    // The inner box lies 4 pixels within each edge, so on a width of 120 its columns run from 4 to
    // 115. The space left of the pair must equal the space right of it, give or take the one pixel
    // that an odd remainder cannot share out.
    QVERIFY(qAbs((both.left() - 4) - (120 - 4 - 1 - both.right())) <= 1);
    QVERIFY(qAbs((both.top() - 4) - (80 - 4 - 1 - both.bottom())) <= 1);
    QCOMPARE(QColor(h.button->surface().pixel(p.center())), QColor(Qt::red));
}

void TestButtonXp::masked_bitmap_leaves_key_colour_out()
{
    Host h("");
    h.button->setButtonStyle(4);
    // Blue occurs nowhere in the picture, so a blue pixel can only be the background showing
    // through.
    h.button->setBackColor(OleColour::fromRgb(0, 0, 255));
    QImage pic(2, 1, QImage::Format_RGB32);
    pic.setPixel(0, 0, qRgb(255, 255, 0));
    // Black is the colour left out in drawing. This pixel must show the blue behind it, while the
    // yellow one beside it is drawn.
    pic.setPixel(1, 0, qRgb(0, 0, 0));
    h.button->setPicture(ButtonPicture::bitmap(pic));
    h.button->setPictureSize(2);
    QCOMPARE(h.button->pictureBox().size(), QSize(2, 1));
    const QPoint at = h.button->pictureBox().topLeft();
    QCOMPARE(QColor(h.button->surface().pixel(at)), QColor(255, 255, 0));
    QCOMPARE(QColor(h.button->surface().pixel(at + QPoint(1, 0))), QColor(0, 0, 255));
}

void TestButtonXp::picture_lifts_sinks_and_embosses_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");
    // A 4 x 4 red picture whose box starts at (48, 13) on a 100 x 30 button.
    const QColor red(255, 0, 0);
    QTest::newRow("at rest in place") << 2 << "rest" << QPoint(48, 13) << red;
    // Lifted by 3 pixels up and to the left: from (48, 13) to (45, 10).
    QTest::newRow("style 2 hot lifts") << 2 << "hot" << QPoint(45, 10) << red;
    // The lifted picture covers columns 45 to 48 and rows 10 to 13, so this point is clear of it
    // and shows the shadow.
    QTest::newRow("style 2 hot leaves a shadow") << 2 << "hot" << QPoint(50, 16) << QColor(146, 146, 146);
    // At rest the picture ends at column 51 and row 16. Red at (52, 17) therefore means that it
    // moved down and to the right, and the next row checks that its old corner shows the button's
    // face again.
    QTest::newRow("style 0 pressed sinks") << 0 << "pressed" << QPoint(52, 17) << red;
    QTest::newRow("style 0 pressed, old corner free") << 0 << "pressed" << QPoint(48, 13) << QColor(200, 200, 200);
    // A disabled picture is drawn as two silhouettes, without its own red: a dark one in its place
    // and a light one that reaches below and to the right of it.
    QTest::newRow("disabled: shadow silhouette") << 0 << "disabled" << QPoint(48, 13) << QColor(100, 100, 100);
    QTest::newRow("disabled: highlight below right") << 0 << "disabled" << QPoint(52, 17) << QColor(250, 250, 250);
}

void TestButtonXp::picture_lifts_sinks_and_embosses()
{
    QFETCH(int, style);
    QFETCH(QString, state);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    Host h("");
    // Each role gets a grey of its own, so an expected colour tells which one was painted: 200 for
    // the face, 100 for the shadow, 250 for the highlight. Without this the result would hang on
    // the desktop's theme.
    QPalette pal = h.button->palette();
    pal.setColor(QPalette::Button, QColor(200, 200, 200));
    pal.setColor(QPalette::Mid, QColor(100, 100, 100));
    pal.setColor(QPalette::Light, QColor(250, 250, 250));
    h.button->setPalette(pal);
    h.button->setButtonStyle(style);
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::red);
    // Set before the picture on purpose or not, the order does not matter: the box still takes the
    // 4 by 4 of the bitmap given afterwards.
    h.button->setPictureSize(2);
    h.button->setPicture(ButtonPicture::bitmap(pic));
    // Centred on the 100 by 30 button: (100 - 4) / 2 is 48 and (30 - 4) / 2 is 13. The points in
    // the rows are all reckoned from this box.
    QCOMPARE(h.button->pictureBox(), QRect(48, 13, 4, 4));
    if (state == "hot" || state == "pressed")
        h.mouse(QEvent::MouseMove, {10, 5});
    // Comes after the move above, so a pressed button is hot as well, as it would be under a real
    // pointer.
    if (state == "pressed")
        h.mouse(QEvent::MouseButtonPress, {10, 5});
    if (state == "disabled")
        h.button->setEnabled(false);
    QCOMPARE(QColor(h.button->surface().pixel(at)), expected);
}

void TestButtonXp::stored_properties_round_trip()
{
    const QFont hostFont = QApplication::font();
    ButtonXp fresh;
    fresh.setObjectName("Dedicated");
    PropertyBag empty;
    fresh.readProperties(empty, hostFont);
    // With nothing stored, the caption falls back to the object's name.
    QCOMPARE(fresh.caption(), QStringLiteral("Dedicated"));
    PropertyBag none;
    fresh.writeProperties(none, hostFont);
    // Properties that stand at their defaults are not written, and a caption equal to the object's
    // name counts as one of them.
    QCOMPARE(none.keys(), QStringList());

    PropertyBag bag;
    // The invalid QVariant is the default to compare with; no real value equals it, so each of
    // these is stored. The names are in mixed case on purpose, as reading must not depend on case.
    bag.write("caption", "      &Dedicated To ...", QVariant());
    bag.write("buttonstyle", 3, QVariant());
    bag.write("PicturePosition", 2, QVariant());
    bag.write("XPDefaultColors", false, QVariant());
    bag.write("XPColor_Hover", OleColour::fromRgb(255, 128, 255), QVariant());
    // An empty sound differs from no entry at all: it must be read as empty and written again
    // below, or the button would fall back to its default.
    bag.write("SoundClick", "", QVariant());
    bag.write("URL", "mailto:x@example.org", QVariant());
    bag.write("BEVEL", 3, QVariant());
    ButtonXp b;
    b.setObjectName("Dedicated");
    b.readProperties(bag, hostFont);
    QCOMPARE(b.buttonStyle(), 3);
    QCOMPARE(b.accessKey(), QChar('d'));
    QCOMPARE(b.xpColorHover(), OleColour::fromRgb(255, 128, 255));
    QCOMPARE(b.soundClick(), QString());
    PropertyBag out;
    b.writeProperties(out, hostFont);
    QStringList keys = out.keys();
    // The order in which the bag gives its keys is not part of the check, so they are sorted
    // first.
    keys.sort(Qt::CaseInsensitive);
    QCOMPARE(keys,
             QStringList({"BEVEL", "ButtonStyle", "Caption", "PicturePosition", "SoundClick", "URL", "XPColor_Hover",
                          "XPDefaultColors"}));
    // Asked for as "url" though listed as "URL": looking up a name ignores case.
    QCOMPARE(out.read("url", QString()).toString(), QStringLiteral("mailto:x@example.org"));
}

void TestButtonXp::style3_turns_transparency_off_and_picture_size_2_defaults()
{
    Host h;
    ButtonXp &b = *h.button;
    // Set before the style, since it is the change to style 3 that must switch it off.
    b.setTransparentBG(true);
    b.setButtonStyle(3);
    QVERIFY(!b.transparentBG());
    // The mask cuts the corner pixel away but keeps the one two columns further on the same row,
    // which gives the button its rounded corner.
    QVERIFY(!b.mask().contains(QPoint(0, 0)));
    QVERIFY(b.mask().contains(QPoint(2, 0)));
    b.setPictureSize(2);
    // No picture has been set whose size could be taken, so 32 by 32 is used.
    QCOMPARE(QSize(b.pictureWidth(), b.pictureHeight()), QSize(32, 32));
    // Smaller than the button allows: it stays at 10 by 10, and the surface must be made again at
    // that same size.
    b.resize(4, 4);
    QCOMPARE(b.size(), QSize(10, 10));
    QCOMPARE(b.surface().size(), QSize(10, 10));
}

QTEST_MAIN(TestButtonXp)
#include "tst_button_xp.moc"
