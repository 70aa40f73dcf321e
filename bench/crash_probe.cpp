// Saves through the program's own writers, for bench/crash_bench.py, which kills it at random
// moments and then checks what the file holds. Usage:
//   crash_probe save FILE FOLDER LAST    checks FOLDER against LAST (the last save the killed run
//                                        reported done), prints "check ok|torn|lost WHY", then
//                                        "ready", then saves 1, 2, ... after LAST for good,
//                                        printing each number once its save reported success
//   crash_probe check FILE FOLDER LAST   the check alone
//   crash_probe many FILE FOLDER COUNT TAG   COUNT appends (log) or adds (sitter) named TAG-i
//   crash_probe count FILE FOLDER TAG... how many of each TAG's names the file holds
// FILE is one of info, sitter, password, settings, words, log. Each save writes one number into
// the whole file or record, so a file holding two numbers (or none it can read) is torn, and one
// holding a number below LAST lost a save that was reported done.
#include "records/evening_log.h"
#include "records/file_access.h"
#include "records/info_file.h"
#include "records/password_file.h"
#include "records/settings_store.h"
#include "records/sitter_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kSitters = 8; // record 6 crosses the first 4 KiB page
const QString kSettingKey = QStringLiteral("Name");

QString fill(qint64 n, int width)
{
    const QString unit = QString::number(n) + QLatin1Char(' ');
    return unit.repeated(width / int(unit.size()) + 1).left(width).trimmed();
}

QString wordsText(qint64 n)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("%1 word %2\n").arg(n).arg(i);
    return text;
}

struct Paths {
    explicit Paths(const QString &folder) : dir(folder) { }
    QString of(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QDir dir;
};

SitterRecord sitterFor(qint64 n, const QString &name = {})
{
    SitterRecord rec;
    for (int f = 0; f < SitterRecord::FieldCount; ++f)
        rec.setField(SitterRecord::Field(f), fill(n, SitterRecord::width(SitterRecord::Field(f))));
    if (!name.isEmpty())
        rec.setField(SitterRecord::SitterName, name);
    return rec;
}

Evening eveningFor(const QString &name)
{
    Evening e;
    e.date = QDate(2026, 12, 10);
    e.sitterName = name;
    e.recordNumber = 1;
    e.started = QDateTime(QDate(2026, 12, 10), QTime(18, 0), Qt::UTC);
    e.ended = QDateTime(QDate(2026, 12, 10), QTime(21, 30), Qt::UTC);
    e.hours = 3;
    e.minutes = 30;
    e.wage = QStringLiteral("10");
    e.cents = 3500;
    return e;
}

// What the file holds now: for record files one number per record, else one number; -1 a torn
// part, 0 none saved yet.
QVector<qint64> stored(const QString &what, const Paths &p, QString *why)
{
    if (what == QLatin1String("info")) {
        const QString path = p.of("Hushby.dta");
        if (!QFileInfo::exists(path))
            return {0};
        InfoRecord rec;
        if (InfoFile::read(path, 1, rec, why) != InfoFile::ReadResult::Ok)
            return {-1};
        bool ok = false;
        const qint64 n = rec.trimmed(1).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        for (int f = 1; ok && f <= InfoRecord::FieldCount; ++f)
            ok = rec.trimmed(f) == fill(n, InfoRecord::width(f));
        return {ok ? n : -1};
    }
    if (what == QLatin1String("sitter")) {
        const QString path = p.of("Hushby.brw");
        QVector<qint64> out;
        for (int r = 1; r <= kSitters; ++r) {
            SitterRecord rec;
            const SitterFile::Outcome o = SitterFile::read(path, r, rec);
            if (o.status == SitterFile::Status::NoRecord) {
                out << 0;
                continue;
            }
            if (!o.ok()) {
                *why = o.error;
                out << -1;
                continue;
            }
            bool ok = false;
            const qint64 n = rec.trimmed(SitterRecord::SitterName).section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
            bool whole = ok;
            for (int f = 0; whole && f < SitterRecord::FieldCount; ++f)
                whole = rec.trimmed(SitterRecord::Field(f)) == fill(n, SitterRecord::width(SitterRecord::Field(f)));
            out << (whole ? n : -1);
        }
        return out;
    }
    if (what == QLatin1String("password")) {
        QByteArray record;
        bool found = false;
        const PasswordFile::Outcome o = PasswordFile::read(p.of("lghfil.brw"), record, &found);
        if (!o.ok) {
            *why = o.error;
            return {-1};
        }
        if (!found)
            return {QFileInfo::exists(p.of("lghfil.brw")) && QFileInfo(p.of("lghfil.brw")).size() > 0 ? -1 : 0};
        const QString text = PasswordFile::passwordOf(record);
        bool ok = false;
        const qint64 n = text.mid(1).toLongLong(&ok);
        return {text.startsWith(QLatin1Char('P')) && ok ? n : -1};
    }
    if (what == QLatin1String("settings")) {
        const QString path = p.of("The Hushby.ini");
        if (!QFileInfo::exists(path))
            return {0};
        // The first save makes an empty private file before it writes: no key, no save yet.
        const QString text = SettingsStore(path).readText(kSettingKey, QStringLiteral("0"));
        if (text == QLatin1String("0"))
            return {0};
        bool ok = false;
        const qint64 n = text.section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        return {ok && text == fill(n, 4000) ? n : -1};
    }
    if (what == QLatin1String("words")) {
        QFile f(p.of("words.txt"));
        if (!f.exists())
            return {0};
        if (!f.open(QIODevice::ReadOnly))
            return {-1};
        const QString text = QString::fromUtf8(f.readAll());
        bool ok = false;
        const qint64 n = text.section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        return {ok && text == wordsText(n) ? n : -1};
    }
    if (what == QLatin1String("log")) {
        const EveningLog::ReadOutcome log = EveningLog::read(p.of("evenings.tsv"));
        if (!log.ok) {
            *why = log.error;
            return {-1};
        }
        // Appends 1..n, in order.
        for (int i = 0; i < log.evenings.size(); ++i)
            if (log.evenings[i].sitterName != QString::number(i + 1)) {
                *why = QStringLiteral("evening %1 is named %2").arg(i + 1).arg(log.evenings[i].sitterName);
                return {-1};
            }
        return {qint64(log.evenings.size())};
    }
    return {};
}

bool save(const QString &what, const Paths &p, qint64 n)
{
    if (what == QLatin1String("info")) {
        InfoRecord rec;
        rec.RecordNo = 1;
        for (int f = 1; f <= InfoRecord::FieldCount; ++f)
            rec.setField(f, fill(n, InfoRecord::width(f)));
        return InfoFile::write(p.of("Hushby.dta"), 1, rec);
    }
    if (what == QLatin1String("sitter")) {
        const int r = int((n - 1) % kSitters) + 1;
        return SitterFile::write(p.of("Hushby.brw"), r, sitterFor(n)).ok();
    }
    if (what == QLatin1String("password"))
        return PasswordFile::write(p.of("lghfil.brw"), QStringLiteral("P%1").arg(n)).ok;
    if (what == QLatin1String("settings"))
        return SettingsStore(p.of("The Hushby.ini")).writeText(kSettingKey, fill(n, 4000));
    if (what == QLatin1String("words")) {
        const QString shipped = p.of("shipped.txt");
        return FileAccess::saveWhole(shipped, wordsText(n).toUtf8())
            && FileAccess::copyWhole(shipped, p.of("words.txt"));
    }
    if (what == QLatin1String("log"))
        return EveningLog::append(p.of("evenings.tsv"), eveningFor(QString::number(n)));
    return false;
}

void say(const QByteArray &line)
{
    // Straight to the pipe: what was said before the kill must reach the bench.
    const QByteArray out = line + '\n';
    if (::write(1, out.constData(), size_t(out.size())) < 0)
        ::_exit(3);
}

// "ok", "torn ..." or "lost ..." for the folder after a run whose last reported save was `last`.
QByteArray check(const QString &what, const Paths &p, qint64 last, qint64 *next)
{
    QString why;
    const QVector<qint64> numbers = stored(what, p, &why);
    *next = last + 1;
    for (int i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 0)
            return "torn " + QByteArray::number(i + 1) + " " + why.toUtf8();
        *next = qMax(*next, numbers[i] + 1);
    }
    // The newest save reported done must be there: for the sitter file, in the record it went to
    // (that record may hold a later number that had not been reported yet).
    if (what == QLatin1String("sitter")) {
        if (last > 0) {
            const int r = int((last - 1) % kSitters);
            if (numbers.value(r) < last)
                return "lost record " + QByteArray::number(r + 1) + " holds " + QByteArray::number(numbers.value(r))
                    + ", not " + QByteArray::number(last);
        }
    } else if (!numbers.isEmpty() && numbers.first() < last) {
        return "lost holds " + QByteArray::number(numbers.first()) + ", not " + QByteArray::number(last);
    }
    return "ok";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("usage: crash_probe save|check|many|count FILE FOLDER ...\n", stderr);
        return 2;
    }
    const QString mode = args.at(1);
    const QString what = args.at(2);
    const Paths p(args.at(3));
    if (mode == QLatin1String("save") || mode == QLatin1String("check")) {
        qint64 next = 0;
        const QByteArray verdict = check(what, p, args.at(4).toLongLong(), &next);
        say("check " + verdict);
        if (mode == QLatin1String("check"))
            return verdict == "ok" ? 0 : 1;
        say("ready");
        for (qint64 n = next;; ++n) {
            if (!save(what, p, n)) {
                say("failed " + QByteArray::number(n));
                return 1;
            }
            say(QByteArray::number(n));
        }
    }
    if (mode == QLatin1String("many") && args.size() == 6) {
        const int count = args.at(4).toInt();
        const QString tag = args.at(5);
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1-%2").arg(tag).arg(i);
            failed += what == QLatin1String("log") ? !EveningLog::append(p.of("evenings.tsv"), eveningFor(name))
                                                   : !SitterFile::add(p.of("Hushby.brw"), sitterFor(i, name)).ok();
        }
        std::printf("%d failed\n", failed);
        return failed ? 1 : 0;
    }
    if (mode == QLatin1String("count")) {
        QSet<QString> names;
        if (what == QLatin1String("log")) {
            for (const Evening &e : EveningLog::read(p.of("evenings.tsv")).evenings)
                names.insert(e.sitterName);
        } else {
            const QString path = p.of("Hushby.brw");
            const int count = SitterFile::countOf(QFileInfo(path).size());
            for (int n = 1; n <= count; ++n) {
                SitterRecord rec;
                if (SitterFile::read(path, n, rec).ok())
                    names.insert(rec.trimmed(SitterRecord::SitterName));
            }
        }
        for (int i = 4; i < args.size(); ++i) {
            int found = 0;
            for (const QString &name : names)
                found += name.startsWith(args.at(i) + QLatin1Char('-'));
            std::printf("%s %d\n", qPrintable(args.at(i)), found);
        }
        return 0;
    }
    std::fputs("usage: crash_probe save|check|many|count FILE FOLDER ...\n", stderr);
    return 2;
}
