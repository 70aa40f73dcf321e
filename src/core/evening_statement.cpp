#include "core/evening_statement.h"

#include <QDir>
#include <QFileInfo>
#include <QtNumeric>
#include <algorithm>
#include <limits>

namespace {
const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// RFC 4180: a field with a comma, a quote or a line break goes in quotes, its quotes doubled.
// Typed text that a spreadsheet would run as a formula (=, +, -, @, a tab or a carriage return
// first) gets an apostrophe in front, which spreadsheets take as "this is text".
QString csvField(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && formulaStarts.contains(text.at(0));
    if (!formula && !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = formula ? QLatin1Char('\'') + text : text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

EveningStatement::EveningStatement(const QVector<Evening> &log, int year, const QString &sitter)
    : m_year(year), m_sitter(sitter.trimmed())
{
    for (const Evening &evening : log) {
        if (!evening.date.isValid() || evening.date.year() != year)
            continue;
        if (!m_sitter.isEmpty() && evening.sitterName.trimmed().compare(m_sitter, Qt::CaseInsensitive) != 0)
            continue;
        m_evenings.append(evening);
    }
    // Stable, so two evenings of one day keep the order they were added in.
    std::stable_sort(m_evenings.begin(), m_evenings.end(),
                     [](const Evening &a, const Evening &b) { return a.date < b.date; });
    // The title spells the name as the log does, not as it was typed in the request.
    if (!m_sitter.isEmpty() && !m_evenings.isEmpty())
        m_sitter = m_evenings.last().sitterName.trimmed();
    for (const Evening &evening : m_evenings) {
        const qint64 minutes = minutesOf(evening);
        m_monthMinutes[evening.date.month() - 1] += minutes;
        m_totalMinutes += minutes;
        // Only a doctored log comes near the limit; the sum stops there instead of wrapping.
        if (qAddOverflow(m_totalCents, evening.cents, &m_totalCents))
            m_totalCents = evening.cents < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
}

std::optional<EveningStatement> EveningStatement::fromLog(const QString &logPath, int year, const QString &sitter,
                                                          QString *error)
{
    const EveningLog::ReadOutcome read = EveningLog::read(logPath);
    if (!read.ok) {
        if (error) {
            const QString where = QDir::toNativeSeparators(logPath);
            *error = read.badLine > 0
                ? QStringLiteral("The evening log %1 is damaged at %2. No statement was made.").arg(where, read.error)
                : QStringLiteral("The evening log %1 %2. No statement was made.").arg(where, read.error);
        }
        return std::nullopt;
    }
    return EveningStatement(read.evenings, year, sitter);
}

QString EveningStatement::title() const
{
    return QStringLiteral("Statement %1 \u2013 %2")
        .arg(m_year)
        .arg(m_sitter.isEmpty() ? QStringLiteral("all sitters") : m_sitter);
}

QByteArray EveningStatement::csv() const
{
    // A byte order mark, because spreadsheets take a CSV without one for the desktop's old
    // 8-bit code page and garble accented names; CRLF, as RFC 4180 writes lines.
    QString text = QStringLiteral("\uFEFFDate,Sitter,Record,Started,Ended,Hours,Minutes,Wage,Amount\r\n");
    const QString stamp = QStringLiteral("yyyy-MM-dd HH:mm");
    for (const Evening &e : m_evenings) {
        const QStringList fields
            = {e.date.toString(Qt::ISODate), csvField(e.sitterName),    QString::number(e.recordNumber),
               localTime(e.started, stamp),  localTime(e.ended, stamp), QString::number(e.hours),
               QString::number(e.minutes),   csvField(e.wage),          money(e.cents)};
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return text.toUtf8();
}

QString EveningStatement::money(qint64 cents)
{
    // The magnitude as unsigned: the most negative value has no positive twin.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString EveningStatement::duration(qint64 minutes)
{
    const quint64 magnitude = minutes < 0 ? 0 - quint64(minutes) : quint64(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 60)
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString EveningStatement::localTime(const QDateTime &utc, const QString &format)
{
    return utc.isValid() ? utc.toLocalTime().toString(format) : QString();
}

QString EveningStatement::monthLabel(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(kMonths[month - 1]) : QString();
}
