/*
 * Runs StartupFileCheck over a fresh folder of data files and checks what it reports, copies,
 * removes or leaves alone. Each test writes its files, calls run() with a fixed time, and compares
 * the returned FileDamage entries with what is then on disk. Treatment differs by file: damaged
 * data files stay and gain a copy, damaged settings are moved aside, and a damaged password file
 * is merely reported. removeLeftovers() is tested on its own, by name and by age.
 */
#include "core/app_state.h"
#include "core/startup_file_check.h"
#include "records/info_record.h"
#include "records/record_journal.h"
#include "records/sitter_record.h"
#include "support/file_contents.h"

#include <QtTest>

namespace {

// Sets the modification time an hour back, so the file no longer looks like a save in progress.
// ReadWrite leaves the content alone, and the file must be open before setFileTime() can work.
bool makeOld(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite)
        && f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime);
}

} // namespace

class TestStartupFileCheck : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this before each test function, so no test sees another's files.
    void init();
    void wholeFilesPassUntouched();
    void damagedFilesAreKeptAndReported();
    void emptyInfoFileIsRemoved();
    void interruptedSitterWriteIsNoDamage();
    void onlyOurLeftoversAreRemoved();

private:
    DataPaths m_paths;
    QString m_settings;
    QScopedPointer<QTemporaryDir> m_dir;
    // Fixed, because the copies carry it in their names: this moment gives
    // ".damaged-20261214-010203".
    const QDateTime m_now{QDate(2026, 12, 14), QTime(1, 2, 3)};
};

void TestStartupFileCheck::init()
{
    // Replacing the pointer deletes the previous test's directory with all it holds.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(QStringLiteral("data")) && dir.mkpath(QStringLiteral("config")) && dir.mkpath("pw"));
    // These are paths only; no file exists until a test writes it. The settings and the password
    // lie outside data, so a listing of data counts neither.
    m_paths.dataDir = dir.filePath(QStringLiteral("data"));
    m_paths.infoFile = dir.filePath(QStringLiteral("data/Hushby.dta"));
    m_paths.sitterFile = dir.filePath(QStringLiteral("data/Hushby.brw"));
    m_paths.wordsFile = dir.filePath(QStringLiteral("data/words.txt"));
    m_paths.eveningLog = dir.filePath(QStringLiteral("data/evenings.tsv"));
    m_paths.passwordFile = dir.filePath(QStringLiteral("pw/lghfil.brw"));
    m_settings = dir.filePath(QStringLiteral("config/The Hushby.ini"));
}

void TestStartupFileCheck::wholeFilesPassUntouched()
{
    QVERIFY(StartupFileCheck::run(m_paths, m_settings, m_now).isEmpty()); // nothing there yet
    QVERIFY(writeAll(m_paths.infoFile, InfoRecord().toBytes()));
    // Two full lengths, 1622 bytes, pass; 811 + 405 = 1216 bytes are reported as damage in the
    // next test.
    QVERIFY(writeAll(m_paths.sitterFile, QByteArray(2 * 811, ' ')));
    QVERIFY(writeAll(m_paths.passwordFile, "Secret        "));
    QVERIFY(writeAll(m_settings, "[Settings]\nName=Lee\n"));
    // A header with no evenings below it is a whole log, also without the "end" column that the
    // damaged log has.
    QVERIFY(writeAll(m_paths.eveningLog, "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\n"));
    QVERIFY(StartupFileCheck::run(m_paths, m_settings, m_now).isEmpty());
    // The info file, the sitter file and the evening log, with no copy or journal added beside
    // them.
    QCOMPARE(QDir(m_paths.dataDir).entryList(QDir::Files).size(), 3);
}

void TestStartupFileCheck::damagedFilesAreKeptAndReported()
{
    const QByteArray info = InfoRecord().toBytes().left(2956);
    const QByteArray sitters = QByteArray(811 + 405, 's');
    // The last line breaks off inside its fourth column and has no line end.
    const QByteArray log
        = "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\tend\n2026-12-10\tAnn\t1\t20";
    const QByteArray garbage = QByteArray::fromHex("8f00e3a71b5cff10d2447e0a9c31");
    QVERIFY(writeAll(m_paths.infoFile, info));
    QVERIFY(writeAll(m_paths.sitterFile, sitters));
    QVERIFY(writeAll(m_paths.eveningLog, log));
    QVERIFY(writeAll(m_paths.passwordFile, "Secre"));
    QVERIFY(writeAll(m_settings, garbage));

    const QVector<FileDamage> found = StartupFileCheck::run(m_paths, m_settings, m_now);
    QStringList paths;
    for (const FileDamage &d : found)
        paths << d.path;
    // The order is part of the result: the checks below pick entries by index, with the settings
    // at 3 and the password at 4.
    QCOMPARE(paths,
             (QStringList{m_paths.infoFile, m_paths.sitterFile, m_paths.eveningLog, m_settings, m_paths.passwordFile}));
    // The data files stay as they were, each with a copy beside it, until the person saves.
    const QList<QPair<QString, QByteArray>> kept
        = {{m_paths.infoFile, info}, {m_paths.sitterFile, sitters}, {m_paths.eveningLog, log}};
    // kept lists the first three files in the same order as found, so one index serves both.
    for (int i = 0; i < kept.size(); ++i) {
        QCOMPARE(readAll(kept[i].first), kept[i].second);
        QCOMPARE(found[i].copy, kept[i].first + QStringLiteral(".damaged-20261214-010203"));
        QCOMPARE(readAll(found[i].copy), kept[i].second);
        QVERIFY(DamagedFile::describe(found[i]).contains(found[i].copy));
    }
    // The settings make way for new ones; the password is only reported.
    QVERIFY(!QFileInfo::exists(m_settings));
    QCOMPARE(readAll(found[3].copy), garbage);
    // No copy for the password file: the original stays where it is, and the message says what
    // stays locked.
    QVERIFY(found[4].copy.isEmpty());
    QCOMPARE(readAll(m_paths.passwordFile), QByteArray("Secre"));
    QVERIFY(DamagedFile::describe(found[4]).contains(QStringLiteral("stay locked")));

    // A start in the same second with the file changed keeps another copy, never one over the
    // first; a start with the file as it was reports it again and names the copy it has.
    QVERIFY(writeAll(m_paths.infoFile, info.left(100)));
    const QVector<FileDamage> again = StartupFileCheck::run(m_paths, m_settings, m_now);
    // Four and not five, since the first run moved the settings away and a missing file is no
    // damage.
    QCOMPARE(again.size(), 4);
    // The time is the same but the bytes differ, so the name gets "-2" and the first copy keeps
    // its content.
    QCOMPARE(again[0].copy, m_paths.infoFile + QStringLiteral(".damaged-20261214-010203-2"));
    QCOMPARE(again[1].copy, found[1].copy);
    QCOMPARE(readAll(found[0].copy), info);
}

void TestStartupFileCheck::emptyInfoFileIsRemoved()
{
    QVERIFY(writeAll(m_paths.infoFile, QByteArray()));
    const QVector<FileDamage> found = StartupFileCheck::run(m_paths, m_settings, m_now);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].how, QStringLiteral("is empty"));
    // There are no bytes worth keeping, so the file goes without a copy.
    QVERIFY(found[0].copy.isEmpty());
    QVERIFY(!QFileInfo::exists(m_paths.infoFile));
    QVERIFY(StartupFileCheck::run(m_paths, m_settings, m_now).isEmpty()); // said once, not at every start
}

void TestStartupFileCheck::interruptedSitterWriteIsNoDamage()
{
    // An add killed halfway: its journal says the file was two records long, and a third one
    // was cut short.
    const QByteArray two(2 * SitterRecord::RecordLength, 'x');
    // The journal is written before the data, as in a real add; it is what tells this tail apart
    // from the one reported as damage above.
    QVERIFY(RecordJournal::begin(RecordJournal::pathFor(m_paths.sitterFile), two.size(), two.size(), {}));
    QVERIFY(writeAll(m_paths.sitterFile, two + QByteArray(405, 'y')));
    QVERIFY(StartupFileCheck::run(m_paths, m_settings, m_now).isEmpty());
    // The file is cut back to the two records the journal vouches for, and the journal is then
    // used up.
    QCOMPARE(readAll(m_paths.sitterFile), two);
    QVERIFY(!QFileInfo::exists(RecordJournal::pathFor(m_paths.sitterFile)));
}

void TestStartupFileCheck::onlyOurLeftoversAreRemoved()
{
    // A watched file's name, a dot and six mixed characters, the form of the temporary files Qt
    // writes while saving.
    const QStringList ours = {"data/Hushby.dta.a1B2c3", "data/words.txt.Qx93zT", "data/evenings.tsv.k2J9aa",
                              "config/The Hushby.ini.Zq81Lm"};
    // Near misses: a file not on the list, seven characters, the sitter file, another settings
    // file. "backup" has six characters too, so the length alone does not decide.
    const QStringList others = {"data/notes.txt.a1B2c3",  "data/evenings.tsv.backup", "data/evenings.tsv.a1B2c3d",
                                "data/Hushby.brw.a1B2c3", "config/other.ini.Zq81Lm",  "data/evenings.tsv.n3w5av"};
    for (const QString &name : ours + others) {
        QVERIFY(writeAll(m_dir->filePath(name), "bytes"));
        // The last name has the right form and is kept for its age alone. Put new names before it,
        // or a different one stays recent.
        if (name != others.last()) // a save still under way
            QVERIFY(makeOld(m_dir->filePath(name)));
    }
    // The return value is the number of files removed, four here.
    QCOMPARE(StartupFileCheck::removeLeftovers(m_paths, m_settings), ours.size());
    for (const QString &name : ours)
        QVERIFY2(!QFileInfo::exists(m_dir->filePath(name)), qPrintable(name));
    for (const QString &name : others)
        QVERIFY2(QFileInfo::exists(m_dir->filePath(name)), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestStartupFileCheck)
#include "tst_startup_file_check.moc"
