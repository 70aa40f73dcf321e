#include "windows/info_sheet_printer.h"

#include "records/file_access.h"
#include "windows/print_preview_keys.h"
#include "windows/qr_code.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTextOption>
#include <QTextTable>

namespace {
// Large enough for a phone's camera at arm's length, small enough to leave the header its room.
constexpr qreal CodeSideMm = 40;
constexpr int QuietZoneModules = 4;
constexpr int CodeObject = QTextFormat::UserObject + 1;
const QString kCodeCaption = QStringLiteral("Scan for the numbers");

// Draws the code of the numbers where the layout placed it: dark squares on white, as vectors,
// so it is as sharp as the printer can make it.
class CodeObjectHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    CodeObjectHandler(QrCode code, qreal sidePixels, QObject *parent)
        : QObject(parent), m_code(std::move(code)), m_side(sidePixels)
    {
    }
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &) override { return {m_side, m_side}; }
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &) override
    {
        const int modules = m_code.size() + 2 * QuietZoneModules;
        const qreal unit = rect.width() / modules;
        // One path for all the dark modules: neighbouring squares meet without hairline seams.
        QPainterPath dark;
        dark.setFillRule(Qt::WindingFill);
        for (int y = 0; y < m_code.size(); ++y) {
            for (int x = 0; x < m_code.size();) {
                if (!m_code.dark(x, y)) {
                    ++x;
                    continue;
                }
                int run = 1;
                while (x + run < m_code.size() && m_code.dark(x + run, y))
                    ++run;
                dark.addRect(QRectF(rect.left() + (x + QuietZoneModules) * unit,
                                    rect.top() + (y + QuietZoneModules) * unit, run * unit, unit));
                x += run;
            }
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(rect, Qt::white);
        painter->fillPath(dark, Qt::black);
        painter->restore();
    }

private:
    QrCode m_code;
    qreal m_side;
};

QString escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

QString groupHtml(const InfoSheet::Group &group, int bodyPt, double labelPercent)
{
    const QString body = QStringLiteral("font-size:%1pt").arg(bodyPt);
    const QString labelWidth = QString::number(labelPercent, 'f', 1) + '%';
    const QString textWidth = QString::number(100 - labelPercent, 'f', 1) + '%';
    QString h = "<p style='font-size:13pt; font-weight:bold; color:#133c78; margin:6px 0 1px 0'>" + escaped(group.title)
        + "</p>";
    h += "<table width='100%' cellspacing='0' cellpadding='1' style='border-top:1px solid #133c78'>";
    for (const InfoSheet::Row &row : group.rows) {
        // An empty number needs no large line.
        const QString style = row.phone && !row.text.isEmpty() ? "font-size:15pt; font-weight:bold" : body;
        h += "<tr><td width='" + labelWidth + "' style='" + body + "; font-weight:bold; color:#133c78'>"
            + escaped(row.label) + "</td><td width='" + textWidth + "' style='" + style + "'>" + escaped(row.text)
            + "</td></tr>";
    }
    h += "</table>";
    return h;
}

// codeShare: the percentage of the width the code takes, 0 for none. With a code the header is a
// table: on the left the title, date, home phone and the first page's group, on the right the
// code and its caption in a column of their own, so the code never lies over text and takes no
// height of its own. The labels keep their width, so the answers line up with the other groups'.
QString html(const InfoSheet &sheet, int bodyPt, double codeShare)
{
    const bool withCode = codeShare > 0 && !sheet.groups.isEmpty();
    constexpr double labelPercent = 32;
    QString h;
    h += "<html><body>";
    if (withCode)
        h += "<table width='100%' cellspacing='0' cellpadding='0'><tr><td valign='top' width='"
            + QString::number(100 - codeShare, 'f', 1) + "%'>";
    h += "<p style='font-size:22pt; font-weight:bold; margin:0'>" + escaped(sheet.title) + "</p>";
    h += "<p style='font-size:12pt; margin:0'>" + escaped(sheet.date) + "</p>";
    if (!sheet.homePhone.isEmpty())
        h += "<p style='font-size:16pt; font-weight:bold; margin:4px 0 0 0'>Our Phone: " + escaped(sheet.homePhone)
            + "</p>";
    qsizetype next = 0;
    if (withCode) {
        h += groupHtml(sheet.groups.first(), bodyPt, labelPercent * 100 / (100 - codeShare));
        next = 1;
        h += "</td><td valign='top' align='center' width='" + QString::number(codeShare, 'f', 1) + "%'>";
        h += "<p align='center' style='font-size:8pt; margin:0'>" + kCodeCaption + "</p></td></tr></table>";
    }
    for (; next < sheet.groups.size(); ++next)
        h += groupHtml(sheet.groups.at(next), bodyPt, labelPercent);
    h += "</body></html>";
    return h;
}

// The code goes at the head of the header's right-hand cell, above its caption.
void placeCode(QTextDocument *doc, const QrCode &code, qreal side)
{
    const auto frames = doc->rootFrame()->childFrames();
    auto *header = frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.first());
    if (!header || header->columns() < 2)
        return;
    doc->documentLayout()->registerHandler(CodeObject, new CodeObjectHandler(code, side, doc));
    QTextCursor cursor = header->cellAt(0, 1).firstCursorPosition();
    QTextCharFormat object;
    object.setObjectType(CodeObject);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    cursor.insertText(QString(QChar::LineSeparator));
}
} // namespace

std::unique_ptr<QTextDocument> InfoSheetPrinter::document(const InfoSheet &sheet, QPagedPaintDevice *device)
{
    const QrCode code = QrCode::encode(sheet.contactCard.toUtf8());
    const QSizeF page = device->pageLayout().paintRectPixels(device->logicalDpiX()).size();
    const qreal side = CodeSideMm / 25.4 * device->logicalDpiX();
    // A share of the width, not a length: fixed lengths are taken in screen pixels.
    const double codeShare = code.isEmpty() ? 0 : 100 * side / page.width();
    // Smaller type only when the answers are so long that the sheet would take a third page.
    std::unique_ptr<QTextDocument> doc;
    for (int bodyPt = 10; bodyPt >= 8; --bodyPt) {
        doc = std::make_unique<QTextDocument>();
        // Sizes in points follow the device, not the screen.
        doc->documentLayout()->setPaintDevice(device);
        QTextOption option = doc->defaultTextOption();
        // A long word or a number without blanks breaks at the margin instead of running off the page.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc->setDefaultTextOption(option);
        QFont font = doc->defaultFont();
        font.setFamilies({"DejaVu Sans", "Liberation Sans", "Sans Serif"});
        font.setPointSizeF(bodyPt);
        doc->setDefaultFont(font);
        doc->setDocumentMargin(0);
        doc->setHtml(html(sheet, bodyPt, codeShare));
        if (codeShare > 0)
            placeCode(doc.get(), code, side);
        doc->setPageSize(page);
        if (doc->pageCount() <= 2)
            break;
    }
    return doc;
}

namespace {
struct BlockPages {
    QTextBlock block;
    QRectF rect;
    int firstPage, lastPage;
};

// QTextDocument::print() leaves it to the page's clip to hide what belongs to the neighbouring
// pages, and the layout draws more than the page: the last line above the clip of a paragraph
// that runs on over a page break, and a line that starts exactly at the page's lower edge. The
// clip hides them on paper, but the text stays in the PDF (search, copy, screen readers) as a
// second copy in the margin. So each page draws only the lines laid out on it.
void paintPages(QTextDocument *doc, QPagedPaintDevice *device)
{
    QPainter painter(device);
    if (!painter.isActive())
        return;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QSizeF page = doc->pageSize();
    painter.scale(device->width() / page.width(), device->height() / page.height());

    auto pageOf = [&](qreal y) { return qBound(0, int(y / page.height()), doc->pageCount() - 1); };
    QVector<BlockPages> blocks;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const QRectF rect = layout->blockBoundingRect(block);
        if (!lines || lines->lineCount() == 0) {
            blocks.append({block, rect, pageOf(rect.top()), pageOf(rect.top())});
            continue;
        }
        const QTextLine first = lines->lineAt(0), last = lines->lineAt(lines->lineCount() - 1);
        blocks.append({block, rect, pageOf(rect.top() + first.y()), pageOf(rect.top() + last.y())});
    }

    const QPageRanges ranges = device->pageRanges();
    bool first = true;
    for (int n = 0; n < doc->pageCount(); ++n) {
        if (!ranges.isEmpty() && !ranges.contains(n + 1))
            continue;
        if (!first && !device->newPage())
            return;
        first = false;
        const QRectF view(0, n * page.height(), page.width(), page.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        // Frames, borders and the blocks that lie wholly on this page come from the layout...
        for (BlockPages &b : blocks)
            b.block.setVisible(b.firstPage == n && b.lastPage == n);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(&painter, context);
        // ...the lines of a paragraph broken over pages are drawn one by one where they belong.
        painter.setPen(Qt::black);
        for (const BlockPages &b : blocks) {
            if (b.firstPage == b.lastPage || n < b.firstPage || n > b.lastPage)
                continue;
            const QTextLayout *lines = b.block.layout();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                if (pageOf(b.rect.top() + line.y()) == n)
                    line.draw(&painter, b.rect.topLeft());
            }
        }
        for (BlockPages &b : blocks)
            b.block.setVisible(true);
        painter.restore();
    }
}
} // namespace

void InfoSheetPrinter::print(const InfoSheet &sheet, QPagedPaintDevice *device)
{
    paintPages(document(sheet, device).get(), device);
}

bool InfoSheetPrinter::writePdf(const InfoSheet &sheet, const QString &path, QString *error)
{
    // Made in memory and saved whole, private to the user like the data it shows: addresses,
    // phone numbers and medical notes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(sheet.title);
        writer.setCreator(QStringLiteral("The Hushby"));
        const bool inches = QLocale::system().measurementSystem() != QLocale::MetricSystem;
        writer.setPageLayout(QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        print(sheet, &writer);
    }
    return FileAccess::saveWhole(path, bytes, error);
}

void InfoSheetPrinter::preview(const InfoSheet &sheet, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sheet.title);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName("PrintPreview");
    PrintPreviewKeys::prepare(dialog);
    dialog.setWindowTitle("Print Today's Information");
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&sheet](QPrinter *target) { print(sheet, target); });
    dialog.exec();
}

#include "info_sheet_printer.moc"
