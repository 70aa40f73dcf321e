// Writers that share a file: two at once lose nothing, and a record write cut short by a crash
// leaves the old record whole.
#include "records/evening_log.h"
#include "records/record_journal.h"
#include "records/sitter_file.h"
#include "support/file_contents.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRec = SitterRecord::RecordLength;

// Number is left unset here, so a caller that compares raw bytes must fill it in, as records()
// does.
SitterRecord sitter(const QString &name)
{
    SitterRecord rec;
    rec.setField(SitterRecord::SitterName, name);
    rec.setField(SitterRecord::Phone, QStringLiteral("555-0100"));
    return rec;
}

// Whole records numbered from 1, so record n starts at byte (n - 1) * kRec and its stored number
// agrees with its place.
QByteArray records(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        SitterRecord rec = sitter(QStringLiteral("Sitter %1").arg(i));
        rec.Number = qint16(i);
        out += rec.toBytes();
    }
    return out;
}

// The name alone varies between entries, which lets a reader tell them apart. The rest agrees with
// itself: 18:00 to 21:30 is 3 h 30 min, and 3.5 hours at a wage of 10 is 3500 cents.
Evening evening(const QString &name)
{
    Evening e;
    e.date = QDate(2026, 12, 10);
    e.sitterName = name;
    e.recordNumber = 1;
    e.started = QDateTime(QDate(2026, 12, 10), QTime(18, 0), Qt::UTC);
    e.ended = QDateTime(QDate(2026, 12, 10), QTime(21, 30), Qt::UTC);
    e.hours = 3;
    e.minutes = 30;
    e.wage = QStringLiteral("10");
    e.cents = 3500;
    return e;
}

enum class Writer { EveningLog, SitterAdd };

} // namespace

// Lets the enum pass through QVariant, as the data column and QFETCH need. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer)

class TestSharedWrites : public QObject
{
    Q_OBJECT
private slots:
    void twoProcessesLoseNothing_data();
    void twoProcessesLoseNothing();
    void interruptedRecordWrite_data();
    void interruptedRecordWrite();

private:
    QTemporaryDir m_dir;
};

void TestSharedWrites::twoProcessesLoseNothing_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::newRow("evening log appends") << Writer::EveningLog;
    QTest::newRow("sitter adds") << Writer::SitterAdd;
}

void TestSharedWrites::twoProcessesLoseNothing()
{
    QFETCH(Writer, writer);
    constexpr int kEach = 150;
    // The directory is shared by all rows, so the row's tag names the file: "sitter adds" becomes
    // "sitter-adds".
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        QVERIFY(children[c] >= 0);
        // The child counts failures instead of using QVERIFY, which would return from this
        // function and let a second copy of the test program carry on. _exit ends it without
        // running exit handlers or flushing output buffers copied from the parent.
        if (children[c] == 0) {
            int failed = 0;
            for (int i = 0; i < kEach; ++i) {
                const QString name = QStringLiteral("W%1-%2").arg(c).arg(i);
                failed += writer == Writer::EveningLog ? !EveningLog::append(path, evening(name))
                                                       : !SitterFile::add(path, sitter(name)).ok();
            }
            ::_exit(failed ? 1 : 0);
        }
    }
    // Both children must have ended before the file is read, or records still to come would look
    // lost.
    for (pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // every write said it was done
    }

    // Names are unique across writers (W0-0 to W1-149), so an entry that overwrote another leaves
    // the set short of 2 * 150 = 300.
    QSet<QString> names;
    if (writer == Writer::EveningLog) {
        const EveningLog::ReadOutcome log = EveningLog::read(path);
        QVERIFY2(log.ok, qPrintable(log.error));
        for (const Evening &e : log.evenings)
            names.insert(e.sitterName);
    } else {
        const int count = SitterFile::countOf(QFileInfo(path).size());
        for (int n = 1; n <= count; ++n) {
            SitterRecord rec;
            QVERIFY(SitterFile::read(path, n, rec).ok());
            names.insert(rec.trimmed(SitterRecord::SitterName));
        }
    }
    QCOMPARE(names.size(), 2 * kEach);
}

void TestSharedWrites::interruptedRecordWrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("recordNo"); // the record whose write was cut short
    QTest::addColumn<int>("writtenBytes"); // how much of the new record reached the file
    QTest::addColumn<bool>("damageJournal");
    // Record 6 spans 4055..4866, across the first 4 KiB page.
    QTest::newRow("update cut at a page boundary") << records(7) << 6 << 4096 - 5 * kRec << false;
    QTest::newRow("update cut at the first byte") << records(3) << 2 << 1 << false;
    // Record 4 starts at 2433, the old end of the file, so there are no old bytes to keep. The 300
    // new bytes make the file 2733 long, and recovery has to cut it back to 2433.
    QTest::newRow("append cut short") << records(3) << 4 << 300 << false;
    // A journal that does not check out is not played back over the file.
    QTest::newRow("damaged journal") << records(3) << 2 << 0 << true;
}

void TestSharedWrites::interruptedRecordWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(int, recordNo);
    QFETCH(int, writtenBytes);
    QFETCH(bool, damageJournal);
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const QString journal = RecordJournal::pathFor(path);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(before), before.size());
    }
    // What a writer killed halfway leaves: its journal, then part of the new record in place.
    const qint64 offset = qint64(recordNo - 1) * kRec;
    // The journal gets the offset, the file's old length and the bytes about to be replaced. For
    // an append, mid() at the end of the data gives an empty array.
    QVERIFY(RecordJournal::begin(journal, offset, before.size(), before.mid(offset, kRec)));
    if (damageJournal) {
        QByteArray j = readAll(journal);
        // Flipping a bit guarantees a changed byte, whatever value was there.
        j[40] = char(j[40] ^ 0x20);
        QFile f(journal);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(j);
    }
    {
        QFile f(path);
        // ReadWrite keeps the existing contents; WriteOnly alone would truncate the file and lose
        // the other records.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(offset));
        SitterRecord newer = sitter(QStringLiteral("Half Written"));
        newer.Number = qint16(recordNo);
        QCOMPARE(f.write(newer.toBytes().left(writtenBytes)), qint64(writtenBytes));
    }
    SitterRecord rec;
    // Record 1 is not the damaged one in any row, so the repair has to come from opening the file,
    // not from reading the torn record.
    QVERIFY(SitterFile::read(path, 1, rec).ok()); // the next open, as at start
    QCOMPARE(readAll(path), before);
    QVERIFY(!QFileInfo::exists(journal));
    // And a later write goes where it should.
    QVERIFY(SitterFile::write(path, recordNo <= before.size() / kRec ? recordNo : 1, sitter(QStringLiteral("Later"))).ok());
}

QTEST_GUILESS_MAIN(TestSharedWrites)
#include "tst_shared_writes.moc"
