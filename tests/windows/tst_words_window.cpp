// The word dialog and the word file it rewrites.
#include "controls/command_button.h"
#include "core/app_state.h"
#include "core/phrase_trial.h"
#include "core/voice_grammar.h"
#include "core/word_list.h"
#include "fakes/recording_fakes.h"
#include "voice/pronunciation.h"
#include "voice/recogniser_phrase_checker.h"
#include "windows/words_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// An unreadable file gives a marker instead of empty bytes, so a missing file can't pass for an
// empty one in a comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Member order matters. The log comes before the fakes that write to it, and the services come
// before the state that is given their addresses, so destruction runs state first and the folder
// last.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakePrompter prompter{log};
    FakeSound sound{log};
    RecogniserPhraseChecker phrases;
    std::unique_ptr<AppState> state;
    QStringList offered; // what the recogniser was asked to take
    QString verdict; // its answer: empty takes the list

    // The words are written without text translation, so the CRLF or LF endings a test passes in
    // are the ones on disk. They go in after the state exists, because the state decides the path,
    // and before any window is made to read them.
    explicit Fixture(const QByteArray &words)
    {
        Services s;
        s.prompter = &prompter;
        s.sound = &sound;
        s.phrases = &phrases;
        QDir().mkpath(dir.filePath("data"));
        state = std::make_unique<AppState>(s, dir.filePath("data"), dir.filePath("s.ini"), dir.filePath("pw"));
        QFile f(state->paths().wordsFile);
        if (f.open(QIODevice::WriteOnly))
            f.write(words);
        QFile dict(dict_path());
        // Three words are all these tests can pronounce: "call parents" and "hushby" pass, while
        // "café" has no entry and is reported.
        if (dict.open(QIODevice::WriteOnly))
            dict.write("call K AO L\nparents P EH R AH N T S\nhushby HH AH SH B IY\n");
    }
    QString dict_path() const { return dir.filePath("small.dict"); }
    // The acceptance callback holds a pointer to this fixture, so the window must be destroyed
    // first; the tests declare it after the fixture. The verdict is read when the callback runs,
    // so a test may set it before or after making the window.
    std::unique_ptr<WordsWindow> window()
    {
        auto w = std::make_unique<WordsWindow>(*state, nullptr);
        w->setDictionary(dict_path());
        w->setAcceptance([this](const QStringList &phrases) {
            offered = phrases;
            return verdict;
        });
        return w;
    }
};

// Two phrase lines sit between lines that are not phrases, so a rewrite that drops, moves or
// re-ends the neighbours changes the bytes.
const QByteArray kWords = "# comment\r\n<start>=hushby\r\n<start>=call parents\r\nother=line\r\n";

} // namespace

class TestWordsWindow : public QObject
{
    Q_OBJECT
private slots:
    void withPhrases_data();
    void withPhrases();
    void editsAndSaves();
    void unpronounceableIsMarkedAndNeverSaved();
    void recogniserRefusalIsNotSaved();
    void failedWriteIsTold();
    void realRecogniserJudges();
    void tryShowsWhatWasHeard_data();
    void tryShowsWhatWasHeard();
};

void TestWordsWindow::withPhrases_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("replaced where the first stood, rest kept")
        << kWords << QStringList{"a b", "c"} << QByteArray("# comment\r\n<start>=a b\r\n<start>=c\r\nother=line\r\n");
    // The line ending comes from the original: with LF in the file, the new line ends in LF too.
    QTest::newRow("line feeds stay line feeds")
        << QByteArray("x\n<start>=old\ny\n") << QStringList{"new"} << QByteArray("x\n<start>=new\ny\n");
    QTest::newRow("no phrase lines: appended")
        << QByteArray("# only a comment\r\n") << QStringList{"p"} << QByteArray("# only a comment\r\n<start>=p\r\n");
    // With no line to copy an ending from, CRLF is used. The spaces around the second phrase must
    // survive both the writing and the reading back.
    QTest::newRow("empty file") << QByteArray() << QStringList{"p", " spaced "}
                                << QByteArray("<start>=p\r\n<start>= spaced \r\n");
    QTest::newRow("all removed") << kWords << QStringList{} << QByteArray("# comment\r\nother=line\r\n");
}

void TestWordsWindow::withPhrases()
{
    QFETCH(QByteArray, original);
    QFETCH(QStringList, phrases);
    QFETCH(QByteArray, expected);
    const QByteArray out = WordList::withPhrases(original, phrases);
    QCOMPARE(out, expected);
    // What the grammar reads back is the list, spaces and all.
    QTemporaryDir dir;
    QString why;
    QVERIFY(WordList::save(dir.filePath("w.txt"), out, &why));
    QCOMPARE(VoiceGrammar::readPhraseLines(dir.filePath("w.txt")), phrases);
    // A list the program makes is the family's own, as its other files are.
    QCOMPARE(QFile(dir.filePath("w.txt")).permissions()
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestWordsWindow::editsAndSaves()
{
    Fixture f(kWords);
    auto w = f.window();
    QCOMPARE(w->windowTitle(), QString("Modify words for Hushby."));
    QCOMPARE(w->phrases(), (QStringList{"hushby", "call parents"}));
    QSignalSpy saved(w.get(), &WordsWindow::saved);

    // The edits run on row numbers. Adding gives hushby, call parents, call hushby; changing row 0
    // gives hushby hushby; removing row 1 takes out call parents, which leaves hushby hushby, call
    // hushby.
    w->phraseBox()->setText("call hushby");
    w->addPhrase();
    w->phraseList()->setCurrentRow(0);
    w->phraseBox()->setText("hushby hushby");
    w->changePhrase();
    w->phraseList()->setCurrentRow(1);
    w->removePhrase();
    // A blank phrase is refused where it is typed.
    w->phraseBox()->setText("   ");
    w->addPhrase();
    // One message in all: the blank phrase caused it, and the three good edits before it said
    // nothing.
    QCOMPARE(f.log.with("message:").size(), 1);
    QCOMPARE(w->phrases(), (QStringList{"hushby hushby", "call hushby"}));

    w->save();
    // The recogniser is asked about the whole edited list in its order, not just the phrases that
    // changed.
    QCOMPARE(f.offered, w->phrases());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(readAll(f.state->paths().wordsFile),
             QByteArray("# comment\r\n<start>=hushby hushby\r\n<start>=call hushby\r\nother=line\r\n"));
}

void TestWordsWindow::unpronounceableIsMarkedAndNeverSaved()
{
    Fixture f(kWords);
    auto w = f.window();
    w->phraseBox()->setText(QString::fromUtf8("call café"));
    w->addPhrase();
    // The file's two phrases hold rows 0 and 1, so the added one is row 2.
    QListWidgetItem *item = w->phraseList()->item(2);
    QCOMPARE(w->unpronounceable(item->text()), QStringList{QString::fromUtf8("café")});
    QVERIFY(item->toolTip().contains(QString::fromUtf8("café")));
    QVERIFY(w->problemLabel()->text().contains(QString::fromUtf8("café")));
    QVERIFY(w->unpronounceable("call parents").isEmpty());
    QVERIFY(w->phraseList()->item(1)->toolTip().isEmpty());

    QSignalSpy saved(w.get(), &WordsWindow::saved);
    w->save();
    QCOMPARE(saved.count(), 0);
    QCOMPARE(readAll(f.state->paths().wordsFile), kWords);
    QVERIFY(f.log.with("message:").last().contains(QString::fromUtf8("café")));

    // Edited in place into something it can say, the list saves.
    item->setText("call parents");
    // The mark goes as soon as the item's text changes, with no other call in between. The list
    // now holds "call parents" twice, and that does not stop the save.
    QVERIFY(item->toolTip().isEmpty());
    w->save();
    QCOMPARE(saved.count(), 1);
}

void TestWordsWindow::recogniserRefusalIsNotSaved()
{
    Fixture f(kWords);
    f.verdict = "no phrase is left";
    auto w = f.window();
    // A phrase is removed first so that the list differs from the file; an unchanged file then
    // shows that nothing was written. What is left, "call parents", is in the dictionary, so the
    // refusal can come only from the verdict.
    w->phraseList()->setCurrentRow(0);
    w->removePhrase();
    w->save();
    QVERIFY(w->result() != QDialog::Accepted);
    QCOMPARE(readAll(f.state->paths().wordsFile), kWords);
    QVERIFY(f.log.with("message:").last().contains("no phrase is left"));
}

void TestWordsWindow::failedWriteIsTold()
{
    Fixture f(kWords);
    auto w = f.window();
    // The file's folder is gone: nothing can be written there, and the failure is told.
    DataPaths paths = f.state->paths();
    // The path changes after the window has loaded its phrases, so the list itself is good and the
    // save gets as far as the write.
    paths.wordsFile = f.dir.filePath("missing/words.txt");
    f.state->overridePaths(paths);
    QSignalSpy saved(w.get(), &WordsWindow::saved);
    w->save();
    QCOMPARE(saved.count(), 0);
    QVERIFY(f.log.with("message:").last().contains("could not be saved"));
    QVERIFY(!QFile::exists(f.state->paths().wordsFile));
}

// The recogniser itself, not a stand-in: it takes the shipped list and refuses an empty one.
void TestWordsWindow::realRecogniserJudges()
{
    if (!QFile::exists(Pronunciation::defaultDictionaryPath()))
        QSKIP("no acoustic model installed");
    QFile shipped(QDir(qEnvironmentVariable("HUSHBY_SOURCE_DIR")).filePath("resources/words.txt"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray words = shipped.readAll();
    Fixture f(words);
    // Made directly and not through the fixture's window(), which would put in the small
    // dictionary and the canned verdict.
    WordsWindow w(*f.state, nullptr);
    QSignalSpy saved(&w, &WordsWindow::saved);
    w.save();
    QCOMPARE(saved.count(), 1);
    QCOMPARE(VoiceGrammar::readPhraseLines(f.state->paths().wordsFile), w.phrases());

    WordsWindow empty(*f.state, nullptr);
    // takeItem hands the item over to the caller, so it is deleted here; each pass shortens the
    // list until the count is zero.
    while (empty.phraseList()->count())
        delete empty.phraseList()->takeItem(0);
    empty.save();
    QCOMPARE(saved.count(), 1);
    QVERIFY(f.log.with("message:").last().contains("does not accept"));
    // The phrases saved by the first window are still in the file after the empty list is refused.
    QVERIFY(!VoiceGrammar::readPhraseLines(f.state->paths().wordsFile).isEmpty());
}

void TestWordsWindow::tryShowsWhatWasHeard_data()
{
    QTest::addColumn<int>("recogniser"); // 0 none, 1 one that cannot listen, 2 a working one
    QTest::addColumn<QString>("said"); // "-": the time runs out
    QTest::addColumn<QString>("shown");
    QTest::newRow("heard") << 2 << "call hushby"
                           << "Heard: \"call hushby\"";
    // An empty result means speech that matched no phrase, which is told apart from silence, the
    // "-" rows.
    QTest::newRow("speech that is no phrase") << 2 << ""
                                              << "Heard something, but none of the phrases.";
    QTest::newRow("nothing heard") << 2 << "-"
                                   << "Nothing heard.";
    QTest::newRow("no microphone")
        << 1 << "-"
        << "Nothing can be heard: no microphone was found, or the recogniser does not take this list.";
    QTest::newRow("no recogniser") << 0 << "-"
                                   << "Nothing can be heard: this program has no speech recogniser.";
}

void TestWordsWindow::tryShowsWhatWasHeard()
{
    QFETCH(int, recogniser);
    QFETCH(QString, said);
    QFETCH(QString, shown);
    Fixture f(kWords);
    // Declared before the window so that it outlives it.
    FakeRecognizer rec(f.log);
    rec.available = recogniser == 2;
    if (recogniser)
        f.state->services.recognizer = &rec;
    auto w = f.window();
    const QString hint = w->heardLabel()->text();
    QVERIFY(!hint.isEmpty()); // the place below the phrase is never blank
    // Tried as edited, before any save.
    w->phraseBox()->setText("call hushby");
    w->addPhrase();

    w->tryPhrases();
    // Only a working recogniser has a listening stage to check. In the other two cases the answer
    // is already showing when tryPhrases returns.
    if (recogniser == 2) {
        QCOMPARE(w->tryButton()->caption(), QString("Listening..."));
        QVERIFY(rec.grammar.contains("<start>=call hushby\r\n"));
        // The time limit is triggered by hand, so the test does not wait for it.
        if (said == "-")
            w->findChild<PhraseTrial *>()->timeOut();
        else
            rec.say(said);
    }
    QCOMPARE(w->tryButton()->caption(), QString("&Try"));
    // The window is never shown, so plain isVisible would be false; this asks whether the label
    // would show if the window did.
    QVERIFY(w->heardLabel()->isVisibleTo(w.get()));
    QCOMPARE(w->heardLabel()->text(), shown);
    QVERIFY(!readAll(f.state->paths().wordsFile).contains("call hushby")); // trying saves nothing

    // A picture is saved only for the "heard" row, and only when the build folder is named in the
    // environment.
    const QString build = qEnvironmentVariable("HUSHBY_BUILD_DIR");
    if (QByteArray(QTest::currentDataTag()) == "heard" && !build.isEmpty() && QDir().mkpath(build + "/screenshots"))
        QVERIFY(w->grab().save(build + "/screenshots/words-dialog-try.png"));
}

QTEST_MAIN(TestWordsWindow)
#include "tst_words_window.moc"
