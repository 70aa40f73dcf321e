/*
 * Pins the byte format of the evening log and how a log may grow: parse and line are checked on
 * bytes in memory, read and append on a file in a temporary folder. The fixtures tie the two
 * halves together, since sample() is the record whose written line is kGood, so the same bytes
 * serve as input to parsing and as expected output of appending. The refusal tests then check that
 * a failed append gives a message and leaves the path as it was.
 */
#include "records/evening_log.h"
#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Ten tab-separated columns. Tests compare whole files with these bytes, so a change of column,
// order or line ending shows up here first.
const QByteArray kHeader = "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\tend\n";
// The figures agree with each other: 18:05:00 to 22:35:09 is 4 h 30 min with 9 seconds dropped,
// and 4.5 × 7.25 = 32.625, which is 3263 cents with the half rounded up.
const QByteArray kGood
    = "2026-12-10\tAnna Bell\t3\t2026-12-10T18:05:00Z\t2026-12-10T22:35:09Z\t4\t30\t7.25\t3263\tend\n";
// Logs written before lines carried the end mark.
const QByteArray kOldHeader = "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\n";
// The same evening as kGood less its tenth field, so an upgraded old line must come out equal to
// kGood.
const QByteArray kOldGood = "2026-12-10\tAnna Bell\t3\t2026-12-10T18:05:00Z\t2026-12-10T22:35:09Z\t4\t30\t7.25\t3263\n";

// Must stay in step with kGood field by field, because the tests expect this record to be written
// as exactly those bytes.
Evening sample()
{
    Evening e;
    e.date = QDate(2026, 12, 10);
    e.sitterName = QStringLiteral("Anna Bell");
    e.recordNumber = 3;
    e.started = QDateTime(QDate(2026, 12, 10), QTime(18, 5), Qt::UTC);
    e.ended = QDateTime(QDate(2026, 12, 10), QTime(22, 35, 9), Qt::UTC);
    e.hours = 4;
    e.minutes = 30;
    e.wage = QStringLiteral("7.25");
    e.cents = 3263;
    return e;
}

// The marker text keeps a file that cannot be opened from comparing equal to an expected empty
// one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Replaces what the file held, since WriteOnly alone truncates. It returns a bool so that the
// caller's QVERIFY stops the test itself when the setup fails.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class TestEveningLog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a log left by another.
    void init();
    void goodLogsRead_data();
    void goodLogsRead();
    void lineReadsBackWhatWasWritten();
    void damagedLinesAreFound_data();
    void damagedLinesAreFound();
    void appendStartsAPrivateLogAndAddsToIt();
    void appendMarksTheLinesOfAnOldLog();
    void appendLeavesAnUnusableLogAlone_data();
    void appendLeavesAnUnusableLogAlone();
    void pipeIsRefusedWithoutWaiting();
    void failedWriteKeepsTheOldLog();
    void lineThatWouldNotReadBackIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestEveningLog::init()
{
    // The assignment destroys the previous QTemporaryDir, which removes the previous folder with
    // its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(EveningLog::fileName());
}

void TestEveningLog::goodLogsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    // No bytes at all is a log without evenings, but once there are bytes the first line has to be
    // a header: kGood alone is refused in the damaged rows.
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("header only") << kHeader << 0;
    QTest::newRow("one evening") << kHeader + kGood << 1;
    // Only the LF is gone and the end mark still stands, so the line counts as complete.
    QTest::newRow("last line without its LF") << kHeader + kGood + kGood.chopped(1) << 2;
    // Limits that must pass: the highest record number, 59 minutes, no name, no wage and an end on
    // the following day. The times span a full hour while the fields say 0 h 59 min, so the parser
    // does not hold one against the other.
    QTest::newRow("empty name and wage, no pay")
        << kHeader + "2026-01-31\t\t32767\t2026-01-31T23:00:00Z\t2026-02-01T00:00:00Z\t0\t59\t\t0\tend\n"
        << 1;
    QTest::newRow("negative pay") << kHeader
            + "2026-01-31\tJo\t1\t2026-01-31T23:00:00Z\t2026-02-01T00:00:00Z\t1\t0\t-5\t-500\tend\n"
                                  << 1;
    QTest::newRow("old log") << kOldHeader + kOldGood + kOldGood << 2;
    QTest::newRow("old log, last line without its LF") << kOldHeader + kOldGood + kOldGood.chopped(1) << 2;
}

void TestEveningLog::goodLogsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    const EveningLog::ReadOutcome out = EveningLog::parse(bytes);
    QVERIFY2(out.ok, qPrintable(out.error));
    // Zero means that no line is at fault; real line numbers start at 1 with the header.
    QCOMPARE(out.badLine, 0);
    QCOMPARE(out.evenings.size(), count);
}

void TestEveningLog::lineReadsBackWhatWasWritten()
{
    QCOMPARE(EveningLog::line(sample()), kGood);

    // Whatever the boxes held, the line keeps its ten fields.
    Evening odd = sample();
    // Tab, CR and LF each become one space and the outer spaces go. CR LF therefore leaves two
    // spaces before "Jr.", as runs inside the text are not squeezed.
    odd.sitterName = QStringLiteral("  Zoë\tO'Neil\r\nJr.  ");
    odd.wage = QStringLiteral(" $8\t50 ");
    // Local times are written as UTC.
    odd.started = QDateTime(QDate(2026, 7, 1), QTime(20, 0), Qt::OffsetFromUTC, 2 * 3600);
    const EveningLog::ReadOutcome out = EveningLog::parse(kHeader + EveningLog::line(odd));
    QVERIFY2(out.ok, qPrintable(out.error));
    QCOMPARE(out.evenings.size(), 1);
    const Evening &e = out.evenings.first();
    QCOMPARE(e.date, odd.date);
    QCOMPARE(e.sitterName, QStringLiteral("Zoë O'Neil  Jr."));
    QCOMPARE(e.recordNumber, 3);
    QCOMPARE(e.started, QDateTime(QDate(2026, 7, 1), QTime(18, 0), Qt::UTC));
    // QDateTime equality compares instants whatever their zone, so the zone needs its own check.
    QCOMPARE(e.started.timeSpec(), Qt::UTC);
    QCOMPARE(e.ended, odd.ended);
    QCOMPARE(e.hours, 4);
    QCOMPARE(e.minutes, 30);
    QCOMPARE(e.wage, QStringLiteral("$8 50"));
    QCOMPARE(e.cents, qint64(3263));
}

void TestEveningLog::damagedLinesAreFound_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("badLine");
    // Swaps field i, counted from 0, in a second copy of the good line. The LF is taken off before
    // the split, or it would stick to the last field, and is put back after the join.
    const auto withField = [](int i, const QByteArray &text) {
        QList<QByteArray> f = kGood.chopped(1).split('\t');
        f[i] = text;
        return kHeader + kGood + f.join('\t') + '\n';
    };
    QTest::newRow("no header") << kGood << 1;
    QTest::newRow("header with CR") << QByteArray(kHeader).replace("\n", "\r\n") + kGood << 1;
    QTest::newRow("eight fields") << kHeader
            + "2026-12-10\tAnna\t3\t2026-12-10T18:05:00Z\t2026-12-10T22:35:09Z\t4\t30\t7.25\n"
                                  << 2;
    QTest::newRow("eleven fields") << kHeader + kGood.chopped(1) + "\textra\n" << 2;
    // A log cut short: the last line, however much of it is left, lacks its end mark.
    for (const int cut : {2, 3, 4, 5, 7, 40, int(kGood.size()) - 1})
        QTest::newRow(qPrintable(QStringLiteral("last line cut by %1 bytes").arg(cut)))
            << kHeader + kGood + kGood.chopped(cut) << 3;
    QTest::newRow("end mark misspelt") << withField(9, "End") << 3;
    // The header settles the format for the whole log: nine fields are wrong under the new one and
    // ten are wrong under the old one.
    QTest::newRow("old line under the new header") << kHeader + kOldGood << 2;
    QTest::newRow("new line under the old header") << kOldHeader + kGood << 2;
    QTest::newRow("blank line") << kHeader + kGood + "\n" + kGood << 3;
    QTest::newRow("no such day") << withField(0, "2026-02-30") << 3;
    QTest::newRow("date not zero-padded") << withField(0, "2026-2-03") << 3;
    QTest::newRow("record 0") << withField(2, "0") << 3;
    // One past the 32767 that goodLogsRead accepts.
    QTest::newRow("record past 32767") << withField(2, "32768") << 3;
    QTest::newRow("record not a number") << withField(2, "three") << 3;
    QTest::newRow("start without Z") << withField(3, "2026-12-10T18:05:00") << 3;
    // ISO 8601 has allowed 24:00:00 for the midnight that ends a day; the log does not take it.
    QTest::newRow("end at hour 24") << withField(4, "2026-12-10T24:00:00Z") << 3;
    QTest::newRow("hours with a point") << withField(5, "4.5") << 3;
    QTest::newRow("minutes 60") << withField(6, "60") << 3;
    QTest::newRow("cents with a point") << withField(8, "32.63") << 3;
    QTest::newRow("cents with a CR") << withField(8, "3263\r") << 3;
    // A lone E9 byte is é in Latin-1, but in UTF-8 it opens a three-byte sequence that the
    // following tab breaks.
    QTest::newRow("not UTF-8") << withField(1, "Ren\xe9") << 3;
}

void TestEveningLog::damagedLinesAreFound()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, badLine);
    const EveningLog::ReadOutcome out = EveningLog::parse(bytes);
    QVERIFY(!out.ok);
    QCOMPARE(out.badLine, badLine);
    QVERIFY(out.evenings.isEmpty()); // half a log is not handed out as the whole
    QVERIFY2(out.error.contains(QStringLiteral("line %1").arg(badLine)), qPrintable(out.error));
}

void TestEveningLog::appendStartsAPrivateLogAndAddsToIt()
{
    // A log that does not exist yet reads as an empty one, not as an error.
    const EveningLog::ReadOutcome none = EveningLog::read(m_path);
    QVERIFY(none.ok);
    QVERIFY(none.evenings.isEmpty());

    QString error;
    QVERIFY2(EveningLog::append(m_path, sample(), &error), qPrintable(error));
    QCOMPARE(readAll(m_path), kHeader + kGood);
    // Qt reports the current user's rights in the User bits beside the Owner bits; the mask picks
    // the User set so the same right is not compared twice.
    QCOMPARE(QFile::permissions(m_path)
                 & (QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
                    | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::ReadUser | QFileDevice::WriteUser);

    Evening second = sample();
    second.sitterName = QStringLiteral("Bo");
    QVERIFY(EveningLog::append(m_path, second, &error));
    const EveningLog::ReadOutcome both = EveningLog::read(m_path);
    QVERIFY2(both.ok, qPrintable(both.error));
    QCOMPARE(both.evenings.size(), 2);
    QCOMPARE(both.evenings[1].sitterName, QStringLiteral("Bo"));

    // A last line left without its LF by an editor is ended before the next one.
    QVERIFY(writeAll(m_path, kHeader + kGood.chopped(1)));
    // Without the added LF the new evening would run on from the end mark of the line before it.
    QVERIFY(EveningLog::append(m_path, sample(), &error));
    QCOMPARE(readAll(m_path), kHeader + kGood + kGood);
}

// One file cannot mix the two formats, so appending to an old log has to rewrite its header and
// its earlier lines as well as add the new one.
void TestEveningLog::appendMarksTheLinesOfAnOldLog()
{
    for (const QByteArray &old : {kOldHeader + kOldGood, kOldHeader + kOldGood.chopped(1), kOldHeader}) {
        QVERIFY(writeAll(m_path, old));
        QString error;
        QVERIFY2(EveningLog::append(m_path, sample(), &error), qPrintable(error));
        // A bare old header has no evening to carry over, so only the new line follows the new
        // header.
        const QByteArray expected = old == kOldHeader ? kHeader + kGood : kHeader + kGood + kGood;
        QCOMPARE(readAll(m_path), expected);
        const EveningLog::ReadOutcome read = EveningLog::read(m_path);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.evenings.size(), old == kOldHeader ? 1 : 2);
        QCOMPARE(read.evenings.last().cents, qint64(3263));
        QVERIFY(QFile::remove(m_path));
    }
}

void TestEveningLog::appendLeavesAnUnusableLogAlone_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    // A good line follows the broken one, so a check of the last line alone would miss the damage.
    QTest::newRow("damaged line") << kHeader + kGood + "2026-12-10\tbroken\n" + kGood << "is damaged at line 3";
    QTest::newRow("no header") << kGood << "is damaged at line 1";
}

void TestEveningLog::appendLeavesAnUnusableLogAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QVERIFY(writeAll(m_path, bytes));
    QString error;
    QVERIFY(!EveningLog::append(m_path, sample(), &error));
    QVERIFY2(error.contains(m_path) && error.contains(said) && error.contains("this evening was not added"),
             qPrintable(error));
    QVERIFY(!EveningLog::read(m_path).ok);
    QCOMPARE(readAll(m_path), bytes);
    // Hidden files are listed too, so a temporary file left beside the log would fail this.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{EveningLog::fileName()});
}

// Opening a pipe for reading normally waits for a writer, and opening it for writing waits for a
// reader, so a plain open could hang here for good.
void TestEveningLog::pipeIsRefusedWithoutWaiting()
{
    QVERIFY(makeFifo(m_path));
    EveningLog::ReadOutcome read;
    // Starts as true so that the false checked below can only come from append.
    bool added = true;
    QString error;
    QVERIFY2(finishesWithin(m_path, 3000,
                            [&] {
                                read = EveningLog::read(m_path);
                                added = EveningLog::append(m_path, sample(), &error);
                            }),
             "blocked on the pipe");
    QVERIFY(!read.ok);
    // The file as a whole is refused, so there is no line to name.
    QCOMPARE(read.badLine, 0);
    QVERIFY(!added);
    QVERIFY2(error.contains("cannot be read"), qPrintable(error));
    // The pipe must still be there; a save that renamed a new file over it would leave a regular
    // file.
    QVERIFY(QFileInfo(m_path).isFile() == false && QFileInfo::exists(m_path));
}

// The new line takes 84 bytes and the limit leaves room for 10, so the write fails partway. The
// inner block ends the limit before the checks run.
void TestEveningLog::failedWriteKeepsTheOldLog()
{
    const QByteArray old = kHeader + kGood;
    QVERIFY(writeAll(m_path, old));
    QString error;
    bool added = true;
    {
        FileSizeLimit full(old.size() + 10); // room for part of the new line only
        QVERIFY(full.ok());
        added = EveningLog::append(m_path, sample(), &error);
    }
    QVERIFY(!added);
    QVERIFY2(error.contains("could not be written"), qPrintable(error));
    QCOMPARE(readAll(m_path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{EveningLog::fileName()});
}

// Record number 0 and a missing start time could be written but not parsed again, which would make
// the whole log unreadable. The refusal has to come before any file is made.
void TestEveningLog::lineThatWouldNotReadBackIsRefused()
{
    Evening noRecord = sample();
    noRecord.recordNumber = 0;
    Evening noStart = sample();
    noStart.started = QDateTime();
    for (const Evening &e : {noRecord, noStart}) {
        QString error;
        QVERIFY(!EveningLog::append(m_path, e, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(m_path));
    }
}

// Builds a main without a GUI, so the tests run with no display.
QTEST_GUILESS_MAIN(TestEveningLog)
#include "tst_evening_log.moc"
