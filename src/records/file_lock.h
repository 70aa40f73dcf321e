#pragma once
#include <QString>

// An advisory lock (flock) that a writer holds across a read-modify-write of a shared file, so
// that a second writer of any kind waits instead of writing over what the first just did. The
// kernel lets go of it when its holder dies, so a killed copy never leaves it stuck. A script
// takes the same lock with flock(1) on the file.
class FileLock
{
public:
    enum class Mode { Shared, Exclusive };

    enum class Target {
        InPlace, // the file is written where it is
        // The file is replaced by a rename: the lock is taken on the file the name leads to once
        // locked, so a writer that waited for the old file does not end up holding a lock on it.
        ReplacedByRename,
    };

    // Locks the regular file `path` (made, private, when missing), waiting up to `waitMs`; see
    // locked() and error().
    FileLock(const QString &path, Mode mode, Target target, int waitMs = DefaultWaitMs);
    // Locks a file already open as `fd` (not closed here).
    FileLock(int fd, Mode mode, int waitMs = DefaultWaitMs);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool locked() const { return m_locked; }
    QString error() const { return m_error; }

    static constexpr int DefaultWaitMs = 10000;

private:
    bool take(Mode mode, qint64 waitMs);

    int m_fd = -1;
    bool m_ownsFd = false;
    bool m_locked = false;
    QString m_error;
};
