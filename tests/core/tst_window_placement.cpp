#include "core/window_placement.h"

#include <QTest>

// The main window and its panel as laid out: 731 x 572, the panel's buttons from (10, 139),
// 109 x 60 each, 66 apart.
namespace {
constexpr QSize kMain(731, 572);
constexpr QRect kPanelInMain(0, 101, 129, 441);
QRect panelButtonInMain(int index)
{
    return {10, 101 + 38 + index * 66, 109, 60};
}
} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowFitsTheScreen_data();
    void mainWindowFitsTheScreen();
    void pointerLandsOnWhatItServes_data();
    void pointerLandsOnWhatItServes();
    void besideKeepsTheSubjectClear_data();
    void besideKeepsTheSubjectClear();
};

void TestWindowPlacement::mainWindowFitsTheScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1280x1024: as drawn, centred") << QRect(0, 0, 1280, 1024) << QRect(274, 226, 731, 572);
    QTest::newRow("1024x600: as drawn, centred") << QRect(0, 0, 1024, 600) << QRect(146, 14, 731, 572);
    QTest::newRow("1280x1024 at twice the scale") << QRect(0, 0, 640, 512) << QRect(0, 0, 640, 512);
    QTest::newRow("a panel along the top") << QRect(0, 40, 1024, 560) << QRect(146, 40, 731, 560);
    QTest::newRow("second screen, narrow") << QRect(1280, 0, 600, 800) << QRect(1280, 114, 600, 572);
}

void TestWindowPlacement::mainWindowFitsTheScreen()
{
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    const QRect placed = WindowPlacement::fitted(kMain, available);
    QCOMPARE(placed, expected);
    // The title bar's close box and the bottom bar's corner are on the screen.
    QVERIFY(available.contains(placed));
}

void TestWindowPlacement::pointerLandsOnWhatItServes_data()
{
    QTest::addColumn<QPoint>("mainAt");
    QTest::addColumn<QRect>("visibleInMain");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("lands");
    const QRect whole(QPoint(0, 0), kMain);
    // Help & Options after the password, centred on a 1024x600 screen: the place that used to be
    // fixed on the screen, (360, 440), lies over the tab page there and closed the menu.
    QTest::newRow("1024x600, Help & Options") << QPoint(146, 14) << whole << 2 << true;
    QTest::newRow("1280x1024, Setup Wizard") << QPoint(274, 226) << whole << 0 << true;
    QTest::newRow("1280x1024, Sitter List") << QPoint(274, 226) << whole << 1 << true;
    QTest::newRow("moved to the screen's corner") << QPoint(0, 0) << whole << 2 << true;
    // At twice the scale the window shows part of itself and scrolls.
    QTest::newRow("scrolled, button half shown") << QPoint(0, 0) << QRect(0, 0, 640, 300) << 2 << true;
    QTest::newRow("scrolled, button out of view") << QPoint(0, 0) << QRect(0, 0, 640, 260) << 3 << false;
}

void TestWindowPlacement::pointerLandsOnWhatItServes()
{
    QFETCH(QPoint, mainAt);
    QFETCH(QRect, visibleInMain);
    QFETCH(int, button);
    QFETCH(bool, lands);
    const QRect target = panelButtonInMain(button).translated(mainAt);
    const QRect visible = visibleInMain.translated(mainAt);
    const std::optional<QPoint> spot = WindowPlacement::pointerSpot(target, visible);
    QCOMPARE(spot.has_value(), lands);
    if (!lands)
        return;
    QVERIFY2(target.contains(*spot) && visible.contains(*spot),
             qPrintable(QStringLiteral("(%1, %2)").arg(spot->x()).arg(spot->y())));
    // Never over the page or the window's background, where a move closes the topic menu.
    QVERIFY(kPanelInMain.translated(mainAt).contains(*spot));
}

void TestWindowPlacement::besideKeepsTheSubjectClear_data()
{
    QTest::addColumn<QRect>("subject");
    QTest::addColumn<QSize>("own");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("clear");
    // Getting Started with its frame beside the main window's panel.
    const QSize started(440, 320);
    QTest::newRow("1280x1024") << kPanelInMain.translated(274, 226) << started << QRect(0, 0, 1280, 1024)
                               << QPoint(411, 327) << true;
    QTest::newRow("1024x600") << kPanelInMain.translated(146, 14) << started << QRect(0, 0, 1024, 600)
                              << QPoint(283, 115) << true;
    QTest::newRow("twice the scale") << kPanelInMain << started << QRect(0, 0, 640, 512) << QPoint(137, 101) << true;
    QTest::newRow("window dragged low: lifted") << kPanelInMain.translated(146, 300) << started
                                                << QRect(0, 0, 1024, 600) << QPoint(283, 280) << true;
    QTest::newRow("no room right: left of it") << QRect(700, 100, 129, 441) << started << QRect(0, 0, 1024, 768)
                                               << QPoint(252, 100) << true;
    QTest::newRow("too small for both: on screen") << QRect(0, 0, 129, 441) << started << QRect(0, 0, 480, 360)
                                                   << QPoint(40, 0) << false;
}

void TestWindowPlacement::besideKeepsTheSubjectClear()
{
    QFETCH(QRect, subject);
    QFETCH(QSize, own);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QFETCH(bool, clear);
    const QPoint at = WindowPlacement::beside(subject, own, available, 8);
    QCOMPARE(at, expected);
    const QRect placed(at, own);
    QVERIFY(available.contains(placed));
    QCOMPARE(!placed.intersects(subject), clear);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
