#include "core/startup_file_check.h"

#include "core/app_state.h"
#include "records/file_access.h"
#include "records/sitter_file.h"

#include <QFile>
#include <QFileInfo>

namespace StartupFileCheck {

int removeLeftovers(const DataPaths &paths, const QString &settingsPath, int minAgeSecs)
{
    QStringList dataNames;
    for (const QString &path : {paths.infoFile, paths.wordsFile, paths.eveningLog})
        if (QFileInfo(path).absolutePath() == QFileInfo(paths.infoFile).absolutePath())
            dataNames << QFileInfo(path).fileName();
    const QFileInfo settings(settingsPath);
    return FileAccess::removeStaleSaves(QFileInfo(paths.infoFile).absolutePath(), dataNames, minAgeSecs)
        + FileAccess::removeStaleSaves(settings.absolutePath(), {settings.fileName()}, minAgeSecs);
}

QVector<FileDamage> run(const DataPaths &paths, const QString &settingsPath, const QDateTime &now)
{
    QVector<FileDamage> found;
    const auto keptInPlace = [&](FileDamage damage) {
        if (!damage.damaged())
            return;
        // A folder or a file that cannot be read has no bytes to keep; an empty one none worth it.
        const QFileInfo info(damage.path);
        if (info.isFile() && info.isReadable() && info.size() > 0)
            DamagedFile::keepCopy(damage, now);
        found << damage;
    };
    FileDamage info = DamagedFile::checkInfoFile(paths.infoFile);
    const QFileInfo infoFile(paths.infoFile);
    if (info.damaged() && infoFile.isFile() && !infoFile.isSymLink() && infoFile.size() == 0
        && QFile::remove(paths.infoFile)) {
        // Nothing in it to keep; left in place it would be reported at every start.
        info.advice = QStringLiteral("It held nothing, so it was removed; it is made again when today's "
                                     "information is saved.");
        found << info;
    } else {
        keptInPlace(info);
    }
    // A record write cut short by a crash leaves its journal: any read plays it back and puts the
    // file back whole, so that an interrupted write is not taken for damage.
    if (QFileInfo::exists(paths.sitterFile)) {
        SitterRecord ignored;
        SitterFile::read(paths.sitterFile, 1, ignored);
    }
    keptInPlace(DamagedFile::checkSitterFile(paths.sitterFile));
    keptInPlace(DamagedFile::checkEveningLog(paths.eveningLog));
    FileDamage settings = DamagedFile::checkSettingsFile(settingsPath);
    if (settings.damaged()) {
        DamagedFile::moveAside(settings, now);
        found << settings;
    }
    FileDamage password = DamagedFile::checkPasswordFile(paths.passwordFile);
    if (password.damaged())
        found << password;
    return found;
}

QString messageTitle()
{
    return QStringLiteral("Damaged File");
}

} // namespace StartupFileCheck
