/*
 * Takes an flock on a file, either opening the path itself or using a descriptor the caller holds,
 * and releases it in the destructor. Both constructors go through take(), which polls until it
 * gets the lock or time runs out. The path constructor can then check that the name still leads to
 * the locked file. A failure leaves m_error set and m_locked false, so a caller must test locked()
 * first.
 */
#include "records/file_lock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(const QString &path, Mode mode, Target target, int waitMs)
{
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Non-blocking: a named pipe in the file's place must not hold up the open.
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        // Set before the checks below so that the destructor closes the descriptor after an early
        // return.
        m_ownsFd = true;
        struct stat held;
        if (::fstat(m_fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            m_error = QStringLiteral("Not a regular file.");
            return;
        }
        // Each round gets only the time still left: with waitMs 10000 and 4000 ms gone, take() may
        // wait 6000.
        if (!take(mode, qMax<qint64>(0, waitMs - waited.elapsed())))
            return;
        struct stat named;
        if (target == Target::InPlace
            || (::stat(name.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino))
            return;
        // Replaced while we waited: lock the new file.
        ::flock(m_fd, LOCK_UN);
        m_locked = false;
        ::close(m_fd);
        m_fd = -1;
        m_ownsFd = false;
    }
}

FileLock::FileLock(int fd, Mode mode, int waitMs) : m_fd(fd)
{
    take(mode, waitMs);
}

FileLock::~FileLock()
{
    if (m_locked)
        ::flock(m_fd, LOCK_UN);
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
}

bool FileLock::take(Mode mode, qint64 waitMs)
{
    const int op = (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    // Polled rather than blocking: a holder that hangs must not hang the window for good.
    QElapsedTimer waited;
    waited.start();
    // The pauses run 1, 2, 4, 8, 16, then 20 ms. The deadline is tested after a try, so waitMs 0
    // still makes one attempt.
    for (int pause = 1;; pause = qMin(pause * 2, 20)) {
        if (::flock(m_fd, op) == 0) {
            m_locked = true;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (waited.elapsed() >= waitMs) {
            m_error = QStringLiteral("It is in use by another program.");
            return false;
        }
        QThread::msleep(pause);
    }
}
