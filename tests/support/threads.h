#pragma once
// The threads of this process as the kernel sees them; QThread gives each its objectName.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <climits>

namespace threads {

inline QStringList taskIds()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

inline QByteArray taskFile(const QString &tid, const char *file)
{
    QFile f(QStringLiteral("/proc/self/task/%1/%2").arg(tid, QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline int countNamed(const QString &name)
{
    int n = 0;
    for (const QString &tid : taskIds())
        n += QString::fromUtf8(taskFile(tid, "comm")).trimmed() == name;
    return n;
}

// The nice value of a thread; INT_MIN when it has gone.
inline int niceOfTask(const QString &tid)
{
    // The fields after the command's closing parenthesis start at the third; nice is the 19th.
    const QByteArray stat = taskFile(tid, "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields[16].toInt() : INT_MIN;
}

// The nice value of the first thread of that name; INT_MIN when there is none.
inline int niceOf(const QString &name)
{
    for (const QString &tid : taskIds()) {
        if (QString::fromUtf8(taskFile(tid, "comm")).trimmed() == name)
            return niceOfTask(tid);
    }
    return INT_MIN;
}

// The nice value of the process's first thread, where main() runs.
inline int niceOfMain()
{
    return niceOfTask(QString::number(QCoreApplication::applicationPid()));
}

} // namespace threads
