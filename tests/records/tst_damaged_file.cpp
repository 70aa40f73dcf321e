/*
 * Checks how damaged data files are recognised, copied, moved aside and described to the user. A
 * table of cases puts a file, a folder or nothing at one path, runs the check for that kind of
 * file and looks for a piece of the expected wording. The remaining tests fill in FileDamage
 * values by hand and pass them to the copying, moving and describing functions, which record their
 * outcome in the same struct. Each test function and each table row starts with an empty folder,
 * so leftovers cannot affect the counts.
 */
#include "records/damaged_file.h"
#include "records/info_record.h"
#include "records/sitter_record.h"

#include "support/file_faults.h"
#include "support/file_contents.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

namespace {

using Check = std::function<FileDamage(const QString &)>;

enum class Kind { Info, Sitter, Password, Settings, EveningLog };

// Turns the enum value from a table row into the function to test, so one test body serves all
// five kinds of file.
Check checkOf(Kind kind)
{
    switch (kind) {
    case Kind::Info: return DamagedFile::checkInfoFile;
    case Kind::Sitter: return DamagedFile::checkSitterFile;
    case Kind::Password: return DamagedFile::checkPasswordFile;
    case Kind::Settings: return DamagedFile::checkSettingsFile;
    case Kind::EveningLog: return DamagedFile::checkEveningLog;
    }
    // Reached only with a value outside the enum. Calling the empty function would throw
    // std::bad_function_call.
    return {};
}

// What is put in the file's place.
enum class Place { Missing, Bytes, Folder, Unreadable };

// Ten tab-separated columns, the last holding the word "end" on the data line. The amount follows
// from whole minutes: 4 hours 30 minutes at 7.25 is 32.625, rounded to 3263 cents, and the 9 odd
// seconds do not count.
const QByteArray kLogHeader = "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\tend\n";
const QByteArray kLogLine
    = "2026-12-10\tAnna Bell\t3\t2026-12-10T18:05:00Z\t2026-12-10T22:35:09Z\t4\t30\t7.25\t3263\tend\n";

} // namespace

// Lets the enums pass through addColumn and QFETCH. The macro has to stand at global scope, so it
// comes after the namespace is closed.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Place)

class TestDamagedFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void check_data();
    void check();
    void hugeSettingsAreNotRead();
    void copyNamesSortAndNeverReplace();
    void moveAsideMakesRoom();
    void describeNamesFileAndCopy();

private:
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDamagedFile::init()
{
    // Qt Test calls init() before each test function and each data row. Replacing the pointer
    // deletes the previous folder with its contents, so check() can use one fixed file name.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestDamagedFile::check_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Place>("place");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("how"); // part of the description; empty when the file is fine

    // Blank records are enough here: the rows vary the length and expect a record of spaces to
    // pass.
    const QByteArray info(InfoRecord::RecordLength, ' ');
    const QByteArray sitter(SitterRecord::RecordLength, ' ');
    const QString folder = QStringLiteral("is a folder");
    const QString unreadable = QStringLiteral("cannot be read");
    const QByteArray none;

    QTest::newRow("info: missing") << Kind::Info << Place::Missing << none << "";
    QTest::newRow("info: whole") << Kind::Info << Place::Bytes << info << "";
    QTest::newRow("info: empty") << Kind::Info << Place::Bytes << none << "is empty";
    // 2956 bytes are half of a whole record of 5912.
    QTest::newRow("info: cut to half") << Kind::Info << Place::Bytes << info.left(2956)
                                       << "is cut short: 2956 bytes of its 5912 bytes";
    QTest::newRow("info: one byte short") << Kind::Info << Place::Bytes << info.chopped(1) << "5911 bytes of its";
    QTest::newRow("info: folder") << Kind::Info << Place::Folder << none << folder;
    QTest::newRow("info: unreadable") << Kind::Info << Place::Unreadable << info << unreadable;

    QTest::newRow("sitters: missing") << Kind::Sitter << Place::Missing << none << "";
    // An empty sitter file is a list without sitters and counts as fine, unlike the empty
    // information file above.
    QTest::newRow("sitters: empty") << Kind::Sitter << Place::Bytes << none << "";
    QTest::newRow("sitters: two whole") << Kind::Sitter << Place::Bytes << sitter + sitter << "";
    QTest::newRow("sitters: cut to 405") << Kind::Sitter << Place::Bytes << sitter.left(405)
                                         << "after 0 whole records come 405 bytes of the next";
    // One record plus one byte leaves a remainder of 1. The wording also changes from "records" to
    // "record" for a single whole one.
    QTest::newRow("sitters: one and a bit") << Kind::Sitter << Place::Bytes << sitter + "x"
                                            << "after 1 whole record come 1 byte of the next";
    QTest::newRow("sitters: folder") << Kind::Sitter << Place::Folder << none << folder;
    QTest::newRow("sitters: unreadable") << Kind::Sitter << Place::Unreadable << sitter << unreadable;

    QTest::newRow("password: missing") << Kind::Password << Place::Missing << none << "";
    // The password is padded with spaces to the fixed 14 bytes: 6 letters and 8 spaces.
    QTest::newRow("password: whole") << Kind::Password << Place::Bytes << QByteArray("Secret        ") << "";
    QTest::newRow("password: cut to 5") << Kind::Password << Place::Bytes << QByteArray("Secre")
                                        << "is cut short: 5 bytes of its 14 bytes";
    QTest::newRow("password: empty") << Kind::Password << Place::Bytes << none << "is cut short: 0 bytes";
    QTest::newRow("password: folder") << Kind::Password << Place::Folder << none << folder;
    QTest::newRow("password: unreadable")
        << Kind::Password << Place::Unreadable << QByteArray("Secret        ") << unreadable;

    QTest::newRow("settings: missing") << Kind::Settings << Place::Missing << none << "";
    QTest::newRow("settings: ours") << Kind::Settings << Place::Bytes
                                    << QByteArray("[Settings]\nName=Zo\xc3\xab\nVoiceOn=True\n") << "";
    QTest::newRow("settings: empty") << Kind::Settings << Place::Bytes << none << "is empty";
    QTest::newRow("settings: random bytes")
        << Kind::Settings << Place::Bytes << QByteArray::fromHex("8f00e3a71b5cff10d2447e0a9c31") << "not plain text";
    // The byte EB followed by a line end is not valid UTF-8, while the accepted row above writes
    // the same letter as C3 AB.
    QTest::newRow("settings: not UTF-8") << Kind::Settings << Place::Bytes << QByteArray("[Settings]\nName=Zo\xeb\n")
                                         << "not plain text";
    QTest::newRow("settings: folder") << Kind::Settings << Place::Folder << none << folder;
    QTest::newRow("settings: unreadable")
        << Kind::Settings << Place::Unreadable << QByteArray("[Settings]\nName=Lee\n") << unreadable;

    QTest::newRow("log: missing") << Kind::EveningLog << Place::Missing << none << "";
    QTest::newRow("log: whole") << Kind::EveningLog << Place::Bytes << kLogHeader + kLogLine << "";
    QTest::newRow("log: last line cut") << Kind::EveningLog << Place::Bytes << kLogHeader + kLogLine.chopped(6)
                                        << "is damaged at line 2";
    QTest::newRow("log: folder") << Kind::EveningLog << Place::Folder << none << "cannot be read";
}

void TestDamagedFile::check()
{
    QFETCH(Kind, kind);
    QFETCH(Place, place);
    QFETCH(QByteArray, contents);
    QFETCH(QString, how);
    const QString path = m_dir->filePath(QStringLiteral("file"));
    switch (place) {
    case Place::Missing: break;
    case Place::Folder: QVERIFY(QDir().mkdir(path)); break;
    case Place::Bytes:
    case Place::Unreadable: QVERIFY(writeAll(path, contents)); break;
    }
    // Permissions are taken away only after the contents are written, since the file could not be
    // opened for writing afterwards.
    if (place == Place::Unreadable)
        QVERIFY(QFile::setPermissions(path, {}));
    // Root can read a file whatever its permission bits say, so the unreadable rows depend on
    // permission checks being in force. The object lives until the function ends.
    PermissionChecksOn asUser;
    const FileDamage damage = checkOf(kind)(path);
    QCOMPARE(damage.path, path);
    // An empty `how` means that no damage may be reported. Otherwise the description only has to
    // contain the given piece.
    QVERIFY2(how.isEmpty() ? !damage.damaged() : damage.how.contains(how), qPrintable(damage.how));
    if (place == Place::Bytes)
        QCOMPARE(readAll(path), contents); // a check never changes the file
    // Counts hidden entries too, so a copy or temporary file left behind by a check would show up.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             place == Place::Missing ? 0 : 1);
}

void TestDamagedFile::hugeSettingsAreNotRead()
{
    const QString path = m_dir->filePath(QStringLiteral("The Hushby.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The size is 2 to the power of 30, the 1073741824 expected in the description below.
    QVERIFY(f.resize(qint64(1) << 30)); // sparse: a gigabyte that costs no disk
    f.close();
    QElapsedTimer timer;
    timer.start();
    const FileDamage damage = DamagedFile::checkSettingsFile(path);
    // The time limit shows that the size is looked at before any contents are read.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(damage.how.contains(QStringLiteral("1073741824 bytes long")), qPrintable(damage.how));
    QVERIFY(damage.how.contains(QStringLiteral("not read")));
    // Keeps the limit from being lowered so far that ordinary settings files would be refused.
    QVERIFY(DamagedFile::SettingsSizeLimit >= 64 * 1024);
}

void TestDamagedFile::copyNamesSortAndNeverReplace()
{
    const QString path = m_dir->filePath(QStringLiteral("Hushby.dta"));
    const QDateTime when(QDate(2026, 12, 9), QTime(7, 5, 3));
    // Every part of the time is padded with zeros, 7:05:03 becoming 070503, so sorting the names
    // as text sorts them by time.
    QCOMPARE(DamagedFile::copyName(path, when), path + QStringLiteral(".damaged-20261209-070503"));
    QVERIFY(DamagedFile::copyName(path, when) < DamagedFile::copyName(path, when.addSecs(1)));
    // One day back plus 20 hours is 03:05:03 on the same date, so this pair differs in the hour
    // alone.
    QVERIFY(DamagedFile::copyName(path, when.addDays(-1).addSecs(3600 * 20)) < DamagedFile::copyName(path, when));

    QVERIFY(writeAll(path, "first"));
    FileDamage first{path, QStringLiteral("is cut short"), {}, {}, {}};
    DamagedFile::keepCopy(first, when);
    QCOMPARE(first.copy, DamagedFile::copyName(path, when));
    QVERIFY(writeAll(path, "second"));
    FileDamage second{path, QStringLiteral("is cut short"), {}, {}, {}};
    // The name for this second is taken and the contents differ, so the copy gets the name
    // numbered 2 and the first copy stays intact.
    DamagedFile::keepCopy(second, when); // the same second: a start right after the last
    QCOMPARE(second.copy, DamagedFile::copyName(path, when, 2));
    QCOMPARE(readAll(first.copy), QByteArray("first"));
    QCOMPARE(readAll(second.copy), QByteArray("second"));
    QCOMPARE(readAll(path), QByteArray("second"));
    // The mask covers the group and other bits, so nobody but the owner may have access to the
    // copy.
    QCOMPARE(QFile::permissions(second.copy) & 0x0077, QFileDevice::Permissions{});
    // Met again unchanged at a later start: the earlier copy keeps it already.
    FileDamage again{path, QStringLiteral("is cut short"), {}, {}, {}};
    // The contents still equal the second copy, so its name is reported again although the date
    // has moved on by a day.
    DamagedFile::keepCopy(again, when.addDays(1));
    QCOMPARE(again.copy, second.copy);

    // A folder has no bytes to copy: no copy, and the reason.
    const QString folder = m_dir->filePath(QStringLiteral("Hushby.brw"));
    QVERIFY(QDir().mkdir(folder));
    FileDamage none{folder, QStringLiteral("is a folder"), {}, {}, {}};
    DamagedFile::keepCopy(none, when);
    QVERIFY(none.copy.isEmpty());
    QVERIFY(!none.copyError.isEmpty());
}

void TestDamagedFile::moveAsideMakesRoom()
{
    const QDateTime when(QDate(2026, 12, 9), QTime(7, 5, 3));
    for (const bool folder : {false, true}) {
        const QString path = m_dir->filePath(folder ? QStringLiteral("a folder") : QStringLiteral("a file"));
        QVERIFY(folder ? QDir().mkdir(path) : writeAll(path, "garbage"));
        // Occupies the first choice of name, so the move has to take number 2 and leave this file
        // alone.
        QVERIFY(writeAll(DamagedFile::copyName(path, when), "an earlier copy"));
        FileDamage damage{path, QStringLiteral("is empty"), {}, {}, {}};
        DamagedFile::moveAside(damage, when);
        QCOMPARE(damage.copy, DamagedFile::copyName(path, when, 2));
        QVERIFY(!QFileInfo::exists(path));
        // A folder is moved as a folder, under the same naming rule as a file.
        QCOMPARE(QFileInfo(damage.copy).isDir(), folder);
        QCOMPARE(readAll(DamagedFile::copyName(path, when)), QByteArray("an earlier copy"));
    }
}

void TestDamagedFile::describeNamesFileAndCopy()
{
    // The fields in order are the path, what is wrong, the copy, the reason for having no copy,
    // and a closing sentence.
    const FileDamage copied{QStringLiteral("/home/a/Hushby.dta"),
                            QStringLiteral("is empty"),
                            QStringLiteral("/home/a/Hushby.dta.damaged-20261209-070503"),
                            {},
                            QStringLiteral("It is saved when you save.")};
    // The path and `how` are joined into one sentence and the full stop is added, so `how` has to
    // read on from the file name and carry no full stop of its own.
    QCOMPARE(DamagedFile::describe(copied),
             QStringLiteral("The file /home/a/Hushby.dta is empty.\r\nIt is kept as it was in "
                            "/home/a/Hushby.dta.damaged-20261209-070503.\r\nIt is saved when you save."));
    // With no copy named, the description gives the reason from the fourth field instead.
    const FileDamage uncopied{QStringLiteral("/home/a/Hushby.dta"),
                              QStringLiteral("is a folder, not a file"),
                              {},
                              QStringLiteral("the file is a folder"),
                              {}};
    QVERIFY(
        DamagedFile::describe(uncopied).contains(QStringLiteral("No copy of it could be kept: the file is a folder")));
}

QTEST_GUILESS_MAIN(TestDamagedFile)
#include "tst_damaged_file.moc"
