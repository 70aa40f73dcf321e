#pragma once
#include <QLocale>
#include <QString>

// The sitter list's two sums: what a sitter is owed, and the timed absence added to the hours.
namespace SitterSums {

// The number at the start of `text`: leading blanks skipped, blanks inside skipped, an optional
// minus sign, digits, an optional point and digits; anything else ends it, and no number is 0.
// With `groupCommas`, commas between the digits before the point are thousands separators.
double readNumber(const QString &text, bool groupCommas = false);

// The most a wage or the hours worked may be: the product still reads whole in the total box.
constexpr qint64 kMaxWageCents = 999999;
constexpr qint64 kMaxHoursHundredths = 999999;

// Why the wage or the hours cannot be summed (below 0, or above the most they may be), in words
// for the person; empty when they can. Text that reads as no number counts as 0.
QString wageProblem(const QString &wage);
QString hoursProblem(const QString &hours);

// Whole cents as "$1,234.50" with the locale's digit grouping and decimal point; "-$0.05".
QString dollars(qint64 cents, const QLocale &locale = QLocale());

// Wage x hours in whole cents, "$21.75". Hours are a plain decimal number here. Empty when the
// wage or the hours have a problem.
QString total(const QString &wage, const QString &hours, const QLocale &locale = QLocale());

// Wage x (hours + minutes / 60) in whole cents, halves rounded away from zero; 0 when the wage
// reads as no number.
qint64 centsFor(const QString &wage, int hours, int minutes);

// Hours written as "h.mm" (hours, a point, minutes) plus the timed hours and minutes. Minutes
// are written with two digits, so 7 hours 5 minutes reads back as 7.05, not seven and a half.
QString addTimer(const QString &hoursWorked, int timedHours, int timedMinutes);

} // namespace SitterSums
