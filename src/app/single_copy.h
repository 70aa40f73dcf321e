#pragma once
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One copy of the program per data folder: the first start holds a lock file in the folder and
// listens on a local socket named after the folder; a later start on the same folder finds the
// lock held, asks the running copy over the socket to come forward, and ends. A lock left by a
// copy that was killed is seen to be stale (its process is gone) and taken over.
class SingleCopy : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        First, // this copy runs: the folder is ours
        Forwarded, // a running copy was asked to come forward; end this one
        Failed, // see error()
        // No lock file can be made (a folder that cannot be written): runs unguarded, see error().
        Unguarded,
    };

    explicit SingleCopy(const QString &dataDir, QObject *parent = nullptr);
    ~SingleCopy() override;

    // Takes the folder or hands over to the copy running on it. A copy that holds the lock but
    // does not answer (starting, or closing) is waited for up to `waitMs`.
    Claim claim(int waitMs = 20000);
    QString error() const { return m_error; }
    // Whether a later start can reach this copy (after claim() gave First).
    bool answering() const { return m_server.isListening(); }

    static QString lockFileName() { return QStringLiteral("hushby.lock"); }
    // The socket's name: the user and the folder's canonical path, so that two names of one folder
    // meet and two users' copies do not.
    static QString serverNameFor(const QString &dataDir);

signals:
    // Another start on this folder asked for the running copy's window.
    void comeForwardAsked();

private:
    bool askRunningCopy(int waitMs);
    void listen();

    QString m_dataDir;
    QLockFile m_lock;
    QLocalServer m_server;
    QString m_error;
};
