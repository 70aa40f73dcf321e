#pragma once
#include <QByteArray>
#include <QSemaphore>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

// While alive, this process cannot make any file longer than `bytes`: writes past it fail with
// EFBIG, the way they fail with ENOSPC on a full disk, without needing a small file system.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// Runs `work`, which opens the named pipe `fifo`, on a thread of its own. False when it has not
// returned within `ms`: the thread is then left blocked (it ends with the process) so the test
// fails instead of hanging. `fifo` is only named for the message.
inline bool finishesWithin(const QString &fifo, int ms, const std::function<void()> &work)
{
    auto done = std::make_shared<QSemaphore>();
    std::thread([done, work] {
        work();
        done->release();
    }).detach();
    if (done->tryAcquire(1, ms))
        return true;
    qWarning("still blocked on %s after %d ms", qPrintable(fifo), ms);
    return false;
}

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0;
}

// Root writes through permission bits; taking the override capabilities out of the effective set
// lets a test run as root see a read-only file the way a desktop user does.
class PermissionChecksOn
{
public:
    PermissionChecksOn()
    {
        if (geteuid() != 0)
            return;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionChecksOn()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_dropped = false;
};
