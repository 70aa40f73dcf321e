/*
 * Draws a year's statement on a paged device, as a PDF or in a print preview. The same Sheet
 * serves both: its constructor measures fonts and column widths for the device and divides the
 * rows into pages, and paint() then draws them from top to bottom. The first page carries the
 * title and a chart of hours per month, and the last one the totals. The paint methods that take a
 * height and return one hand on the place where the next block starts. The device's page layout
 * must be set before a Sheet is made.
 */
#include "windows/statement_printer.h"

#include "core/sitter_sums.h"
#include "records/file_access.h"
#include "windows/print_preview_keys.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {
const QColor kInk(0x13, 0x3c, 0x78);
const QColor kBar(0x4a, 0x7f, 0xc1);
const QColor kRule(0xb8, 0xc4, 0xd6);
const QColor kStripe(0xee, 0xf2, 0xf8);

QFont font(qreal points, bool bold = false)
{
    QFont f;
    f.setFamilies({"DejaVu Sans", "Liberation Sans", "Sans Serif"});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Read by people: grouped as their locale groups digits. The CSV keeps plain numbers.
QString dollars(qint64 cents)
{
    return SitterSums::dollars(cents);
}

// A step of 1, 2 or 5 times a power of ten that marks the hour scale with at most five lines.
int hourStep(qint64 maxHours)
{
    // The first step that covers the hours in five parts wins. For 37 hours, 1, 2 and 5 reach only
    // 5, 10 and 25, so the next magnitude is tried and a step of 10 reaches 50.
    qint64 magnitude = 1;
    for (;;) {
        for (int f : {1, 2, 5})
            if (maxHours <= 5 * f * magnitude)
                return int(std::min<qint64>(f * magnitude, 1'000'000'000));
        // Ends the loop for a figure beyond the largest step. Like the limit above, it keeps the
        // result within an int.
        if (magnitude > 100'000'000)
            return 1'000'000'000;
        magnitude *= 10;
    }
}

struct Column {
    QString heading;
    qreal width; // share of the page width
    Qt::Alignment align;
};

// Everything the pages are made of, measured once for the device.
class Sheet
{
public:
    // m_mm is the number of device dots in a millimetre, about 47 at 1200 dpi. Sizes given in
    // millimetres are multiplied by it, so the sheet looks alike at any resolution.
    Sheet(const EveningStatement &statement, QPagedPaintDevice *device)
        : m_statement(statement), m_device(device), m_mm(device->logicalDpiY() / 25.4), m_width(device->width()),
          m_height(device->height())
    {
        // An empty sitter name means a statement for all of them, which needs a column to tell
        // them apart.
        const bool everyone = statement.sitter().isEmpty();
        m_columns.append({"Date", 0.15, Qt::AlignLeft});
        if (everyone)
            m_columns.append({"Sitter", 0.25, Qt::AlignLeft});
        m_columns.append({"Started", 0.10, Qt::AlignLeft});
        m_columns.append({"Ended", 0.10, Qt::AlignLeft});
        m_columns.append({"Time", 0.10, Qt::AlignRight});
        m_columns.append({"Wage", 0.13, Qt::AlignRight});
        m_columns.append({"Amount", 0.17, Qt::AlignRight});
        // Without the sitter column the others share its room.
        qreal used = 0;
        for (const Column &c : m_columns)
            used += c.width;
        // The shares without the sitter column add up to 0.75, so Date grows from 0.15 to 0.15 /
        // 0.75 = 0.20. With it they already add up to 1.
        for (Column &c : m_columns)
            c.width /= used;

        m_body = font(9.5);
        // Measured against the device, since the same font has a different height in dots on a
        // screen and a printer. All heights must be known before paginate() runs.
        m_rowHeight = QFontMetricsF(m_body, device).height() * 1.45;
        m_titleHeight = QFontMetricsF(font(17, true), device).height() + QFontMetricsF(font(10), device).height() * 1.6;
        m_chartHeight = 58 * m_mm;
        m_footerHeight = QFontMetricsF(font(8), device).height() * 1.8;
        paginate();
    }

    void paint()
    {
        QPainter p(m_device);
        p.setRenderHint(QPainter::Antialiasing);
        for (int page = 0; page < m_pages.size(); ++page) {
            // The painter begins on the first page by itself, so a new one is asked for only from
            // the second on.
            if (page > 0)
                m_device->newPage();
            qreal y = 0;
            if (page == 0) {
                y = paintTitle(p);
                y = paintChart(p, y);
            }
            const int first = m_pages[page];
            // A page ends where the next one starts. With starts 0, 30 and 62, the second page
            // draws rows 30 to 61; the last page runs to the end of the evenings.
            const int end = page + 1 < m_pages.size() ? m_pages[page + 1] : int(m_statement.evenings().size());
            y = paintHeader(p, y);
            for (int row = first; row < end; ++row) {
                paintRow(p, y, row);
                y += m_rowHeight;
            }
            if (page + 1 == m_pages.size())
                paintTotals(p, y);
            paintFooter(p, page);
        }
    }

private:
    // Each page starts with the index of its first row; the totals go on the last page.
    void paginate()
    {
        const int rows = int(m_statement.evenings().size());
        // Three rows are kept free: the totals line takes one, and the line shown for a year
        // without evenings another.
        const qreal totalsHeight = m_rowHeight * 3;
        // The first page loses room to the title and chart, besides the footer and the column
        // headings found on each page.
        qreal room = m_height - m_footerHeight - m_titleHeight - m_chartHeight - m_rowHeight;
        int row = 0;
        m_pages.append(0);
        for (;;) {
            // On very small paper the room can be negative; zero rows then fit.
            const int fit = std::max(0, int(std::floor(room / m_rowHeight)));
            const int left = rows - row;
            // With room for 20 rows and 18 left, the rows fit but 18 + 3 does not. So 17 stay here
            // and the last one moves to the next page with the totals.
            if (left <= fit && left * m_rowHeight + totalsHeight <= room)
                break;
            // The totals never stand alone on a page: the last row goes along with them.
            int take = left <= fit ? std::max(left - 1, 0) : fit;
            // Past the first page each page takes a row, however small the paper.
            if (m_pages.size() > 1)
                take = std::min(std::max(take, 1), left);
            row += take;
            m_pages.append(row);
            // Later pages have no title or chart, so their room is worked out anew.
            room = m_height - m_footerHeight - m_rowHeight;
            // Needed on paper too small for the totals: with no rows left the test at the top
            // might never pass, and pages would be added without end.
            if (row >= rows)
                break;
        }
    }

    qreal paintTitle(QPainter &p)
    {
        p.setPen(kInk);
        p.setFont(font(17, true));
        const QFontMetricsF big(p.font(), m_device);
        // A title wider than the page is cut with an ellipsis, so it keeps to its one line and the
        // measured height holds.
        p.drawText(QRectF(0, 0, m_width, big.height()), Qt::AlignLeft | Qt::AlignTop,
                   big.elidedText(m_statement.title(), Qt::ElideRight, m_width));
        p.setFont(font(10));
        p.setPen(Qt::black);
        const int count = int(m_statement.evenings().size());
        const QString line = QStringLiteral("1 January to 31 December %1: %2 %3, %4 hours, %5")
                                 .arg(m_statement.year())
                                 .arg(count)
                                 .arg(count == 1 ? QStringLiteral("evening") : QStringLiteral("evenings"))
                                 .arg(EveningStatement::duration(m_statement.totalMinutes()))
                                 .arg(dollars(m_statement.totalCents()));
        p.drawText(QRectF(0, big.height(), m_width, m_titleHeight - big.height()), Qt::AlignLeft | Qt::AlignTop, line);
        return m_titleHeight;
    }

    qreal paintChart(QPainter &p, qreal top)
    {
        const auto &months = m_statement.monthMinutes();
        const qint64 most = *std::max_element(months.begin(), months.end());
        // Rounded up to whole hours, so 61 minutes count as 2. The minimum of 1 keeps the scale
        // from being zero in a year without evenings, since it is divided by below.
        const qint64 maxHours = std::max<qint64>(1, (most + 59) / 60);
        const int step = hourStep(maxHours);
        // Rounded up to a whole number of steps, so the top line is at or above the highest bar:
        // 37 hours with a step of 10 give 40.
        const qint64 scaleHours = (maxHours + step - 1) / step * step;

        p.setFont(font(8));
        const QFontMetricsF small(p.font(), m_device);
        // The top of the scale has the most digits, so its width is enough for the other numbers
        // too.
        const qreal axisWidth = small.horizontalAdvance(QString::number(scaleHours)) + 3 * m_mm;
        // Of the 4.2 text lines taken from the height, 1.8 lie above for the heading and the label
        // of a full-height bar, and 2.4 below for the month names.
        const QRectF plot(axisWidth, top + small.height() * 1.8, m_width - axisWidth,
                          m_chartHeight - small.height() * 4.2);
        p.setPen(kInk);
        p.drawText(QRectF(0, top, m_width, small.height()), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Hours per month"));

        for (qint64 h = 0; h <= scaleHours; h += step) {
            // Device y grows downwards, so heights are taken off the bottom edge. The lines are
            // drawn before the bars, which cover them.
            const qreal y = plot.bottom() - plot.height() * qreal(h) / qreal(scaleHours);
            p.setPen(QPen(h == 0 ? kInk : kRule, 0.25 * m_mm));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setPen(Qt::black);
            p.drawText(QRectF(0, y - small.height() / 2, axisWidth - 1.5 * m_mm, small.height()),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(h));
        }
        const qreal slot = plot.width() / 12;
        for (int m = 0; m < 12; ++m) {
            const qreal x = plot.left() + m * slot;
            // Months are in minutes and the scale in hours: 600 minutes on a scale of 40 hours are
            // 600 / 2400, a quarter of the height.
            const qreal height = plot.height() * qreal(months[m]) / qreal(scaleHours * 60);
            // The bar takes 64 percent of its slot, with 18 percent free on either side.
            const QRectF bar(x + slot * 0.18, plot.bottom() - height, slot * 0.64, height);
            p.fillRect(bar, kBar);
            p.setPen(Qt::black);
            if (months[m] > 0)
                p.drawText(QRectF(x, bar.top() - small.height() * 1.1, slot, small.height()), Qt::AlignCenter,
                           EveningStatement::duration(months[m]));
            p.drawText(QRectF(x, plot.bottom() + small.height() * 0.3, slot, small.height()), Qt::AlignCenter,
                       EveningStatement::monthLabel(m + 1));
        }
        return top + m_chartHeight;
    }

    qreal paintHeader(QPainter &p, qreal y)
    {
        // Drawn on each page with the same widths as the rows, so the columns line up.
        p.setFont(font(9.5, true));
        p.setPen(kInk);
        qreal x = 0;
        for (const Column &c : m_columns) {
            const qreal w = c.width * m_width;
            p.drawText(cell(x, y, w), c.align | Qt::AlignVCenter, c.heading);
            x += w;
        }
        p.setPen(QPen(kInk, 0.3 * m_mm));
        p.drawLine(QPointF(0, y + m_rowHeight), QPointF(m_width, y + m_rowHeight));
        return y + m_rowHeight;
    }

    void paintRow(QPainter &p, qreal y, int row)
    {
        const Evening &e = m_statement.evenings().at(row);
        // The stripe goes down before the text. It follows the row's number in the whole
        // statement, so the pattern carries on from page to page.
        if (row % 2)
            p.fillRect(QRectF(0, y, m_width, m_rowHeight), kStripe);
        // The texts must come in the order of m_columns, with the sitter's name under the same
        // condition as its column, since both are read with one index below.
        QStringList texts{e.date.toString(Qt::ISODate)};
        if (m_statement.sitter().isEmpty())
            texts << e.sitterName;
        // Times are printed in local time, so the comparison for the next-day mark uses local
        // dates too.
        QString ended = EveningStatement::localTime(e.ended, QStringLiteral("HH:mm"));
        // An evening past midnight ends the next day.
        if (e.started.isValid() && e.ended.isValid() && e.ended.toLocalTime().date() > e.started.toLocalTime().date())
            ended += QStringLiteral(" +1");
        texts << EveningStatement::localTime(e.started, QStringLiteral("HH:mm")) << ended
              << EveningStatement::duration(EveningStatement::minutesOf(e)) << e.wage << dollars(e.cents);
        p.setFont(m_body);
        p.setPen(Qt::black);
        const QFontMetricsF metrics(m_body, m_device);
        qreal x = 0;
        for (int i = 0; i < m_columns.size(); ++i) {
            const qreal w = m_columns[i].width * m_width;
            // One line per row: a long name is shortened rather than wrapped, so a row never splits.
            p.drawText(cell(x, y, w), m_columns[i].align | Qt::AlignVCenter,
                       metrics.elidedText(texts[i], Qt::ElideRight, w - 2 * m_mm));
            x += w;
        }
    }

    void paintTotals(QPainter &p, qreal y)
    {
        p.setPen(QPen(kInk, 0.3 * m_mm));
        p.drawLine(QPointF(0, y), QPointF(m_width, y));
        // The note takes a row of its own and pushes the totals down; the totals are still drawn.
        if (m_statement.evenings().isEmpty()) {
            p.setFont(m_body);
            p.setPen(Qt::black);
            p.drawText(cell(0, y, m_width), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("No evenings in %1.").arg(m_statement.year()));
            y += m_rowHeight;
        }
        p.setFont(font(9.5, true));
        p.setPen(kInk);
        qreal x = 0;
        for (const Column &c : m_columns) {
            const qreal w = c.width * m_width;
            QString text;
            // The first column is known by its address, the others by their heading. Changing the
            // heading Time or Amount in the constructor without changing it here would leave its
            // total blank.
            if (&c == &m_columns.first())
                text = QStringLiteral("Total");
            else if (c.heading == QLatin1String("Time"))
                text = EveningStatement::duration(m_statement.totalMinutes());
            else if (c.heading == QLatin1String("Amount"))
                text = dollars(m_statement.totalCents());
            p.drawText(cell(x, y, w), c.align | Qt::AlignVCenter, text);
            x += w;
        }
    }

    void paintFooter(QPainter &p, int page)
    {
        p.setFont(font(8));
        p.setPen(Qt::darkGray);
        const QRectF band(0, m_height - m_footerHeight, m_width, m_footerHeight);
        // Title and page number share one band, aligned to opposite sides.
        p.drawText(band, Qt::AlignLeft | Qt::AlignBottom, m_statement.title());
        p.drawText(band, Qt::AlignRight | Qt::AlignBottom,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pages.size()));
    }

    // Leaves a millimetre free on both sides of the text, the same 2 mm that paintRow() takes off
    // when it shortens a text.
    QRectF cell(qreal x, qreal y, qreal w) const { return QRectF(x + m_mm, y, w - 2 * m_mm, m_rowHeight); }

    // Held by reference, so the statement must outlive the sheet.
    const EveningStatement &m_statement;
    QPagedPaintDevice *m_device;
    qreal m_mm;
    qreal m_width;
    qreal m_height;
    QVector<Column> m_columns;
    QFont m_body;
    qreal m_rowHeight = 0;
    qreal m_titleHeight = 0;
    qreal m_chartHeight = 0;
    qreal m_footerHeight = 0;
    // One entry per page, so its size is also the page count in the footer.
    QVector<int> m_pages;
};

QPageLayout paperLayout()
{
    // Any system other than the metric one gets Letter paper.
    const bool inches = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    return QPageLayout(QPageSize(inches ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
}
} // namespace

void StatementPrinter::print(const EveningStatement &statement, QPagedPaintDevice *device)
{
    Sheet(statement, device).paint();
}

QByteArray StatementPrinter::pdf(const EveningStatement &statement)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block destroys the writer before the bytes are returned, while the buffer it writes
        // to still exists.
        QPdfWriter writer(&buffer);
        writer.setTitle(statement.title());
        writer.setCreator(QStringLiteral("The Hushby"));
        // Must come before print(), which measures the page as soon as the sheet is made.
        writer.setPageLayout(paperLayout());
        print(statement, &writer);
    }
    return bytes;
}

bool StatementPrinter::writePdf(const EveningStatement &statement, const QString &path, QString *error)
{
    // Made in memory and saved in one go, so no half-written PDF is ever left behind.
    return FileAccess::saveWhole(path, pdf(statement), error);
}

void StatementPrinter::preview(const EveningStatement &statement, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(statement.title());
    printer.setPageLayout(paperLayout());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName("StatementPreview");
    // Called before the dialog is shown, because it installs a filter that waits for the show
    // event.
    PrintPreviewKeys::prepare(dialog);
    dialog.setWindowTitle(statement.title());
    // Runs whenever the preview needs its pages, so they are measured and divided afresh for the
    // printer's current paper. The captured reference stays valid because exec() does not return
    // until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&statement](QPrinter *target) { print(statement, target); });
    dialog.exec();
}
