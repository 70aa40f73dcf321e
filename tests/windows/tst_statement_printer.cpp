// The statement on paper (as poppler reads the PDF back) and from the sitter list window.
#include "core/app_state.h"
#include "fakes/fake_window_opener.h"
#include "fakes/recording_fakes.h"
#include "records/evening_log.h"
#include "records/sitter_file.h"
#include "support/file_faults.h"
#include "support/modal_handler.h"
#include "support/preview_keys.h"
#include "windows/sitter_list_window.h"
#include "windows/statement_printer.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Checks the yearly statement from log rows to printed page. evenings() builds rows whose dates
// and amounts all differ, EveningStatement adds them up, StatementPrinter writes a PDF, and
// readPdf() turns that back into placed words which the tests search. The window tests start from
// ListFixture instead and answer the modal dialogs from handlers that have to be in place before
// the call that opens them. The default locale is shared by the whole process, so init() puts it
// back to C before each test function and each data row.
class TestStatementPrinter : public QObject
{
    Q_OBJECT
private slots:
    // The rows' amounts are looked for as plain text.
    void init() { QLocale::setDefault(QLocale::c()); }
    void onPaper_data();
    void onPaper();
    void failedWriteKeepsTheOldFile();
    void totalsAreGroupedAsTheLocaleDoes_data();
    void totalsAreGroupedAsTheLocaleDoes();
    void fromTheSitterList();
    void damagedLogIsOnlyReported();
    void previewPrintsFromTheKeyboard_data();
    void previewPrintsFromTheKeyboard();
};

namespace {
// yMin and yMax are measured in points from the top of the page, so a larger value is further down
// the paper.
struct Word {
    QString text;
    int page;
    double yMin, yMax;
};

// pageHeight is that of the last page read; the checks use it for all pages, which holds as long
// as the pages are the same size.
struct PdfText {
    int pages = 0;
    double pageHeight = 0;
    QVector<Word> words;
    // Pages count from 1. The words come singly, so a text with a blank in it, such as a full
    // name, is never one entry and has to be looked for by one of its words.
    QStringList onPage(int page) const
    {
        QStringList out;
        for (const Word &w : words)
            if (w.page == page)
                out << w.text;
        return out;
    }
};

// qFatal ends the whole test program, so a machine without the tool cannot pass as if the pages
// had been looked at.
QString tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qFatal("%s is missing (scripts/install-deps.sh installs poppler-utils)", name);
    return path;
}

// pdftotext writes its page and word boxes as HTML to standard output (the "-"), and one pattern
// walks through the tags in document order, so each word belongs to the page tag last seen.
PdfText readPdf(const QString &pdf)
{
    PdfText out;
    QProcess p;
    p.start(tool("pdftotext"), {"-bbox", pdf, "-"});
    // waitForFinished also returns false when the program never started, so that case ends here
    // too.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("pdftotext failed");
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // The first alternative fills only group 1, the page height; the second fills groups 2 to 4, a
    // word's top, bottom and text.
    static const QRegularExpression tag(
        R"re(<page width="[\d.]+" height="([\d.]+)">|<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 1 is empty for a word, which is how the two kinds of tag are told apart.
        if (!m.captured(1).isEmpty()) {
            ++out.pages;
            out.pageHeight = m.captured(1).toDouble();
            continue;
        }
        QString text = m.captured(4);
        // The ampersand has to come last: a printed "&lt;" arrives as "&amp;lt;", and undoing
        // "&amp;" first would turn it into "<".
        text.replace("&quot;", "\"")
            .replace("&apos;", "'")
            .replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&amp;", "&");
        out.words.append({text, out.pages, m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return out;
}

// Evening i of the year: one a day from 2 January, its amount telling it apart.
QVector<Evening> evenings(int count, const QString &sitter)
{
    QVector<Evening> log;
    for (int i = 0; i < count; ++i) {
        Evening e;
        // Row 319, the last of the longest log used here, falls on 16 November 2024. Up to 365
        // rows stay inside the leap year.
        e.date = QDate(2024, 1, 2).addDays(i);
        e.sitterName = sitter;
        e.recordNumber = 1;
        // UTC has no clock change, so the end is 21:20 on every date.
        e.started = QDateTime(e.date, QTime(18, 0), Qt::UTC);
        // 12,000 seconds, in step with the hours and minutes set below.
        e.ended = e.started.addSecs(3 * 3600 + 20 * 60);
        e.hours = 3;
        e.minutes = 20;
        e.wage = "12.50";
        // Set outright, not worked out from the wage: $40.00, $40.01 and so on, so that an amount
        // found on paper points to one row.
        e.cents = 4000 + i;
        log << e;
    }
    return log;
}

// Uses the statement's own number format, so callers check where an amount stands. The format
// itself is spelled out in totalsAreGroupedAsTheLocaleDoes.
QString dollars(qint64 cents)
{
    return "$" + EveningStatement::money(cents);
}
} // namespace

void TestStatementPrinter::totalsAreGroupedAsTheLocaleDoes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("total");
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "$1,234,567.89";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "$1.234.567,89";
}

void TestStatementPrinter::totalsAreGroupedAsTheLocaleDoes()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, total);
    // Has to come before the statement is made and written, so that both work under the row's
    // locale.
    QLocale::setDefault(locale);
    QVector<Evening> log = evenings(2, "Ann");
    // The second row holds 4001 cents, so the first gets 123452788 and the two add up to
    // 123456789, which is $1,234,567.89.
    log[0].cents = 123456789 - log[1].cents;
    const EveningStatement statement(log, 2024, "Ann");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("statement.pdf");
    QVERIFY(StatementPrinter::writePdf(statement, pdf));
    const QStringList last = readPdf(pdf).onPage(1);
    // Two rows fit on one page, so page 1 has the totals as well. Neither row's own amount equals
    // the total, so the count is not raised by them.
    QVERIFY2(last.count(total) == 2, qPrintable(last.join(' '))); // the heading's and the table's
}

void TestStatementPrinter::onPaper_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("sitter");
    QTest::addColumn<QString>("shot");
    QTest::newRow("a few evenings of one sitter") << 3 << "Ann Smith"
                                                  << "statement.png";
    // An empty sitter asks for everyone's statement; 320 rows force it over several pages.
    QTest::newRow("many evenings of everyone") << 320 << ""
                                               << "statement-all-sitters.png";
    // An empty shot means that no picture is taken. This row checks that a statement without
    // evenings still has its heading, months and totals.
    QTest::newRow("none") << 0 << "Ben"
                          << "";
}

void TestStatementPrinter::onPaper()
{
    QFETCH(int, count);
    QFETCH(QString, sitter);
    QFETCH(QString, shot);
    // The log needs a name even when everyone is asked for. Every second row then gets one too
    // long for its column, so the row checks below would notice a name that pushed its date and
    // amount apart.
    QVector<Evening> log = evenings(count, sitter.isEmpty() ? "Ann Smith" : sitter);
    // Everyone's statement names each sitter in its rows.
    if (sitter.isEmpty())
        for (int i = 0; i < log.size(); i += 2)
            log[i].sitterName = "Cleo Long-Named Sitter Who Needs Far More Room Than Her Column Has";
    const EveningStatement statement(log, 2024, sitter);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("statement.pdf");
    QVERIFY(StatementPrinter::writePdf(statement, pdf));
    // Only these two bits are masked out, and both must be clear: the file names sitters and their
    // pay, and other accounts are not to read it.
    QCOMPARE(QFile(pdf).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const PdfText text = readPdf(pdf);

    const QStringList first = text.onPage(1);
    // Only the first word of the name is looked for, because "Ann Smith" comes back as two words.
    QVERIFY(first.contains(sitter.isEmpty() ? QString("sitters") : sitter.split(' ').first()));
    QVERIFY(first.contains("2024"));
    // Every month is listed on the first page, also with an empty log.
    for (int m = 1; m <= 12; ++m)
        QVERIFY2(first.contains(EveningStatement::monthLabel(m)), qPrintable(EveningStatement::monthLabel(m)));

    // Every row whole on one page and one line: its date and its amount side by side.
    int datesSeen = 0;
    for (int i = 0; i < log.size(); ++i) {
        const QString date = log[i].date.toString(Qt::ISODate);
        const QString amount = dollars(log[i].cents);
        const Word *dateWord = nullptr;
        const Word *amountWord = nullptr;
        // Dates and amounts are unique among the rows ($40.00 to $43.19 for 320 of them), so a
        // match can be taken as row i's own.
        for (const Word &w : text.words) {
            if (w.text == date)
                dateWord = &w;
            else if (w.text == amount)
                amountWord = &w;
        }
        QVERIFY2(dateWord && amountWord, qPrintable(date));
        QCOMPARE(dateWord->page, amountWord->page);
        // Tops less than a point apart count as the same line.
        QVERIFY2(qAbs(dateWord->yMin - amountWord->yMin) < 1, qPrintable(date));
        // A row drawn past the lower edge can still be in the PDF's text, so finding its words is
        // not enough.
        QVERIFY2(amountWord->yMax < text.pageHeight, qPrintable(date + " runs off the page"));
        ++datesSeen;
    }
    QCOMPARE(datesSeen, int(log.size()));
    // Whole-number division: 320 evenings need at least 6 pages, 3 or none at least 1.
    QVERIFY(text.pages >= 1 + count / 60);

    // The totals close the last page.
    const QStringList last = text.onPage(text.pages);
    QVERIFY(last.contains("Total"));
    QVERIFY(last.contains(EveningStatement::duration(statement.totalMinutes())));
    QVERIFY(last.contains(dollars(statement.totalCents())));
    // The last page carries its own number, which equals the page count.
    QVERIFY(last.contains(QString::number(text.pages)));

    if (!shot.isEmpty() && qEnvironmentVariableIsSet("HUSHBY_BUILD_DIR")) {
        const QString folder = QDir(qEnvironmentVariable("HUSHBY_BUILD_DIR")).filePath("screenshots");
        QDir().mkpath(folder);
        // pdftoppm adds ".png" itself, so the name is passed without its ending; -singlefile keeps
        // it from adding a page number as well.
        const QString base = QDir(folder).filePath(QFileInfo(shot).completeBaseName());
        QProcess p;
        p.start(tool("pdftoppm"), {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, base});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QVERIFY(QFile::exists(base + ".png"));
    }
}

void TestStatementPrinter::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    QString error;
    const EveningStatement statement(evenings(2, "Ann"), 2024);
    // The folder does not exist, so the file cannot even be created.
    QVERIFY(!StatementPrinter::writePdf(statement, dir.filePath("no/such/folder.pdf"), &error));
    QVERIFY(!error.isEmpty());

    // A disk that fills up half-way: the old statement stays as it was.
    const QString old = dir.filePath("old.pdf");
    {
        // The block closes the file, and so writes it out, before the printer is pointed at the
        // same path.
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        // The same two evenings are expected to give more than 1000 bytes in
        // previewPrintsFromTheKeyboard, so the write has to fail on the way. The limit object ends
        // with its block, before the file is read back.
        FileSizeLimit limit(1000);
        QVERIFY(limit.ok());
        QVERIFY(!StatementPrinter::writePdf(statement, old, &error));
    }
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a half-written temporary file left behind would show up
    // here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
}

namespace {
// Members are destroyed in reverse order: the window goes first, then the state, then the fakes
// and the log they refer to, and the folder last. Keep that order when adding one.
struct ListFixture {
    QTemporaryDir dir;
    CallLog log;
    FakeSound sound{log};
    FakePrompter prompter{log};
    FakeClock clock;
    FakeWindowOpener windows{log};
    std::unique_ptr<AppState> state;
    std::unique_ptr<SitterListWindow> window;

    ListFixture()
    {
        Services s;
        s.sound = &sound;
        s.prompter = &prompter;
        s.clock = &clock;
        // The year question in fromTheSitterList is expected to offer this clock's year.
        clock.current = QDateTime(QDate(2024, 11, 5), QTime(20, 0));
        state = std::make_unique<AppState>(s, dir.path(), dir.filePath("s.ini"), dir.path());
        state->setPathsFromDataDir();
        SitterRecord rec;
        rec.setField(SitterRecord::SitterName, "Ann Smith");
        // The record has to be on disk before the window is made, since fromTheSitterList counts
        // on Ann Smith being the sitter shown.
        if (!SitterFile::add(state->paths().sitterFile, rec).ok())
            qFatal("cannot write the fixture");
        window = std::make_unique<SitterListWindow>(*state, windows, nullptr);
        window->show();
        // The keyboard's shortcuts reach the active window only.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the sitter list did not become active");
    }
};
} // namespace

void TestStatementPrinter::fromTheSitterList()
{
    ListFixture f;
    // The log spells the name in lower case while the sitter's record says "Ann Smith", and Ben's
    // row is there to be left out.
    for (const Evening &e : evenings(2, "ann smith") + evenings(1, "Ben"))
        QVERIFY(EveningLog::append(f.state->paths().eveningLog, e));

    // Shift+F10 in a text box brings the window's menu, not the box's own.
    QLineEdit *name = f.window->findChild<QLineEdit *>("Text1(0)");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(f.window->windowMenu()->isVisible());
    // Hidden again, or the next visibility check would pass on the menu that is still open.
    f.window->windowMenu()->hide();
    // So does a right click on the window's background.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 470), f.window->mapToGlobal(QPoint(300, 470)));
    // Sent by hand, because QTest's mouse clicks do not produce a context menu event.
    QApplication::sendEvent(f.window.get(), &click);
    QVERIFY(f.window->windowMenu()->isVisible());
    QAction *statement = f.window->windowMenu()->findChild<QAction *>("StatementAction");
    QVERIFY(statement);
    f.window->windowMenu()->hide();

    int askedYear = 0;
    // Both handlers must exist before the action is triggered, because a modal dialog holds up the
    // call until something closes it.
    ModalHandler<QInputDialog> year([&](QInputDialog *d) {
        // Read before it is overwritten, so this is the year the window proposed.
        askedYear = d->intValue();
        d->setIntValue(2024);
        d->accept();
    });
    QString title;
    ModalHandler<QPrintPreviewDialog> preview([&](QPrintPreviewDialog *d) {
        title = d->windowTitle();
        d->reject();
    });
    statement->trigger();
    QVERIFY(year.handled());
    QVERIFY(preview.handled());
    QCOMPARE(askedYear, 2024);
    // The name as the log spells it, the sitter shown picked it out in another letter case.
    QVERIFY2(title.contains("ann smith") && title.contains("2024"), qPrintable(title));
    QVERIFY(f.log.with("message:").isEmpty());
}

void TestStatementPrinter::damagedLogIsOnlyReported()
{
    ListFixture f;
    {
        QFile log(f.state->paths().eveningLog);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("date\tsitter\n");
    }
    // A preview would wait for its reader; close whatever shows up so the test ends either way.
    bool previewShown = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        // The timer keeps running inside a modal dialog's own event loop, which is what lets it
        // close a preview that showStatement is waiting on.
        if (auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
            previewShown = true;
            d->reject();
        }
    });
    guard.start(50);
    f.window->showStatement(2024);
    QVERIFY(!previewShown);
    const QStringList messages = f.log.with("message:");
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains("damaged at line 1"), qPrintable(messages.first()));
    QCOMPARE(f.prompter.lastIcon, Prompter::Icon::Critical);
}

void TestStatementPrinter::previewPrintsFromTheKeyboard_data()
{
    previewKeysData();
}

void TestStatementPrinter::previewPrintsFromTheKeyboard()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const EveningStatement statement(evenings(2, "Ann"), 2024);
    // The preview call blocks until its dialog closes, so it is passed in as a function for the
    // helper to run while it sends the keys.
    const PreviewKeysOutcome out = printPreviewByKeys([&] { StatementPrinter::preview(statement, nullptr); }, how,
                                                      dir.filePath("statement.pdf"));
    QVERIFY2(out.problem.isEmpty(), qPrintable(out.problem));
    // Widened for its tools, it keeps the height it opens with (a third of the test screen and
    // more), so the page shows.
    QVERIFY2(out.size.height() > 200, qPrintable(QString::number(out.size.height())));
    QVERIFY(out.printAsked);
    QVERIFY(out.previewClosed);
    QVERIFY(out.pdfSize > 1000);
}

QTEST_MAIN(TestStatementPrinter)
#include "tst_statement_printer.moc"
