/*
 * Rewrites the text in place, step by step, and keeps tabs and line breaks while other control
 * characters are replaced.
 */
#include "core/field_text.h"

QString readableFieldText(const QString &stored)
{
    QString text = stored;
    // Pairs go first, or each CR LF would become two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.remove(QChar(0));
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    for (QChar &c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t') || (u >= 0x7F && u < 0xA0))
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}
