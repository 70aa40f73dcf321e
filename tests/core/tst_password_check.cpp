/*
 * Checks the password that guards protected windows, and the top window mode. A password is stored
 * in a file, read back and compared with what is typed; wrong entries are counted over the whole
 * run. A missing file means no password is set, while a damaged one keeps the windows locked. The
 * last tests cover where a window is centred and what the two ticks of the top window mode do when
 * it is on or off.
 */
#include "core/app_state.h"
#include "core/info_line.h"
#include "core/password_check.h"
#include "core/top_window_mode.h"
#include "support/file_faults.h"

#include <QSignalSpy>
#include <QtTest>

class TestPasswordCheck : public QObject
{
    Q_OBJECT
private slots:
    void typedAgainstStored_data();
    void typedAgainstStored();
    void thirdWrongEntryOfTheRunCloses();
    void nothingStoredIsNotAPassword();
    void damagedFileLocks_data();
    void damagedFileLocks();
    void centre_data();
    void centre();
    void topWindowModeTicks();
};

// Shared table of stored and typed passwords. Blanks around either side do not count, letter case
// does.
void PasswordCheckRows()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << "Secret"
                          << "Secret" << true;
    QTest::newRow("set with blanks, typed without") << "  Secret "
                                                    << "Secret" << true;
    QTest::newRow("set without, typed with blanks") << "Secret"
                                                    << "   Secret  " << true;
    QTest::newRow("letter case differs") << "Secret"
                                         << "secret" << false;
    // Storing keeps 14 characters, a to n, but the typed text is not cut to match. So the first 14
    // pass, and the full 16 that were set fail in the next row.
    QTest::newRow("16 set: the first 14 pass") << "abcdefghijklmnop"
                                               << "abcdefghijklmn" << true;
    QTest::newRow("16 set: the 16 fail") << "abcdefghijklmnop"
                                         << "abcdefghijklmnop" << false;
    // An empty password that was stored is a real record and is matched by an empty entry. This is
    // not the same as having no file, where nothing matches.
    QTest::newRow("empty stored, empty typed") << ""
                                               << "" << true;
    QTest::newRow("empty stored, something typed") << ""
                                                   << "x" << false;
    QTest::newRow("prefix only") << "Secret"
                                 << "Secre" << false;
}

void TestPasswordCheck::typedAgainstStored_data()
{
    PasswordCheckRows();
}

void TestPasswordCheck::typedAgainstStored()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    // The pw folder does not exist yet, so storing has to create it before it can write the file.
    PasswordCheck check(dir.filePath("pw/lghfil.brw"));
    QVERIFY(!check.isStored());
    QVERIFY(check.storePassword(stored));
    QVERIFY(check.isStored());
    check.setTyped(typed);
    QCOMPARE(check.typedPasswordMatches(), accepted);
    // Cancelling leaves the entry empty: it passes exactly when the stored password is empty.
    check.clearTyped();
    // The expectation uses the stored form of the password, after fit(), because that is what the
    // empty entry is compared with.
    QCOMPARE(check.typedPasswordMatches(), PasswordFile::fit(stored).isEmpty());
}

void TestPasswordCheck::thirdWrongEntryOfTheRunCloses()
{
    QTemporaryDir dir;
    PasswordCheck check(dir.filePath("lghfil.brw"));
    QVERIFY(check.storePassword("right"));
    using E = PasswordCheck::Entry;
    QCOMPARE(check.enter("wrong1"), E::Wrong);
    QCOMPARE(check.enter("right"), E::Right);
    QCOMPARE(check.enter("wrong2"), E::Wrong);
    // The count is over the run, not per prompt, and a right entry does not reset it.
    QCOMPARE(check.enter("wrong3"), E::WrongClose);
    // The close signal comes at the third wrong entry exactly. Later ones give plain Wrong again,
    // though the count goes on to 5, so a caller must act on WrongClose when it arrives.
    QCOMPARE(check.enter("wrong4"), E::Wrong);
    QCOMPARE(check.enter("wrong5"), E::Wrong);
    QCOMPARE(check.wrongCount(), 5);
    QCOMPARE(check.enter("right"), E::Right);
}

void TestPasswordCheck::nothingStoredIsNotAPassword()
{
    QTemporaryDir dir;
    PasswordCheck check(dir.filePath("lghfil.brw"));
    // Nothing read: no entry matches the empty record, not even an empty one.
    QVERIFY(!check.typedPasswordMatches());
    // A missing file is neither a stored password nor damage; both have to be false, or a first
    // start would look locked.
    QVERIFY(!check.isStored());
    QVERIFY(!check.damage().damaged());
    // A folder in the file's place cannot be written, and says why.
    QVERIFY(QDir().mkpath(check.path()));
    QString why;
    // The reason is handed back through an optional pointer; other calls in these tests leave it
    // out.
    QVERIFY(!check.storePassword("pw", &why));
    QVERIFY(!why.isEmpty());
}

void TestPasswordCheck::damagedFileLocks_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("how");
    QTest::newRow("cut to 5 bytes") << QByteArray("Secre") << false << false << "is cut short: 5 bytes of its 14";
    // A file of zero bytes counts as damaged, not as missing and not as an empty password.
    QTest::newRow("empty") << QByteArray() << false << false << "is cut short: 0 bytes";
    QTest::newRow("folder") << QByteArray() << true << false << "is a folder";
    // The content is a full record, Secret filled up with blanks to 14 bytes, so the permissions
    // are the one thing that stops the read.
    QTest::newRow("unreadable") << QByteArray("Secret        ") << false << true << "cannot be read";
}

void TestPasswordCheck::damagedFileLocks()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, folder);
    QFETCH(bool, unreadable);
    QFETCH(QString, how);
    QTemporaryDir dir;
    PasswordCheck check(dir.filePath("lghfil.brw"));
    // Starts from a good record and keeps the same object while the file is swapped below, so an
    // answer remembered from the earlier read would show up as a match.
    QVERIFY(check.storePassword("Secret"));
    check.setTyped("Secret");
    QVERIFY(check.typedPasswordMatches()); // a good record read once is not kept for later
    QVERIFY(QFile::remove(check.path()));
    if (folder) {
        QVERIFY(QDir().mkdir(check.path()));
    } else {
        QFile f(check.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    // Permissions are taken away after the content is written; the other way round the file could
    // not be opened for writing.
    if (unreadable)
        QVERIFY(QFile::setPermissions(check.path(), {}));
    PermissionChecksOn asUser;
    // Locked, not open: the protected windows must not pass for unprotected ones.
    QVERIFY(check.isStored());
    const FileDamage damage = check.damage();
    QVERIFY2(damage.how.contains(how), qPrintable(damage.how));
    const QString said = DamagedFile::describe(damage);
    // The message has to name the file and tell the user the way out, since no entry opens a
    // damaged record.
    QVERIFY2(said.contains(check.path()) && said.contains("remove the file"), qPrintable(said));
    QVERIFY(!check.typedPasswordMatches());
    // An empty entry is tried as well, because a record that cannot be read could otherwise pass
    // for an empty password and let it through.
    check.clearTyped();
    QVERIFY(!check.typedPasswordMatches());
}

void TestPasswordCheck::centre_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("halves truncated first") << QSize(1025, 769) << QSize(640, 481) << QPoint(192, 144);
    // Each side is halved before subtracting: 512 - 365 = 147 across, where halving the difference
    // of 293 would give 146. Down it is 384 - 286 = 98.
    QTest::newRow("even") << QSize(1024, 768) << QSize(731, 572) << QPoint(147, 98);
    // Negative positions are kept, not raised to 0: 300 - 365 = -65 and 200 - 286 = -86, so the
    // window sticks out evenly on both sides.
    QTest::newRow("window wider than screen") << QSize(600, 400) << QSize(731, 572) << QPoint(-65, -86);
    // A default QSize is -1 by -1. Put through the same sum it would give a position far off to
    // the left, so an invalid screen yields 0, 0 instead.
    QTest::newRow("unreadable screen") << QSize() << QSize(731, 572) << QPoint(0, 0);
}

void TestPasswordCheck::centre()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, at);
    QCOMPARE(TopWindowMode::centre(screen, window), at);
}

void TestPasswordCheck::topWindowModeTicks()
{
    QTemporaryDir dir;
    AppState state(Services{}, dir.filePath("data"), dir.filePath("s.ini"), dir.filePath("pw"));
    TopWindowMode mode(state);
    // The spies are attached before the first toggle, so their counts cover each signal from the
    // start.
    QSignalSpy switched(&mode, &TopWindowMode::switched);
    QSignalSpy recentre(&mode, &TopWindowMode::recentreRequested);

    // While the mode is off, a tick asks for nothing.
    mode.recentreTick();
    QCOMPARE(recentre.count(), 0);

    mode.toggle();
    QVERIFY(state.topWindowOn());
    QCOMPARE(switched.count(), 1);
    // The signal carries the new state, true for on.
    QCOMPARE(switched.last().at(0).toBool(), true);
    mode.recentreTick();
    QCOMPARE(recentre.count(), 1);

    // The notice fills a blank line but never replaces a hint.
    state.infoLine->setText("   ");
    mode.noticeTick();
    QCOMPARE(state.infoLine->text(), QString("Top Window is enabled."));
    state.infoLine->setText("A button's hint");
    mode.noticeTick();
    QCOMPARE(state.infoLine->text(), QString("A button's hint"));

    mode.toggle();
    QVERIFY(!state.topWindowOn());
    QCOMPARE(switched.last().at(0).toBool(), false);
    mode.recentreTick();
    // Still 1 from the earlier tick: switching off stops the requests although ticks may go on.
    QCOMPARE(recentre.count(), 1);
}

QTEST_GUILESS_MAIN(TestPasswordCheck)
#include "tst_password_check.moc"
