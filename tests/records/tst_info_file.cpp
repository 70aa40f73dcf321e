/*
 * Checks reading and writing of fixed-length records in one binary file, where a record's place
 * follows from its number. Reading tells apart a whole record, no record, a damaged one and a file
 * that cannot be read, and the tests pin what each result does to the caller's record and to the
 * error text. Saving must replace the file completely or leave it as it was, so the failure tests
 * lock the file, limit its size or put a pipe in its place, then compare the bytes.
 */
#include "records/info_file.h"

#include "support/file_faults.h"

#include <QtTest>

namespace {

// The marker text differs from any contents the tests expect, so an unopened file cannot pass for
// an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// One record's worth of a single letter, which makes it plain in a comparison which record was
// touched.
QByteArray block(char fill)
{
    return QByteArray(InfoRecord::RecordLength, fill);
}

// Fills fields at different depths of the record, so a cut file can lose some and keep others.
// FriendsAllowed sits at the very end.
InfoRecord sample(const QString &where)
{
    InfoRecord rec;
    rec.RecordNo = 1;
    rec.setField(InfoRecord::WeAreAt, where);
    rec.setField(InfoRecord::PolicePhone, QStringLiteral("911"));
    rec.setStored(InfoRecord::FriendsAllowed, QStringLiteral("Yes"));
    return rec;
}

// True only if the program started, ended by itself within five seconds and returned 0. A program
// that is not installed gives false as well.
bool run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Lets Qt Test carry the result type in a data column; it has to stand at global scope, before the
// type is used in one.
Q_DECLARE_METATYPE(InfoFile::ReadResult)

class TestInfoFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void missingFileReadsBlankAndIsNotMade();
    void shortFileReadsItsWholeFieldsAndStaysUntouched_data();
    void shortFileReadsItsWholeFieldsAndStaysUntouched();
    void unreadableLeavesRecordAlone();
    void firstSave();
    void saveKeepsOtherBytes();
    void saveKeepsPermissions();
    void lockedFileFailsAndIsUnchanged_data();
    void lockedFileFailsAndIsUnchanged();
    void fullDiskFailsAndKeepsOldFile_data();
    void fullDiskFailsAndKeepsOldFile();
    void pipeIsRefusedWithoutWaiting();
    void newFileIsPrivate();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_path;
};

void TestInfoFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Hushby.dta"));
}

void TestInfoFile::missingFileReadsBlankAndIsNotMade()
{
    // Filled beforehand so that the test can tell a record that was blanked from one that was
    // never touched.
    InfoRecord out = sample(QStringLiteral("left over"));
    QCOMPARE(InfoFile::read(m_path, 1, out), InfoFile::ReadResult::NoRecord);
    QVERIFY(!QFileInfo::exists(m_path));
    for (int f = 1; f <= InfoRecord::FieldCount; ++f)
        QVERIFY(out.trimmed(f).isEmpty());
}

void TestInfoFile::shortFileReadsItsWholeFieldsAndStaysUntouched_data()
{
    const QByteArray full = sample(QStringLiteral("Grandma's")).toBytes();
    // The first byte after the police field. A file of this length holds the field whole; one byte
    // less and it must read as empty.
    const int policeEnd = InfoRecord::offset(InfoRecord::PolicePhone) + InfoRecord::width(InfoRecord::PolicePhone);
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("recordNo");
    QTest::addColumn<InfoFile::ReadResult>("result");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("police");
    QTest::addColumn<QString>("friendsAllowed");
    // An existing file with no bytes is damaged, while a missing file merely has no record.
    QTest::newRow("empty") << QByteArray() << 1 << InfoFile::ReadResult::Damaged << ""
                           << ""
                           << "";
    QTest::newRow("100 bytes, inside the first field") << full.left(100) << 1 << InfoFile::ReadResult::Damaged << ""
                                                       << ""
                                                       << "";
    QTest::newRow("cut inside a field") << full.left(policeEnd - 1) << 1 << InfoFile::ReadResult::Damaged << "Grandma's"
                                        << ""
                                        << "";
    QTest::newRow("cut after a field") << full.left(policeEnd) << 1 << InfoFile::ReadResult::Damaged << "Grandma's"
                                       << "911"
                                       << "";
    // The missing byte is the last one of "Yes". The field comes back empty instead of as "Ye".
    QTest::newRow("one byte short") << full.chopped(1) << 1 << InfoFile::ReadResult::Damaged << "Grandma's"
                                    << "911"
                                    << "";
    // The file ends exactly where record 2 would begin, so nothing is cut off and there is no
    // error.
    QTest::newRow("record 2 of a one-record file") << full << 2 << InfoFile::ReadResult::NoRecord << ""
                                                   << ""
                                                   << "";
}

void TestInfoFile::shortFileReadsItsWholeFieldsAndStaysUntouched()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, recordNo);
    QFETCH(InfoFile::ReadResult, result);
    QFETCH(QString, where);
    QFETCH(QString, police);
    QFETCH(QString, friendsAllowed);
    writeRaw(m_path, contents);
    InfoRecord out = sample(QStringLiteral("left over"));
    QString error;
    QCOMPARE(InfoFile::read(m_path, recordNo, out, &error), result);
    // Only damage produces a message; having no record is an ordinary answer.
    QCOMPARE(error.isEmpty(), result != InfoFile::ReadResult::Damaged);
    QCOMPARE(out.trimmed(InfoRecord::WeAreAt), where);
    QCOMPARE(out.trimmed(InfoRecord::PolicePhone), police);
    QCOMPARE(out.trimmed(InfoRecord::FriendsAllowed), friendsAllowed);
    // Reading must not pad or repair the file.
    QCOMPARE(readAll(m_path), contents);
}

void TestInfoFile::unreadableLeavesRecordAlone()
{
    const InfoRecord before = sample(QStringLiteral("kept"));
    InfoRecord out = before;
    QString error;
    // A folder stands in for a file that cannot be read. Unlike NoRecord, Error leaves the
    // caller's record as it was, so a failed read does not wipe what is on screen or in memory.
    QCOMPARE(InfoFile::read(m_dir->path(), 1, out, &error), InfoFile::ReadResult::Error);
    QVERIFY(!error.isEmpty());
    QCOMPARE(out.toBytes(), before.toBytes());
    QVERIFY(!InfoFile::write(m_dir->path(), 1, before, &error));
    QVERIFY(QFileInfo(m_dir->path()).isDir());
    // A folder that is not there holds no file yet: blank to read, and a save says why it fails.
    const QString nowhere = m_dir->filePath(QStringLiteral("no such folder/Hushby.dta"));
    QCOMPARE(InfoFile::read(nowhere, 1, out, &error), InfoFile::ReadResult::NoRecord);
    // Cleared so that the text checked next can only come from the failed write.
    error.clear();
    QVERIFY(!InfoFile::write(nowhere, 1, before, &error));
    QVERIFY(!error.isEmpty());
}

void TestInfoFile::firstSave()
{
    InfoRecord ignored;
    QCOMPARE(InfoFile::read(m_path, 1, ignored), InfoFile::ReadResult::NoRecord);
    const InfoRecord rec = sample(QStringLiteral("Grandma's, 12 Elm St"));
    QString error;
    QVERIFY2(InfoFile::write(m_path, 1, rec, &error), qPrintable(error));
    const QByteArray bytes = readAll(m_path);
    // The full record length. The three bytes from 5909 on are the last field, as 5909 + 3 = 5912.
    QCOMPARE(bytes.size(), 5912);
    // The record number 1 as two bytes, low byte first. The length is given because the zero byte
    // would otherwise end the literal.
    QCOMPARE(bytes.left(2), QByteArray("\x01\x00", 2));
    QCOMPARE(bytes.mid(5909), QByteArray("Yes"));

    InfoRecord back;
    QCOMPARE(InfoFile::read(m_path, 1, back), InfoFile::ReadResult::Ok);
    QCOMPARE(back.toBytes(), rec.toBytes());
    QCOMPARE(back.trimmed(InfoRecord::WeAreAt), QStringLiteral("Grandma's, 12 Elm St"));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Hushby.dta"});
}

void TestInfoFile::saveKeepsOtherBytes()
{
    const QByteArray tail("trailing bytes");
    writeRaw(m_path, block('a') + block('b') + block('c') + tail);
    const InfoRecord rec = sample(QStringLiteral("second"));
    // Record n starts at (n - 1) × 5912, so record 2 replaces the bytes from 5912 to 11823. The
    // sample carries RecordNo 1 and is stored unaltered: the argument alone decides the place.
    QVERIFY(InfoFile::write(m_path, 2, rec));
    QCOMPARE(readAll(m_path), block('a') + rec.toBytes() + block('c') + tail);

    // A record past the end: the gap reads as zero bytes, the earlier records stay.
    writeRaw(m_path, block('a'));
    // Record 3 starts at 11824, which leaves a gap of one record behind the first.
    QVERIFY(InfoFile::write(m_path, 3, rec));
    QCOMPARE(readAll(m_path), block('a') + QByteArray(InfoRecord::RecordLength, '\0') + rec.toBytes());

    // A truncated file is made whole by the next save.
    writeRaw(m_path, QByteArray(100, 'x'));
    // None of the 100 old bytes survives, as they all lie inside record 1.
    QVERIFY(InfoFile::write(m_path, 1, rec));
    QCOMPARE(readAll(m_path), rec.toBytes());
}

// A save that puts a new file in place of the old one would lose the group's read right unless it
// copies the mode across.
void TestInfoFile::saveKeepsPermissions()
{
    writeRaw(m_path, block('a'));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(m_path, mode));
    QVERIFY(InfoFile::write(m_path, 1, sample(QStringLiteral("x"))));
    QCOMPARE(QFile::permissions(m_path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
}

void TestInfoFile::lockedFileFailsAndIsUnchanged_data()
{
    QTest::addColumn<QString>("lock");
    QTest::newRow("read-only file") << "file mode";
    QTest::newRow("immutable file") << "immutable";
    // The file is writable but no replacement can be made beside it: no falling back to
    // overwriting the file in place, which a crash could leave half-written.
    QTest::newRow("read-only folder") << "folder mode";
}

void TestInfoFile::lockedFileFailsAndIsUnchanged()
{
    QFETCH(QString, lock);
    const QByteArray old = sample(QStringLiteral("old")).toBytes();
    writeRaw(m_path, old);

    const bool immutable = lock == "immutable";
    const QString locked = lock == "folder mode" ? m_dir->path() : m_path;
    // Taken before anything is locked, so the guard can give the folder its rights back.
    const auto folderMode = QFile::permissions(m_dir->path());
    if (immutable) {
        // Nothing has been locked if this fails, so skipping before the guard exists leaves
        // nothing to undo.
        if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}))
            QSKIP("chattr +i is not available here (needs root on a file system with attributes)");
    } else {
        // Owner read and execute, no write. On a folder this still lets the file be reached and
        // read, but no entry can be added or renamed.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // Runs on early returns too; a locked file or folder could not be removed with the temporary
    // folder. It is declared before checks, so it runs after checks has been destroyed.
    const auto unlock = qScopeGuard([&] {
        if (immutable)
            run(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_dir->path(), folderMode);
    });

    PermissionChecksOn checks;
    {
        // Tries the lock itself first: a new file in the locked folder, or the locked file opened
        // for writing. If that works, the process overrides permissions and the test would prove
        // nothing. Append keeps the probe from emptying the file.
        QFile probe(lock == "folder mode" ? m_dir->filePath(QStringLiteral("probe")) : m_path);
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("this process writes despite permissions (cannot drop root's override capabilities)");
    }

    InfoRecord loaded;
    // The lock stops writing only; reading must still work.
    QCOMPARE(InfoFile::read(m_path, 1, loaded), InfoFile::ReadResult::Ok);
    QCOMPARE(loaded.trimmed(InfoRecord::WeAreAt), QStringLiteral("old"));

    QString error;
    QVERIFY(!InfoFile::write(m_path, 1, sample(QStringLiteral("new")), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(m_path), old);
    // The attempt may not leave a temporary file, hidden or not.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Hushby.dta"});
}

void TestInfoFile::fullDiskFailsAndKeepsOldFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<int>("recordNo");
    QTest::addColumn<int>("room");
    // A record needs 5912 bytes, so 3000 stops the save about halfway.
    QTest::newRow("one record, room for half") << block('a') << 1 << 3000;
    // The whole file would take 11824 bytes. The first record fits into 6000, and only 88 bytes
    // are left for the second.
    QTest::newRow("second record, room for one") << block('a') << 2 << 6000;
    // The file exists with no bytes and must still be there, empty, afterwards.
    QTest::newRow("first save, no room") << QByteArray() << 1 << 0;
}

void TestInfoFile::fullDiskFailsAndKeepsOldFile()
{
    QFETCH(QByteArray, old);
    QFETCH(int, recordNo);
    QFETCH(int, room);
    // Written before the limit is set, as the limit would stop this write too.
    writeRaw(m_path, old);
    QString error;
    bool saved = true;
    {
        FileSizeLimit full(room);
        QVERIFY(full.ok());
        saved = InfoFile::write(m_path, recordNo, sample(QStringLiteral("new")), &error);
    }
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(m_path), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Hushby.dta"});
}

void TestInfoFile::pipeIsRefusedWithoutWaiting()
{
    QVERIFY(makeFifo(m_path));
    InfoRecord out = sample(QStringLiteral("kept"));
    // Both results start as the opposite of what is expected, so the checks cannot pass unless the
    // calls ran.
    InfoFile::ReadResult result = InfoFile::ReadResult::Ok;
    bool saved = true;
    QVERIFY2(finishesWithin(m_path, 3000,
                            [&] {
                                result = InfoFile::read(m_path, 1, out);
                                // Writing is tried as well, because opening a pipe for writing can
                                // wait just as reading can.
                                saved = InfoFile::write(m_path, 1, out);
                            }),
             "blocked on the pipe");
    QCOMPARE(result, InfoFile::ReadResult::Error);
    QCOMPARE(out.trimmed(InfoRecord::WeAreAt), QStringLiteral("kept"));
    QVERIFY(!saved);
}

// With no earlier file there is no mode to keep, so the owner alone gets read and write, whatever
// the process mask would allow.
void TestInfoFile::newFileIsPrivate()
{
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto ownerBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QVERIFY(InfoFile::write(m_path, 1, sample(QStringLiteral("x"))));
    QCOMPARE(QFile::permissions(m_path) & ~ownerBits, privateMode);
}

QTEST_GUILESS_MAIN(TestInfoFile)
#include "tst_info_file.moc"
