#include "support/preview_keys.h"
#include "windows/info_sheet_printer.h"

#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

class TestInfoSheetPrinter : public QObject
{
    Q_OBJECT
private slots:
    void fullRecordStaysOnThePage_data();
    void fullRecordStaysOnThePage();
    void typicalDayFitsOnePage();
    void codeHoldsTheNumbers_data();
    void codeHoldsTheNumbers();
    void unwritableFileIsReported();
    void sheetIsPrivate();
    void previewPrintsFromTheKeyboard_data();
    void previewPrintsFromTheKeyboard();
};

namespace {
struct Word {
    QString text;
    double xMin, xMax, yMin, yMax;
    int page;
};

struct PdfText {
    double pageWidth = 0;
    double pageHeight = 0;
    int pages = 0;
    QVector<Word> words;
};

// The words of a PDF with their place, as poppler reads them.
PdfText readPdf(const QString &pdf)
{
    PdfText out;
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        qFatal("pdftotext is missing (scripts/install-deps.sh installs poppler-utils)");
    QProcess p;
    p.start(tool, {"-bbox", pdf, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("pdftotext failed");
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    auto pm = page.match(html);
    out.pageWidth = pm.captured(1).toDouble();
    out.pageHeight = pm.captured(2).toDouble();
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++out.pages;
            continue;
        }
        QString text = m.captured(5);
        text.replace("&lt;", "<")
            .replace("&gt;", ">")
            .replace("&quot;", "\"")
            .replace("&apos;", "'")
            .replace("&amp;", "&");
        out.words.append({text, m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble(),
                          m.captured(4).toDouble(), out.pages});
    }
    return out;
}

// Every field filled to its width, each one recognisable.
InfoRecord fullRecord(bool blanks)
{
    InfoRecord record;
    for (int f = 1; f <= InfoRecord::FieldCount; ++f) {
        QString text;
        for (int i = 0; text.size() < InfoRecord::width(f); ++i)
            text += blanks ? QStringLiteral("f%1w%2 ").arg(f).arg(i) : QStringLiteral("%1").arg(i % 10);
        if (!blanks)
            text = QStringLiteral("F%1F").arg(f) + text;
        record.setField(f, text);
    }
    record.setStored(InfoRecord::FriendsAllowed, "Yes");
    return record;
}
} // namespace

void TestInfoSheetPrinter::fullRecordStaysOnThePage_data()
{
    QTest::addColumn<bool>("blanks");
    QTest::newRow("words") << true;
    QTest::newRow("one long word per field") << false;
}

void TestInfoSheetPrinter::fullRecordStaysOnThePage()
{
    QFETCH(bool, blanks);
    const InfoRecord record = fullRecord(blanks);
    SettingsFlags family;
    family.FamilyName = "Smith";
    family.HomePhone = "555-0100";
    const InfoSheet sheet = InfoSheet::from(record, family, QDate(2024, 5, 1));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");

    QVERIFY(InfoSheetPrinter::writePdf(sheet, pdf));
    // Timed against the sheet of an empty record written the same way in this run, so that a slow
    // or loaded machine (or the address checker) slows both alike; a runaway layout takes seconds.
    const InfoSheet empty = InfoSheet::from(InfoRecord(), family, QDate(2024, 5, 1));
    const auto fastestMs = [&](const InfoSheet &s) {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer timer;
            timer.start();
            InfoSheetPrinter::writePdf(s, dir.filePath("timed.pdf"));
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        return best;
    };
    const double emptyMs = fastestMs(empty);
    const double fullMs = fastestMs(sheet);
    qInfo("full record to PDF: %.1f ms, empty record: %.1f ms", fullMs, emptyMs);
    QVERIFY2(fullMs < 12 * emptyMs, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(fullMs).arg(emptyMs)));

    const PdfText text = readPdf(pdf);
    QVERIFY(text.pageWidth > 500);
    QCOMPARE(text.pages, 2);
    // Words come column by column and page by page: the left third holds the headings and
    // labels, the rest the answers, each answer one run even where it wraps or breaks.
    // The sheet is printed with 12 mm margins; pdftotext sees text a clip hides, so a line drawn
    // into a margin shows up here even where the paper would not show it.
    const double margin = 12 / 25.4 * 72 - 1;
    QString left, right;
    QStringList all;
    for (const Word &w : text.words) {
        const QString where = QStringLiteral("%1 on page %2 at y %3").arg(w.text).arg(w.page).arg(w.yMin);
        QVERIFY2(w.xMin >= 0 && w.xMax <= text.pageWidth - 30, qPrintable(where + " runs off the page"));
        QVERIFY2(w.yMin >= margin && w.yMax <= text.pageHeight - margin, qPrintable(where + " is in a margin"));
        (w.xMin < text.pageWidth * 0.33 ? left : right) += w.text;
        all << w.text;
    }
    for (const QString &expected : {"Smith", "555-0100", "Family"})
        QVERIFY2(all.contains(expected), qPrintable(expected));
    for (const auto &group : sheet.groups) {
        QVERIFY2(left.contains(QString(group.title).remove(' ')), qPrintable(group.title));
        for (const auto &row : group.rows) {
            QVERIFY2(left.contains(QString(row.label).remove(' ')), qPrintable(row.label));
            QVERIFY2(right.contains(QString(row.text).remove(' ')), qPrintable(row.label));
            // The words of these answers are found nowhere else on the sheet, so a line split
            // over a page break and drawn twice, or lost, changes a count.
            if (blanks && row.text.startsWith('f')) {
                const QStringList words = row.text.split(' ', Qt::SkipEmptyParts);
                // The field's last word may be cut short to "f" or "f12w", as others are.
                static const QRegularExpression whole("^f\\d+w\\d+$");
                for (const QString &word : words.filter(whole))
                    QVERIFY2(all.count(word) == words.count(word),
                             qPrintable(
                                 QStringLiteral("%1 (%2) appears %3 times").arg(word, row.label).arg(all.count(word))));
            }
        }
    }
}

void TestInfoSheetPrinter::typicalDayFitsOnePage()
{
    InfoRecord record;
    record.setField(InfoRecord::WeAreAt, "The Grand Theatre");
    record.setField(InfoRecord::WherePhone, "555-0123");
    record.setField(InfoRecord::PolicePhone, "911");
    record.setField(InfoRecord::MedicalNotes, "Asthma: inhaler in the kitchen drawer, two puffs if wheezing.");
    record.setField(InfoRecord::ChildrenNamesAges, "Anna 7, Ben 4");
    record.setField(InfoRecord::Dinner, "Pasta with tomato sauce");
    record.setField(InfoRecord::NotAllowedTo, "Play outside after dark");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("day.pdf");
    QVERIFY(InfoSheetPrinter::writePdf(InfoSheet::from(record, SettingsFlags(), QDate(2024, 5, 1)), pdf));
    const PdfText text = readPdf(pdf);
    QCOMPARE(text.pages, 1);
}

void TestInfoSheetPrinter::codeHoldsTheNumbers_data()
{
    QTest::addColumn<QString>("familyName");
    QTest::addColumn<bool>("numbers");
    QTest::newRow("numbers") << "Smith" << true;
    QTest::newRow("a name outside ASCII, in UTF-8") << QString::fromUtf8("Müller-Łukasz") << true;
    QTest::newRow("no number, no code") << "Smith" << false;
}

// The code is read back the way a phone would see it on paper: the page as a picture at the
// printed size, decoded by a barcode reader.
void TestInfoSheetPrinter::codeHoldsTheNumbers()
{
    QFETCH(QString, familyName);
    QFETCH(bool, numbers);
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    const QString reader = QStandardPaths::findExecutable("zbarimg");
    if (renderer.isEmpty() || reader.isEmpty())
        QSKIP("pdftoppm or zbarimg is missing (scripts/install-deps.sh installs poppler-utils and zbar-tools)");

    InfoRecord record;
    record.setField(InfoRecord::WeAreAt, "The Grand Theatre");
    record.setField(InfoRecord::MedicalNotes, "Asthma: inhaler in the kitchen drawer.");
    SettingsFlags family;
    family.FamilyName = familyName;
    if (numbers) {
        record.setField(InfoRecord::WherePhone, "(555) 012-3456");
        record.setField(InfoRecord::BackupPhone, "555-0102");
        record.setField(InfoRecord::BackupRelation, "Grandma, upstairs");
        record.setField(InfoRecord::PolicePhone, "911");
        record.setField(InfoRecord::FirePhone, "(555) 012-3457");
        record.setField(InfoRecord::DoctorPhone, "(555) 012-3458");
        record.setField(InfoRecord::PoisonControlPhone, "1-800-222-1222");
        record.setField(InfoRecord::HospitalPhone, "(555) 012-3459");
        family.HomePhone = "(555) 010-0100";
    }
    const InfoSheet sheet = InfoSheet::from(record, family, QDate(2024, 5, 1));
    QCOMPARE(sheet.contactCard.isEmpty(), !numbers);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    QVERIFY(InfoSheetPrinter::writePdf(sheet, pdf));

    QProcess render;
    render.start(renderer, {"-png", "-r", "150", "-f", "1", "-l", "1", "-singlefile", pdf, dir.filePath("page")});
    QVERIFY(render.waitForFinished(30000) && render.exitCode() == 0);
    QProcess read;
    read.start(reader, {"-q", "--raw", "-Sbinary", dir.filePath("page.png")});
    QVERIFY(read.waitForFinished(30000));
    // zbarimg ends with 4 when it finds no code.
    QCOMPARE(read.exitCode(), numbers ? 0 : 4);
    QCOMPARE(read.readAllStandardOutput(), sheet.contactCard.toUtf8());

    const PdfText text = readPdf(pdf);
    bool caption = false;
    for (const Word &w : text.words)
        caption = caption || (w.text == "Scan" && w.page == 1);
    QCOMPARE(caption, numbers);
}

void TestInfoSheetPrinter::unwritableFileIsReported()
{
    QString error;
    QVERIFY(!InfoSheetPrinter::writePdf(InfoSheet::from(InfoRecord(), SettingsFlags(), QDate(2024, 5, 1)),
                                        "/nonexistent-folder/sheet.pdf", &error));
    QVERIFY(!error.isEmpty());
}

// The sheet holds addresses, phone numbers and medical notes: only its owner reads it.
void TestInfoSheetPrinter::sheetIsPrivate()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheet.pdf");
    InfoRecord record;
    record.setField(InfoRecord::MedicalNotes, "Asthma");
    QVERIFY(InfoSheetPrinter::writePdf(InfoSheet::from(record, SettingsFlags(), QDate(2024, 5, 1)), pdf));
    QCOMPARE(QFile(pdf).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestInfoSheetPrinter::previewPrintsFromTheKeyboard_data()
{
    previewKeysData();
}

void TestInfoSheetPrinter::previewPrintsFromTheKeyboard()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    InfoRecord record;
    record.setField(InfoRecord::PolicePhone, "555-0111");
    const InfoSheet sheet = InfoSheet::from(record, SettingsFlags(), QDate(2024, 5, 1));
    const PreviewKeysOutcome out
        = printPreviewByKeys([&] { InfoSheetPrinter::preview(sheet, nullptr); }, how, dir.filePath("sheet.pdf"));
    QVERIFY2(out.problem.isEmpty(), qPrintable(out.problem));
    // Widened for its tools, it keeps the height it opens with (a third of the test screen and
    // more), so the page shows.
    QVERIFY2(out.size.height() > 200, qPrintable(QString::number(out.size.height())));
    QVERIFY(out.printAsked);
    // Printed, the preview has done its work and closes, as after a click on Print.
    QVERIFY(out.previewClosed);
    QVERIFY(out.pdfSize > 1000);
}

QTEST_MAIN(TestInfoSheetPrinter)
#include "tst_info_sheet_printer.moc"
