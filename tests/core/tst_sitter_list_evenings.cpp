// "Add Timer To Hours" puts each timed evening down in the evening log beside the sitter file.
#include "core/app_state.h"
#include "core/sitter_list.h"
#include "core/sitter_sums.h"
#include "core/start_stop_timing.h"
#include "fakes/fake_window_opener.h"
#include "records/evening_log.h"
#include "records/sitter_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Fixed in UTC, so the times written to the log do not depend on the time zone of the machine.
const QDateTime kEvening(QDate(2026, 12, 10), QTime(18, 5, 0), Qt::UTC);

// The timing and the list share one AppState: what the timing measures, addTimer() finds there.
// The sitters are written before list->open(), so the list opens with Ann Lee as record 1 and Bo
// as record 2.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakeClock clock;
    FakePrompter prompter{log};
    FakeWindowOpener windows{log};
    std::unique_ptr<AppState> state;
    std::unique_ptr<StartStopTiming> timing;
    std::unique_ptr<SitterList> list;

    Fixture()
    {
        clock.current = kEvening;
        Services s;
        s.clock = &clock;
        s.prompter = &prompter;
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("s.ini"), dir.path());
        addSitter("Ann Lee", "7.25", "3.10");
        // The tab and the outer blanks are deliberate: a tab also separates the log's columns.
        addSitter("  Bo\tBrown ", "10", "");
        timing = std::make_unique<StartStopTiming>(*state);
        list = std::make_unique<SitterList>(*state);
        list->open();
    }
    void addSitter(const QString &name, const QString &wage, const QString &hours)
    {
        SitterRecord rec;
        rec.setField(SitterRecord::SitterName, name);
        rec.setField(SitterRecord::Wage, wage);
        rec.setField(SitterRecord::HoursWorked, hours);
        // A fixture without its sitters would make later checks misleading, so the run ends here.
        if (!SitterFile::add(state->paths().sitterFile, rec).ok())
            qFatal("cannot write the fixture");
    }
    // Times an absence of `secs`, ending it there.
    void timeAbsence(qint64 secs)
    {
        // The first click starts the timing and the second ends it. The clock has to be moved
        // between them, since the fake one stands still otherwise.
        timing->click(windows);
        clock.current = kEvening.addSecs(secs);
        timing->click(windows);
    }
    QByteArray logBytes() const
    {
        QFile f(state->paths().eveningLog);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Columns are separated by tabs. The last column is the word "end" in the header and in every
// finished line.
const QByteArray kHeader = "date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents\tend\n";
} // namespace

class TestSitterListEvenings : public QObject
{
    Q_OBJECT
private slots:
    void centsForTheAddedTime_data();
    void centsForTheAddedTime();
    void addTimerPutsTheEveningDown();
    void whileStillTimingTheEndIsNow();
    void noLineWithoutASavedSitterOrTime_data();
    void noLineWithoutASavedSitterOrTime();
    void damagedLogIsReportedAndKept();
};

void TestSitterListEvenings::centsForTheAddedTime_data()
{
    QTest::addColumn<QString>("wage");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("cents");
    // 7.25 for 4.5 hours is 32.625, or 3262.5 cents; the half is rounded up to 3263.
    QTest::newRow("half up from a third") << "7.25" << 4 << 30 << qint64(3263);
    QTest::newRow("a third of ten") << "10" << 0 << 20 << qint64(333);
    QTest::newRow("two thirds of ten") << "10" << 0 << 40 << qint64(667);
    // Half an hour at one cent is exactly 0.5 cents and becomes 1, not 0.
    QTest::newRow("exactly half a cent") << "0.01" << 0 << 30 << qint64(1);
    // The blanks around the wage and the comma inside it are ignored: 1000.50 for 2 hours is
    // 200100 cents.
    QTest::newRow("thousands comma") << " 1,000.50 " << 2 << 0 << qint64(200100);
    QTest::newRow("negative wage") << "-5" << 1 << 30 << qint64(-750);
    // Text that is no number counts as no wage and gives 0, the same as an empty box.
    QTest::newRow("no number") << "ask" << 3 << 0 << qint64(0);
    QTest::newRow("empty") << "" << 3 << 0 << qint64(0);
    // The result is larger than a double can hold to the last digit, so the expected value is met
    // only if the sum is worked out exactly.
    QTest::newRow("largest hours") << "9999999999" << 32767 << 59 << qint64(32767983330056535LL);
}

void TestSitterListEvenings::centsForTheAddedTime()
{
    QFETCH(QString, wage);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(qint64, cents);
    QCOMPARE(SitterSums::centsFor(wage, hours, minutes), cents);
}

void TestSitterListEvenings::addTimerPutsTheEveningDown()
{
    Fixture f;
    // The 9 seconds are not paid for: the hours and minutes come out as 4 and 30, while the end
    // time in the log keeps them.
    f.timeAbsence(4 * 3600 + 30 * 60 + 9);
    f.list->addTimer();
    // Hours are written as hours.minutes, so 3.10 and 4.30 make 7.40, which is 7 hours 40 minutes.
    QCOMPARE(f.list->box(5), QStringLiteral("7.40"));
    // The date column is the local date although the times are in UTC. The test works it out the
    // same way, as the two can differ around midnight.
    const QByteArray date = kEvening.toLocalTime().date().toString(Qt::ISODate).toLatin1();
    const QByteArray ann = date + "\tAnn Lee\t1\t2026-12-10T18:05:00Z\t2026-12-10T22:35:09Z\t4\t30\t7.25\t3263\tend\n";
    QCOMPARE(f.logBytes(), kHeader + ann);

    // The next sitter, with a name that would break the line as stored.
    f.list->next();
    // Adding the time to one sitter does not use it up; the same evening is added to the second,
    // at 10 for 4.5 hours, or 4500 cents.
    f.list->addTimer();
    QCOMPARE(f.logBytes(),
             kHeader + ann + date
                 + "\tBo Brown\t2\t2026-12-10T18:05:00Z\t2026-12-10T22:35:09Z\t4\t30\t10\t4500\tend\n");
    QVERIFY(f.log.with("message:").isEmpty());
}

void TestSitterListEvenings::whileStillTimingTheEndIsNow()
{
    Fixture f;
    f.timing->click(f.windows);
    f.clock.current = kEvening.addSecs(65 * 60);
    // Nobody has clicked to stop, so tick() is what brings the measured time up to the moved clock
    // before it is added.
    f.timing->tick();
    f.list->addTimer();
    const EveningLog::ReadOutcome out = EveningLog::read(f.state->paths().eveningLog);
    QVERIFY2(out.ok, qPrintable(out.error));
    // The count is checked before evenings[0] is read, which would be out of range for an empty
    // log.
    QCOMPARE(out.evenings.size(), 1);
    QCOMPARE(out.evenings[0].started, kEvening);
    QCOMPARE(out.evenings[0].ended, kEvening.addSecs(65 * 60));
    QCOMPARE(out.evenings[0].hours, 1);
    QCOMPARE(out.evenings[0].minutes, 5);
}

void TestSitterListEvenings::noLineWithoutASavedSitterOrTime_data()
{
    QTest::addColumn<qint64>("secs");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("wage"); // typed over the stored one, when given
    // 59 seconds make no whole minute, so the hours stay at 3.10 and there is nothing to tell the
    // person.
    QTest::newRow("under a minute timed") << qint64(59) << false << "3.10" << QStringList{} << QString();
    // The new sitter's hours start empty, so the two hours give 2.00 and not 5.10.
    QTest::newRow("new sitter not saved") << qint64(2 * 3600) << true << "2.00"
                                          << QStringList{"Evening Log|" + SitterList::unsavedEveningText()} << QString();
    // The expected text is built by the same functions the list uses, so the row checks which
    // problem is reported without repeating its wording.
    const QString below = SitterSums::wageProblem("-12.5");
    QTest::newRow("wage below 0") << qint64(2 * 3600) << false << "5.10"
                                  << QStringList{"Evening Log|" + SitterList::unusableWageEveningText(below)}
                                  << "-12.5";
    QTest::newRow("wage too large")
        << qint64(2 * 3600) << false << "5.10"
        << QStringList{"Evening Log|" + SitterList::unusableWageEveningText(SitterSums::wageProblem("99999999"))}
        << "99999999";
}

void TestSitterListEvenings::noLineWithoutASavedSitterOrTime()
{
    QFETCH(qint64, secs);
    QFETCH(bool, adding);
    QFETCH(QString, hours);
    QFETCH(QStringList, messages);
    QFETCH(QString, wage);
    Fixture f;
    f.timeAbsence(secs);
    // Starts a new sitter and leaves it unsaved, so there is no record number a log line could
    // name.
    if (adding)
        f.list->addOrSave();
    // Box 4 is the wage and box 5 the hours. The wage is typed after the timing but before
    // addTimer(), which has to judge the box as it stands.
    if (!wage.isEmpty())
        f.list->setBox(4, wage);
    f.list->addTimer();
    QCOMPARE(f.list->box(5), hours); // the hours box gets its time all the same
    QCOMPARE(f.log.with("message:"), messages);
    // The file must not exist at all; a refused evening may not leave even a header behind.
    QVERIFY(!QFile::exists(f.state->paths().eveningLog));
}

void TestSitterListEvenings::damagedLogIsReportedAndKept()
{
    Fixture f;
    const QByteArray damaged = kHeader + "2026-12-09\tAnn Lee\t1\tlast night\n";
    {
        // The block closes the file, so its bytes are on disk before addTimer() reads the log.
        QFile file(f.state->paths().eveningLog);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    f.timeAbsence(3600);
    f.list->addTimer();
    QCOMPARE(f.list->box(5), QStringLiteral("4.10"));
    // The damaged file is left byte for byte as it was, so the person can still mend it by hand.
    QCOMPARE(f.logBytes(), damaged);
    const QStringList shown = f.log.with("message:");
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("Evening Log|The evening log " + f.state->paths().eveningLog + " is damaged at line 2")
                 && shown[0].endsWith("this evening was not added to it."),
             qPrintable(shown[0]));
    QCOMPARE(f.prompter.lastIcon, Prompter::Icon::Warning);
}

QTEST_GUILESS_MAIN(TestSitterListEvenings)
#include "tst_sitter_list_evenings.moc"
