#pragma once
#include "records/evening_log.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

// What one sitter (or every sitter) was credited with in one year, from the evening log: the
// evenings, the time per month and the totals, and the same as CSV for a spreadsheet.
class EveningStatement
{
public:
    // The evenings of `year` by their log date, of the sitter named `sitter` (trimmed, any letter
    // case), or of everyone when `sitter` is blank; in date order.
    EveningStatement(const QVector<Evening> &log, int year, const QString &sitter = QString());

    // Reads the log at `logPath` first; nothing and a message in `error` when it cannot be read
    // whole. A missing log gives an empty statement.
    static std::optional<EveningStatement> fromLog(const QString &logPath, int year, const QString &sitter,
                                                   QString *error = nullptr);

    int year() const { return m_year; }
    // Empty for all sitters; spelt as in the log's latest evening of the year, if there is one.
    QString sitter() const { return m_sitter; }
    QString title() const;
    const QVector<Evening> &evenings() const { return m_evenings; }

    // Minutes per month, January first.
    const std::array<qint64, 12> &monthMinutes() const { return m_monthMinutes; }
    qint64 totalMinutes() const { return m_totalMinutes; }
    qint64 totalCents() const { return m_totalCents; }

    QByteArray csv() const;

    // 3750 -> "37.50", -5 -> "-0.05": a plain decimal with a point, as spreadsheets read it.
    static QString money(qint64 cents);
    // 185 -> "3:05".
    static QString duration(qint64 minutes);
    static qint64 minutesOf(const Evening &evening) { return qint64(evening.hours) * 60 + evening.minutes; }
    // The log keeps UTC; people read their own clock. Empty for a missing time.
    static QString localTime(const QDateTime &utc, const QString &format);
    static QString monthLabel(int month);

private:
    int m_year = 0;
    QString m_sitter;
    QVector<Evening> m_evenings;
    std::array<qint64, 12> m_monthMinutes{};
    qint64 m_totalMinutes = 0;
    qint64 m_totalCents = 0;
};
