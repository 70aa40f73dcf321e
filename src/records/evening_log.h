#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

// One evening's timed hours as added to a sitter's record.
struct Evening {
    QDate date;
    QString sitterName;
    int recordNumber = 0;
    QDateTime started; // UTC
    QDateTime ended; // UTC
    int hours = 0;
    int minutes = 0;
    QString wage;
    qint64 cents = 0;
};

// The evening log: a private UTF-8 file of tab-separated lines under a fixed header, one line per
// evening. The program only ever appends to it, and never rewrites a log it cannot read whole.
class EveningLog
{
public:
    static QString fileName() { return QStringLiteral("evenings.tsv"); }

    struct ReadOutcome {
        bool ok = true; // false: unreadable, or a damaged line (see badLine, error)
        QVector<Evening> evenings;
        int badLine = 0; // 1-based line number of the first damaged line, 0 if none
        QString error;
    };
    // A missing file reads as ok with no evenings.
    static ReadOutcome read(const QString &path);
    static ReadOutcome parse(const QByteArray &bytes);
    // Appends one line, checked: the log must read whole first (a damaged or unreadable log is
    // reported through `error` and left untouched); then the whole new content is written
    // through FileAccess::saveWhole so no partial line is ever left.
    static bool append(const QString &path, const Evening &evening, QString *error = nullptr);
    static QByteArray line(const Evening &evening);
};
