/*
 * Turns today's numbers and the family settings into vCard text. fromInfo lists the candidate
 * numbers, drops blank ones and writes the rest as pairs of lines tied together by a shared item
 * number. Values are escaped first and the finished line is folded afterwards, because escaping
 * adds characters that count towards the line length.
 */
#include "core/contact_card.h"

#include <QVector>

namespace {

// One candidate row. An empty value leaves the row out; type is written without escaping, so it
// must hold plain vCard type words.
struct Number {
    QString label;
    QString type;
    QString value;
};

// A content line longer than 75 octets is folded: CR LF and a blank go before the rest, never
// inside a UTF-8 sequence.
QString folded(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    if (bytes.size() <= 75)
        return line + QLatin1String("\r\n");
    QByteArray out;
    int start = 0;
    int room = 75;
    // While this holds, cut lies inside the array. A line of 200 ASCII bytes comes out in pieces
    // of 75, 74 and 51.
    while (bytes.size() - start > room) {
        int cut = start + room;
        // Bytes of the form 10xxxxxx continue a character. If a two-byte character fills bytes 74
        // and 75, cut steps back from 75 to 74 and the whole character moves to the next line.
        while ((static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += bytes.mid(start, cut - start) + "\r\n ";
        start = cut;
        room = 74; // the leading blank counts
    }
    out += bytes.mid(start) + "\r\n";
    return QString::fromUtf8(out);
}

} // namespace

QString ContactCard::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The text is walked once, so backslashes added here are not escaped a second time.
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\n");
            // CR LF is one line break; skipping the LF avoids writing "\n" twice.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString ContactCard::fromInfo(const InfoRecord &record, const SettingsFlags &family)
{
    using R = InfoRecord;
    const QString relation = record.trimmed(R::BackupRelation).simplified();
    const QVector<Number> all = {
        {"Parents", "VOICE", record.trimmed(R::WherePhone)},
        {relation.isEmpty() ? QStringLiteral("Backup") : "Backup (" + relation + ")", "VOICE",
         record.trimmed(R::BackupPhone)},
        {"Home", "HOME,VOICE", family.HomePhone.trimmed()},
        {"Police", "VOICE", record.trimmed(R::PolicePhone)},
        {"Fire", "VOICE", record.trimmed(R::FirePhone)},
        {"Doctor", "WORK,VOICE", record.trimmed(R::DoctorPhone)},
        {"Poison Control", "VOICE", record.trimmed(R::PoisonControlPhone)},
        {"Hospital", "VOICE", record.trimmed(R::HospitalPhone)},
    };
    QString lines;
    int item = 0;
    for (const Number &n : all) {
        if (n.value.isEmpty())
            continue;
        // Counted after the blank check, so numbering has no gaps: with no Parents number, Backup
        // becomes item1.
        ++item;
        lines += folded(QStringLiteral("item%1.TEL;TYPE=%2:%3").arg(item).arg(n.type, escaped(n.value)));
        lines += folded(QStringLiteral("item%1.X-ABLabel:%2").arg(item).arg(escaped(n.label)));
    }
    if (item == 0)
        return {};
    const QString name = family.FamilyName.trimmed();
    const QString shown = "The Hushby: " + (name.isEmpty() ? QStringLiteral("Today's numbers") : name + " Family");
    QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    // The semicolons separate the five parts of N and are added after escaping to stay separators;
    // the whole name sits in the first part.
    card += folded("N:" + escaped(shown) + ";;;;");
    card += folded("FN:" + escaped(shown));
    card += lines;
    card += QLatin1String("END:VCARD\r\n");
    return card;
}
