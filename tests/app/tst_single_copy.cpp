// One copy per data folder: a second start hands over to the running copy, and nothing left by a
// copy that is gone stands in the way.
#include "app/single_copy.h"

#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {
enum class Before { Nothing, RunningCopy, RunningCopyOtherFolder, RunningCopyEnded, KilledCopy };

// A second start's claim, made on a thread of its own: the running copy answers from this
// thread's event loop, as it would from its window's.
// A copy that runs must also be reachable by the next start: `answering` says so.
SingleCopy::Claim claimBeside(const QString &dataDir, bool *answering)
{
    SingleCopy::Claim result = SingleCopy::Claim::Failed;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleCopy copy(dataDir);
        result = copy.claim(3000);
        *answering = copy.answering();
    }));
    thread->start();
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 15000))
        qFatal("the second start did not end");
    return result;
}
} // namespace

Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(SingleCopy::Claim)

class TestSingleCopy : public QObject
{
    Q_OBJECT
private slots:
    void secondStart_data();
    void secondStart();
};

void TestSingleCopy::secondStart_data()
{
    QTest::addColumn<Before>("before");
    QTest::addColumn<SingleCopy::Claim>("claim");
    QTest::addColumn<int>("forwardAsks");
    QTest::newRow("nothing running") << Before::Nothing << SingleCopy::Claim::First << 0;
    QTest::newRow("a copy running") << Before::RunningCopy << SingleCopy::Claim::Forwarded << 1;
    QTest::newRow("a copy running on another folder") << Before::RunningCopyOtherFolder << SingleCopy::Claim::First << 0;
    QTest::newRow("a copy that ended") << Before::RunningCopyEnded << SingleCopy::Claim::First << 0;
    QTest::newRow("a copy that was killed") << Before::KilledCopy << SingleCopy::Claim::First << 0;
}

void TestSingleCopy::secondStart()
{
    QFETCH(Before, before);
    QFETCH(SingleCopy::Claim, claim);
    QFETCH(int, forwardAsks);
    QTemporaryDir home;
    const QString dataDir = home.filePath(QStringLiteral("data"));
    const QString otherDir = home.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(dataDir) && QDir().mkpath(otherDir));

    std::unique_ptr<SingleCopy> first;
    int asks = 0;
    if (before == Before::RunningCopy || before == Before::RunningCopyOtherFolder || before == Before::RunningCopyEnded) {
        first = std::make_unique<SingleCopy>(before == Before::RunningCopyOtherFolder ? otherDir : dataDir);
        connect(first.get(), &SingleCopy::comeForwardAsked, this, [&asks] { ++asks; });
        QCOMPARE(first->claim(0), SingleCopy::Claim::First);
        if (before == Before::RunningCopyEnded)
            first.reset();
    } else if (before == Before::KilledCopy) {
        // A child takes the folder and is killed outright: its lock file and socket stay behind.
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--hold"), dataDir});
        child.start();
        QVERIFY(child.waitForReadyRead(10000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("holding"));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QVERIFY(QFileInfo::exists(QDir(dataDir).filePath(SingleCopy::lockFileName())));
    }

    // Another name of the same folder must meet the running copy all the same.
    bool answering = false;
    QCOMPARE(claimBeside(dataDir + QStringLiteral("/../data/"), &answering), claim);
    QCOMPARE(asks, forwardAsks);
    QCOMPARE(answering, claim == SingleCopy::Claim::First);
}

// The child of the killed-copy case: takes the folder, says so, and waits to be killed.
int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--hold") {
        QCoreApplication app(argc, argv);
        SingleCopy copy(QString::fromLocal8Bit(argv[2]));
        if (copy.claim(0) != SingleCopy::Claim::First)
            return 1;
        std::puts("holding");
        std::fflush(stdout);
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    TestSingleCopy test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_single_copy.moc"
