// The voice check window, driven by keys as a keyboard user would, with a recogniser that says
// what the test tells it to.
#include "controls/command_button.h"
#include "controls/xp_progress_bar.h"
#include "core/app_state.h"
#include "core/voice_check_session.h"
#include "fakes/recording_fakes.h"
#include "windows/voice_check_window.h"

#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

// An AppState with a fake recogniser and prompter that write to one log, and a words file holding
// the phrases to be asked. The fakes are declared before the state that points to them, so they
// outlive it.
struct Fixture {
    QTemporaryDir dir;
    CallLog log;
    FakeRecognizer rec{log};
    FakePrompter prompter{log};
    std::unique_ptr<AppState> state;

    explicit Fixture(bool withRecognizer = true)
    {
        Services s;
        // A null recogniser stands for a machine without speech recognition, as
        // nothingToListenWith needs.
        s.recognizer = withRecognizer ? &rec : nullptr;
        s.prompter = &prompter;
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("s.ini"), dir.path());
        QByteArray words;
        // Phrases are asked more than once but listed once. The search includes the "=" and the
        // line end, so a phrase that is only part of a longer one is still added.
        for (const QString &phrase : VoiceCheck::phrasesAsked())
            if (!words.contains("=" + phrase.toUtf8() + "\r\n"))
                words += "<start>=" + phrase.toUtf8() + "\r\n";
        QFile file(state->paths().wordsFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(words);
    }
};

// Asks whether the widget is hidden within its window, which does not depend on the window itself
// being on screen.
bool shown(const QWidget *w)
{
    return w->isVisibleTo(w->window());
}

// Names come in the order of the Button enum, so the tests can compare whole lists.
QStringList visibleButtons(const VoiceCheckWindow &w)
{
    QStringList out;
    for (int i = 0; i < VoiceCheckWindow::ButtonCount; ++i)
        if (shown(w.button(VoiceCheckWindow::Button(i))))
            out << w.button(VoiceCheckWindow::Button(i))->accessibleName();
    return out;
}

// Does nothing without the build folder variable. A failed QVERIFY is recorded but returns only
// from this helper; the calling test goes on.
void saveScreenshot(QWidget &w, const QString &name)
{
    const QString build = qEnvironmentVariable("HUSHBY_BUILD_DIR");
    if (!build.isEmpty() && QDir().mkpath(build + "/screenshots"))
        QVERIFY(w.grab().save(build + "/screenshots/" + name));
}

} // namespace

class TestVoiceCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void keysMeterAndMarks();
    void tableAtTheEndAndCheckAgain();
    void nothingToListenWith();
};

// Each phrase is asked twice in a row: positions 0 and 1 are "hushby", 2 and 3 "nine one one". The
// labels below follow from that.
void TestVoiceCheckWindow::keysMeterAndMarks()
{
    Fixture f;
    VoiceCheckWindow w(*f.state, nullptr);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.windowTitle(), QString("Voice Check"));
    QCOMPARE(w.phraseLabel()->text(), QString("Say: hushby"));
    QCOMPARE(w.phraseLabel()->accessibleName(), QString("Say: hushby"));
    QCOMPARE(w.stepLabel()->text(), QString("Phrase 1 of 22"));
    QCOMPARE(visibleButtons(w), (QStringList{"Back", "Skip", "Cancel"}));
    QVERIFY(!w.button(VoiceCheckWindow::BackButton)->isEnabled());
    QVERIFY(w.button(VoiceCheckWindow::SkipButton)->hasFocus());

    // The meter follows the microphone, held to its scale.
    for (const auto &[db, value] : {std::pair{45.4, 45}, std::pair{130.0, 90}, std::pair{-3.0, 0}}) {
        // 45.4 is shown as 45, while 130 and -3 are held to the ends of the scale, 90 and 0.
        emit f.rec.inputLevel(db);
        QCOMPARE(w.levelMeter()->value(), value);
    }

    // A wrong answer moves on as well, so the mark names the phrase just answered while the label
    // shows the next one.
    f.rec.sayMeasured("alarm on");
    QCOMPARE(w.markLabel()->text(), QString("\"hushby\": Heard as \"alarm on\""));
    QCOMPARE(w.markLabel()->accessibleName(), w.markLabel()->text());
    QVERIFY(w.hintLabel()->text().isEmpty());
    QVERIFY(w.button(VoiceCheckWindow::BackButton)->isEnabled());
    // An empty text is speech that was not understood; with these measurements the hint has to be
    // that it was too quiet.
    f.rec.sayMeasured("", 900, 12000, 40, 30);
    QCOMPARE(w.markLabel()->text(), QString("\"hushby\": Not understood"));
    QCOMPARE(w.hintLabel()->text(), VoiceCheck::hintText(VoiceCheck::Hint::TooQuiet));
    QCOMPARE(w.phraseLabel()->text(), QString("Say: nine one one"));
    emit f.rec.inputLevel(38);
    saveScreenshot(w, "voice-check-asking.png");

    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    // Two answers and one skip make position 3, the second asking of the same phrase, so the label
    // does not change.
    QCOMPARE(w.session()->position(), 3);
    QCOMPARE(w.phraseLabel()->text(), QString("Say: nine one one"));
    QVERIFY(w.markLabel()->text().isEmpty());
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(w.session()->position(), 1);
    QCOMPARE(w.phraseLabel()->text(), QString("Say: hushby"));

    // Only what closing the window sends to the recogniser is of interest below.
    f.log.entries.clear();
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(w.session()->stage(), VoiceCheckSession::Stage::Cancelled);
    // The order counts: checking is switched off before the recogniser is stopped.
    QCOMPARE(f.log.with("rec:"), (QStringList{"check:off", "stop"}));
    // A cancelled check must not teach the recogniser anything.
    QVERIFY(f.log.with("rec:learn").isEmpty());
}

void TestVoiceCheckWindow::tableAtTheEndAndCheckAgain()
{
    Fixture f;
    VoiceCheckWindow w(*f.state, nullptr);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Answers every phrase in the order asked, each answer bringing up the next. The missed phrase
    // gets an empty text at both of its askings, hence "0 of 2" later.
    auto sayAll = [&](const QString &missed) {
        for (const QString &asked : w.session()->phrases())
            f.rec.sayMeasured(asked == missed ? QString() : asked);
    };
    sayAll("nine one one");
    QCOMPARE(w.phraseLabel()->text(), QString("Learning your voice..."));
    QCOMPARE(visibleButtons(w), QStringList{"Cancel"});
    QVERIFY(!shown(w.levelMeter()));
    // The table appears only once the recogniser reports that learning is done.
    f.rec.finishLearning(true);

    QCOMPARE(visibleButtons(w), (QStringList{"Check Again", "Close"}));
    QVERIFY(w.button(VoiceCheckWindow::CheckAgainButton)->hasFocus());
    QVERIFY(shown(w.resultTable()));
    // 22 askings at two for each phrase make 11 rows.
    QCOMPARE(w.resultTable()->rowCount(), 11);
    // Row 1 is the second phrase. Column 0 holds the phrase, column 1 the first round and column 2
    // the repeat, empty until there is one.
    QCOMPARE(w.resultTable()->item(1, 0)->text(), QString("nine one one"));
    QCOMPARE(w.resultTable()->item(1, 1)->text(), QString("0 of 2"));
    QCOMPARE(w.resultTable()->item(1, 2)->text(), QString());
    QVERIFY(w.adviceLabel()->text().contains("use the phone pictures"));

    QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(w.stepLabel()->text(), QString("Check again: phrase 1 of 22"));
    QVERIFY(!shown(w.resultTable()));
    // Another phrase is missed this time, so row 1 rises from 0 of 2 to 2 of 2 and row 2 drops to
    // 0 of 2, while column 1 keeps the first round. No learning step is awaited after the repeat.
    sayAll("call police");
    QCOMPARE(w.resultTable()->item(1, 1)->text(), QString("0 of 2"));
    QCOMPARE(w.resultTable()->item(1, 2)->text(), QString("2 of 2"));
    QCOMPARE(w.resultTable()->item(2, 2)->text(), QString("0 of 2"));
    QCOMPARE(w.adviceLabel()->text(), w.session()->learningText() + "\n" + w.session()->phonePicturesText());
    QVERIFY(w.adviceLabel()->text().contains("\"call police\""));
    saveScreenshot(w, "voice-check-results.png");

    f.log.entries.clear();
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // Close only switches checking off; nothing else of the check is sent.
    QCOMPARE(f.log.with("rec:check:"), QStringList{"off"});
}

void TestVoiceCheckWindow::nothingToListenWith()
{
    // Without a recogniser the window still opens, tells the problem in place of a phrase and
    // offers nothing but Close.
    Fixture f(false);
    VoiceCheckWindow w(*f.state, nullptr);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.phraseLabel()->text(), w.session()->problem());
    QVERIFY(!w.session()->problem().isEmpty());
    QCOMPARE(visibleButtons(w), QStringList{"Close"});
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestVoiceCheckWindow)
#include "tst_voice_check_window.moc"
