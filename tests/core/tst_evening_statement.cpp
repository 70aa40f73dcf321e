/*
 * Checks how a log of evenings becomes one year's statement: which lines are picked and in what
 * order, how minutes and cents add up, how money and CSV text are written, and how a log file is
 * read or refused. Most tests build evenings in memory and pass them straight to the constructor;
 * the last one writes files to a temporary directory and goes through fromLog(). The time zone is
 * set in main() before a test runs, because the CSV test expects Berlin local times.
 */
#include "core/evening_statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

class TestEveningStatement : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs these slots by name: selection_data() fills a table and selection() then runs
    // once for each of its rows. Rename both together, or QFETCH finds no data.
    void selection_data();
    void selection();
    void sums();
    void money_data();
    void money();
    void csv();
    void csvKeepsFormulasAsText_data();
    void csvKeepsFormulasAsText();
    void logThatCannotBeRead_data();
    void logThatCannotBeRead();
};

namespace {
// Builds one log line from plain text. Left out, started and ended parse to invalid times, which
// the CSV writes as empty fields.
Evening evening(const QString &date, const QString &sitter, int record, int hours, int minutes, qint64 cents,
                const QString &started = QString(), const QString &ended = QString(), const QString &wage = "12.50")
{
    Evening e;
    e.date = QDate::fromString(date, Qt::ISODate);
    e.sitterName = sitter;
    e.recordNumber = record;
    e.hours = hours;
    e.minutes = minutes;
    // The amount is given, not worked out from hours and wage, so a row may pair figures that do
    // not agree, such as the wage "1,000" with 0 cents.
    e.cents = cents;
    e.wage = wage;
    e.started = QDateTime::fromString(started, Qt::ISODate);
    e.ended = QDateTime::fromString(ended, Qt::ISODate);
    return e;
}

// In log order, not date order; told apart by their record numbers.
QVector<Evening> sampleLog()
{
    // The lines differ on purpose in letter case, a trailing blank (record 3), a longer name that
    // begins the same (record 6) and dates on both sides of the turn of the year (records 2 and
    // 5).
    return {
        evening("2024-03-02", "Ann Smith", 1, 3, 0, 3750),   evening("2023-12-31", "Ann Smith", 2, 4, 0, 5000),
        evening("2024-01-01", "ANN SMITH ", 3, 2, 30, 3125), evening("2024-02-10", "Ben Jones", 4, 1, 0, 1000),
        evening("2025-01-01", "Ann Smith", 5, 1, 0, 1250),   evening("2024-01-01", "Ann Smithers", 6, 1, 0, 1250),
        evening("2024-03-02", "ann smith", 7, 0, 45, 938),
    };
}

// Reduces a statement to its record numbers in statement order, so one comparison checks both the
// selection and the sorting.
QList<int> records(const EveningStatement &statement)
{
    QList<int> out;
    for (const Evening &e : statement.evenings())
        out << e.recordNumber;
    return out;
}
} // namespace

void TestEveningStatement::selection_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("sitter");
    QTest::addColumn<QList<int>>("expected");
    // The date of the line decides the year; same-day evenings keep their log order.
    QTest::newRow("one sitter, any case and blanks") << 2024 << "  ann SMITH" << QList<int>{3, 1, 7};
    // 1 January holds records 3 and 6, 10 February record 4, and 2 March records 1 and 7; within a
    // day the earlier log line comes first.
    QTest::newRow("everyone") << 2024 << "" << QList<int>{3, 6, 4, 1, 7};
    QTest::newRow("blank name is everyone") << 2024 << "   " << QList<int>{3, 6, 4, 1, 7};
    QTest::newRow("last day of the year before") << 2023 << "Ann Smith" << QList<int>{2};
    // The whole name has to match, otherwise "Ann" would also gather Ann Smith and Ann Smithers.
    QTest::newRow("part of a name is no match") << 2024 << "Ann" << QList<int>{};
    QTest::newRow("year without evenings") << 2022 << "" << QList<int>{};
}

void TestEveningStatement::selection()
{
    QFETCH(int, year);
    QFETCH(QString, sitter);
    QFETCH(QList<int>, expected);
    const EveningStatement statement(sampleLog(), year, sitter);
    QCOMPARE(records(statement), expected);
    // Compared without case because the statement may carry the spelling of the log instead of the
    // one asked for; blanks around the name must be gone in either case.
    QVERIFY(statement.sitter().compare(sitter.trimmed(), Qt::CaseInsensitive) == 0);
    QVERIFY(statement.title().contains(QString::number(year)));
}

void TestEveningStatement::sums()
{
    const EveningStatement ann(sampleLog(), 2024, "ANN smith");
    // Asked for as "ANN smith", the name comes back as record 7 writes it, the last of the three
    // matching lines.
    QCOMPARE(ann.sitter(), QString("ann smith"));
    // Index 0 is January: record 3 gives 2:30, or 150 minutes. March adds records 1 and 7, 180 +
    // 45 = 225. Together that is 375 minutes, or 6:15.
    const std::array<qint64, 12> months{150, 0, 225, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QCOMPARE(ann.monthMinutes(), months);
    QCOMPARE(ann.totalMinutes(), qint64(375));
    QCOMPARE(EveningStatement::duration(ann.totalMinutes()), QString("6:15"));
    QCOMPARE(ann.totalCents(), qint64(3125 + 3750 + 938));
    QCOMPARE(EveningStatement::money(ann.totalCents()), QString("78.13"));

    // Ten times ten cents is one dollar exactly, where adding 0.1 as a double would not be.
    QVector<Evening> dimes;
    for (int i = 0; i < 10; ++i)
        dimes << evening("2024-05-01", "Cy", 1, 0, 1, 10);
    QCOMPARE(EveningStatement::money(EveningStatement(dimes, 2024).totalCents()), QString("1.00"));

    // A doctored log with sums beyond any wage stops at the limit instead of wrapping round.
    const qint64 huge = 999999999999999999LL;
    // Nine of these amounts still fit in a qint64, the tenth goes past its maximum of about
    // 9.22e18, so twenty are sure to reach the limit.
    QVector<Evening> doctored(20, evening("2024-05-01", "Cy", 1, 0, 1, huge));
    QCOMPARE(EveningStatement(doctored, 2024).totalCents(), std::numeric_limits<qint64>::max());
}

void TestEveningStatement::money_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("dollars and cents") << qint64(3750) << "37.50";
    QTest::newRow("cents only") << qint64(5) << "0.05";
    QTest::newRow("nothing") << qint64(0) << "0.00";
    QTest::newRow("negative") << qint64(-105) << "-1.05";
    // Dividing -5 by 100 gives 0, which has lost the sign, so the minus has to be written apart
    // from the dollars.
    QTest::newRow("negative cents only") << qint64(-5) << "-0.05";
    QTest::newRow("no thousands separator") << qint64(123456789) << "1234567.89";
    // The smallest qint64 has no positive counterpart in the same type, so simply negating the
    // cents before taking the digits would overflow here.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
}

void TestEveningStatement::money()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(EveningStatement::money(cents), text);
}

void TestEveningStatement::csv()
{
    // TZ is Berlin (see main): summer time in July, standard time in January.
    const QVector<Evening> log = {
        evening("2024-07-02", "Smith, \"Ann\"", 3, 5, 15, 6563, "2024-07-01T17:30:00Z", "2024-07-01T22:45:00Z",
                "12.50"),
        evening("2024-01-10", "Zo\u00eb", 12, 2, 0, 0, "2024-01-10T18:00:00Z", "2024-01-10T20:00:00Z", "1,000"),
        evening("2024-01-11", "Line\nBreak", 1, 0, 5, -5, "2024-01-11T18:00:00Z", "2024-01-11T18:05:00Z", ""),
    };
    // The file opens with the UTF-8 byte order mark. It needs a literal of its own, because the D
    // and a of "Date" are hex digits and would be taken into the \xBF escape. Rows end in CRLF,
    // while a line break inside a name stays a bare LF within quotes. Commas, quotes and line
    // breaks cause quoting, and inner quotes are doubled. The July line is first in the log but
    // last here, as rows go by date.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
        + "Date,Sitter,Record,Started,Ended,Hours,Minutes,Wage,Amount\r\n"
          "2024-01-10,Zo\xC3\xAB,12,2024-01-10 19:00,2024-01-10 21:00,2,0,\"1,000\",0.00\r\n"
          "2024-01-11,\"Line\nBreak\",1,2024-01-11 19:00,2024-01-11 19:05,0,5,,-0.05\r\n"
          "2024-07-02,\"Smith, \"\"Ann\"\"\",3,2024-07-01 19:30,2024-07-02 00:45,5,15,12.50,65.63\r\n";
    QCOMPARE(EveningStatement(log, 2024).csv(), expected);

    // An empty statement is the header alone.
    const QByteArray empty = EveningStatement(log, 2030).csv();
    QCOMPARE(empty, QByteArray("\xEF\xBB\xBF") + "Date,Sitter,Record,Started,Ended,Hours,Minutes,Wage,Amount\r\n");
}

// Spreadsheets may run a cell that starts with =, +, - or @ as a formula. Such typed text gets a
// leading apostrophe and is always quoted, as "'+1+2" shows, which has nothing else that calls for
// quotes.
void TestEveningStatement::csvKeepsFormulasAsText_data()
{
    QTest::addColumn<QString>("sitter");
    QTest::addColumn<QString>("wage");
    QTest::addColumn<QByteArray>("row"); // after the date

    // The apostrophe goes in front of the text and inside the quotes; the quotes of the formula
    // itself are doubled as in other fields.
    QTest::newRow("hyperlink formula") << "=HYPERLINK(\"http://x\",\"a\")"
                                       << "12.50" << QByteArray("\"'=HYPERLINK(\"\"http://x\"\",\"\"a\"\")\",1,,,2,0,12.50,-25.00");
    QTest::newRow("plus") << "+1+2" << "12.50" << QByteArray("\"'+1+2\",1,,,2,0,12.50,-25.00");
    QTest::newRow("at") << "@SUM(A1)" << "12.50" << QByteArray("\"'@SUM(A1)\",1,,,2,0,12.50,-25.00");
    QTest::newRow("tab") << "\t=1" << "12.50" << QByteArray("\"'\t=1\",1,,,2,0,12.50,-25.00");
    QTest::newRow("carriage return") << "\r=1" << "12.50" << QByteArray("\"'\r=1\",1,,,2,0,12.50,-25.00");
    // The two minus signs are treated differently: the typed wage becomes text, the computed
    // amount -25.00 stays a bare number.
    QTest::newRow("minus in the typed wage") << "Ann" << "-12.5" << QByteArray("Ann,1,,,2,0,\"'-12.5\",-25.00");
    // Just the first character counts, so a sign further in changes nothing and brings no quotes.
    QTest::newRow("sign inside is plain text") << "Ann=Bo" << "1+1" << QByteArray("Ann=Bo,1,,,2,0,1+1,-25.00");
}

// The amount is written by the program and stays a number a spreadsheet can sum, negative too;
// only typed text is kept from running.
void TestEveningStatement::csvKeepsFormulasAsText()
{
    QFETCH(QString, sitter);
    QFETCH(QString, wage);
    QFETCH(QByteArray, row);
    const QVector<Evening> log = {evening("2024-05-01", sitter, 1, 2, 0, -2500, QString(), QString(), wage)};
    const QByteArray csv = EveningStatement(log, 2024).csv();
    // Skips the header by cutting after the first CRLF. The rest is compared to its very end, so
    // an extra row would fail too.
    QCOMPARE(csv.mid(csv.indexOf("\r\n") + 2), "2024-05-01," + row + "\r\n");
}

void TestEveningStatement::logThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("says");
    QTest::newRow("damaged line") << QByteArray("date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\n"
                                                "2024-01-01\tAnn\t1\t2024-01-01T18:00:00Z\n")
                                  << false << "damaged at line 2";
    // Cut in its cents: read without the end mark, "3000" would pass for "30".
    QTest::newRow("last line cut short") << QByteArray(
        "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\tend\n"
        "2024-01-01\tAnn\t1\t2024-01-01T18:00:00Z\t2024-01-01T22:00:00Z\t4\t0\t7.50\t3000\tend\n"
        "2024-01-02\tAnn\t1\t2024-01-02T18:00:00Z\t2024-01-02T22:00:00Z\t4\t0\t7.50\t30")
                                         << false << "damaged at line 3";
    // The content is not used for this row; a folder stands where the file should be, so opening
    // it fails.
    QTest::newRow("a folder in its place") << QByteArray() << true << "cannot be read";
}

void TestEveningStatement::logThatCannotBeRead()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString path = dir.filePath("evenings.tsv");
    if (folder) {
        QVERIFY(QDir().mkdir(path));
    } else {
        // The file object ends with this branch, which flushes and closes it before fromLog()
        // reads the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString error;
    // A refused log gives an empty result and a reason in error, never a statement made from the
    // lines that could be read.
    QVERIFY(!EveningStatement::fromLog(path, 2024, QString(), &error));
    QVERIFY2(error.contains(says), qPrintable(error));

    // No log yet is no evenings yet.
    const auto none = EveningStatement::fromLog(dir.filePath("missing.tsv"), 2024, "Ann", &error);
    // A missing file differs from an unreadable one: the result holds a statement, just one
    // without evenings.
    QVERIFY(none);
    QVERIFY(none->evenings().isEmpty());
}

int main(int argc, char **argv)
{
    // Local times are checked against a zone with summer time, whatever the machine's zone is.
    qputenv("TZ", "Europe/Berlin");
    // A main() written by hand replaces the Qt Test macro so that the zone is in place before the
    // first time is converted. No application object is created, so tests here cannot count on an
    // event loop.
    TestEveningStatement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_evening_statement.moc"
