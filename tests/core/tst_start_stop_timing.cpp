/*
 * Drives StartStopTiming with a fake clock and checks the label, the caption, the stored start and
 * the timer signal. A click starts or ends the timing, a tick refreshes the label, and the elapsed
 * time is the clock's present moment minus the stored start, so missed ticks do no harm. A Run
 * holds one program's objects, and the Fixture replaces it to imitate a restart, while the
 * settings file and the clock carry over. Password checks go through the fake window opener, which
 * writes to the call log.
 */
#include "core/app_state.h"
#include "core/start_stop_timing.h"
#include "fakes/fake_window_opener.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// The start in these tests, given in UTC so that the stored text and the differences do not depend
// on the machine's time zone.
const QDateTime kEvening(QDate(2026, 12, 10), QTime(18, 5, 0), Qt::UTC);

// One run of the program: its state and timing on the settings file in `dir`.
struct Run {
    CallLog log;
    FakeWindowOpener windows{log};
    std::unique_ptr<AppState> state;
    std::unique_ptr<StartStopTiming> timing;
    QList<bool> timerRuns;
    Run(const QTemporaryDir &dir, FakeClock &clock)
    {
        Services services;
        services.clock = &clock;
        state = std::make_unique<AppState>(services, dir.path(), dir.filePath("s.ini"), dir.path());
        timing = std::make_unique<StartStopTiming>(*state);
        // Connected after construction, so a signal sent while StartStopTiming is being built is
        // not recorded. That is why a resumed run begins with an empty timerRuns.
        QObject::connect(timing.get(), &StartStopTiming::timerRunningChanged,
                         [this](bool running) { timerRuns << running; });
    }
};

// The directory and the clock are declared before run and therefore outlive it, which lets one run
// follow another on the same file and time.
struct Fixture {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<Run> run;
    Fixture()
    {
        clock.current = kEvening;
        run = std::make_unique<Run>(dir, clock);
    }
    // The new Run is complete before the assignment destroys the old one, so it reads what the old
    // one saved while running, not what a destructor might write.
    void restart() { run = std::make_unique<Run>(dir, clock); }
    // An absent key comes back as an invalid QVariant, so isValid() answers whether a start is on
    // file.
    QVariant stored() const
    {
        return QSettings(dir.filePath("s.ini"), QSettings::IniFormat).value("Settings/TimingStarted");
    }
    void store(const QString &text) const
    {
        // The QSettings destructor writes pending changes, so the text is in the file when this
        // returns.
        QSettings s(dir.filePath("s.ini"), QSettings::IniFormat);
        s.setValue("Settings/TimingStarted", text);
    }
};
} // namespace

class TestStartStopTiming : public QObject
{
    Q_OBJECT
private slots:
    void elapsedIsReadFromTheClock_data();
    void elapsedIsReadFromTheClock();
    void endCountsTheTimeSleptThrough();
    void restartCarriesOn();
    void storedStartOnStartUp_data();
    void storedStartOnStartUp();
    void refusedClicksChangeNothing_data();
    void refusedClicksChangeNothing();
};

void TestStartStopTiming::elapsedIsReadFromTheClock_data()
{
    // The values are wrapped in qint64 because QTest demands the exact type of the column.
    QTest::addColumn<qint64>("secs");
    QTest::addColumn<int>("zoneOffset"); // the offset the clock then reports its time in
    QTest::addColumn<QString>("label");
    QTest::newRow("just started") << qint64(0) << 0 << "0 hrs, 0 mins";
    QTest::newRow("59 seconds") << qint64(59) << 0 << "0 hrs, 0 mins";
    // 3599 seconds is one short of an hour. Minutes are cut off, not rounded.
    QTest::newRow("59 minutes") << qint64(59 * 60 + 59) << 0 << "0 hrs, 59 mins";
    QTest::newRow("an hour") << qint64(3600) << 0 << "1 hrs, 0 mins";
    QTest::newRow("two hours five") << qint64(125 * 60 + 30) << 0 << "2 hrs, 5 mins";
    // The clock now reads 19:35 at +01:00, which is 18:35 UTC, so 30 minutes have passed and not
    // 90.
    QTest::newRow("zone moved an hour on") << qint64(30 * 60) << 3600 << "0 hrs, 30 mins";
    // 19:35 UTC reported at -05:00 reads 14:35, earlier on the clock face than the start, yet 90
    // minutes have passed.
    QTest::newRow("zone moved back") << qint64(90 * 60) << -5 * 3600 << "1 hrs, 30 mins";
    // A start that lies in the future counts as zero; the label never shows a negative time here.
    QTest::newRow("clock set back") << qint64(-3 * 3600) << 0 << "0 hrs, 0 mins";
    // 32768 hours and 5 minutes: the hours stop at 32767 while the minutes are kept as they are.
    QTest::newRow("hours stop at the limit") << qint64(32768) * 3600 + 5 * 60 << 0 << "32767 hrs, 5 mins";
}

void TestStartStopTiming::elapsedIsReadFromTheClock()
{
    QFETCH(qint64, secs);
    QFETCH(int, zoneOffset);
    QFETCH(QString, label);
    Fixture f;
    Run &r = *f.run;
    QCOMPARE(r.timing->label(), QString());
    r.timing->click(r.windows);
    QVERIFY(r.timing->running());
    QCOMPARE(r.timing->caption(), QStringLiteral("End &Time"));
    QCOMPARE(r.timerRuns, QList<bool>{true});
    QCOMPARE(r.timing->label(), QStringLiteral("0 hrs, 0 mins"));

    // Changing the offset leaves the instant alone and alters just the wall time the clock
    // reports.
    f.clock.current = kEvening.addSecs(secs).toOffsetFromUtc(zoneOffset);
    r.timing->tick();
    QCOMPARE(r.timing->label(), label);
    // Splitting "2 hrs, 5 mins" at the spaces gives "2", "hrs,", "5" and "mins", so parts 0 and 2
    // are the numbers to find in the state.
    const QStringList parts = label.split(' ');
    QCOMPARE(QString::number(r.state->timing().hours), parts[0]);
    QCOMPARE(QString::number(r.state->timing().minutes), parts[2]);
    QVERIFY(r.log.entries.isEmpty()); // no password asked while the option is off
}

void TestStartStopTiming::endCountsTheTimeSleptThrough()
{
    Fixture f;
    Run &r = *f.run;
    r.timing->click(r.windows);
    // The start is on file from the first click, not from the end, so a run that stops without
    // warning can be resumed.
    QCOMPARE(f.stored().toString(), QStringLiteral("2026-12-10T18:05:00Z"));
    QCOMPARE(r.state->timing().started, kEvening);

    // Asleep two hours: not one tick came.
    f.clock.current = kEvening.addSecs(2 * 3600 + 20);
    // The ending click reads the clock itself: 7220 seconds give 2 hours and 0 minutes, with no
    // tick before it.
    r.timing->click(r.windows);
    QVERIFY(!r.timing->running());
    QCOMPARE(r.timing->caption(), QStringLiteral("Start &Time"));
    QCOMPARE(r.timerRuns, (QList<bool>{true, false}));
    QCOMPARE(r.timing->label(), QStringLiteral("2 hrs, 0 mins"));
    QCOMPARE(int(r.state->timing().hours), 2);
    QCOMPARE(int(r.state->timing().minutes), 0);
    QCOMPARE(r.state->timing().ended, kEvening.addSecs(2 * 3600 + 20));
    // Ending removes the stored start; left there, the next launch would take up a finished
    // evening again.
    QVERIFY(!f.stored().isValid());

    // Ended, the time stays put.
    f.clock.current = f.clock.current.addSecs(3600);
    r.timing->tick();
    QCOMPARE(r.timing->label(), QStringLiteral("2 hrs, 0 mins"));

    // A third click begins a new evening, so the old hours and the old end time must be gone.
    r.timing->click(r.windows);
    QCOMPARE(r.timing->label(), QStringLiteral("0 hrs, 0 mins"));
    QCOMPARE(int(r.state->timing().hours), 0);
    QVERIFY(!r.state->timing().ended.isValid());
}

void TestStartStopTiming::restartCarriesOn()
{
    Fixture f;
    f.run->timing->click(f.run->windows);
    f.clock.current = kEvening.addSecs(95 * 60);
    f.restart();
    Run &r = *f.run;
    QVERIFY(r.timing->running());
    QCOMPARE(r.timing->caption(), QStringLiteral("End &Time"));
    // 95 minutes since the first run's click, and the label is ready without a tick.
    QCOMPARE(r.timing->label(), QStringLiteral("1 hrs, 35 mins"));
    QCOMPARE(r.state->timing().started, kEvening);

    f.clock.current = kEvening.addSecs(3 * 3600);
    r.timing->click(r.windows);
    // Counted from the first run's start at 18:05, across the restart, and not from the time the
    // program came back.
    QCOMPARE(r.timing->label(), QStringLiteral("3 hrs, 0 mins"));
    QCOMPARE(r.timerRuns, QList<bool>{false});

    // Ended before the next start: nothing to resume.
    f.restart();
    QVERIFY(!f.run->timing->running());
    QCOMPARE(f.run->timing->label(), QString());
}

void TestStartStopTiming::storedStartOnStartUp_data()
{
    // The clock stands at 18:05 UTC for all rows.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label"); // empty: idle
    QTest::addColumn<bool>("kept");
    QTest::newRow("UTC") << "2026-12-10T16:00:00Z"
                         << "2 hrs, 5 mins" << true;
    // 19:00 at +02:00 is 17:00 UTC, hence 1 hour 5 minutes.
    QTest::newRow("with an offset") << "2026-12-10T19:00:00+02:00"
                                    << "1 hrs, 5 mins" << true;
    // A start ahead of the clock still counts as running and stays on file, with zero elapsed
    // until the clock passes it.
    QTest::newRow("ahead of the clock") << "2026-12-11T08:00:00Z"
                                        << "0 hrs, 0 mins" << true;
    // Text that gives no valid time leaves the program idle, and the key is removed from the file.
    QTest::newRow("unreadable") << "half past six"
                                << "" << false;
    QTest::newRow("no such day") << "2026-02-30T18:00:00Z"
                                 << "" << false;
}

void TestStartStopTiming::storedStartOnStartUp()
{
    QFETCH(QString, stored);
    QFETCH(QString, label);
    QFETCH(bool, kept);
    Fixture f;
    // The Fixture's first Run came up without a stored start; the restart is what reads this text.
    f.store(stored);
    f.restart();
    Run &r = *f.run;
    QCOMPARE(r.timing->running(), !label.isEmpty());
    QCOMPARE(r.timing->label(), label);
    QCOMPARE(r.timing->caption(), label.isEmpty() ? StartStopTiming::startCaption() : StartStopTiming::endCaption());
    QCOMPARE(f.stored().isValid(), kept);
    if (label.isEmpty()) {
        r.timing->click(r.windows); // starts afresh
        QCOMPARE(r.timing->label(), QStringLiteral("0 hrs, 0 mins"));
        QCOMPARE(f.stored().toString(), QStringLiteral("2026-12-10T18:05:00Z"));
    }
}

void TestStartStopTiming::refusedClicksChangeNothing_data()
{
    QTest::addColumn<bool>("topWindow");
    QTest::addColumn<bool>("running");
    // Calls expected in the log. With the top window on, the click is refused without even opening
    // the login.
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("wrong password, idle") << false << false << QStringList{"open:frmLogin"};
    QTest::newRow("wrong password, running") << false << true << QStringList{"open:frmLogin"};
    QTest::newRow("top window asks nothing") << true << true << QStringList{};
}

void TestStartStopTiming::refusedClicksChangeNothing()
{
    QFETCH(bool, topWindow);
    QFETCH(bool, running);
    QFETCH(QStringList, asked);
    Fixture f;
    Run &r = *f.run;
    r.state->settings.setFlag(SettingKey::UsePassword, true);
    if (running) {
        // This start goes through because passwordRight is not set to false until further down.
        r.timing->click(r.windows);
        // Three minutes on, the label differs from that of a fresh start, so an accidental restart
        // would be noticed.
        f.clock.current = kEvening.addSecs(3 * 60);
        r.timing->tick();
    }
    // Forget the set-up, so that what is compared below comes from the refused click alone.
    r.log.entries.clear();
    r.timerRuns.clear();
    const QString caption = r.timing->caption();
    const QString label = r.timing->label();
    const QVariant stored = f.stored();
    r.windows.passwordRight = false;
    r.state->setTopWindowOn(topWindow);
    QSignalSpy changed(r.timing.get(), &StartStopTiming::changed);
    r.timing->click(r.windows);
    QCOMPARE(r.log.entries, asked);
    QCOMPARE(r.timing->running(), running);
    QCOMPARE(r.timing->caption(), caption);
    QCOMPARE(r.timing->label(), label);
    QCOMPARE(f.stored(), stored);
    QCOMPARE(changed.count(), 0);
    QVERIFY(r.timerRuns.isEmpty());

    // The right password switches it.
    r.state->setTopWindowOn(false);
    r.windows.passwordRight = true;
    r.timing->click(r.windows);
    QCOMPARE(r.timing->running(), !running);
    // A start is on file exactly when the timing now runs, which is the opposite of how the row
    // began.
    QCOMPARE(f.stored().isValid(), !running);
}

QTEST_GUILESS_MAIN(TestStartStopTiming)
#include "tst_start_stop_timing.moc"
