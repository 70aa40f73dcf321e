#pragma once
#include <QDateTime>
#include <QString>
#include <QVector>

// A file of ours found damaged at start: what is wrong with it, and where its old bytes were kept
// before anything could write over them.
struct FileDamage {
    QString path;
    QString how; // "is empty", "is cut short: ...", for the person reading the message
    QString copy; // the kept copy, empty when none was made
    QString copyError; // why no copy could be made, when one was tried
    QString advice; // what happens next, in a sentence
    bool damaged() const { return !how.isEmpty(); }
};

// Checks of the program's files, one per kind, and the keeping of a damaged file's bytes.
// A check says nothing about a missing file: a file never written is not damaged.
namespace DamagedFile {

// Our settings are a few hundred bytes; anything near this is not one of ours and is not read.
constexpr qint64 SettingsSizeLimit = 1024 * 1024;

// "<path>.damaged-yyyyMMdd-HHmmss" for the local time `when`: copies sort by date and the
// seconds keep two starts apart; a name already taken gets "-2", "-3", ...
QString copyName(const QString &path, const QDateTime &when, int attempt = 1);

// Copies the file's bytes beside it under copyName(); never replaces an existing file, and an
// earlier copy holding the same bytes serves instead of a new one. Fills
// `damage.copy`, or `damage.copyError` when the file cannot be read or the copy not written.
void keepCopy(FileDamage &damage, const QDateTime &when);
// Renames the file (or whatever is at the path) aside under copyName(), so a new one can be
// made in its place. Fills `damage.copy` or `damage.copyError`.
void moveAside(FileDamage &damage, const QDateTime &when);

// The message for the person: which file, how it is damaged, where the copy is, what follows.
QString describe(const FileDamage &damage);

// What is wrong with each kind of file; an empty `how` when nothing is.
FileDamage checkInfoFile(const QString &path);
FileDamage checkSitterFile(const QString &path);
FileDamage checkPasswordFile(const QString &path);
FileDamage checkSettingsFile(const QString &path);
FileDamage checkEveningLog(const QString &path);

} // namespace DamagedFile
