/*
 * Decides whether this start keeps the data folder or hands over to a copy already holding it.
 * claim() tries the lock file first; while another process has it, askRunningCopy() sends one line
 * over a local socket and expects one back, and the two steps repeat until one succeeds or the
 * time is up. The winner calls listen(), and its server turns that line into comeForwardAsked().
 */
#include "app/single_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {
// Both texts end in a newline because each side waits for canReadLine() before reading.
const QByteArray kAsk = QByteArrayLiteral("come forward\n");
const QByteArray kAnswer = QByteArrayLiteral("coming\n");
} // namespace

SingleCopy::SingleCopy(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(dataDir), m_lock(QDir(dataDir).filePath(lockFileName()))
{
    // Only a lock whose process is gone is stale; a copy may run for days.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A partial line stays buffered until a later readyRead brings the rest.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64) == kAsk) {
                    emit comeForwardAsked();
                    socket->write(kAnswer);
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

SingleCopy::~SingleCopy() = default;

QString SingleCopy::serverNameFor(const QString &dataDir)
{
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    // The fallback covers a folder that does not exist, for which canonicalFilePath() is empty.
    const QByteArray key = QByteArray::number(uint(::getuid())) + ':'
        + QFile::encodeName(canonical.isEmpty() ? QFileInfo(dataDir).absoluteFilePath() : canonical);
    // Hashing gives a name of fixed length whatever the path, since local socket paths are limited
    // on Unix; 24 hex digits keep 96 bits.
    return QStringLiteral("hushby-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(24));
}

SingleCopy::Claim SingleCopy::claim(int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return Claim::First;
        }
        // LockFailedError means that another holder has the lock; with other errors there is
        // nobody to ask or wait for.
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("The lock file %1 cannot be made, so a second copy on this data folder would not "
                                     "be noticed.")
                          .arg(QDir::toNativeSeparators(m_lock.fileName()));
            return Claim::Unguarded;
        }
        if (askRunningCopy(2000))
            return Claim::Forwarded;
        if (waited.elapsed() >= waitMs) {
            m_error = QStringLiteral("Another copy of The Hushby holds the data folder %1 and does not answer. If "
                                     "none is running, remove %2.")
                          .arg(QDir::toNativeSeparators(m_dataDir), QDir::toNativeSeparators(m_lock.fileName()));
            return Claim::Failed;
        }
        // A copy that is closing lets go of the lock in a moment.
        QThread::msleep(100);
    }
}

bool SingleCopy::askRunningCopy(int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverNameFor(m_dataDir));
    if (!socket.waitForConnected(waitMs))
        return false;
    socket.write(kAsk);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!socket.canReadLine()) {
        // With 1990 of 2000 ms gone this waits 10 more; the floor of 1 keeps out a negative value,
        // which Qt takes as no limit.
        if (waited.elapsed() >= waitMs || !socket.waitForReadyRead(int(qMax<qint64>(1, waitMs - waited.elapsed()))))
            return false;
    }
    return socket.readLine(64) == kAnswer;
}

void SingleCopy::listen()
{
    const QString name = serverNameFor(m_dataDir);
    // The lock is ours, so a socket of that name is left from a copy that was killed.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A failure here leaves the claim at First; answering() then gives false.
    if (!m_server.listen(name))
        qWarning("hushby: a second start on this data folder cannot reach this copy: %s",
                 qPrintable(m_server.errorString()));
}
