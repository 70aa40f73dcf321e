/*
 * Works out where the program's files are, loads today's information and words the message for a
 * failed save. The constructor stores the two folders and then derives the file paths from them,
 * so that order matters. The help file, word list and sounds are looked up through resourcePath,
 * which lets a copy in the data folder win over a shipped one. Save errors run from tellSaveFailed
 * through fileErrorText, which asks systemReason when the writer gave no reason.
 */
#include "core/app_state.h"

#include "core/info_line.h"
#include "core/sound_services.h"
#include "records/evening_log.h"
#include "records/file_access.h"
#include "records/info_file.h"
#include "services/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

AppState::AppState(const Services &s, const QString &dir, const QString &settingsPath, const QString &pwDir)
    : services(s), store(settingsPath), sound(std::make_unique<SoundServices>(s.speech, s.sound, s.events, s.clock)),
      infoLine(std::make_unique<InfoLine>())
{
    m_paths.dataDir = QDir::cleanPath(dir);
    m_paths.passwordDir = pwDir;
    setPathsFromDataDir();
}

AppState::~AppState() = default;

QString AppState::userDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/the-hushby";
}

QString AppState::defaultDataDir(const QString &programDir)
{
    // Beside the program, where the files have always been, unless that folder is not ours to
    // write or the program is installed with a share folder: root may write /usr/bin, but
    // each user's information belongs to that user.
    QFileInfo info(programDir);
    // For a program in /usr/bin this looks for /usr/share/the-hushby; finding it selects the
    // per-user folder even when the program folder is writable.
    const bool installed = QFileInfo(QDir(programDir).filePath("../share/the-hushby")).isDir();
    if (info.isDir() && info.isWritable() && !installed)
        return programDir;
    return userDataDir();
}

void AppState::setPathsFromDataDir()
{
    const QDir dir(m_paths.dataDir);
    m_paths.infoFile = dir.filePath("Hushby.dta");
    m_paths.sitterFile = dir.filePath("Hushby.brw");
    // This lookup reads dataDir and checks the disk now, so a help file added later in an earlier
    // place is not picked up until the paths are worked out again.
    m_paths.helpFile = resourcePath("HUSHBY.HLP");
    m_paths.wordsFile = dir.filePath("words.txt");
    m_paths.passwordFile = QDir(m_paths.passwordDir).filePath("lghfil.brw");
    m_paths.eveningLog = dir.filePath(EveningLog::fileName());
}

QString AppState::resourcePath(const QString &name) const
{
    const QStringList places = {
        m_paths.dataDir,
        QCoreApplication::applicationDirPath(),
        QCoreApplication::applicationDirPath() + "/../share/the-hushby",
    };
    for (const QString &place : places) {
        const QString path = QDir(place).filePath(name);
        if (QFileInfo::exists(path))
            return QDir::cleanPath(path);
    }
    // Nothing was found, yet a path is still returned, so callers must cope with a file that does
    // not exist.
    return QDir(m_paths.dataDir).filePath(name);
}

bool AppState::ensureWordsFile()
{
    const QString &words = m_paths.wordsFile;
    // exists() follows links and is false for a dangling one; the isSymLink() test keeps such a
    // link from being taken for a missing file and copied over.
    if (QFileInfo::exists(words) || QFileInfo(words).isSymLink())
        return true;
    const QString shipped = resourcePath("words.txt");
    // When no word list is found, resourcePath falls back to the data folder, which by default is
    // the very path wanted; the comparison then gives false instead of copying a file onto itself.
    return shipped != words && FileAccess::copyWhole(shipped, words);
}

void AppState::reloadSettings()
{
    settings.load();
}

void AppState::loadTodayInfo()
{
    // Reading goes into a copy, so a read that fails partway cannot leave m_todayInfo half
    // replaced.
    InfoRecord record = m_todayInfo;
    if (InfoFile::read(m_paths.infoFile, m_infoRecordNo, record) != InfoFile::ReadResult::Error)
        m_todayInfo = record;
}

namespace {
// Why the system would not let `path` be written now: the file, or the folder it would be made in.
QString systemReason(const QString &path)
{
    // A folder standing at the path can pass the write test below, so it is reported first.
    const QFileInfo info(path);
    if (info.isDir())
        return qt_error_string(EISDIR);
    // A file not yet made depends on its folder's permission. A dangling link is tested itself,
    // because its own folder says nothing about the target.
    const QString target = info.exists() || info.isSymLink() ? path : info.absolutePath();
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return qt_error_string(errno);
    return {};
}
} // namespace

QString AppState::fileErrorText(const QString &headline, const QString &path, const QString &reason)
{
    QString why = reason.trimmed();
    if (why.isEmpty())
        why = systemReason(path);
    // Still empty means that permission is not the obstacle; access() does not notice a full disk.
    if (why.isEmpty())
        why = QStringLiteral("Not known: the disk may be full or the file in use.");
    // The three texts go in with one arg() call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("%1\n\nFile: %2\nReason: %3").arg(headline, QDir::toNativeSeparators(path), why);
}

void AppState::tellSaveFailed(const QString &path, const QString &reason)
{
    if (services.prompter)
        services.prompter->message(fileErrorText(QStringLiteral("Error saving file."), path, reason),
                                   QStringLiteral("Save Error!"), Prompter::Icon::Critical);
}

void AppState::playSound(const QString &fileName)
{
    sound->playSound(resourcePath(fileName));
}

void AppState::speak(const QString &text)
{
    sound->speak(text);
}
