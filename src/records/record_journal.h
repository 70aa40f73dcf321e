#pragma once
#include <QByteArray>
#include <QString>

class QFile;

// Makes an in-place write of one record all or nothing across a crash, as databases do with a
// rollback journal: the record's old bytes (with where they were, the file's old size and a
// checksum) reach the disk before the record is written; once the record is on disk too, the
// journal goes. A journal still there means a write was cut short: playing it back puts the old
// record back whole. A journal cut short itself was written before the record was touched, so
// it is only removed.
//
// The caller holds the data file's lock across all of this, playback included.
namespace RecordJournal {

QString pathFor(const QString &dataPath);

// Writes and flushes the journal for a write at `offset` over `oldBytes`, the file being
// `oldSize` bytes long now.
bool begin(const QString &journalPath, qint64 offset, qint64 oldSize, const QByteArray &oldBytes,
           QString *error = nullptr);
// Flushes the written record to the disk and removes the journal.
bool commit(QFile &data, const QString &journalPath, QString *error = nullptr);
// Removes the journal without flushing (the write put back its old bytes itself).
void discard(const QString &journalPath);

enum class Playback { NoJournal, Restored, Discarded, Failed };
// Puts back the old record of an interrupted write into `data` (open for writing) when a whole
// journal is there; a damaged journal is removed.
Playback playBack(QFile &data, const QString &journalPath, QString *error = nullptr);

} // namespace RecordJournal
