#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// A file's whole contents, for tests that damage files and look at what is left.
inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// "<unreadable>" when it cannot be read, so a comparison fails with a telling value.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
