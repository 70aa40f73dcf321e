/*
 * Checks the way from a typed phrase to phones: splitting it into words, looking those up in a
 * dictionary file, and making up pronunciations for words the file lacks. The dictionary is a
 * small one written by the test, so expected results don't depend on an installed one. The last
 * tests cover the lock shared with speech and a dictionary that can't be read.
 */
#include "voice/flite_lock.h"
#include "voice/pronunciation.h"

#include <QSemaphore>
#include <thread>

#include <QTemporaryDir>
#include <QTest>

class TestPronunciation : public QObject
{
    Q_OBJECT

private slots:
    void wordsOfPhrase_data()
    {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "call police" << QStringList{"call", "police"};
        QTest::newRow("digits one by one") << "911" << QStringList{"nine", "one", "one"};
        QTest::newRow("digits inside a word") << "call 2nd" << QStringList{"call", "two", "nd"};
        QTest::newRow("apostrophe kept") << "call can't be reached" << QStringList{"call", "can't", "be", "reached"};
        QTest::newRow("case, spaces and punctuation") << "  Call  the Police! " << QStringList{"call", "the", "police"};
        // Punctuation alone must give an empty list, not a list holding an empty word.
        QTest::newRow("nothing to say") << " ,. " << QStringList{};
    }

    void wordsOfPhrase()
    {
        QFETCH(QString, phrase);
        QFETCH(QStringList, words);
        QCOMPARE(Pronunciation::wordsOfPhrase(phrase), words);
    }

    void lookupTakesDictionaryVariantsAndGeneratesTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("small.dict"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each line is a word and its phones; "(2)" marks a second variant, expected under the
        // bare word after the first. "there" is present but not asked for, to catch matching by
        // prefix.
        file.write("call K AO L\nthe DH AH\nthe(2) DH IY\nthere DH EH R\none W AH N\none(2) HH W AH N\n");
        // Closing flushes the buffered text, so lookup finds the whole file on disk.
        file.close();

        QStringList unpronounceable;
        bool ok = false;
        const QHash<QString, QStringList> prons = Pronunciation::lookup(
            {"call", "the", "hushby", "docter", "one", QStringLiteral("caf\u00e9")}, path, &unpronounceable, &ok);
        QVERIFY(ok);
        QCOMPARE(prons.value("call"), QStringList{"K AO L"});
        QCOMPARE(prons.value("the"), (QStringList{"DH AH", "DH IY"}));
        QVERIFY(!prons.contains("there"));
        // The British vowel of "nine one one" beside the dictionary's own.
        QCOMPARE(prons.value("one"), (QStringList{"W AH N", "HH W AH N", "W AO N"}));
        // Not in this dictionary: made by the letter-to-sound rules, in the model's phones.
        QCOMPARE(prons.value("hushby"), QStringList{"HH AH SH B IY"});
        QCOMPARE(prons.value("docter"), QStringList{"D AA K T ER"});
        // Words made by the rules don't count as unpronounceable; just the one with the accented
        // letter is reported.
        QCOMPARE(unpronounceable, QStringList{QStringLiteral("caf\u00e9")});
    }

    void generatedPhonesAreTheModels_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("invented") << "hushby";
        QTest::newRow("misspelt") << "poision";
        QTest::newRow("schwa and stress digits dropped") << "ambulance";
        QTest::newRow("one letter") << "q";
    }

    void generatedPhonesAreTheModels()
    {
        QFETCH(QString, word);
        const QStringList phones = Pronunciation::generate(word).split(u' ', Qt::SkipEmptyParts);
        // Without this an empty result would pass, as the loop below would have nothing to check.
        QVERIFY(!phones.isEmpty());
        for (const QString &p : phones)
            QVERIFY2(Pronunciation::phoneSet().contains(p), qPrintable(p));
    }

    // Speech holds the same lock: a word made up while speech is being made waits for it.
    void generateWaitsForTheSharedFliteLock()
    {
        QSemaphore done;
        QString phones;
        bool ranWhileLocked = true;
        // Declared outside the block so that it can be joined after the lock is released. Joining
        // inside would deadlock, with the thread waiting for the lock and this one for the thread.
        std::thread maker;
        {
            QMutexLocker speaking(&fliteLock());
            maker = std::thread([&] {
                phones = Pronunciation::generate(QStringLiteral("zorblat"));
                done.release();
            });
            // Waits up to 300 ms for the thread to finish; running out of time is the expected
            // result and gives false.
            ranWhileLocked = done.tryAcquire(1, 300);
        }
        // The join comes before the checks because a failed QVERIFY returns at once, and
        // destroying a thread not yet joined ends the program. It also makes phones safe to read
        // here.
        maker.join();
        QVERIFY2(!ranWhileLocked, "made a pronunciation while flite was in use");
        QVERIFY(!phones.isEmpty());
    }

    void missingDictionaryReported()
    {
        // Starts as true, so the false checked below must come from lookup.
        bool ok = true;
        QStringList unpronounceable;
        // The temporary folder lives until the end of this statement, so it still exists during
        // the lookup and just the file is absent.
        const auto prons = Pronunciation::lookup({"hushby"}, QTemporaryDir().filePath(QStringLiteral("absent.dict")),
                                                 &unpronounceable, &ok);
        QVERIFY(!ok);
        // A failed read still yields generated pronunciations, so ok being false doesn't mean an
        // empty result.
        QCOMPARE(prons.value("hushby"), QStringList{"HH AH SH B IY"});
    }
};

QTEST_GUILESS_MAIN(TestPronunciation)
#include "tst_pronunciation.moc"
