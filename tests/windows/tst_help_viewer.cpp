/*
 * Checks the help window against the shipped help file and word list, and against small broken
 * files written for the purpose. The tests build their own HelpViewer, move it by topic number,
 * page name, link, search or key press, and then read back the current page and the text on show.
 * Link integrity is checked on HelpFile directly, without a window. Printing and opening outside
 * links go through replaceable callbacks, so no dialog or browser appears.
 */
#include "core/voice_grammar.h"
#include "windows/help_viewer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Resolved against HUSHBY_SOURCE_DIR, which the test run must set to the source tree.
QString shipped(const QString &name)
{
    return QDir(qEnvironmentVariable("HUSHBY_SOURCE_DIR")).filePath("resources/" + name);
}

// Plain text as rendered: markup that was interpreted is gone from it, while tags shown literally
// are still there. The phrase tests rely on that difference.
QString shownText(const HelpViewer &v)
{
    return v.browser()->toPlainText();
}

// The content is on disk on return, because the QFile closes when it goes out of scope. A failed
// QVERIFY leaves just this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestHelpViewer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its namesake ending in _data, which runs first; the test is then
    // called once for each row.
    void topic_opens_its_section_data();
    void topic_opens_its_section();
    void every_link_leads_to_a_page();
    void voice_page_lists_every_phrase_of_the_word_list();
    void phrases_are_shown_as_text_not_markup();
    void missing_or_broken_file_says_so_with_its_path_data();
    void missing_or_broken_file_says_so_with_its_path();
    void back_and_forward_retrace_the_pages();
    void find_moves_on_to_the_page_that_has_the_text();
    void print_goes_through_the_dialog();
    void only_web_and_mail_links_leave_the_help();
    void keyboard_presses_and_closes_data();
    void keyboard_presses_and_closes();
};

void TestHelpViewer::topic_opens_its_section_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("heading");
    QTest::newRow("setup wizard") << 1 << "Entering today's information";
    QTest::newRow("sitter list") << 2 << "The sitter list";
    QTest::newRow("options") << 3 << "Options";
    QTest::newRow("contents") << 9999 << "The Hushby Help";
}

// A topic number doubles as a page name: topic 2 must lead to page "2". The heading is compared as
// well, so a number attached to the wrong section is noticed.
void TestHelpViewer::topic_opens_its_section()
{
    QFETCH(int, topic);
    QFETCH(QString, heading);
    HelpViewer v(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    QCOMPARE(v.helpFile().status(), HelpFile::Status::Ok);
    v.showTopic(topic);
    QCOMPARE(v.currentPage(), QString::number(topic));
    QCOMPARE(shownText(v).section('\n', 0, 0).trimmed(), heading);
}

void TestHelpViewer::every_link_leads_to_a_page()
{
    HelpFile file;
    QVERIFY(file.load(shipped("HUSHBY.HLP"), shipped("words.txt")));
    // Captures what follows the # in links within the help; web and mail links do not match and
    // are left out.
    static const QRegularExpression href(QStringLiteral("href=\"#([^\"]*)\""));
    QSet<QString> reached;
    for (const QString &id : file.pageIds())
        for (auto it = href.globalMatch(file.pageHtml(id)); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(file.hasPage(target), qPrintable(id + " links to a missing page " + target));
            // Targets from all pages are gathered before the second loop, since a page may be
            // linked only from one that comes later. A link from a page to itself counts too.
            reached << target;
        }
    // Every page can be reached from somewhere.
    for (const QString &id : file.pageIds())
        QVERIFY2(reached.contains(id), qPrintable(id + " is not linked from any page"));
}

void TestHelpViewer::voice_page_lists_every_phrase_of_the_word_list()
{
    bool ok = false;
    const QStringList phrases = VoiceGrammar::readPhraseLines(shipped("words.txt"), &ok);
    QVERIFY(ok);
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    QVERIFY(phrases.size() > 20);
    HelpViewer v(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    v.showPage("voice");
    const QStringList lines = shownText(v).split('\n');
    // Compared as whole lines: a phrase that appears merely as part of a longer one does not count
    // as listed.
    for (const QString &phrase : phrases)
        QVERIFY2(lines.contains(phrase), qPrintable(phrase));
}

void TestHelpViewer::phrases_are_shown_as_text_not_markup()
{
    QTemporaryDir dir;
    // An ampersand and a pair of tags are what HTML would swallow or restyle if the phrases went
    // into the page unescaped. The comment line must not turn up as a phrase.
    writeFile(dir.filePath("words.txt"), "# comment\n<start>=call mom & dad\n<start>=a <b>bold</b> try\n");
    HelpViewer v(shipped("HUSHBY.HLP"), dir.filePath("words.txt"), nullptr);
    v.showPage("voice");
    const QStringList lines = shownText(v).split('\n');
    QVERIFY(lines.contains("call mom & dad"));
    QVERIFY(lines.contains("a <b>bold</b> try"));
    QVERIFY(!shownText(v).contains("comment"));

    // This file was not created. The voice page must still open and name the path it tried.
    HelpViewer noWords(shipped("HUSHBY.HLP"), dir.filePath("gone.txt"), nullptr);
    noWords.showPage("voice");
    QVERIFY(shownText(noWords).contains("The word list could not be read from " + dir.filePath("gone.txt")));
}

// "missing" creates no file, so its content goes unused. "no topics" is readable HTML without a
// help section, and must be reported like the empty file.
void TestHelpViewer::missing_or_broken_file_says_so_with_its_path_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray() << false << "The help file is missing";
    QTest::newRow("empty") << QByteArray() << true << "The help file cannot be read";
    QTest::newRow("no topics") << QByteArray("<html><body><p>hello</p></body></html>") << true
                               << "The help file cannot be read";
}

void TestHelpViewer::missing_or_broken_file_says_so_with_its_path()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("HUSHBY.HLP");
    if (create)
        writeFile(path, content);
    // The word list is the good one, so the message can only come from the help file.
    HelpViewer v(path, shipped("words.txt"), nullptr);
    v.showTopic(9999);
    const QString text = shownText(v);
    QVERIFY2(text.contains(message), qPrintable(text));
    QVERIFY2(text.contains(path), qPrintable(text));
    // With no help loaded there is no contents page to go to, so its button must be off.
    QVERIFY(!v.findChild<QWidget *>("cmdContents")->isEnabled());
}

void TestHelpViewer::back_and_forward_retrace_the_pages()
{
    HelpViewer v(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    v.showTopic(9999);
    // Emitting the browser's signal takes the same path as a click on the link, without having to
    // find the link on screen.
    emit v.browser()->anchorClicked(QUrl("#password"));
    QCOMPARE(v.currentPage(), QStringLiteral("password"));
    v.showPage("files");
    v.back();
    QCOMPARE(v.currentPage(), QStringLiteral("password"));
    v.back();
    QCOMPARE(v.currentPage(), QStringLiteral("9999"));
    // The history is now 9999, password, files, and the viewer stands at its first entry, so there
    // is nothing further back.
    QVERIFY(!v.findChild<QWidget *>("cmdBack")->isEnabled());
    v.forward();
    QCOMPARE(v.currentPage(), QStringLiteral("password"));
    // At this point "files" is what lies ahead of "password"; opening "timing" takes its place.
    v.showPage("timing"); // a new page drops what lay ahead
    QVERIFY(!v.findChild<QWidget *>("cmdForward")->isEnabled());
}

void TestHelpViewer::find_moves_on_to_the_page_that_has_the_text()
{
    HelpViewer v(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    v.showTopic(9999);
    // The search starts on the contents page and has to go on through other pages. The match must
    // also end up selected, so the reader sees where it is.
    QVERIFY(v.find("x-scheme-handler"));
    QCOMPARE(v.currentPage(), QStringLiteral("dialing"));
    QCOMPARE(v.browser()->textCursor().selectedText(), QStringLiteral("x-scheme-handler"));
    QVERIFY(!v.find("no such words anywhere"));
    QCOMPARE(v.findChild<QLabel *>("FindStatus")->text(), QStringLiteral("Not found"));
}

void TestHelpViewer::print_goes_through_the_dialog()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("help.pdf");
    HelpViewer v(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    v.showTopic(2);
    bool accept = false;
    // The callback stands in for the dialog and its result for OK or Cancel. It captures accept by
    // reference, so changing the variable later changes the answer. The file name is set even when
    // refusing, so a print that ignored the refusal would leave a PDF and be caught.
    v.setPrintDialog([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return accept;
    });
    v.print();
    QVERIFY(!QFileInfo::exists(pdf));
    accept = true;
    v.print();
    // Drawing is not compared; more than 1000 bytes just shows that something was written.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void TestHelpViewer::only_web_and_mail_links_leave_the_help()
{
    HelpViewer v(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    QList<QUrl> opened;
    v.setLinkOpener([&](const QUrl &u) { opened << u; });
    v.showTopic(9999);
    // Of the four schemes, https and mailto must reach the opener. The file and tel links must be
    // dropped, and none of them may move the help to another page.
    for (const char *u : {"https://example.org/", "file:///etc/passwd", "mailto:help@example.org", "tel:911"})
        emit v.browser()->anchorClicked(QUrl(u));
    QCOMPARE(opened, QList<QUrl>({QUrl("https://example.org/"), QUrl("mailto:help@example.org")}));
    QCOMPARE(v.currentPage(), QStringLiteral("9999"));
}

void TestHelpViewer::keyboard_presses_and_closes_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("page"); // empty: the window closed
    // The columns hold plain int, so keys and modifiers are converted here and cast back when the
    // key is sent.
    const int plain = Qt::NoModifier;
    const int keypad = Qt::KeypadModifier;
    const int enter = Qt::Key_Return;
    QTest::newRow("Enter on Contents") << "cmdContents" << enter << plain << HelpFile::ContentsPage;
    // The keypad's Enter has its own key code, apart from Key_Return, and arrives with the keypad
    // modifier, so it needs a row of its own.
    QTest::newRow("keypad Enter on Contents") << "cmdContents" << int(Qt::Key_Enter) << keypad << HelpFile::ContentsPage;
    QTest::newRow("Enter on Find") << "cmdFind" << enter << plain << "dialing";
    QTest::newRow("Enter in the find box") << "FindText" << enter << plain << "dialing";
    QTest::newRow("Enter on Close") << "cmdClose" << enter << plain << QString();
    QTest::newRow("Space on Close") << "cmdClose" << int(Qt::Key_Space) << plain << QString();
    QTest::newRow("Escape in the text") << "HelpText" << int(Qt::Key_Escape) << plain << QString();
    QTest::newRow("Escape in the find box") << "FindText" << int(Qt::Key_Escape) << plain << QString();
    QTest::newRow("Escape on Contents") << "cmdContents" << int(Qt::Key_Escape) << plain << QString();
}

void TestHelpViewer::keyboard_presses_and_closes()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, page);
    // Closing is expected to delete the window, so it is made on the heap and watched by a
    // QPointer, which turns null when the object goes.
    QPointer<HelpViewer> v = new HelpViewer(shipped("HUSHBY.HLP"), shipped("words.txt"), nullptr);
    // Topic 2 is neither the contents nor "dialing", so each row that stays open has to show a
    // real move. The search text is filled in beforehand for the two Find rows.
    v->showTopic(2);
    v->findChild<QLineEdit *>("FindText")->setText("x-scheme-handler");
    v->show();
    v->activateWindow();
    // A widget gets the keyboard focus only in an active window; without the wait, the focus check
    // below could fail by chance.
    QVERIFY(QTest::qWaitForWindowActive(v));
    auto *target = v->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (page.isEmpty()) {
        // Waits with the event loop running, as the deletion may come after the key press has been
        // handled.
        QTRY_VERIFY(v.isNull());
        return;
    }
    QVERIFY(v->isVisible());
    QCOMPARE(v->currentPage(), page);
    // This row left the window open, so it has not deleted itself and the test has to.
    delete v;
}

// Widgets need a full application object, unlike the tests that run without a window.
QTEST_MAIN(TestHelpViewer)
#include "tst_help_viewer.moc"
