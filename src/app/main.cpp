#include "app/accessibility.h"
#include "app/command_line.h"
#include "app/display_platform.h"
#include "app/program.h"
#include "app/single_copy.h"
#include "controls/look.h"
#include "core/app_state.h"
#include "core/evening_statement.h"
#include "core/info_sheet.h"
#include "records/evening_log.h"
#include "records/file_access.h"
#include "records/info_file.h"
#include "windows/info_sheet_printer.h"
#include "windows/statement_printer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Today's information as a PDF, for scripts: no window, no display, nothing written but the PDF.
// Runs work(dataDir) as a command without a window: no display is needed.
int withoutDisplay(const CommandLine &options, int argc, char **argv,
                   const std::function<int(const QString &dataDir)> &work)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName("The Hushby");
    return work(!options.dataDir.isEmpty() ? options.dataDir
                                           : AppState::defaultDataDir(QCoreApplication::applicationDirPath()));
}

int printSheet(const CommandLine &options, const QString &dataDir)
{
    InfoRecord record;
    const QString infoPath = QDir(dataDir).filePath("Hushby.dta");
    QString error;
    const InfoFile::ReadResult read = InfoFile::read(infoPath, 1, record, &error);
    if (read == InfoFile::ReadResult::Error) {
        std::fprintf(stderr, "hushby: cannot read %s: %s\n", qPrintable(infoPath), qPrintable(error));
        return 1;
    }
    if (read == InfoFile::ReadResult::Damaged)
        std::fprintf(stderr, "hushby: note: %s is damaged (%s); the sheet shows the fields still whole in it.\n",
                     qPrintable(infoPath), qPrintable(error));
    SettingsFlags family;
    SettingsStore().readFlags(family);
    const InfoSheet sheet = InfoSheet::from(record, family, QDate::currentDate());
    if (!InfoSheetPrinter::writePdf(sheet, options.printPdf, &error)) {
        std::fprintf(stderr, "hushby: cannot write %s: %s\n", qPrintable(options.printPdf), qPrintable(error));
        return 1;
    }
    return 0;
}

// A statement of the evening log as a PDF or a CSV table, for scripts: like the sheet, without a
// window or a display, and nothing written but the one file, whole.
int writeStatement(const CommandLine &options, const QString &dataDir)
{
    QString error;
    const auto statement = EveningStatement::fromLog(QDir(dataDir).filePath(EveningLog::fileName()),
                                                     options.statementYear, options.statementSitter, &error);
    if (!statement) {
        std::fprintf(stderr, "hushby: %s\n", qPrintable(error));
        return 1;
    }
    const bool pdf = !options.statementPdf.isEmpty();
    const QString path = pdf ? options.statementPdf : options.statementCsv;
    const bool written = pdf ? StatementPrinter::writePdf(*statement, path, &error)
                             : FileAccess::saveWhole(path, statement->csv(), &error);
    if (!written) {
        std::fprintf(stderr, "hushby: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    // Still written, but a mistyped name should not pass for a sitter who never came.
    if (statement->evenings().isEmpty())
        std::fprintf(stderr, "hushby: note: the evening log has no evenings of %s in %d.\n",
                     statement->sitter().isEmpty() ? "any sitter" : qPrintable("\"" + statement->sitter() + "\""),
                     statement->year());
    return 0;
}
// Shows the program's windows above the others, the one that waits for an answer (or the active
// one) taking the keyboard.
void bringForward()
{
    QWidget *focus = QApplication::activeModalWidget();
    if (!focus)
        focus = QApplication::activeWindow();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        if (!focus && w->objectName() == QLatin1String("Main"))
            focus = w;
    }
    if (focus) {
        focus->raise();
        focus->activateWindow();
    }
}
} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine options = CommandLine::parse(arguments, HUSHBY_VERSION);
    if (options.exitNow) {
        std::fputs(qPrintable(options.output), options.exitCode == 0 ? stdout : stderr);
        return options.exitCode;
    }

    if (!options.printPdf.isEmpty())
        return withoutDisplay(options, argc, argv,
                              [&](const QString &dataDir) { return printSheet(options, dataDir); });
    if (options.statementYear > 0)
        return withoutDisplay(options, argc, argv,
                              [&](const QString &dataDir) { return writeStatement(options, dataDir); });

    // Chosen by argument, not by environment, so that a dialer the program starts keeps the
    // desktop's own platform.
    QByteArray platformName = displayPlatformFor(QProcessEnvironment::systemEnvironment());
    std::vector<char *> appArgv(argv, argv + argc);
    static char platformOption[] = "-platform";
    if (!platformName.isEmpty()) {
        appArgv.push_back(platformOption);
        appArgv.push_back(platformName.data());
    }
    int appArgc = int(appArgv.size());
    appArgv.push_back(nullptr);
    QApplication app(appArgc, appArgv.data());
    app.setApplicationName("The Hushby");
    app.setApplicationVersion(HUSHBY_VERSION);
    Look::installFontSubstitutes();
    installAccessibleWindowRoles();

    QString dataDir = !options.dataDir.isEmpty() ? options.dataDir
                                                 : AppState::defaultDataDir(QCoreApplication::applicationDirPath());
    dataDir = QFileInfo(dataDir).absoluteFilePath();
    if (!FileAccess::makeFolder(dataDir)) {
        std::fprintf(stderr, "hushby: cannot use the data folder %s\n", qPrintable(QDir::toNativeSeparators(dataDir)));
        return 1;
    }
    // A second copy on the folder would save over the first one's changes: the running copy comes
    // forward instead.
    SingleCopy single(dataDir);
    switch (single.claim()) {
    case SingleCopy::Claim::First: break;
    case SingleCopy::Claim::Forwarded: return 0;
    case SingleCopy::Claim::Failed: std::fprintf(stderr, "hushby: %s\n", qPrintable(single.error())); return 1;
    case SingleCopy::Claim::Unguarded: std::fprintf(stderr, "hushby: %s\n", qPrintable(single.error())); break;
    }
    QObject::connect(&single, &SingleCopy::comeForwardAsked, &app, [] { bringForward(); });
    // The password folder is private to the user.
    const QString passwordDir = AppState::userDataDir();
    if (QDir().mkpath(passwordDir))
        QFile::setPermissions(passwordDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    Program program(dataDir, passwordDir);
    program.start();
    return app.exec();
}
