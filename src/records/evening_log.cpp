#include "records/evening_log.h"

#include "records/file_access.h"
#include "records/file_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace {

// Logs written before lines carried their end mark have the old header and nine fields a line.
const QByteArray kOldHeader = QByteArrayLiteral("date\tsitter\trecord\tstarted\tended\thours\tminutes\twage\tcents");
const QByteArray kHeader = kOldHeader + QByteArrayLiteral("\tend");
// The last field of every line: a line cut anywhere lacks it, so a cut never reads as whole.
const QString kEndMark = QStringLiteral("end");
constexpr int kOldFieldCount = 9;
constexpr int kFieldCount = 10;
constexpr int kMaxRecord = 32767;
constexpr int kMaxHours = 32767;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kMomentFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'");

// Tabs and line ends would split the line; they become blanks.
QString oneField(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return out.trimmed();
}

QString momentText(const QDateTime &moment)
{
    return moment.isValid() ? moment.toUTC().toString(kMomentFormat) : QString();
}

// Only the exact written forms count: QDate and QDateTime readers accept more than is written.
bool readDate(const QString &text, QDate &out)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return false;
    out = QDate::fromString(text, kDateFormat);
    return out.isValid();
}

bool readMoment(const QString &text, QDateTime &out)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!form.match(text).hasMatch())
        return false;
    const QDate date = QDate::fromString(text.left(10), kDateFormat);
    const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return false;
    out = QDateTime(date, time, Qt::UTC);
    return true;
}

// Plain decimal digits with an optional minus sign, within [low, high].
bool readInteger(const QString &text, qint64 low, qint64 high, qint64 &out)
{
    static const QRegularExpression form(QStringLiteral("^-?\\d{1,18}$"));
    if (!form.match(text).hasMatch())
        return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    out = v;
    return true;
}

// One evening line, without its line end; on failure `why` says which field is wrong. Lines of
// an old log (`marked` false) have no end mark.
bool parseLine(const QByteArray &bytes, Evening &e, QString &why, bool marked = true)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes) {
        why = QStringLiteral("it is not UTF-8 text");
        return false;
    }
    QStringList f = text.split(QLatin1Char('\t'));
    const int fieldCount = marked ? kFieldCount : kOldFieldCount;
    if (marked && f.size() < fieldCount) {
        why = QStringLiteral("it is cut short: it has %1 of its %2 fields").arg(f.size()).arg(fieldCount);
        return false;
    }
    if (f.size() != fieldCount) {
        why = QStringLiteral("it has %1 fields, not %2").arg(f.size()).arg(fieldCount);
        return false;
    }
    if (marked) {
        if (f.last() != kEndMark) {
            why = QStringLiteral("it is cut short: its end mark \"%1\" is missing").arg(kEndMark);
            return false;
        }
        f.removeLast();
    }
    if (!readDate(f[0], e.date)) {
        why = QStringLiteral("the date \"%1\" is not a date written YYYY-MM-DD").arg(f[0]);
        return false;
    }
    if (f[1].contains(QLatin1Char('\r'))) {
        why = QStringLiteral("the sitter's name holds a carriage return");
        return false;
    }
    e.sitterName = f[1];
    qint64 n = 0;
    if (!readInteger(f[2], 1, kMaxRecord, n)) {
        why = QStringLiteral("the record number \"%1\" is not a number from 1 to %2").arg(f[2]).arg(kMaxRecord);
        return false;
    }
    e.recordNumber = int(n);
    if (!readMoment(f[3], e.started) || !readMoment(f[4], e.ended)) {
        why = QStringLiteral("a start or end time is not written YYYY-MM-DDTHH:MM:SSZ");
        return false;
    }
    if (!readInteger(f[5], 0, kMaxHours, n)) {
        why = QStringLiteral("the hours \"%1\" are not a number from 0 to %2").arg(f[5]).arg(kMaxHours);
        return false;
    }
    e.hours = int(n);
    if (!readInteger(f[6], 0, 59, n)) {
        why = QStringLiteral("the minutes \"%1\" are not a number from 0 to 59").arg(f[6]);
        return false;
    }
    e.minutes = int(n);
    if (f[7].contains(QLatin1Char('\r'))) {
        why = QStringLiteral("the wage holds a carriage return");
        return false;
    }
    e.wage = f[7];
    if (!readInteger(f[8], -999999999999999999LL, 999999999999999999LL, e.cents)) {
        why = QStringLiteral("the cents \"%1\" are not a whole number").arg(f[8]);
        return false;
    }
    return true;
}

struct Loaded {
    bool exists = false;
    QByteArray bytes;
    EveningLog::ReadOutcome outcome;
};

Loaded load(const QString &path)
{
    Loaded l;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return l;
    l.exists = true;
    QFile file(path);
    QString why;
    if (!FileAccess::openRegular(file, QIODevice::ReadOnly, &why)) {
        l.outcome.ok = false;
        l.outcome.error = QStringLiteral("cannot be read (%1)").arg(why);
        return l;
    }
    l.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        l.outcome.ok = false;
        l.outcome.error = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return l;
    }
    l.outcome = EveningLog::parse(l.bytes);
    return l;
}

// An old log, read whole, gets the new header and the end mark on each line before a line is
// added: from then on every line can show whether it is whole.
QByteArray withEndMarks(const QByteArray &bytes)
{
    if (!bytes.startsWith(kOldHeader) || bytes.startsWith(kHeader))
        return bytes;
    QList<QByteArray> lines = bytes.split('\n');
    const bool endsWithLf = lines.last().isEmpty();
    if (endsWithLf)
        lines.removeLast();
    lines[0] = kHeader;
    for (int i = 1; i < lines.size(); ++i)
        lines[i] += '\t' + kEndMark.toUtf8();
    QByteArray out = lines.join('\n');
    if (endsWithLf)
        out += '\n';
    return out;
}

} // namespace

EveningLog::ReadOutcome EveningLog::parse(const QByteArray &bytes)
{
    ReadOutcome out;
    // An empty file has nothing in it to keep; the first append writes the header.
    if (bytes.isEmpty())
        return out;
    QList<QByteArray> lines = bytes.split('\n');
    // The LF ending the last line leaves an empty piece, not a line. A last line without its LF
    // (an editor's doing) still reads.
    if (lines.last().isEmpty())
        lines.removeLast();
    const auto damaged = [&out](int lineNo, const QString &why) {
        out.ok = false;
        out.evenings.clear();
        out.badLine = lineNo;
        out.error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return out;
    };
    if (lines.isEmpty() || (lines.first() != kHeader && lines.first() != kOldHeader))
        return damaged(1, QStringLiteral("it is not the log's header"));
    const bool marked = lines.first() == kHeader;
    for (int i = 1; i < lines.size(); ++i) {
        Evening e;
        QString why;
        if (!parseLine(lines[i], e, why, marked))
            return damaged(i + 1, why);
        out.evenings << e;
    }
    return out;
}

EveningLog::ReadOutcome EveningLog::read(const QString &path)
{
    return load(path).outcome;
}

QByteArray EveningLog::line(const Evening &e)
{
    const QStringList f = {
        e.date.isValid() ? e.date.toString(kDateFormat) : QString(),
        oneField(e.sitterName),
        QString::number(e.recordNumber),
        momentText(e.started),
        momentText(e.ended),
        QString::number(e.hours),
        QString::number(e.minutes),
        oneField(e.wage),
        QString::number(e.cents),
        kEndMark,
    };
    return f.join(QLatin1Char('\t')).toUtf8() + '\n';
}

bool EveningLog::append(const QString &path, const Evening &evening, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The evening log %1 %2; this evening was not added to it.").arg(path, why);
        return false;
    };
    // What is written must read back: a line the reader would call damaged is never written.
    const QByteArray newLine = line(evening);
    Evening check;
    QString why;
    if (!parseLine(newLine.chopped(1), check, why))
        return fail(QStringLiteral("would get a line it cannot hold (%1)").arg(why));

    // Held from the read to the rename: another writer's line read before it and saved after
    // would otherwise be lost.
    const FileLock lock(path, FileLock::Mode::Exclusive, FileLock::Target::ReplacedByRename);
    const Loaded old = load(path);
    if (!old.outcome.ok) {
        if (old.outcome.badLine > 0)
            return fail(QStringLiteral("is damaged at line %1 (%2)")
                            .arg(old.outcome.badLine)
                            .arg(old.outcome.error.section(QStringLiteral(": "), 1)));
        return fail(old.outcome.error.isEmpty() ? QStringLiteral("cannot be read") : old.outcome.error);
    }
    if (!lock.locked())
        return fail(QStringLiteral("could not be locked (%1)").arg(lock.error()));
    QByteArray bytes = withEndMarks(old.bytes);
    if (bytes.isEmpty())
        bytes = kHeader + '\n';
    else if (!bytes.endsWith('\n'))
        bytes += '\n';
    bytes += newLine;
    QString saveError;
    if (!FileAccess::saveWhole(path, bytes, &saveError))
        return fail(QStringLiteral("could not be written (%1)").arg(saveError));
    return true;
}
