/*
 * Examines the program's files for damage, keeps the bytes of a damaged one and words the message
 * about it. Each check returns a FileDamage whose `how` stays empty when the file is missing or
 * nothing was found wrong. keepCopy() and moveAside() then take that record and fill in `copy` or
 * `copyError`, so describe() has to come after them to mention the copy. The checks themselves
 * write nothing.
 */
#include "records/damaged_file.h"

#include "records/evening_log.h"
#include "records/file_access.h"
#include "records/info_record.h"
#include "records/password_file.h"
#include "records/sitter_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

namespace DamagedFile {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString bytesText(qint64 n)
{
    return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n);
}

// Reads the whole file when it is a regular, readable one; otherwise says what is there instead.
bool readWhole(const QString &path, QByteArray &bytes, QString &how, qint64 limit = -1)
{
    // `how` is worded to follow "The file <path>" in describe(), so each text here starts with a
    // verb.
    const QFileInfo info(path);
    if (info.isDir()) {
        how = QStringLiteral("is a folder, not a file");
        return false;
    }
    QFile file(path);
    QString why;
    if (!FileAccess::openRegular(file, QIODevice::ReadOnly, &why)) {
        how = why == QLatin1String("Not a regular file.") ? QStringLiteral("is not a regular file")
                                                          : QStringLiteral("cannot be read (%1)").arg(why);
        return false;
    }
    // Asked before readAll(), so a huge file is never pulled into memory. The default limit of -1
    // turns the test off.
    if (limit >= 0 && file.size() > limit) {
        how = QStringLiteral("is %1 long, far more than this program ever writes there, so it was not read")
                  .arg(bytesText(file.size()));
        return false;
    }
    bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so only error() tells a short read from
    // a whole file.
    if (file.error() != QFileDevice::NoError) {
        how = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return false;
    }
    return true;
}

bool present(const QString &path)
{
    // exists() follows a link and is false when its target is gone; isSymLink() still counts such
    // a link as something at the path.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Only what the program writes: UTF-8 text with no control bytes but tabs and line ends.
bool isPlainText(const QByteArray &bytes)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes; the
    // cast lets UTF-8 letters through.
    for (const char c : bytes)
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work only when its result is turned into a QString, so this unused text
    // is what gives hasError() an answer.
    const QString text = utf8(bytes);
    Q_UNUSED(text)
    return !utf8.hasError();
}

} // namespace

QString copyName(const QString &path, const QDateTime &when, int attempt)
{
    // The first attempt for "a.ini" gives "a.ini.damaged-20240305-091500", the second the same
    // with "-2" at the end.
    QString name = path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (attempt > 1)
        name += QStringLiteral("-%1").arg(attempt);
    return name;
}

// Reads the file afresh from damage.path, looks for an earlier copy with equal bytes, and only
// then writes a new one. Each way out sets either `copy` or `copyError`.
void keepCopy(FileDamage &damage, const QDateTime &when)
{
    QByteArray bytes;
    QString why;
    if (!readWhole(damage.path, bytes, why)) {
        damage.copyError = QStringLiteral("the file %1").arg(why);
        return;
    }
    // A file left damaged is met again at the next start: its earlier copy already keeps it.
    const QFileInfo info(damage.path);
    // Hidden is asked for because entryList() otherwise leaves hidden files out, and a copy of a
    // hidden file may be hidden too.
    const QStringList earlier = info.dir().entryList({info.fileName() + QStringLiteral(".damaged-*")},
                                                     QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : earlier) {
        const QString path = info.dir().filePath(name);
        QFile copy(path);
        // The sizes are compared first, so only copies of equal length are opened and read. A link
        // is passed over, since the bytes it leads to are kept somewhere else.
        if (QFileInfo(path).size() == bytes.size() && !QFileInfo(path).isSymLink() && copy.open(QIODevice::ReadOnly)
            && copy.readAll() == bytes) {
            damage.copy = path;
            return;
        }
    }
    for (int attempt = 1; attempt < 1000; ++attempt) {
        QFile copy(copyName(damage.path, when, attempt));
        // NewOnly: an earlier copy, or anything else of that name, is never replaced.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, FileAccess::PrivateFile)) {
            // A failed open means one of two things. If the name is taken, the next number is
            // tried; otherwise, as in a folder that cannot be written to, another number would not
            // help and the error ends the attempt.
            if (QFileInfo::exists(copy.fileName()) || QFileInfo(copy.fileName()).isSymLink())
                continue;
            damage.copyError = copy.errorString();
            return;
        }
        // write() may only fill a buffer, so a full disk can first show at flush().
        if (copy.write(bytes) != bytes.size() || !copy.flush()) {
            // The error text is taken before remove(), which resets the file's error. The partial
            // copy is removed so that it does not pass for a kept one.
            damage.copyError = copy.errorString();
            copy.remove();
            return;
        }
        copy.close();
        damage.copy = copy.fileName();
        return;
    }
    damage.copyError = QStringLiteral("too many copies of it are kept already");
}

// Unlike keepCopy() this never reads the file, so it also works on one that cannot be read and on
// a folder. Afterwards nothing is left at damage.path.
void moveAside(FileDamage &damage, const QDateTime &when)
{
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString name = copyName(damage.path, when, attempt);
        // present() also counts a link without a target, so such a name is skipped as taken.
        if (present(name))
            continue;
        // QFile refuses to rename over an existing name; a folder in the file's place needs QDir.
        if (!QFile::rename(damage.path, name) && !QDir().rename(damage.path, name)) {
            damage.copyError = QStringLiteral("it could not be renamed");
            return;
        }
        damage.copy = name;
        return;
    }
    damage.copyError = QStringLiteral("too many copies of it are kept already");
}

QString describe(const FileDamage &damage)
{
    // One arg() call puts in both texts at once; with two calls, a "%2" inside the path would be
    // taken for a placeholder.
    QString text = QStringLiteral("The file %1 %2.").arg(native(damage.path), damage.how);
    if (!damage.copy.isEmpty())
        text += QStringLiteral("\r\nIt is kept as it was in %1.").arg(native(damage.copy));
    else if (!damage.copyError.isEmpty())
        text += QStringLiteral("\r\nNo copy of it could be kept: %1.").arg(damage.copyError);
    if (!damage.advice.isEmpty())
        text += QStringLiteral("\r\n") + damage.advice;
    return text;
}

// Judges by length alone: a file of at least RecordLength bytes passes whatever it holds. The
// empty file is tested first because it is also shorter than a record and would otherwise be
// called cut short.
FileDamage checkInfoFile(const QString &path)
{
    FileDamage d{path, {}, {}, {}, {}};
    if (!present(path))
        return d;
    QByteArray bytes;
    if (!readWhole(path, bytes, d.how)) {
        d.advice = QStringLiteral("Today's information is shown blank and cannot be saved until the file is "
                                  "readable again or removed.");
        return d;
    }
    if (bytes.isEmpty()) {
        d.how = QStringLiteral("is empty");
        d.advice = QStringLiteral("Today's information is shown blank; it is saved there when you save it.");
    } else if (bytes.size() < InfoRecord::RecordLength) {
        d.how = QStringLiteral("is cut short: %1 of its %2")
                    .arg(bytesText(bytes.size()))
                    .arg(bytesText(InfoRecord::RecordLength));
        d.advice = QStringLiteral("The fields it still holds whole are shown, the rest blank; nothing is written "
                                  "to the file until you save.");
    }
    return d;
}

FileDamage checkSitterFile(const QString &path)
{
    FileDamage d{path, {}, {}, {}, {}};
    if (!present(path))
        return d;
    QByteArray bytes;
    if (!readWhole(path, bytes, d.how)) {
        d.advice = QStringLiteral("The sitter list cannot be shown or saved until the file is readable again or "
                                  "removed.");
        return d;
    }
    // Records lie end to end, so a remainder means the last one is incomplete. If records were 100
    // bytes, a file of 250 would have 2 whole ones and 50 bytes of a third. An empty file has no
    // remainder and counts as a list without sitters.
    const qint64 cut = bytes.size() % SitterRecord::RecordLength;
    if (cut != 0) {
        const qint64 whole = bytes.size() / SitterRecord::RecordLength;
        d.how = QStringLiteral("ends in a cut record: after %1 whole %2 come %3 of the next")
                    .arg(whole)
                    .arg(whole == 1 ? QStringLiteral("record") : QStringLiteral("records"))
                    .arg(bytesText(cut));
        d.advice = QStringLiteral("The whole records are shown; the next sitter added takes the place of the cut "
                                  "one.");
    }
    return d;
}

FileDamage checkPasswordFile(const QString &path)
{
    FileDamage d{path, {}, {}, {}, {}};
    if (!present(path))
        return d;
    QByteArray bytes;
    // When the read fails, readWhole() has already filled `how` and the length test is skipped. An
    // empty file is reported here as 0 bytes of its full length. Both cases share the advice
    // below.
    if (readWhole(path, bytes, d.how) && bytes.size() < PasswordFile::RecordLength)
        d.how = QStringLiteral("is cut short: %1 of its %2")
                    .arg(bytesText(bytes.size()))
                    .arg(bytesText(PasswordFile::RecordLength));
    if (d.damaged())
        d.advice = QStringLiteral("The windows a password protects stay locked. To set a new password, the owner "
                                  "of this account can remove the file.");
    return d;
}

FileDamage checkSettingsFile(const QString &path)
{
    FileDamage d{path, {}, {}, {}, {}};
    if (!present(path))
        return d;
    QByteArray bytes;
    // The tests go from cheap to costly: size, emptiness, plain text, and last the parser.
    // QSettings is given the path and reads the file itself, so it only meets a file that passed
    // the others.
    if (readWhole(path, bytes, d.how, SettingsSizeLimit)) {
        if (bytes.isEmpty()) {
            d.how = QStringLiteral("is empty");
        } else if (!isPlainText(bytes)) {
            d.how = QStringLiteral("does not hold settings: it is not plain text");
        } else {
            QSettings settings(path, QSettings::IniFormat);
            // The constructor has already read the file, so status() tells here whether its form
            // was accepted.
            if (settings.status() != QSettings::NoError)
                d.how = QStringLiteral("does not hold settings in a form that can be read");
        }
    }
    if (d.damaged())
        d.advice = QStringLiteral("The settings start afresh, as on a first start.");
    return d;
}

FileDamage checkEveningLog(const QString &path)
{
    FileDamage d{path, {}, {}, {}, {}};
    if (!present(path))
        return d;
    // The log's own reader does the checking, so a log that passes here is one that reader
    // accepts.
    const EveningLog::ReadOutcome read = EveningLog::read(path);
    if (!read.ok) {
        d.how = read.badLine > 0 ? QStringLiteral("is damaged at %1").arg(read.error) : read.error;
        d.advice = QStringLiteral("Evenings are not added to it, nor counted in totals and statements, until "
                                  "the file is mended or removed.");
    }
    return d;
}

} // namespace DamagedFile
