/*
 * Tests the three caption buttons through their common base XpCaptionButton: look, mouse,
 * keyboard, hint line, stored properties and accessibility. Most tests build a Host, which puts
 * one named button into a shown window, then feed it events and compare signals, caption colour
 * and the drawn cell. The drawn cell is found by painting each strip cell at the button's size and
 * comparing whole images. Data rows name the button by Kind, and make() and variantOf() turn that
 * into a class and a strip.
 */
#include "controls/caption_label.h"
#include "controls/close_box.h"
#include "controls/command_button.h"
#include "controls/ole_colour.h"
#include "controls/panel_button.h"
#include "controls/property_bag.h"
#include "core/info_line.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

enum Kind { Command, Panel, Close };

// The button belongs to parent, which deletes it. info may be null, as several tests below build
// buttons without a hint line.
XpCaptionButton *make(Kind kind, InfoLine *info, QWidget *parent)
{
    XpCaptionButton *b = nullptr;
    switch (kind) {
    case Command: b = new CommandButton(info, parent); break;
    case Panel: b = new PanelButton(info, parent); break;
    case Close: b = new CloseBox(info, parent); break;
    }
    return b;
}

// The two enums are mapped by name rather than by cast, so their orders may differ.
CaptionStrip::Variant variantOf(Kind kind)
{
    return kind == Command ? CaptionStrip::Command : kind == Panel ? CaptionStrip::Panel : CaptionStrip::Close;
}

QImage cellImage(Kind kind, int cell, QSize size)
{
    // The image starts uninitialised, so the comparisons in shownCell() rely on paintCell()
    // covering the full size.
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    CaptionStrip::paintCell(p, CaptionStrip::strip(variantOf(kind)), cell, size.width(), size.height());
    return img;
}

// Which cell the retained surface shows, read from its pixels.
int shownCell(const XpCaptionButton &b, Kind kind)
{
    // QImage equality covers size and format as well as pixels, so the surface has to be an RGB32
    // image of exactly the widget's size. The caption is a separate label and must not be part of
    // the surface. If no cell matches, the result is -1, which no row expects.
    for (int cell = 0; cell < CaptionStrip::CellCount; ++cell)
        if (b.surface() == cellImage(kind, cell, b.size()))
            return cell;
    return -1;
}

// Sends the move straight to the widget, so positions outside its bounds and any mix of held
// buttons can be tried without moving the real pointer.
void moveTo(QWidget *w, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QFont sansSerif()
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

// A shown top-level window holding one button, as a host window would.
struct Host {
    // Owns the button, which is created as its child.
    QWidget window;
    InfoLine info;
    XpCaptionButton *button;
    Host(Kind kind, const QString &caption, QSize size = QSize(100, 30))
    {
        // The button sits at (20, 20), so the extra 40 pixels leave a margin of 20 on each side.
        // The window stands away from the screen corner where init() parks the pointer.
        window.resize(size.width() + 40, size.height() + 40);
        window.move(200, 200);
        button = make(kind, &info, &window);
        // The name has to be set before initProperties(), which takes it as the caption. The
        // caption the test wants is set after that and replaces it.
        button->setObjectName(QStringLiteral("xpcmd1"));
        button->initProperties(sansSerif());
        button->setCaption(caption);
        button->setGeometry(20, 20, size.width(), size.height());
        window.show();
    }
    QPoint global(QPoint local) const { return button->mapToGlobal(local); }
};

} // namespace

// Needed before Kind is used in addColumn() and QFETCH(), and it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Kind)

class TestXpCaptionButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void restingLook_data();
    void restingLook();
    void moveWithinBounds_data();
    void moveWithinBounds();
    void pressPaintsPressedAfterHandlerAndReleaseRests();
    void clickNeedsPressAndReleaseOverButton();
    void leaveEndsHover_data();
    void leaveEndsHover();
    void hintTexts_data();
    void hintTexts();
    void keyboardActivationIsNoMousePress_data();
    void keyboardActivationIsNoMousePress();
    void accessKeyRaisesClick();
    void captionShowsAmpersandConvention_data();
    void captionShowsAmpersandConvention();
    void captionCentredOnChange_data();
    void captionCentredOnChange();
    void storedPropertiesRead_data();
    void storedPropertiesRead();
    void storedPropertiesWrittenWithoutDefaults();
    void accessibleNameAndRole_data();
    void accessibleNameAndRole();
    void accessiblePressIsAClick_data();
    void accessiblePressIsAClick();
    void keysPress_data();
    void keysPress();
    void focusIsMarked_data();
    void focusIsMarked();
};

void TestXpCaptionButton::init()
{
    // Runs before each test row. It keeps the real pointer off the test windows, where it could
    // make a button hot on its own.
    QCursor::setPos(0, 0);
}

void TestXpCaptionButton::restingLook_data()
{
    // The steps column is a small script run left to right: s followed by a digit sets the state,
    // off and on switch the button, fc sets the fore colour. An empty script leaves the button as
    // Host made it.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QColor>("caption");

    const QColor black(Qt::black);
    const QColor grey(161, 161, 146);
    QTest::newRow("rest") << Command << "" << 0 << black;
    QTest::newRow("state 1") << Command << "s1" << 4 << black;
    QTest::newRow("state 1 disabled") << Command << "s1 off" << 2 << grey;
    // Enabling must bring back the cell of the state that was set before, here 4, and not plain
    // cell 0.
    QTest::newRow("state 1 re-enabled") << Command << "s1 off on" << 4 << black;
    // State 2 leaves the default look of state 1 in place, whereas state 0 in the next row clears
    // it.
    QTest::newRow("state 2 keeps default") << Command << "s1 s2" << 4 << black;
    QTest::newRow("state 0 after 1") << Command << "s1 s0" << 0 << black;
    // Order decides here: disabling after setting a colour greys the caption, while a colour set
    // on a disabled button shows at once. The fc step casts to CommandButton, so rows using it
    // must have that kind.
    QTest::newRow("colour then disabled") << Command << "fc off" << 2 << grey;
    QTest::newRow("disabled then colour") << Command << "off fc" << 2 << QColor(19, 101, 140);
    QTest::newRow("big button state 1 disabled") << Panel << "s1 off" << 2 << grey;
    QTest::newRow("close box disabled") << Close << "off" << 2 << grey;
    QTest::newRow("close box re-enabled is black") << Close << "s1 off on" << 4 << black;
}

void TestXpCaptionButton::restingLook()
{
    QFETCH(Kind, kind);
    QFETCH(QString, steps);
    QFETCH(int, cell);
    QFETCH(QColor, caption);

    Host h(kind, QStringLiteral("&OK"));
    // Splitting an empty script without SkipEmptyParts would give one empty step. The test for a
    // leading s comes first, so no other step name may begin with that letter.
    for (const QString &s : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (s.startsWith(QLatin1Char('s')))
            h.button->setState(s.mid(1).toInt());
        else if (s == QLatin1String("off"))
            h.button->setEnabled(false);
        else if (s == QLatin1String("on"))
            h.button->setEnabled(true);
        else if (s == QLatin1String("fc"))
            static_cast<CommandButton *>(h.button)->setForeColor(OleColour::fromRgb(19, 101, 140));
    }
    QCOMPARE(shownCell(*h.button, kind), cell);
    QCOMPARE(h.button->captionLabel()->colour(), caption);
    // What the window shows is the retained surface.
    const QImage shown = h.button->grab().toImage();
    // Both sample points lie near the left edge, clear of the centred caption, so the grabbed
    // widget can be compared with a bare cell.
    QCOMPARE(shown.pixelColor(1, 1), cellImage(kind, cell, h.button->size()).pixelColor(1, 1));
    QCOMPARE(shown.pixelColor(2, 15), cellImage(kind, cell, h.button->size()).pixelColor(2, 15));
}

void TestXpCaptionButton::moveWithinBounds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<int>("cell");

    const int L = Qt::LeftButton, R = Qt::RightButton;
    QTest::newRow("inside, no button") << Command << QPointF(50, 15) << 0 << true << 3;
    // The bounds include the width and the height themselves: on a button 100 wide, x = 100 is
    // inside and x = 101 is outside.
    QTest::newRow("right edge counts as inside") << Command << QPointF(100, 15) << 0 << true << 3;
    QTest::newRow("bottom right corner") << Command << QPointF(100, 30) << 0 << true << 3;
    // A move with the left button alone held shows the pressed cell. With the right button, or
    // with both, it is the hot cell.
    QTest::newRow("left button alone") << Command << QPointF(50, 15) << L << true << 1;
    QTest::newRow("right button") << Command << QPointF(50, 15) << R << true << 3;
    QTest::newRow("left and right") << Command << QPointF(50, 15) << (L | R) << true << 3;
    // Outside the bounds a move raises no signal and leaves the resting look, even while the left
    // button is held.
    QTest::newRow("past right edge") << Command << QPointF(101, 15) << L << false << 0;
    QTest::newRow("above") << Command << QPointF(50, -1) << 0 << false << 0;
    QTest::newRow("big button hot") << Panel << QPointF(50, 15) << 0 << true << 3;
    QTest::newRow("close box hot") << Close << QPointF(10, 10) << R << true << 3;
}

void TestXpCaptionButton::moveWithinBounds()
{
    QFETCH(Kind, kind);
    QFETCH(QPointF, pos);
    QFETCH(int, buttons);
    QFETCH(bool, raised);
    QFETCH(int, cell);

    Host h(kind, QStringLiteral("&OK"));
    const QColor resting = h.button->captionLabel()->colour();
    QSignalSpy moves(h.button, &XpCaptionButton::mouseMove);
    moveTo(h.button, pos, Qt::MouseButtons(buttons));

    QCOMPARE(moves.count(), raised ? 1 : 0);
    QCOMPARE(shownCell(*h.button, kind), cell);
    // Nothing polls the pointer any more.
    QVERIFY(!h.button->findChild<QTimer *>());
    if (raised) {
        // The signal reports held buttons as a mask with left as 1 and right as 2, so both
        // together give 3. The position follows as floats in arguments 2 and 3, while argument 1
        // is not checked here.
        const int bits = (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0);
        QCOMPARE(moves.at(0).at(0).toInt(), bits);
        QCOMPARE(moves.at(0).at(2).toFloat(), float(pos.x()));
        QCOMPARE(moves.at(0).at(3).toFloat(), float(pos.y()));
        // Hovering recolours the caption of two kinds. The close box keeps its resting colour.
        const QColor hover = kind == Close ? resting : QColor(192, 0, 192);
        QCOMPARE(h.button->captionLabel()->colour(), hover);
    } else {
        QCOMPARE(h.button->captionLabel()->colour(), resting);
    }
}

void TestXpCaptionButton::pressPaintsPressedAfterHandlerAndReleaseRests()
{
    Host h(Command, QStringLiteral("&Save"));
    h.button->setState(1);
    int cellDuringHandler = -1;
    QVariantList args;
    // The slot runs inside the signal, so it sees the surface as it is before the press is
    // painted: still cell 4, the resting look of state 1. A handler that inspects the button must
    // be able to rely on this order.
    connect(h.button, &XpCaptionButton::mouseDown, this, [&](int b, int s, float x, float y) {
        cellDuringHandler = shownCell(*h.button, Command);
        args = {b, s, x, y};
    });
    QTest::mousePress(h.button, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(30, 12));
    QCOMPARE(cellDuringHandler, 4);
    // Button 2 is the right one. The second value adds 1 for Shift and 2 for Control, giving 3.
    QCOMPARE(args, (QVariantList{2, 3, 30.0f, 12.0f}));
    // Any button shows the pressed cell on a real press, unlike a move, where the right button
    // shows the hot one.
    QCOMPARE(shownCell(*h.button, Command), 1);

    QSignalSpy ups(h.button, &XpCaptionButton::mouseUp);
    QTest::mouseRelease(h.button, Qt::RightButton, Qt::NoModifier, QPoint(30, 12));
    QCOMPARE(ups.count(), 1);
    QCOMPARE(ups.at(0).at(0).toInt(), 2);
    // Back at rest although the pointer is still over the button.
    QCOMPARE(shownCell(*h.button, Command), 4);
}

void TestXpCaptionButton::clickNeedsPressAndReleaseOverButton()
{
    Host h(Command, QStringLiteral("&OK"));
    QSignalSpy clicks(h.button, &XpCaptionButton::clicked);
    QSignalSpy downs(h.button, &XpCaptionButton::mouseDown);

    QTest::mouseClick(h.button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QCOMPARE(clicks.count(), 1);

    // Released off the button: no click.
    QTest::mousePress(h.button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    // x = 150 lies well past the button's width of 100, so the press from the line before is
    // dropped without a click.
    QTest::mouseRelease(h.button, Qt::LeftButton, Qt::NoModifier, QPoint(150, 15));
    QCOMPARE(clicks.count(), 1);

    // The second click of a double click is a press, not another click.
    downs.clear();
    QTest::mouseClick(h.button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QTest::mouseDClick(h.button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QCOMPARE(shownCell(*h.button, Command), 1);
    QTest::mouseRelease(h.button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    // One click came from the first part and one from mouseClick() just above. The release after
    // the double click adds none. downs was cleared, so its 2 are that click's press and the
    // double click itself.
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(downs.count(), 2);

    // The caption lets presses through to the button.
    const QPoint onCaption = h.button->captionLabel()->geometry().center();
    // childAt() skips children that are transparent to the mouse, so a null result shows that the
    // label does not take the press.
    QCOMPARE(h.button->childAt(onCaption), nullptr);
    QTest::mouseClick(h.button, Qt::LeftButton, Qt::NoModifier, onCaption);
    QCOMPARE(clicks.count(), 3);
}

void TestXpCaptionButton::leaveEndsHover_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    // Two hint columns are needed because the order matters: one holds the text a mouseOut handler
    // sees, the other the text left when all is over.
    QTest::addColumn<QString>("hintAtMouseOut");
    QTest::addColumn<QString>("hintAfter");
    QTest::addColumn<QString>("how");

    // The hint line was filled elsewhere (by a button on the main window) before the pointer
    // came to this one.
    QTest::newRow("xpcmd empties first") << Command << "&OK"
                                         << ""
                                         << ""
                                         << "left";
    QTest::newRow("xpcmd dragged off") << Command << "&OK"
                                       << ""
                                       << ""
                                       << "dragged off";
    QTest::newRow("xpcmd timing button") << Command << "Start &Time"
                                         << ""
                                         << ""
                                         << "left";
    // This kind sets its own hint on hover and still shows it while mouseOut is raised, clearing
    // it afterwards. The command button clears first, and the close box does not touch the line.
    QTest::newRow("big button empties after MouseOut") << Panel << " Sitter List"
                                                       << "Enter, edit, add hours, or view, sitters information."
                                                       << ""
                                                       << "left";
    QTest::newRow("close box leaves it alone") << Close << ""
                                               << "elsewhere"
                                               << "elsewhere"
                                               << "left";
}

void TestXpCaptionButton::leaveEndsHover()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, hintAtMouseOut);
    QFETCH(QString, hintAfter);
    QFETCH(QString, how);

    Host h(kind, caption);
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.info.setText(QStringLiteral("elsewhere"));
    const QColor resting = h.button->captionLabel()->colour();

    QString seenHint;
    // Reads the hint line while the signal is being raised, which is the one moment at which the
    // two orders can be told apart.
    connect(h.button, &XpCaptionButton::mouseOut, this, [&] { seenHint = h.info.text(); });
    QSignalSpy outs(h.button, &XpCaptionButton::mouseOut);

    // On the edge the pointer is still inside.
    moveTo(h.button, QPointF(100, 30), how == "dragged off" ? Qt::LeftButton : Qt::NoButton);
    QCOMPARE(outs.count(), 0);
    // Moving with the left button held shows the pressed cell, without it the hot one.
    QCOMPARE(shownCell(*h.button, kind), how == "dragged off" ? 1 : 3);

    // During a drag Qt keeps the mouse with the pressed widget and sends no Leave, so the button
    // has to notice from a move past its bounds, here by one pixel. Without a drag the Leave event
    // ends the hover.
    if (how == "dragged off") {
        moveTo(h.button, QPointF(101, 30), Qt::LeftButton);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(h.button, &leave);
    }
    QCOMPARE(outs.count(), 1);
    QCOMPARE(seenHint, hintAtMouseOut);
    QCOMPARE(h.info.text(), hintAfter);
    QCOMPARE(h.button->captionLabel()->colour(), resting);
    QCOMPARE(shownCell(*h.button, kind), 0);
    // Leaving again, or the Leave that follows the release of a drag, is no second MouseOut.
    QEvent again(QEvent::Leave);
    QApplication::sendEvent(h.button, &again);
    QCOMPARE(outs.count(), 1);
}

void TestXpCaptionButton::hintTexts_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");

    const QString keep = QStringLiteral("kept");
    const QString start = QStringLiteral("Use a timer to keep track of hours worked.");
    const QString stop = QStringLiteral("Stops timer. Go to \"Sitter List\" to add to sitters total hours worked.");
    // For this kind the caption has to begin with the exact word: a leading blank, a leading
    // access mark or a lower case letter defeats the match, and the old hint stays.
    QTest::newRow("start timing") << Command << "Start &Time" << start;
    QTest::newRow("stop timing") << Command << "End &Time" << stop;
    QTest::newRow("blank before Start is cut off") << Command << " Start" << keep;
    QTest::newRow("access mark in Start") << Command << "&Start" << keep;
    QTest::newRow("lower case") << Command << "start" << keep;
    QTest::newRow("End with blank") << Command << "End " << stop;
    QTest::newRow("other caption keeps hint") << Command << "&Save" << keep;
    // The captions of this kind carry a leading blank in their first three rows, and it does not
    // prevent the match.
    QTest::newRow("setup") << Panel << " Setup Wizard"
                           << "Enter todays schedule, and all important information needed for sitter.";
    QTest::newRow("sitters") << Panel << " Sitter List"
                             << "Enter, edit, add hours, or view, sitters information.";
    QTest::newRow("help") << Panel << " Help && Options"
                          << "Get help, enter your name and phone number, and set options.";
    QTest::newRow("top window")
        << Panel << "Make Top Window"
        << "Make this window the top window. Disables other buttons, && a password can be used.";
    // An unknown caption empties the line here, while a command button leaves it as it was.
    QTest::newRow("big button other caption empties") << Panel << "&Close"
                                                      << "";
    QTest::newRow("close box has none") << Close << "Setup" << keep;
}

void TestXpCaptionButton::hintTexts()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, hint);

    Host h(kind, caption);
    // A known text beforehand tells a hint that was left alone from one that was emptied.
    h.info.setText(QStringLiteral("kept"));
    moveTo(h.button, QPointF(10, 10), Qt::NoButton);
    QCOMPARE(h.info.text(), hint);
}

void TestXpCaptionButton::keyboardActivationIsNoMousePress_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("clicks");
    QTest::newRow("space") << int(Qt::Key_Space) << 32 << 1;
    QTest::newRow("return") << int(Qt::Key_Return) << 13 << 1;
    // Both Enter keys report the same code, 13, although Qt gives them different key values.
    QTest::newRow("enter") << int(Qt::Key_Enter) << 13 << 1;
    // Keys that do not press the button must still be reported through keyDown and keyUp.
    QTest::newRow("letter") << int(Qt::Key_A) << 65 << 0;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 27 << 0;
}

void TestXpCaptionButton::keyboardActivationIsNoMousePress()
{
    QFETCH(int, key);
    QFETCH(int, keyCode);
    QFETCH(int, clicks);

    Host h(Command, QStringLiteral("&Save"));
    QSignalSpy clicked(h.button, &XpCaptionButton::clicked);
    QSignalSpy downs(h.button, &XpCaptionButton::mouseDown);
    QSignalSpy keyDowns(h.button, &XpCaptionButton::keyDown);
    QSignalSpy keyUps(h.button, &XpCaptionButton::keyUp);
    // With a modifier, keyClick() also presses and releases the modifier key itself, around the
    // key under test. So the first keyUp belongs to the key and not to Shift.
    QTest::keyClick(h.button, Qt::Key(key), Qt::ShiftModifier);

    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(downs.count(), 0);
    // The Shift key itself comes first, then the key with Shift held.
    QCOMPARE(keyDowns.count(), 2);
    // 16 is the code reported for Shift. The mask in the second argument of the next keyDown is 1,
    // the same Shift bit that mouseDown uses.
    QCOMPARE(keyDowns.at(0).at(0).toInt(), 16);
    QCOMPARE(keyDowns.at(1).at(0).toInt(), keyCode);
    QCOMPARE(keyDowns.at(1).at(1).toInt(), 1);
    QCOMPARE(keyUps.at(0).at(0).toInt(), keyCode);
}

void TestXpCaptionButton::accessKeyRaisesClick()
{
    QWidget window;
    auto *save = new CommandButton(nullptr, &window);
    save->setCaption(QStringLiteral("&Save"));
    auto *next = new CommandButton(nullptr, &window);
    next->setCaption(QStringLiteral("&Next >>"));
    next->move(0, 40);
    auto *both = new CommandButton(nullptr, &window);
    both->setCaption(QStringLiteral("Help && &Options"));
    both->move(0, 80);
    window.show();
    window.activateWindow();
    // Shortcuts are matched for the active window only, so the key events below would have no
    // effect before this.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy saveClicks(save, &XpCaptionButton::clicked);
    QSignalSpy nextClicks(next, &XpCaptionButton::clicked);
    QSignalSpy bothClicks(both, &XpCaptionButton::clicked);
    QSignalSpy saveDowns(save, &XpCaptionButton::mouseDown);
    // The key goes to the window and not to a button, as an access key must work wherever the
    // focus is. It counts as a click but raises no mouseDown.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(saveClicks.count(), 1);
    QCOMPARE(nextClicks.count(), 0);
    QCOMPARE(saveDowns.count(), 0);

    // "&&" is a shown ampersand, not an access key; the letter after the single "&" is.
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(bothClicks.count(), 1);
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(bothClicks.count(), 1);

    // A changed caption moves the access key with it; a disabled button takes none.
    save->setCaption(QStringLiteral("Sa&ve"));
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    // Alt+S no longer matches and Alt+V does, so the two keys together add one click to the
    // earlier one.
    QCOMPARE(saveClicks.count(), 2);
    save->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(saveClicks.count(), 2);
}

void TestXpCaptionButton::captionShowsAmpersandConvention_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("underlined");
    QTest::newRow("double ampersand") << "Help && Options"
                                      << "Help & Options" << false;
    QTest::newRow("access key") << "&Save"
                                << "Save" << true;
    QTest::newRow("no marks") << "Close"
                              << "Close" << false;
}

void TestXpCaptionButton::captionShowsAmpersandConvention()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(bool, underlined);

    CaptionLabel lbl;
    lbl.setColour(Qt::black);
    lbl.setText(caption);
    // The label takes its size from setText(). Its width must be that of the text as shown, so
    // neither the access mark nor the doubled ampersand may be counted.
    QCOMPARE(lbl.width(), lbl.fontMetrics().boundingRect(QRect(), Qt::AlignHCenter, shown).width());

    QImage actual(lbl.size(), QImage::Format_RGB32);
    actual.fill(Qt::white);
    lbl.render(&actual);
    // The same text drawn plainly, as the caption should look.
    QImage plain(lbl.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        // The painter lives in its own block so that it is finished before the image is compared.
        QPainter p(&plain);
        p.setFont(lbl.font());
        p.setPen(Qt::black);
        p.drawText(plain.rect(), Qt::AlignHCenter | Qt::AlignTop, shown);
    }
    // An access key adds only its underline to the plain text.
    QCOMPARE(actual != plain, underlined);
}

void TestXpCaptionButton::captionCentredOnChange_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("xpcmd") << Command << QSize(100, 30);
    QTest::newRow("big button") << Panel << QSize(120, 60);
    QTest::newRow("close box") << Close << QSize(25, 25);
}

void TestXpCaptionButton::captionCentredOnChange()
{
    QFETCH(Kind, kind);
    QFETCH(QSize, size);

    Host h(kind, QStringLiteral("&OK"), size);
    CaptionLabel *lbl = h.button->captionLabel();
    const QSize before = lbl->size();
    h.button->setCaption(QStringLiteral("Add Timer To &Hours"));
    if (kind == Panel) {
        // This kind gives its caption a fixed box and wraps inside it. In a button of 120 x 60 the
        // box starts at (120 - 81) / 2 = 19 and (60 - 45) / 2 = 7.
        QCOMPARE(lbl->size(), QSize(81, 45));
        QVERIFY(lbl->isWrapping());
    } else {
        QVERIFY(lbl->width() > before.width());
    }
    // Integer division, also where the caption is wider than the button, as it can be on the 25
    // pixel close box. The result is then negative and the caption hangs over on both sides.
    QCOMPARE(lbl->x(), (size.width() - lbl->width()) / 2);
    QCOMPARE(lbl->y(), (size.height() - lbl->height()) / 2);

    // A resize alone has to centre the caption again. For the 120 x 60 button, now 160 x 80, it
    // moves to (39, 17).
    h.button->resize(size.width() + 40, size.height() + 20);
    QCOMPARE(lbl->x(), (size.width() + 40 - lbl->width()) / 2);
    QCOMPARE(lbl->y(), (size.height() + 20 - lbl->height()) / 2);
}

void TestXpCaptionButton::storedPropertiesRead_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QColor>("caption");
    QTest::addColumn<bool>("captionUsesFont");

    // A disabled button loaded from its window shows the disabled cell with its stored colour:
    // the fore colour is applied after Enabled.
    QTest::newRow("xpcmd enabled") << Command << false << 0 << QColor(19, 101, 140) << true;
    QTest::newRow("xpcmd loaded disabled") << Command << true << 2 << QColor(19, 101, 140) << true;
    QTest::newRow("big button loaded disabled") << Panel << true << 2 << QColor(19, 101, 140) << true;
    QTest::newRow("close box loaded disabled") << Close << true << 2 << QColor(161, 161, 146) << false;
}

void TestXpCaptionButton::storedPropertiesRead()
{
    QFETCH(Kind, kind);
    QFETCH(bool, disabled);
    QFETCH(int, cell);
    QFETCH(QColor, caption);
    QFETCH(bool, captionUsesFont);

    QWidget window;
    // Both the pointer and window own the button. The pointer is declared later and so is
    // destroyed first, and a deleted child removes itself from its parent, so it is not deleted
    // twice.
    std::unique_ptr<XpCaptionButton> b(make(kind, nullptr, &window));
    b->setObjectName(QStringLiteral("cmdSave"));
    b->resize(80, 25);

    // Keys as the stored window descriptions spell them: lower case.
    PropertyBag bag;
    QFont stored = sansSerif();
    stored.setBold(true);
    bag.write(QStringLiteral("caption"), QStringLiteral("&Save"), QString());
    bag.write(QStringLiteral("forecolor"), OleColour::fromRgb(19, 101, 140), 0u);
    bag.write(QStringLiteral("font"), stored, QFont());
    // In the enabled row this equals its default, so nothing is stored and the reader has to
    // supply true itself.
    bag.write(QStringLiteral("enabled"), !disabled, true);
    // The second argument is the font used when the bag holds none, as the empty bag further down
    // shows.
    b->readProperties(bag, sansSerif());

    QCOMPARE(b->caption(), QStringLiteral("&Save"));
    QCOMPARE(b->isEnabled(), !disabled);
    QCOMPARE(shownCell(*b, kind), cell);
    QCOMPARE(b->captionLabel()->colour(), caption);
    // The control itself takes the stored font for each kind. Whether its caption follows depends
    // on the kind, and the close box's does not.
    QCOMPARE(b->font().bold(), true);
    QCOMPARE(b->captionLabel()->font().bold(), captionUsesFont);
    // Setting the control's font directly reaches the caption the same way.
    QFont italic = stored;
    italic.setItalic(true);
    b->setFont(italic);
    QCOMPARE(b->captionLabel()->font().italic(), captionUsesFont);

    // Missing keys take the defaults: own name, enabled, system button text.
    std::unique_ptr<XpCaptionButton> fresh(make(kind, nullptr, &window));
    fresh->setObjectName(QStringLiteral("xpcmd3"));
    // The object name has to be set before this call, because it is the default caption.
    fresh->readProperties(PropertyBag(), sansSerif());
    QCOMPARE(fresh->caption(), QStringLiteral("xpcmd3"));
    QVERIFY(fresh->isEnabled());
    QCOMPARE(fresh->state(), 0);
    // The close box is left out because its caption follows neither the stored colour nor the
    // font.
    if (kind != Close) {
        QCOMPARE(fresh->captionLabel()->colour(), OleColour::toColor(OleColour::ButtonText, fresh->palette()));
        QCOMPARE(fresh->captionLabel()->font().family(), sansSerif().family());
    }
}

void TestXpCaptionButton::storedPropertiesWrittenWithoutDefaults()
{
    QWidget window;
    const QFont container = sansSerif();

    // A fresh xpcmd keeps fore colour 0, which differs from the stored default.
    CommandButton cmd(nullptr, &window);
    cmd.setObjectName(QStringLiteral("xpcmd1"));
    cmd.initProperties(container);
    QCOMPARE(cmd.caption(), QStringLiteral("xpcmd1"));
    QCOMPARE(cmd.foreColor(), 0u);
    PropertyBag bag;
    cmd.writeProperties(bag, container);
    // The caption equals the object name, and state, enabled and font are at their defaults, so
    // just the fore colour is left to store.
    QCOMPARE(bag.keys(), QStringList{QStringLiteral("ForeColor")});

    cmd.setCaption(QStringLiteral("&Next >>"));
    cmd.setState(1);
    cmd.setEnabled(false);
    cmd.setForeColor(OleColour::fromRgb(6, 61, 100));
    QFont bold = container;
    bold.setBold(true);
    cmd.setButtonFont(bold);
    cmd.setTagCaption(QStringLiteral("never stored"));
    cmd.writeProperties(bag, container);
    // Sorted so that the comparison does not depend on the order in which the bag lists its keys.
    // TagCaption was set but must not appear.
    QStringList keys = bag.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"Caption", "Enabled", "Font", "ForeColor", "State"}));

    // What was written reads back into an equal button.
    CommandButton copy(nullptr, &window);
    // The name has to match the first button's, since it is the caption a reader assumes when none
    // is stored.
    copy.setObjectName(QStringLiteral("xpcmd1"));
    copy.readProperties(bag, container);
    QCOMPARE(copy.caption(), QStringLiteral("&Next >>"));
    QCOMPARE(copy.state(), 1);
    QVERIFY(!copy.isEnabled());
    QCOMPARE(copy.foreColor(), OleColour::fromRgb(6, 61, 100));
    QVERIFY(copy.buttonFont().bold());
    QCOMPARE(copy.tagCaption(), QString());

    // The big button has no stored tag; the close box stores only State, Enabled and Caption.
    PanelButton big(nullptr, &window);
    big.setObjectName(QStringLiteral("xpcmdbutton1"));
    big.initProperties(container);
    big.setTagCaption(QStringLiteral("ignored"));
    // The setter has no effect on this kind, so the getter still gives an empty text.
    QCOMPARE(big.tagCaption(), QString());
    // This is the default that the stored fore colour is compared with. Without it the fresh value
    // of 0 would be written and the bag would not be empty.
    big.setForeColor(OleColour::ButtonText);
    PropertyBag bigBag;
    big.writeProperties(bigBag, container);
    QCOMPARE(bigBag.keys(), QStringList());

    CloseBox box(nullptr, &window);
    box.setObjectName(QStringLiteral("xpcmdbut1"));
    box.initProperties(container);
    // An empty caption differs from the default, which is the object name, so it has to be stored
    // as an empty text. Otherwise the box would come back with its name as caption.
    box.setCaption(QString());
    box.setState(1);
    box.setFont(QFont(QStringLiteral("Courier"), 20));
    PropertyBag boxBag;
    box.writeProperties(boxBag, container);
    keys = boxBag.keys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"Caption", "State"}));
    // The fallback x would come back if the key were missing, so an empty result proves that an
    // empty text was really stored.
    QCOMPARE(boxBag.read(QStringLiteral("caption"), QStringLiteral("x")).toString(), QString());
}

void TestXpCaptionButton::accessibleNameAndRole_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("name");
    QTest::newRow("access key") << Command << "&Save"
                                << ""
                                << "Save";
    // The name loses the leading blank, and the doubled ampersand becomes one, as on screen.
    QTest::newRow("shown ampersand") << Panel << " Help && Options"
                                     << ""
                                     << "Help & Options";
    QTest::newRow("arrows") << Command << "<< &Back"
                            << ""
                            << "<< Back";
    // Without a caption the tool tip has to serve as the name, or a screen reader would have
    // nothing to announce.
    QTest::newRow("close box by tool tip") << Close << ""
                                           << "Close"
                                           << "Close";
}

void TestXpCaptionButton::accessibleNameAndRole()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    QFETCH(QString, name);

    Host h(kind, caption);
    h.button->setToolTip(toolTip);
    // The interface belongs to Qt's cache, so it is not deleted here.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(h.button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestXpCaptionButton::accessiblePressIsAClick_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("events");
    const QStringList click = {"activated", "clicked"};
    QTest::newRow("caption button") << Command << true << click;
    QTest::newRow("big button") << Panel << true << click;
    QTest::newRow("close box") << Close << true << click;
    QTest::newRow("disabled") << Command << false << QStringList();
}

// Hosts that act as soon as a button goes down listen to activated(), which the accessibility
// action raises as the keyboard does: no mouse event is made up for it.
void TestXpCaptionButton::accessiblePressIsAClick()
{
    QFETCH(Kind, kind);
    QFETCH(bool, enabled);
    QFETCH(QStringList, events);
    Host h(kind, QStringLiteral("&Go"));
    h.button->setEnabled(enabled);
    QStringList seen;
    // Builds a slot that logs a mouse signal with its values. Should the action make up a press or
    // release, the extra entry breaks the comparison with the expected events.
    auto mouse = [&](const char *what) {
        return [&seen, what](int button, int, float x, float y) {
            seen << QStringLiteral("%1 %2 %3,%4").arg(QLatin1String(what)).arg(button).arg(x).arg(y);
        };
    };
    connect(h.button, &XpCaptionButton::mouseDown, this, mouse("down"));
    connect(h.button, &XpCaptionButton::mouseUp, this, mouse("up"));
    connect(h.button, &XpCaptionButton::activated, this, [&] { seen << "activated"; });
    connect(h.button, &XpCaptionButton::clicked, this, [&] { seen << "clicked"; });

    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(h.button)->actionInterface();
    QVERIFY(actions);
    // A disabled button must not offer the press action. It is invoked all the same in the next
    // step, and must then do nothing.
    QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), enabled);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Not while the screen reader waits for its answer: the press may open a modal window.
    QCOMPARE(seen, QStringList());
    // The pressed look comes at once, ahead of the signals, so the user sees a reaction before any
    // handler runs.
    if (enabled)
        QCOMPARE(h.button->paintedCell(), int(CaptionStrip::Pressed));
    // Runs the event loop until the delayed signals have arrived, activated before clicked. For
    // the disabled button both lists are empty and this passes immediately, so it is the wait and
    // second comparison below that catch a late signal.
    QTRY_COMPARE(seen, events);
    QTest::qWait(200);
    QCOMPARE(seen, events);
    // The pressed look does not stay behind.
    QCOMPARE(h.button->paintedCell(), enabled ? h.button->restingCell() : int(CaptionStrip::Disabled));
}

void TestXpCaptionButton::keysPress_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // An access key is a shortcut and goes to the window. The other keys go to the focused button.
    QTest::addColumn<bool>("toWindow");
    const int none = Qt::NoModifier;
    for (Kind kind : {Command, Panel, Close}) {
        const char *name = kind == Command ? "xpcmd" : kind == Panel ? "big button" : "close box";
        QTest::addRow("%s Space", name) << kind << int(Qt::Key_Space) << none << false;
        QTest::addRow("%s Return", name) << kind << int(Qt::Key_Return) << none << false;
        // The keypad flag is what a real keypad Enter carries, so the button must not insist on a
        // key without modifiers.
        QTest::addRow("%s keypad Enter", name) << kind << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::addRow("%s access key", name) << kind << int(Qt::Key_G) << int(Qt::AltModifier) << true;
    }
}

// Every way of pressing without the mouse is one click and one activation, at once, with the
// pressed cell shown while the button is down and the resting one after.
void TestXpCaptionButton::keysPress()
{
    QFETCH(Kind, kind);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, toWindow);
    Host h(kind, QStringLiteral("&Go"));
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(h.button, &XpCaptionButton::clicked);
    QSignalSpy activations(h.button, &XpCaptionButton::activated);
    QSignalSpy downs(h.button, &XpCaptionButton::mouseDown);
    QList<int> cellsWhenDown;
    // pressed() is raised while the button is down, so this records what is painted at that
    // moment. The list also counts the presses: a second one would add an entry.
    connect(h.button, &QAbstractButton::pressed, this, [&] { cellsWhenDown << h.button->paintedCell(); });

    QTest::keyClick(toWindow ? static_cast<QWidget *>(&h.window) : h.button, Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    // Checked before any event loop runs, so the click must happen within the key event, unlike
    // the accessibility press, which is delayed.
    QCOMPARE(clicks.count(), 1);
    // Nothing follows later either.
    QTest::qWait(200);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(activations.count(), 1);
    QCOMPARE(downs.count(), 0);
    QCOMPARE(cellsWhenDown, QList<int>{int(CaptionStrip::Pressed)});
    QCOMPARE(h.button->paintedCell(), h.button->restingCell());
}

void TestXpCaptionButton::focusIsMarked_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("xpcmd") << Command << QSize(100, 30);
    QTest::newRow("big button") << Panel << QSize(109, 60);
    QTest::newRow("close box") << Close << QSize(25, 25);
}

// A dotted frame three pixels inside the edge, over the face and nowhere else.
void TestXpCaptionButton::focusIsMarked()
{
    QFETCH(Kind, kind);
    QFETCH(QSize, size);
    // The empty caption leaves the bare face, so that the pixels below differ by the focus mark
    // alone.
    Host h(kind, QString(), size);
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    // Takes the focus away for the first picture. It lies at (0, 0) with 10 pixels a side and so
    // does not touch the button at (20, 20).
    auto *other = new CommandButton(nullptr, &h.window);
    other->setGeometry(0, 0, 10, 10);
    other->show();
    other->setFocus();
    // Both pictures are brought to RGB32 so that their raw pixel values can be compared directly.
    const QImage plain = h.button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    h.button->setFocus(Qt::TabFocusReason);
    QVERIFY(h.button->hasFocus());
    const QImage marked = h.button->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // For a 100 x 30 button the frame covers columns 3 to 96 and rows 3 to 26. Taking away the
    // same rectangle shrunk by one pixel leaves a line one pixel wide.
    const QRect frame = QRect(QPoint(0, 0), size).adjusted(3, 3, -3, -3);
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    int changed = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool onFrame = frame.contains(x, y) && !inside.contains(x, y);
            const QRgb before = plain.pixel(x, y), after = marked.pixel(x, y);
            // Dots fall where x + y is even. Pixels between the dots must be unchanged, just like
            // those off the frame.
            if (!onFrame || (x + y) % 2) {
                QVERIFY2(before == after, qPrintable(QStringLiteral("(%1,%2) changed").arg(x).arg(y)));
            } else {
                // Inverted, so it shows on the darkest and the lightest face alike.
                QCOMPARE(after & 0xFFFFFF, (before ^ 0xFFFFFF) & 0xFFFFFF);
                ++changed;
            }
        }
    // The frame of the 100 x 30 button has 2 * (94 + 24) - 4 = 232 pixels, and half of them, 116,
    // are dots, well above the 65 required. The check makes sure that the loop met a real frame.
    QVERIFY(changed >= (size.width() + size.height()) / 2);
}

QTEST_MAIN(TestXpCaptionButton)
#include "tst_xp_caption_button.moc"
