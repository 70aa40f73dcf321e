/*
 * Saves the bytes a write is about to replace in a side file, and copies them back if that file is
 * still there later. begin() lays out magic, three little-endian numbers, the old bytes and a
 * SHA-1 sum; playBack() takes the same layout apart. The caller writes its record between begin()
 * and commit(). The journal's presence is the only state carried from one call to the next.
 */
#include "records/record_journal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace RecordJournal {

namespace {

const QByteArray kMagic = QByteArrayLiteral("HUSHJRN1");
constexpr int kHeaderSize = 8 + 8 + 8 + 4; // magic, offset, old size, length
constexpr int kSumSize = 20; // SHA-1
// A record is 811 bytes; anything far past that is no journal of ours.
constexpr qint64 kMaxJournal = 1 << 20;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The folder's entry for the journal is made or removed for good only once the folder is flushed.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray sumOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

QString pathFor(const QString &dataPath)
{
    return dataPath + QStringLiteral(".journal");
}

// Overwriting record 2 of 811-byte records in a two-record file gives offset 811, old size 1622
// and a journal of 28 + 811 + 20 = 859 bytes. Appending record 3 gives offset 1622 and no old
// bytes, so 48 bytes.
bool begin(const QString &journalPath, qint64 offset, qint64 oldSize, const QByteArray &oldBytes, QString *error)
{
    QByteArray body = kMagic;
    char number[8];
    qToLittleEndian<qint64>(offset, number);
    body.append(number, 8);
    qToLittleEndian<qint64>(oldSize, number);
    body.append(number, 8);
    qToLittleEndian<qint32>(qint32(oldBytes.size()), number);
    body.append(number, 4);
    body += oldBytes;
    // The sum covers everything before it, magic and numbers included.
    body += sumOf(body);

    // O_TRUNC wipes an earlier journal, so one left by an interrupted write must be played back
    // before this call.
    const int fd = ::open(QFile::encodeName(journalPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(error, errnoText());
    qint64 done = 0;
    while (done < body.size()) {
        // write() may take only part of the bytes, so the loop goes on from `done`.
        const ssize_t n = ::write(fd, body.constData() + done, size_t(body.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Read before close() and unlink(), which can change errno.
            const QString why = errnoText();
            ::close(fd);
            ::unlink(QFile::encodeName(journalPath).constData());
            return fail(error, why);
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const QString why = errnoText();
        ::close(fd);
        ::unlink(QFile::encodeName(journalPath).constData());
        return fail(error, why);
    }
    ::close(fd);
    syncFolderOf(journalPath);
    return true;
}

bool commit(QFile &data, const QString &journalPath, QString *error)
{
    // The record must be on disk before the journal goes, or a crash could leave neither whole. On
    // failure the journal stays, and the old bytes can still be put back.
    if (!data.flush() || ::fdatasync(data.handle()) != 0)
        return fail(error, errnoText());
    discard(journalPath);
    return true;
}

void discard(const QString &journalPath)
{
    ::unlink(QFile::encodeName(journalPath).constData());
    syncFolderOf(journalPath);
}

Playback playBack(QFile &data, const QString &journalPath, QString *error)
{
    QFile journal(journalPath);
    if (!journal.exists())
        return Playback::NoJournal;
    QByteArray bytes;
    if (journal.open(QIODevice::ReadOnly) && journal.size() <= kMaxJournal)
        bytes = journal.readAll();
    journal.close();
    const auto damaged = [&] {
        discard(journalPath);
        return Playback::Discarded;
    };
    if (bytes.size() < kHeaderSize + kSumSize || !bytes.startsWith(kMagic))
        return damaged();
    const QByteArray body = bytes.left(bytes.size() - kSumSize);
    if (sumOf(body) != bytes.right(kSumSize))
        return damaged();
    // Positions 8, 16 and 24 mirror the order in begin(); change both together.
    const qint64 offset = qFromLittleEndian<qint64>(body.constData() + 8);
    const qint64 oldSize = qFromLittleEndian<qint64>(body.constData() + 16);
    const qint32 length = qFromLittleEndian<qint32>(body.constData() + 24);
    // The old bytes must lie inside the old file: offset 1622 with length 811 needs an old size of
    // at least 2433.
    if (offset < 0 || length < 0 || oldSize < offset + length || body.size() != kHeaderSize + length)
        return damaged();
    const QByteArray old = body.mid(kHeaderSize);
    // An interrupted append has length 0: nothing is written, and the file is cut back, say from
    // 2433 to 1622 bytes. When a step fails the journal is kept, so playback can be run again.
    if (!data.seek(offset) || (length > 0 && data.write(old) != length) || !data.flush()
        || (data.size() > oldSize && !data.resize(oldSize)) || ::fdatasync(data.handle()) != 0) {
        fail(error, data.errorString());
        return Playback::Failed;
    }
    discard(journalPath);
    return Playback::Restored;
}

} // namespace RecordJournal
