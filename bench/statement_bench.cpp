// statement-bench [RUNS]: times a year's statement of 1,000 evenings (four sitters) as a PDF and as
// CSV, each the median of RUNS runs (default 9), from the evenings in memory to the bytes.
// Goals: PDF under 300 ms, CSV under 50 ms.
#include "core/evening_statement.h"
#include "windows/statement_printer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
QVector<Evening> yearOfEvenings(int count)
{
    const QStringList sitters = {"Ann Smith", "Ben Jones", "Cleo O'Neill", "Dora \"Dee\" Marsh, Jr."};
    QVector<Evening> log;
    for (int i = 0; i < count; ++i) {
        Evening e;
        e.date = QDate(2024, 1, 1).addDays(i * 366 / count);
        e.sitterName = sitters[i % sitters.size()];
        e.recordNumber = i % sitters.size() + 1;
        e.started = QDateTime(e.date, QTime(17, 30), Qt::UTC);
        e.hours = 2 + i % 5;
        e.minutes = (i * 7) % 60;
        e.ended = e.started.addSecs(e.hours * 3600 + e.minutes * 60);
        e.wage = "12.50";
        e.cents = (e.hours * 60 + e.minutes) * 1250 / 60;
        log << e;
    }
    return log;
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QVector<Evening> log = yearOfEvenings(1000);
    qint64 pdfBytes = 0;
    qint64 csvBytes = 0;
    // Picking the year out of the log is part of the work both ways.
    const double pdf = medianMs(runs, [&] { pdfBytes = StatementPrinter::pdf(EveningStatement(log, 2024)).size(); });
    const double csv = medianMs(runs, [&] { csvBytes = EveningStatement(log, 2024).csv().size(); });
    std::printf("statement of 1000 evenings, median of %d runs\n", runs);
    std::printf("  PDF  %8.1f ms  (%lld bytes; goal under 300 ms)\n", pdf, pdfBytes);
    std::printf("  CSV  %8.1f ms  (%lld bytes; goal under 50 ms)\n", csv, csvBytes);
    return pdf < 300 && csv < 50 ? 0 : 1;
}
