/*
 * Keeps one password on disk as a fixed-length record and turns it back into text. write()
 * shortens the text with fit(), asks storable() about the result, and only then touches the folder
 * and the file. read() hands out the raw record bytes, which passwordOf() decodes. Failures come
 * back as an Outcome with a message.
 */
#include "records/password_file.h"

#include "records/fixed_field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

PasswordFile::Outcome failed(const QString &why)
{
    return {false, why};
}

} // namespace

namespace PasswordFile {

bool storable(const QString &text)
{
    // A character without a byte in the code page comes back changed from the round trip, so the
    // comparison fails.
    return FixedField::decode(FixedField::encode(text, int(text.size()))) == text;
}

QString fit(const QString &typed)
{
    // Trimming comes last, so a blank left at the end by the cut goes too.
    return FixedField::trimBlanks(FixedField::fit(typed, RecordLength));
}

Outcome write(const QString &path, const QString &password)
{
    const QString text = fit(password);
    if (!storable(text))
        return failed(QStringLiteral("The password holds characters that cannot be stored."));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder)));
    // Tightened before the file is touched, so the password is never readable by others.
    if (!QFile::setPermissions(folder, kPrivateFolder))
        return failed(QStringLiteral("The folder %1 could not be made private.").arg(QDir::toNativeSeparators(folder)));

    QFile file(path);
    const bool existed = file.exists();
    if (existed && !QFileInfo(path).isFile())
        return failed(QStringLiteral("%1 is not a file.").arg(QDir::toNativeSeparators(path)));
    if (existed && !file.setPermissions(kPrivateFile))
        return failed(file.errorString());
    // ReadWrite does not truncate: an existing file is overwritten in place, and bytes past the
    // first 14 stay.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, kPrivateFile))
        return failed(file.errorString());
    const QByteArray record = FixedField::encode(text, RecordLength);
    if (file.write(record) != record.size() || !file.flush()) {
        // Taken before close(), which resets the error string.
        const QString why = file.errorString();
        file.close();
        return failed(why);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    return {true, {}};
}

Outcome read(const QString &path, QByteArray &record, bool *found)
{
    *found = false;
    QFile file(path);
    if (!file.exists())
        return {true, {}};
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // A 20-byte file still yields its first 14 bytes; a 13-byte one leaves `found` false.
    const QByteArray bytes = file.read(RecordLength);
    if (bytes.size() == RecordLength) {
        record = bytes;
        *found = true;
    }
    return {true, {}};
}

QString passwordOf(const QByteArray &record)
{
    return FixedField::trimBlanks(FixedField::decode(record));
}

} // namespace PasswordFile
