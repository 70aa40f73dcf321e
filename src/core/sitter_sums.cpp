#include "core/sitter_sums.h"

#include <QLocale>
#include <cmath>

namespace {

// A decimal read exactly: value = mantissa / 10^scale. Money is summed from these in integers so
// that 7.25 x 3 is 21.75 and not 21.749998.
struct Decimal {
    bool negative = false;
    qint64 mantissa = 0;
    int scale = 0;
};

// Beyond this many digits a number cannot come from a 10-character field; the rest are dropped
// (integer digits still count as powers of ten up to the cap).
constexpr int kMaxDigits = 17;

Decimal readDecimal(const QString &text, bool groupCommas)
{
    Decimal d;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i) == QLatin1Char(' '))
            ++i;
    };
    skipBlanks();
    if (i < n && text.at(i) == QLatin1Char('-')) {
        d.negative = true;
        ++i;
    }
    int digits = 0;
    bool seenDigit = false;
    bool inFraction = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' '))
            continue;
        if (c.isDigit() && c.unicode() < 0x80) {
            seenDigit = true;
            if (digits < kMaxDigits) {
                d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
                if (inFraction)
                    ++d.scale;
                if (d.mantissa)
                    ++digits;
            } else if (!inFraction) {
                return Decimal{d.negative, d.mantissa, d.scale}; // absurdly long: keep what fits
            }
        } else if (c == QLatin1Char('.') && !inFraction) {
            inFraction = true;
        } else if (c == QLatin1Char(',') && groupCommas && !inFraction && seenDigit) {
            continue;
        } else {
            break;
        }
    }
    return d;
}

// Whether `d` is above `limit` hundredths.
bool above(const Decimal &d, qint64 limit)
{
    __int128 scaled = __int128(limit);
    for (int i = 2; i < d.scale; ++i)
        scaled *= 10;
    __int128 value = d.mantissa;
    for (int i = d.scale; i < 2; ++i)
        value *= 10;
    return value > scaled;
}

QString problem(const QString &text, qint64 limitHundredths, const QString &what, bool plural)
{
    const Decimal d = readDecimal(text.trimmed(), true);
    if (d.negative && d.mantissa != 0)
        return QStringLiteral("%1 cannot be below 0: type %2 without a minus sign.")
            .arg(what, plural ? QStringLiteral("them") : QStringLiteral("it"));
    if (above(d, limitHundredths))
        return QStringLiteral("%1 can be at most %2.")
            .arg(what, QLocale().toString(double(limitHundredths) / 100, 'f', 2));
    return {};
}

double toDouble(const Decimal &d)
{
    const double v = double(d.mantissa) / std::pow(10.0, d.scale);
    return d.negative ? -v : v;
}

// No leading blank, no trailing zeros, no point for whole values.
QString shortest(double v)
{
    if (v == 0)
        v = 0; // no "-0"
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

namespace SitterSums {

double readNumber(const QString &text, bool groupCommas)
{
    return toDouble(readDecimal(text, groupCommas));
}

QString wageProblem(const QString &wage)
{
    return problem(wage, kMaxWageCents, QStringLiteral("A wage"), false);
}

QString hoursProblem(const QString &hours)
{
    return problem(hours, kMaxHoursHundredths, QStringLiteral("Hours worked"), true);
}

QString dollars(qint64 cents, const QLocale &locale)
{
    // The magnitude as unsigned: the most negative value has no positive twin.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    return QStringLiteral("%1$%2%3%4")
        .arg(cents < 0 ? QStringLiteral("-") : QString(), locale.toString(qulonglong(magnitude / 100)),
             locale.decimalPoint())
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString total(const QString &wage, const QString &hours, const QLocale &locale)
{
    if (!wageProblem(wage).isEmpty() || !hoursProblem(hours).isEmpty())
        return {};
    const Decimal w = readDecimal(wage.trimmed(), true);
    const Decimal h = readDecimal(hours.trimmed(), true);
    __int128 product = __int128(w.mantissa) * h.mantissa;
    int scale = w.scale + h.scale;
    // To whole cents, halves rounded away from zero.
    for (; scale < 2; ++scale)
        product *= 10;
    for (; scale > 3; --scale)
        product /= 10; // exact enough: only the third decimal decides the rounding
    if (scale == 3)
        product = (product + 5) / 10;
    // Both at most their limits: the product fits easily.
    return dollars(qint64(product), locale);
}

qint64 centsFor(const QString &wage, int hours, int minutes)
{
    const Decimal w = readDecimal(wage.trimmed(), true);
    // cents = mantissa / 10^scale x minutes / 60 x 100, in integers so no cent is lost to binary fractions.
    const __int128 numerator = __int128(w.mantissa) * (qint64(hours) * 60 + minutes) * 100;
    __int128 denominator = 60;
    for (int i = 0; i < w.scale; ++i)
        denominator *= 10;
    __int128 cents = (numerator * 2 + denominator) / (denominator * 2);
    // Past any real wage: held at what the evening log can write.
    constexpr qint64 kMax = 999999999999999999LL;
    if (cents > kMax)
        cents = kMax;
    return w.negative ? -qint64(cents) : qint64(cents);
}

QString addTimer(const QString &hoursWorked, int timedHours, int timedMinutes)
{
    const QString t = hoursWorked.trimmed();
    const qsizetype point = t.lastIndexOf(QLatin1Char('.'));
    QString h = point >= 0 ? t.left(point) : t;
    const QString mm = point >= 0 ? t.mid(point + 1) : QString();
    double minutes = readNumber(mm) + timedMinutes;
    if (minutes >= 60) {
        minutes -= 60;
        h = shortest(readNumber(h) + 1);
    }
    const double hours = timedHours + readNumber(h);
    const bool twoDigits = minutes >= 0 && minutes < 100 && minutes == std::floor(minutes);
    const QString minuteText
        = twoDigits ? QStringLiteral("%1").arg(int(minutes), 2, 10, QLatin1Char('0')) : shortest(minutes);
    return shortest(hours) + QLatin1Char('.') + minuteText;
}

} // namespace SitterSums
