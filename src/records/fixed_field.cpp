/*
 * Converts text between QString and blank-filled Windows-1252 fields. Writing goes through
 * byteOf(), which maps a code point to its byte, and decode() reads the same kHigh table the other
 * way. Widths are counted in code points, not UTF-16 units, so a surrogate pair takes one place in
 * a field. holds(), lacking() and withoutLacking() let a caller find or drop what encode() would
 * turn into '?'.
 */
#include "records/fixed_field.h"

#include <array>

namespace {

// 0x80-0x9F of Windows-1252; the undefined bytes map to themselves so every byte round-trips.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for `cp`, or -1 when the code page lacks it.
int byteOf(char32_t cp)
{
    // Outside 0x80-0x9F the byte equals the code point. Anything else is searched for in kHigh:
    // U+20AC sits at index 0 and gives 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return int(0x80 + i);
    return -1;
}

char toByte(char32_t cp)
{
    const int b = byteOf(cp);
    return b < 0 ? '?' : char(b);
}

// The character starting at `i` and how many UTF-16 units it takes; a lone surrogate is one
// character the code page lacks.
char32_t codePointAt(const QString &text, qsizetype i, qsizetype *units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

// Index just past `count` code points of `text` (or its size); a lone surrogate counts as one.
qsizetype codePointEnd(const QString &text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype n = 0; n < count && i < text.size(); ++n) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            i += 2;
        else
            i += 1;
    }
    return i;
}

qsizetype codePointCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++n)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return n;
}

} // namespace

namespace FixedField {

bool holds(char32_t codePoint)
{
    // A lone surrogate is no character at all.
    return !(codePoint >= 0xD800 && codePoint <= 0xDFFF) && byteOf(codePoint) >= 0;
}

QStringList lacking(const QString &text)
{
    QStringList out;
    qsizetype units = 1;
    for (qsizetype i = 0; i < text.size(); i += units) {
        // Sets units before the loop step uses it, so a pair advances i by 2.
        const char32_t cp = codePointAt(text, i, &units);
        const QString character = text.mid(i, units);
        if (!holds(cp) && !out.contains(character))
            out << character;
    }
    return out;
}

QString withoutLacking(const QString &text, int *cursor)
{
    QString out;
    out.reserve(text.size());
    int newCursor = 0;
    qsizetype units = 1;
    for (qsizetype i = 0; i < text.size(); i += units) {
        const char32_t cp = codePointAt(text, i, &units);
        if (!holds(cp))
            continue;
        out.append(text.mid(i, units));
        // Counts the kept units that lay before the old cursor, which must stay unchanged until
        // the loop ends. With a pair between 'a' and 'b' and the cursor at 3, only 'a' counts and
        // the cursor becomes 1.
        if (cursor && i < *cursor)
            newCursor += int(units);
    }
    if (cursor)
        *cursor = newCursor;
    return out;
}

QByteArray encode(const QString &text, int width)
{
    if (width <= 0)
        return {};
    QByteArray out;
    out.reserve(width);
    qsizetype i = 0;
    // Each pass adds one byte, so out.size() counts characters and the fill after the loop is
    // never negative.
    while (i < text.size() && out.size() < width) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append('?');
            i += 2;
        } else {
            out.append(c.isSurrogate() ? '?' : toByte(c.unicode()));
            i += 1;
        }
    }
    out.append(QByteArray(width - out.size(), ' '));
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        // char may be signed; without the cast a byte such as 0x80 could turn negative and miss
        // the table range.
        const auto u = uchar(b);
        out.append(u >= 0x80 && u <= 0x9F ? QChar(kHigh[u - 0x80]) : QChar(u));
    }
    return out;
}

QString pad(const QString &text, int width)
{
    if (width <= 0)
        return {};
    // The cut falls between code points, so a surrogate pair is never split. One pair padded to
    // width 3 gets two blanks and has 4 UTF-16 units.
    QString out = text.left(codePointEnd(text, width));
    const qsizetype have = codePointCount(out);
    if (have < width)
        out.append(QString(width - have, QLatin1Char(' ')));
    return out;
}

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString fit(const QString &text, int width)
{
    // Trimming comes first so that leading blanks do not use up the width: two blanks and "abcd"
    // at width 4 give "abcd", not two blanks and "ab".
    return pad(trimBlanks(text), width);
}

} // namespace FixedField
