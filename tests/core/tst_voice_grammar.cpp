/*
 * Checks how phrases are taken out of a word file and how loading that file drives a recogniser.
 * The parsing tests write exact bytes to disk and compare the returned list. The loading tests
 * pass in a recording recogniser and compare its log, since the order stop, load, start matters as
 * much as the result. The caller's list is replaced on success and keeps its old contents on
 * failure. One test goes through AppLogic to see a refused list reach the user as a single
 * message.
 */
#include "core/voice_grammar.h"

#include "core/app_logic.h"
#include "core/app_state.h"
#include "fakes/recording_fakes.h"
#include "support/file_faults.h"

#include <QTemporaryDir>
#include <QTest>

class TestVoiceGrammar : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QByteArray &bytes)
    {
        // The same name is used each time, so a later write replaces the earlier file. The QFile
        // is destroyed on return, which flushes and closes it before the caller reads the path.
        const QString path = m_dir.filePath(QStringLiteral("words.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    void readPhraseLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("CRLF lines, other lines skipped")
            << QByteArray("[Grammar]\r\n\r\n<start>=hushby\r\n# note\r\n<start>=call police\r\n")
            << QStringList{"hushby", "call police"};
        QTest::newRow("LF lines") << QByteArray("<start>=stop\n<start>=sing\n") << QStringList{"stop", "sing"};
        QTest::newRow("last line without line end")
            << QByteArray("<start>=stop\r\n<start>=sing") << QStringList{"stop", "sing"};
        // Only the marker and the line end are removed, so the space on each side of the phrase
        // belongs to it.
        QTest::newRow("spaces kept") << QByteArray("<start>= call police \r\n") << QStringList{" call police "};
        QTest::newRow("marker in other capitals skipped")
            << QByteArray("<START>=stop\r\n<Start>=sing\r\n") << QStringList{};
        // An empty phrase still counts as an entry: the result is a list of one empty string, not
        // an empty list.
        QTest::newRow("marker alone is an empty phrase") << QByteArray("<start>=\r\n") << QStringList{""};
        QTest::newRow("marker not at line start") << QByteArray(" <start>=stop\r\n") << QStringList{};
        QTest::newRow("duplicates kept in order")
            << QByteArray("<start>=stop\r\n<start>=abort\r\n<start>=stop\r\n") << QStringList{"stop", "abort", "stop"};
        // A lone byte E9 is not valid UTF-8, so it is expected as the Latin-1 character U+00E9.
        // The next row reaches the same character from the two bytes C3 A9.
        QTest::newRow("8-bit byte read as its character")
            << QByteArray("<start>=caf\xe9\r\n") << QStringList{QStringLiteral("caf\u00e9")};
        QTest::newRow("UTF-8 read as UTF-8")
            << QByteArray("<start>=caf\xc3\xa9\r\n") << QStringList{QStringLiteral("caf\u00e9")};
        QTest::newRow("UTF-8 byte-order mark before the first phrase")
            << QByteArray("\xef\xbb\xbf<start>=hushby\r\n<start>=stop\r\n") << QStringList{"hushby", "stop"};
        // Here the mark stands at the start of the second line, so that line no longer begins with
        // the marker and gives no phrase.
        QTest::newRow("byte-order mark bytes later are kept")
            << QByteArray("<start>=stop\r\n\xef\xbb\xbf<start>=sing\r\n") << QStringList{"stop"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }

    void readPhraseLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, phrases);
        // Starts as the opposite of the expected value, so the test fails if the reader leaves it
        // untouched.
        bool ok = false;
        QCOMPARE(VoiceGrammar::readPhraseLines(write(file), &ok), phrases);
        QVERIFY(ok);
    }

    void readPhraseLinesMissingFile()
    {
        bool ok = true;
        QVERIFY(VoiceGrammar::readPhraseLines(m_dir.filePath(QStringLiteral("absent.txt")), &ok).isEmpty());
        QVERIFY(!ok);
    }

    void readPhraseLinesRefusesAPipe()
    {
        // Opening a pipe for reading normally waits for a writer, so the call runs under a time
        // limit instead of hanging the whole test run. The list starts filled to show that the
        // result really was assigned.
        const QString path = m_dir.filePath(QStringLiteral("pipe.txt"));
        QVERIFY(makeFifo(path));
        bool ok = true;
        QStringList phrases{QStringLiteral("left over")};
        QVERIFY2(finishesWithin(path, 3000, [&] { phrases = VoiceGrammar::readPhraseLines(path, &ok); }),
                 "blocked on the pipe");
        QVERIFY(phrases.isEmpty());
        QVERIFY(!ok);
    }

    void loadRunsTheStepsAndReplacesTheList()
    {
        CallLog log;
        FakeRecognizer rec(log);
        const QString path = write("<start>=hushby\r\n<start>=stop\r\n");
        QStringList list{"old"};
        VoiceGrammar grammar;
        QVERIFY(grammar.load(&rec, path, list));
        // The second load shows that the list is replaced and not appended to, which would give
        // four entries, and that recognition is stopped again before the file is reloaded.
        QVERIFY(grammar.load(&rec, path, list));
        QCOMPARE(list, (QStringList{"hushby", "stop"}));
        const QStringList once{"rec:stop", "rec:load:" + path, "rec:start"};
        QCOMPARE(log.entries, once + once);
    }

    void loadStopsAtTheFirstFailingStep_data()
    {
        QTest::addColumn<bool>("recognizerAvailable");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("recogniser not available") << false << true << QStringList{"rec:stop"};
        // The fake answers load and start with `available` even when it cannot open the file, so
        // all three calls are logged and the failure comes from reading the phrases.
        QTest::newRow("word file missing") << true << false << QStringList{"rec:stop", "rec:load:", "rec:start"};
    }

    void loadStopsAtTheFirstFailingStep()
    {
        QFETCH(bool, recognizerAvailable);
        QFETCH(bool, fileExists);
        QFETCH(QStringList, calls);
        CallLog log;
        FakeRecognizer rec(log);
        rec.available = recognizerAvailable;
        const QString path = fileExists ? write("<start>=stop\r\n") : m_dir.filePath(QStringLiteral("absent.txt"));
        QStringList list{"kept", "as it was"};
        QVERIFY(!VoiceGrammar().load(&rec, path, list));
        QCOMPARE(list, (QStringList{"kept", "as it was"}));
        // The path is known only at run time, so the data row holds the bare prefix and the path
        // is added here.
        for (QString &c : calls) {
            if (c == QLatin1String("rec:load:"))
                c += path;
        }
        QCOMPARE(log.entries, calls);
    }

    void listPastTheLimitsIsRefused_data()
    {
        QTest::addColumn<int>("phrases");
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("refused");
        QTest::newRow("at the phrase limit") << VoiceGrammar::MaxPhrases << 0 << false;
        QTest::newRow("one phrase too many") << VoiceGrammar::MaxPhrases + 1 << 0 << true;
        QTest::newRow("20,000 phrases") << 20000 << 0 << true;
        // Three phrases are far below the phrase limit, so only the size in bytes can cause this
        // refusal.
        QTest::newRow("few phrases, over 1 MB") << 3 << int(VoiceGrammar::MaxFileBytes) << true;
    }

    void listPastTheLimitsIsRefused()
    {
        QFETCH(int, phrases);
        QFETCH(int, padding);
        QFETCH(bool, refused);
        // The padding sits on a line without the marker, so it adds bytes but no phrase.
        QByteArray text = "# " + QByteArray(padding, 'x') + "\r\n";
        for (int i = 0; i < phrases; ++i)
            text += "<start>=call " + QByteArray::number(i) + "\r\n";
        const QString path = write(text);
        CallLog log;
        FakeRecognizer rec(log);
        QStringList list{"kept"};
        QString problem;
        QCOMPARE(VoiceGrammar().load(&rec, path, list, &problem), !refused);
        if (refused) {
            QCOMPARE(log.entries, QStringList{"rec:stop"}); // voice stays off
            QCOMPARE(list, QStringList{"kept"});
            QVERIFY2(problem.contains(QLatin1String("2000 phrases")) && problem.contains(QLatin1String("1 MB")),
                     qPrintable(problem));
        } else {
            QCOMPARE(list.size(), phrases);
            QVERIFY(problem.isEmpty());
        }
    }

    void listPastTheLimitsIsReportedOnce()
    {
        QTemporaryDir dataDir;
        QByteArray text;
        // The loop includes MaxPhrases itself, which makes one phrase more than the limit.
        for (int i = 0; i <= VoiceGrammar::MaxPhrases; ++i)
            text += "<start>=call " + QByteArray::number(i) + "\r\n";
        QFile file(dataDir.filePath(QStringLiteral("words.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        CallLog log;
        FakeRecognizer rec(log);
        FakePrompter prompter(log);
        Services services;
        services.recognizer = &rec;
        services.prompter = &prompter;
        AppState state(services, dataDir.path(), dataDir.filePath(QStringLiteral("s.ini")), dataDir.path());
        state.settings.setFlag(SettingKey::VoiceOn, true);
        AppLogic logic(state);
        logic.loadVoiceGrammar();
        logic.loadVoiceGrammar();
        // Told once the windows are up, after the events of the moment.
        QTRY_VERIFY(!log.entries.filter(QStringLiteral("message:")).isEmpty());
        // The wait above ends at the first message. Another round of events gives a second one the
        // chance to appear before they are counted.
        QCoreApplication::processEvents();
        const QStringList messages = log.entries.filter(QStringLiteral("message:"));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QLatin1String("2000 phrases")));
        QVERIFY(!log.entries.contains(QStringLiteral("rec:start")));
    }

    void loadWithoutRecognizerChangesNothing()
    {
        QStringList list{"kept"};
        // The word file is good, so the null recogniser is the reason for the refusal.
        QVERIFY(!VoiceGrammar().load(nullptr, write("<start>=stop\r\n"), list));
        QCOMPARE(list, QStringList{"kept"});
    }

    void shippedWordFileHasEveryCommand()
    {
        bool ok = false;
        // The test needs HUSHBY_SOURCE_DIR in its environment. Without it the path becomes
        // /resources/words.txt.
        QStringList phrases = VoiceGrammar::readPhraseLines(
            qEnvironmentVariable("HUSHBY_SOURCE_DIR") + QStringLiteral("/resources/words.txt"), &ok);
        QVERIFY(ok);
        // The odd spellings are phrases as they stand in the word file. Correcting them here makes
        // the test fail.
        for (const char *p : {"hushby", "cancel", "prepare diner", "alarm on", "turn off auto dial", "911",
                              "nine one one", "call can't be reached", "call poision", "call the docter",
                              "call the poison control center", "call kids school", "sing a song"})
            QVERIFY2(phrases.contains(QLatin1String(p)), p);
        QCOMPARE(phrases.size(), 56);
        // This removes entries from the list while counting them, so it comes after the size
        // check.
        QCOMPARE(phrases.removeDuplicates(), 0);
    }
};

QTEST_GUILESS_MAIN(TestVoiceGrammar)
#include "tst_voice_grammar.moc"
