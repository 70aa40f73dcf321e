// Saves through the program's own writers into a folder, for full_disk.sh. Usage:
//   save_probe info|settings|words FOLDER
// Exit 0 when the save reports success, 1 when it reports failure.
#include "records/file_access.h"
#include "records/info_file.h"
#include "records/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so two real ones make three. Wrong
    // usage exits with 2, apart from the 0 and 1 that report a save.
    if (args.size() != 3) {
        std::fputs("usage: save_probe info|settings|words FOLDER\n", stderr);
        return 2;
    }
    const QDir dir(args.at(2));
    const QString what = args.at(1);
    bool ok = false;
    QString error;
    if (what == QLatin1String("info")) {
        InfoRecord rec;
        rec.RecordNo = 1;
        rec.setField(InfoRecord::WeAreAt, QStringLiteral("new place"));
        ok = InfoFile::write(dir.filePath(QStringLiteral("Hushby.dta")), 1, rec, &error);
    } else if (what == QLatin1String("settings")) {
        // This writer is given no error string, so a failure here prints an empty reason.
        ok = SettingsStore(dir.filePath(QStringLiteral("The Hushby.ini")))
                 .writeText(QStringLiteral("Name"), QString(4000, QLatin1Char('n')));
    } else if (what == QLatin1String("words")) {
        // The folder must already hold shipped.txt, which is the source of the copy.
        ok = FileAccess::copyWhole(dir.filePath(QStringLiteral("shipped.txt")),
                                   dir.filePath(QStringLiteral("words.txt")), &error);
    }
    // An unknown first argument matches no branch, so it ends here as failed with exit code 1.
    std::printf("%s: %s %s\n", qPrintable(what), ok ? "saved" : "failed", qPrintable(error));
    return ok ? 0 : 1;
}
