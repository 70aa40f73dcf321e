/*
 * Turns the raw argument list into a CommandLine that main() can act on before an application
 * object exists. Toolkit options are dropped first, because the parser would reject them as
 * unknown; the rest is parsed, then checked for options that do not go together, and only then
 * copied into the result. Any mistake takes the fail path, which ends with code 2 and the error
 * above the help text. Help and version requests also end the program, but with code 0.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDate>
#include <QRegularExpression>

namespace {
// The toolkit's own options and whether each takes a value; they are left for it to read.
const QList<QPair<QString, bool>> &toolkitOptions()
{
    // Built once on first use; being static, it outlives the call, so a reference to it can be
    // returned.
    static const QList<QPair<QString, bool>> options = {
        {"-platform", true},      {"-platformpluginpath", true},
        {"-platformtheme", true}, {"-plugin", true},
        {"-display", true},       {"-style", true},
        {"-stylesheet", true},    {"-session", true},
        {"-geometry", true},      {"-qwindowgeometry", true},
        {"-qwindowtitle", true},  {"-qwindowicon", true},
        {"-reverse", false},      {"-widgetcount", false},
        {"-nograb", false},       {"-dograb", false},
        {"-sync", false},
    };
    return options;
}

// Keeps the order of what remains. Both "-platform" and "--platform" match. For {hushby,
// -platform, xcb, --data-dir, d} the match at index 1 moves i to 2, the loop moves it on to 3, and
// {hushby, --data-dir, d} is left.
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        bool toolkit = false;
        for (const auto &option : toolkitOptions())
            if (arguments[i] == option.first || arguments[i] == "-" + option.first) {
                toolkit = true;
                // Skips the value as well, which would otherwise stay behind as a positional
                // argument and be refused. When the option comes last there is no value and the
                // loop simply ends.
                i += option.second ? 1 : 0;
                break;
            }
        if (!toolkit)
            kept << arguments[i];
    }
    return kept;
}

// The program's own options.
struct Options {
    QCommandLineOption help;
    QCommandLineOption showVersion;
    QCommandLineOption dataDir;
    QCommandLineOption printPdf;
    QCommandLineOption statement;
    QCommandLineOption sitter;
    QCommandLineOption pdf;
    QCommandLineOption csv;
};

// Registers each option with the parser and returns the same objects, so that later queries need
// no name strings. The returned list fills Options by position, and since its members share one
// type, a swapped pair would still compile: keep both orders equal.
Options addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        "The Hushby: today's information for your sitter, emergency numbers read out and dialed,\n"
        "voice commands, a sitter list and reminders.");
    // Qt adds --help-all along with --help; parse() asks for that one by name.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption showVersion = parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     "Keep today's information, the sitter list and the word list in <dir> "
                                     "(default: beside the program when that folder is writable, else the "
                                     "per-user data folder).",
                                     "dir");
    parser.addOption(dataDir);
    const QCommandLineOption printPdf(QStringLiteral("print-pdf"),
                                      "Write today's information as a printable sheet to the PDF <file> and "
                                      "exit (no display needed).",
                                      "file");
    parser.addOption(printPdf);
    const QCommandLineOption statement(QStringLiteral("statement"),
                                       "Write a statement of the sitters' evenings of <year> from the evening "
                                       "log to the file given with --pdf or --csv and exit (no display needed).",
                                       "year");
    parser.addOption(statement);
    const QCommandLineOption sitter(QStringLiteral("sitter"),
                                    "With --statement: only the sitter of this <name> (any letter case); "
                                    "every sitter without it.",
                                    "name");
    parser.addOption(sitter);
    const QCommandLineOption pdf(QStringLiteral("pdf"), "With --statement: write it as a PDF to <file>.", "file");
    parser.addOption(pdf);
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 "With --statement: write it as a CSV table (UTF-8) for a spreadsheet to <file>.",
                                 "file");
    parser.addOption(csv);
    return {help, showVersion, dataDir, printPdf, statement, sitter, pdf, csv};
}

// Why the options given do not go together, or empty when they do; the statement's year (0 when
// it is no year) goes to statementYear.
QString combinationProblem(const QCommandLineParser &parser, const Options &o, int *statementYear)
{
    if (parser.isSet(o.statement)) {
        // One to four digits cannot overflow toInt(). "2024" gives 2024, while "20245" or "abc"
        // gives 0; "0000" passes the pattern but is also 0, so the test below refuses all three.
        static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
        const QString year = parser.value(o.statement).trimmed();
        *statementYear = digits.match(year).hasMatch() ? year.toInt() : 0;
        if (*statementYear < 1)
            return QStringLiteral("'%1' is not a year: give one from 1 to 9999, such as %2.")
                .arg(parser.value(o.statement))
                .arg(QDate::currentDate().year());
        // Equal answers mean that both files were given or neither was; past this line exactly one
        // of them is set.
        if (parser.isSet(o.pdf) == parser.isSet(o.csv))
            return QStringLiteral("--statement needs one of --pdf FILE or --csv FILE.");
        if (parser.isSet(o.printPdf))
            return QStringLiteral("--statement and --print-pdf cannot be used together.");
        // The option can be present with an empty value, as in "--pdf=".
        if (parser.value(parser.isSet(o.pdf) ? o.pdf : o.csv).isEmpty())
            return QStringLiteral("The statement needs a file name.");
    } else if (parser.isSet(o.sitter) || parser.isSet(o.pdf) || parser.isSet(o.csv)) {
        return QStringLiteral("--sitter, --pdf and --csv go with --statement YEAR.");
    }
    // An empty name must stop here: main() takes an empty printPdf to mean that no sheet was asked
    // for and would go on to open the windows.
    if (parser.isSet(o.printPdf) && parser.value(o.printPdf).isEmpty())
        return QStringLiteral("The sheet needs a file name: --print-pdf FILE.");
    return {};
}
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, const QString &version)
{
    QCommandLineParser parser;
    const Options o = addOptions(parser);

    CommandLine result;
    // Fills the shared result and returns a copy of it. The placeholder for the program's name is
    // replaced here too, because this path returns before the replacement at the end of parse().
    const auto fail = [&result, &parser](const QString &error) {
        result.exitNow = true;
        result.exitCode = 2;
        result.output = "hushby: " + error + "\n\n" + parser.helpText();
        result.output.replace(QLatin1String("<executable_name>"), QLatin1String("hushby"));
        return result;
    };
    // The parser takes the first argument as the program's name. If parsing succeeded, the error
    // text is empty and the failure is a stray positional argument, so the first of those is
    // named.
    if (!parser.parse(withoutToolkitOptions(arguments)) || !parser.positionalArguments().isEmpty())
        return fail(parser.errorText().isEmpty()
                        ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().value(0))
                        : parser.errorText());
    // This comes before the help and version tests, so a wrong combination is reported even when
    // --help is given with it.
    if (const QString problem = combinationProblem(parser, o, &result.statementYear); !problem.isEmpty())
        return fail(problem);
    // exitCode keeps its 0, which makes main() print to standard output.
    if (parser.isSet(o.help) || parser.isSet("help-all")) {
        result.exitNow = true;
        result.output = parser.helpText();
    } else if (parser.isSet(o.showVersion)) {
        result.exitNow = true;
        result.output = "hushby " + version + "\n";
    }
    // An option that was not given yields an empty string, which is how main() tells that it was
    // not asked for. File names are kept as typed; only the sitter's name is trimmed.
    result.dataDir = parser.value(o.dataDir);
    result.printPdf = parser.value(o.printPdf);
    result.statementSitter = parser.value(o.sitter).trimmed();
    result.statementPdf = parser.value(o.pdf);
    result.statementCsv = parser.value(o.csv);
    // Read before the application object exists, the parser cannot know the program's name.
    result.output.replace(QLatin1String("<executable_name>"), QLatin1String("hushby"));
    return result;
}
