#pragma once
#include "records/damaged_file.h"

#include <QDateTime>
#include <QString>
#include <QVector>

struct DataPaths;

// What the program does with its files before it reads any of them: the temporary files of saves
// cut short are removed, and each damaged file is reported, its bytes kept beside it first.
namespace StartupFileCheck {

// Removes our own leftover temporary save files beside the files saved whole through a temporary
// file (today's information, the word list, the evening log, the settings). Returns how many went.
int removeLeftovers(const DataPaths &paths, const QString &settingsPath, int minAgeSecs = 10);

// Checks every file. An empty today's information file is removed (it has nothing to keep). A damaged data file or
// evening log gets a copy beside it and is left in place, so that what can still be read is shown and nothing is
// written before the person saves; a damaged settings file is moved aside so the first-start steps make a new one; a
// damaged password file is only reported. `now` names the copies.
QVector<FileDamage> run(const DataPaths &paths, const QString &settingsPath, const QDateTime &now);

// The title of the message for a damaged file.
QString messageTitle();

} // namespace StartupFileCheck
