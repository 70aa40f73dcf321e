/*
 * Checks how a list of arguments becomes a decision to run or to exit, and how a set of
 * environment variables becomes a choice of display platform. The checks come in pairs: a slot
 * ending in _data fills a table, and Qt Test runs the slot of the same name once per row, fetching
 * the columns by name. The rows hold plain values that go straight into CommandLine::parse or
 * displayPlatformFor, so no row leans on what another left behind. Values streamed into a row must
 * follow its addColumn calls in number, order and type, which is checked when the test runs, not
 * when it compiles.
 */
#include "app/command_line.h"
#include "app/display_platform.h"

#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds a table by adding _data to the name of the test, so the two slots of a pair
    // have to be renamed together.
    void parse_data();
    void parse();
    void statement_data();
    void statement();
    void displayPlatform_data();
    void displayPlatform();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exitNow");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outputHas");
    QTest::addColumn<QString>("dataDir");
    QTest::newRow("nothing") << QStringList{} << false << 0 << ""
                             << "";
    QTest::newRow("data folder") << QStringList{"--data-dir", "/tmp/x"} << false << 0 << ""
                                 << "/tmp/x";
    QTest::newRow("data folder, joined") << QStringList{"--data-dir=/tmp/y"} << false << 0 << ""
                                         << "/tmp/y";
    // The value after -platform must not be taken for a stray argument, which would exit with 2 as
    // today.dta does below, and the folder between the two toolkit options must still be read.
    QTest::newRow("toolkit options pass")
        << QStringList{"-platform", "offscreen", "--data-dir", "/d", "-reverse"} << false << 0 << ""
        << "/d";
    QTest::newRow("help") << QStringList{"--help"} << true << 0 << "Usage: hushby [options]"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << true << 0 << "hushby 2.0"
                             << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << "Unknown option 'bogus'"
                                    << "";
    // Same arguments as the row above: a row looks for one piece of text, so the message and the
    // usage shown with it take a row apiece.
    QTest::newRow("unknown option shows usage") << QStringList{"--bogus"} << true << 2 << "--data-dir <dir>"
                                                << "";
    QTest::newRow("missing value") << QStringList{"--data-dir"} << true << 2 << "Missing value"
                                   << "";
    QTest::newRow("sheet, empty file name") << QStringList{"--print-pdf", ""} << true << 2
                                            << "The sheet needs a file name" << "";
    QTest::newRow("sheet, empty file name, joined") << QStringList{"--print-pdf="} << true << 2
                                                    << "The sheet needs a file name" << "";
    // Nothing follows the option here, so the complaint is the parser's general one about a value,
    // not the one about the file name.
    QTest::newRow("sheet, no file name") << QStringList{"--print-pdf"} << true << 2 << "Missing value"
                                         << "";
    QTest::newRow("stray argument") << QStringList{"today.dta"} << true << 2 << "today.dta"
                                    << "";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, exitNow);
    QFETCH(int, exitCode);
    QFETCH(QString, outputHas);
    QFETCH(QString, dataDir);
    // The program's name goes first, as in a real argument list. The version passed here is what
    // the "version" row expects back in "hushby 2.0".
    const CommandLine line = CommandLine::parse(QStringList{"hushby"} + arguments, "2.0");
    QCOMPARE(line.exitNow, exitNow);
    QCOMPARE(line.exitCode, exitCode);
    QVERIFY2(line.output.contains(outputHas), qPrintable(line.output));
    QCOMPARE(line.dataDir, dataDir);
}

void TestCommandLine::statement_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A refused row still has its year compared. It is 2024 when the year was accepted and
    // something else was wrong, and 0 when the year was refused or not given.
    QTest::addColumn<int>("exitCode"); // -1: goes on to run
    QTest::addColumn<QString>("outputHas");
    // The year, the sitter, the PDF and the CSV as read.
    QTest::addColumn<QStringList>("read");
    const QStringList none{"0", "", "", ""};
    const QStringList year{"2024", "", "", ""};
    // The spaces around the sitter's name are expected to be gone after parsing.
    QTest::newRow("one sitter as PDF") << QStringList{"--statement", "2024",  "--sitter",
                                                      " Ann Smith ", "--pdf", "a.pdf"}
                                       << -1 << QString() << QStringList{"2024", "Ann Smith", "a.pdf", ""};
    QTest::newRow("everyone as CSV, joined") << QStringList{"--statement=2024", "--csv=/t/a.csv", "--data-dir", "/d"}
                                             << -1 << QString() << QStringList{"2024", "", "", "/t/a.csv"};
    QTest::newRow("not a year") << QStringList{"--statement", "24x", "--pdf", "a.pdf"} << 2
                                << QString("'24x' is not a year") << none;
    // Zero is a whole number but is refused as a year, so 0 in statementYear can mean that none
    // was read.
    QTest::newRow("year 0") << QStringList{"--statement", "0", "--csv", "a.csv"} << 2 << QString("is not a year")
                            << none;
    QTest::newRow("five digits") << QStringList{"--statement", "20245", "--csv", "a.csv"} << 2
                                 << QString("is not a year") << none;
    QTest::newRow("no year") << QStringList{"--statement"} << 2 << QString("Missing value") << none;
    QTest::newRow("no file") << QStringList{"--statement", "2024"} << 2 << QString("one of --pdf FILE or --csv FILE")
                             << year;
    // Both files and no file draw the same message: exactly one of the two is wanted.
    QTest::newRow("both files") << QStringList{"--statement", "2024", "--pdf", "a.pdf", "--csv", "a.csv"} << 2
                                << QString("one of --pdf FILE or --csv FILE") << year;
    QTest::newRow("empty file name") << QStringList{"--statement", "2024", "--csv", ""} << 2
                                     << QString("needs a file name") << year;
    QTest::newRow("sitter alone") << QStringList{"--sitter", "Ann", "--pdf", "a.pdf"} << 2
                                  << QString("go with --statement") << none;
    QTest::newRow("with the sheet") << QStringList{"--statement", "2024", "--pdf", "a.pdf", "--print-pdf", "b.pdf"} << 2
                                    << QString("cannot be used together") << year;
    QTest::newRow("in the usage") << QStringList{"--help"} << 0 << QString("--statement <year>") << none;
}

void TestCommandLine::statement()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, outputHas);
    QFETCH(QStringList, read);
    const CommandLine line = CommandLine::parse(QStringList{"hushby"} + arguments, "2.0");
    // One column gives two expectations: 2 or 0 means the program exits with that code, and -1
    // means it goes on, where the code is not compared.
    QCOMPARE(line.exitNow, exitCode >= 0);
    if (exitCode >= 0)
        QCOMPARE(line.exitCode, exitCode);
    QVERIFY2(line.output.contains(outputHas), qPrintable(line.output));
    QCOMPARE(line.statementYear, read[0].toInt());
    // Sitter and files are compared just for rows that go on to run. A refused row leaves them
    // open: "both files" lists none, though two were given.
    if (exitCode < 0) {
        QCOMPARE(line.statementSitter, read[1]);
        QCOMPARE(line.statementPdf, read[2]);
        QCOMPARE(line.statementCsv, read[3]);
    }
}

// The rows together give the rule: xcb is chosen when either variable points to Wayland, DISPLAY
// has a value and QT_QPA_PLATFORM is not set. An empty result means that no platform is chosen
// here.
void TestCommandLine::displayPlatform_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("platform");

    QTest::newRow("Wayland session with XWayland") << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0",
                                                                  "WAYLAND_DISPLAY=wayland-0"}
                                                   << QByteArray("xcb");
    QTest::newRow("Wayland compositor, no session type")
        << QStringList{"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-1"} << QByteArray("xcb");
    QTest::newRow("Wayland session without an X server") << QStringList{"XDG_SESSION_TYPE=wayland",
                                                                        "WAYLAND_DISPLAY=wayland-0"}
                                                         << QByteArray();
    // A DISPLAY that is set but empty counts as having no X server.
    QTest::newRow("Wayland session, empty DISPLAY")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
    QTest::newRow("platform chosen by the person")
        << QStringList{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"} << QByteArray();
    QTest::newRow("X session") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << QByteArray();
    QTest::newRow("no display at all") << QStringList{} << QByteArray();
}

void TestCommandLine::displayPlatform()
{
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, platform);
    // Starts empty, not as a copy of the real environment, so the desktop the tests run on puts
    // nothing into it.
    QProcessEnvironment env;
    // Splits at the first equals sign and keeps the rest whole: "DISPLAY=:0" gives DISPLAY and
    // ":0", and "DISPLAY=" inserts the name with an empty value.
    for (const QString &pair : environment)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QCOMPARE(displayPlatformFor(env), platform);
}

// No application object is made, so a test that needs one, such as one with widgets, cannot go in
// this class.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
