// The case screen's own logic (cases::CaseScreen, no widgets) on a large data
// folder (kvt-gen-data):
//
//   open       opening the screen: the four sets run (Dx, Fx, Ax, Cx), the
//              selection logic, and the rows the four grids and "Total dosare:"
//              show read; cold = a fresh engine (the tables read from the files),
//              first after start = a fresh engine that has run the start's three
//              counter statements (Cereri, Anchete, Decizii read, Oameni not),
//              first after start, preload done = the same start, then the four
//              case tables read in the background as after the main window
//              shows (the wait for it reported apart), then the opening;
//              warm = the screen closed and opened again on the same engine
//   sets       where an opening goes: each set's statement opened alone and all its
//              rows read, on a fresh engine, then warm; each set opened and
//              filtered to one identifier (as the screen shows it); and the
//              selection logic after an opening
//   keystroke  one keystroke of the name search: CaseScreen::search with a name
//              prefix (re-filters the applications, then Ax, Dx, Fx for the new
//              current application), "Total dosare:" and the rows the grids show
//   move       one move of the application selection: goToApplicationRow (Ax, Dx,
//              Fx re-filtered), the inquiry summary and the rows the grids show
//
// Every line: wall time (median, p90, min, max) and the median of the thread's CPU time, in ms.
//
//   casescreen_bench [--data DIR] [--only open,sets,keys,moves] [--cold K] [--warm N]
//                    [--keys N] [--moves N] [--tsv]
#include "cases/CaseScreen.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

using namespace kvt;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this thread, in ms: what an operation costs when the machine's
// other work takes the core away from it now and then.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timer {
    Clock::time_point wall = Clock::now();
    double cpu = cpuMs();
};

struct Samples {
    std::vector<double> wall, cpu;
    void add(const Timer &start) {
        wall.push_back(msSince(start.wall));
        cpu.push_back(cpuMs() - start.cpu);
    }
};

struct Stats {
    double median = 0, p90 = 0, min = 0, max = 0;
    int n = 0;
};

Stats stats(std::vector<double> v) {
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.n = int(n);
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.p90 = v[std::min(n - 1, size_t(double(n) * 0.9))];
    s.min = v.front();
    s.max = v.back();
    return s;
}

bool g_tsv = false;

void report(const char *id, const char *title, const Samples &samples, const QString &extra = QString()) {
    const Stats s = stats(samples.wall), c = stats(samples.cpu);
    if (g_tsv)
        std::printf("%s\t%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%s\n", id, s.n, s.median, s.p90, s.min, s.max, c.median,
                    qPrintable(extra));
    else
        std::printf("%-46s %5d %11.3f %11.3f %11.3f %11.3f %11.3f  %s\n", title, s.n, s.median, s.p90, s.min, s.max,
                    c.median, qPrintable(extra));
    std::fflush(stdout);
}

// What the screen shows after each step: the four grids' rows and "Total
// dosare:" (rows of a set are read only when something needs them, so the
// reading belongs to the step).
qint64 readShown(const cases::CaseScreen &screen) {
    return qint64(screen.totalDosare()) + screen.Ax.recordCount() + screen.Fx.recordCount() + screen.Dx.recordCount();
}

// Opening the screen on a fresh engine, K times; then N warm openings on the last one.
void measureOpen(int coldRuns, int warmRuns) {
    Samples cold, warm;
    std::unique_ptr<store::Database> db;
    std::unique_ptr<cases::CaseScreen> screen;
    for (int k = 0; k < coldRuns; ++k) {
        screen.reset();
        db = std::make_unique<store::Database>();
        screen = std::make_unique<cases::CaseScreen>(db.get());
        const Timer start;
        screen->open();
        readShown(*screen);
        cold.add(start);
    }
    const QString rows = QStringLiteral("total dosare %1; shown Ax %2, Fx %3, Dx %4 rows")
                             .arg(screen->totalDosare())
                             .arg(screen->Ax.recordCount())
                             .arg(screen->Fx.recordCount())
                             .arg(screen->Dx.recordCount());
    for (int k = 0; k < warmRuns; ++k) {
        screen->close();
        const Timer start;
        screen->open();
        readShown(*screen);
        warm.add(start);
    }
    // The first opening after the program started: the start has already read
    // Cereri, Anchete and Decizii through the same engine (the identifier
    // counters: SELECT MAX(key) AS MAX1 on each), not Oameni.
    Samples afterStart;
    const QString folder = platform::Folders::dataFolder();
    for (int k = 0; k < coldRuns; ++k) {
        screen.reset();
        db = std::make_unique<store::Database>();
        for (const auto &[table, key] : {std::pair{"Cereri.dbf", "IDCERERE"}, std::pair{"Anchete.dbf", "IDANCHET"},
                                         std::pair{"Decizii.dbf", "IDDEC"}})
            db->select({QStringLiteral("SELECT MAX(%1) AS MAX1").arg(QLatin1String(key)),
                        QStringLiteral("FROM \"%1/%2\"").arg(folder, QLatin1String(table))});
        screen = std::make_unique<cases::CaseScreen>(db.get());
        const Timer start;
        screen->open();
        readShown(*screen);
        afterStart.add(start);
    }
    // The same start, then what the program does once the main window shows:
    // the four case tables read in the background (preloadCaseTables); the
    // user opens the screen after that (the wait is what a user who clicks at
    // once would wait, reported apart). "start to screen" is the whole: the
    // counters, the wait and the opening.
    Samples preloaded, preloadWait, startToScreen;
    for (int k = 0; k < coldRuns; ++k) {
        screen.reset();
        db = std::make_unique<store::Database>();
        const Timer begin;
        for (const auto &[table, key] : {std::pair{"Cereri.dbf", "IDCERERE"}, std::pair{"Anchete.dbf", "IDANCHET"},
                                         std::pair{"Decizii.dbf", "IDDEC"}})
            db->select({QStringLiteral("SELECT MAX(%1) AS MAX1").arg(QLatin1String(key)),
                        QStringLiteral("FROM \"%1/%2\"").arg(folder, QLatin1String(table))});
        store::preloadCaseTables(folder, *db);
        const Timer wait;
        db->waitForPreload();
        preloadWait.add(wait);
        screen = std::make_unique<cases::CaseScreen>(db.get());
        const Timer start;
        screen->open();
        readShown(*screen);
        preloaded.add(start);
        startToScreen.add(begin);
    }
    report("open_cold", "open, cold (fresh engine)", cold, rows);
    report("open_after_start", "open, first after start (counters read)", afterStart);
    report("open_after_start_preloaded", "open, first after start, preload done", preloaded);
    report("preload_wait", "  preload: wait after the counters", preloadWait);
    report("start_to_screen", "  start statements + preload + open", startToScreen);
    report("open_warm", "open, warm (second opening)", warm);
}

// Each set's statement alone, cold on a fresh engine and warm on the same one,
// and the selection logic that ends an opening.
void measureSets(int coldRuns, int warmRuns) {
    const QString folder = platform::Folders::dataFolder();
    const struct {
        const char *id, *title;
        QStringList lines;
        const char *filter; // as the screen filters it (an identifier from the middle of the folder)
    } sets[] = {
        {"dx", "Dx (decisions) statement", cases::decisionsStatement(folder), "IDCERERE=5000"},
        {"fx", "Fx (members) statement", cases::membersStatement(folder), "IDANCHET=20000"},
        {"ax", "Ax (inquiries) statement", cases::inquiriesStatement(folder), "IDCERERE=5000"},
        {"cx", "Cx (applications) statement", cases::applicationsStatement(folder), nullptr},
    };
    for (const auto &set : sets) {
        Samples cold, warm, filtered;
        std::unique_ptr<store::Database> db;
        for (int k = 0; k < coldRuns; ++k) {
            db = std::make_unique<store::Database>();
            store::Query q(db.get());
            q.setSql(set.lines);
            const Timer start;
            q.open();
            (void)q.allRows();
            cold.add(start);
        }
        for (int k = 0; k < warmRuns; ++k) {
            store::Query q(db.get());
            q.setSql(set.lines);
            const Timer start;
            q.open();
            (void)q.allRows();
            warm.add(start);
        }
        report((QByteArray(set.id) + "_cold").constData(), (QByteArray(set.title) + ", all rows, cold").constData(),
               cold);
        report((QByteArray(set.id) + "_warm").constData(), (QByteArray(set.title) + ", all rows, warm").constData(),
               warm);
        if (!set.filter)
            continue;
        int shown = 0;
        for (int k = 0; k < warmRuns; ++k) {
            store::Query q(db.get());
            q.setSql(set.lines);
            const Timer start;
            q.open();
            q.setFilter(QLatin1String(set.filter));
            q.setFiltered(true);
            shown = q.recordCount();
            filtered.add(start);
        }
        report((QByteArray(set.id) + "_filtered").constData(), (QByteArray(set.title) + ", filtered, warm").constData(),
               filtered, QStringLiteral("%1: %2 rows").arg(QLatin1String(set.filter)).arg(shown));
    }
    store::Database db;
    cases::CaseScreen screen(&db);
    screen.open();
    readShown(screen); // as the grids do when the screen shows
    Samples select;
    for (int k = 0; k < warmRuns; ++k) {
        screen.Cx.last();
        const Timer start;
        screen.applicationChanged();
        readShown(screen);
        select.add(start);
    }
    report("select", "selection logic after an opening", select);
}

// Name prefixes as a user types them: for applications spread over the
// folder, the first 1 to 4 letters of the name, each prefix once.
QStringList namePrefixes(const cases::CaseScreen &screen, int count) {
    const store::ResultSet &rows = screen.Cx.rows();
    const int nume = [&] {
        const QStringList names = screen.Cx.fieldNames();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(QLatin1String("NUME"), Qt::CaseInsensitive) == 0)
                return i;
        throw Error(QStringLiteral("Cx has no NUME"));
    }();
    QStringList prefixes;
    QSet<QString> seen;
    const int n = rows.rowCount();
    for (int step = 0; prefixes.size() < count && step < 4 * n; ++step) {
        const int row = int((qint64(step) * 7919) % n);
        const QString name = rows.value(row, nume).toString().trimmed();
        const QString prefix = name.left(1 + step % 4);
        if (prefix.isEmpty() || seen.contains(prefix))
            continue;
        seen.insert(prefix);
        prefixes.append(prefix);
    }
    return prefixes;
}

void measureKeystrokes(cases::CaseScreen &screen, int count) {
    const QStringList prefixes = namePrefixes(screen, count);
    Samples times;
    qint64 shown = 0;
    int lastTotal = 0;
    for (const QString &prefix : prefixes) {
        const Timer start;
        screen.search(prefix, QString(), false);
        lastTotal = screen.totalDosare();
        readShown(screen);
        times.add(start);
        shown += lastTotal;
        if (lastTotal == 0)
            throw Error(QStringLiteral("the prefix %1 of a name found no application").arg(prefix));
    }
    // the same with "active only" ticked (two terms in the filter)
    Samples active;
    for (const QString &prefix : prefixes) {
        const Timer start;
        screen.search(prefix, QString(), true);
        lastTotal = screen.totalDosare();
        readShown(screen);
        active.add(start);
    }
    screen.search(QString(), QString(), false);
    report("keystroke", "keystroke: name search + Total dosare", times,
           QStringLiteral("%1 prefixes, %2 applications shown on average")
               .arg(prefixes.size())
               .arg(prefixes.isEmpty() ? 0 : shown / prefixes.size()));
    report("keystroke_active", "keystroke: name + active only", active);
    // the filter cleared (the search box emptied): every application shown again
    Samples cleared;
    for (int k = 0; k < 20; ++k) {
        screen.search(prefixes.value(k % prefixes.size()), QString(), false);
        const Timer start;
        screen.search(QString(), QString(), false);
        lastTotal = screen.totalDosare();
        readShown(screen);
        cleared.add(start);
    }
    report("keystroke_clear", "keystroke: search box emptied", cleared,
           QStringLiteral("total dosare %1").arg(lastTotal));
}

void measureMoves(cases::CaseScreen &screen, int count) {
    const int n = screen.Cx.recordCount();
    Samples times;
    qint64 inquiries = 0, members = 0, decisions = 0;
    QString summary;
    for (int k = 0; k < count; ++k) {
        const int recNo = 1 + int((qint64(k) * 4973 + 17) % n); // spread over the folder
        const Timer start;
        screen.goToApplicationRow(recNo);
        const cases::CaseScreen::InquirySummary s = screen.inquirySummary();
        readShown(screen);
        times.add(start);
        summary = s.membri;
        inquiries += screen.Ax.recordCount();
        members += screen.Fx.recordCount();
        decisions += screen.Dx.recordCount();
    }
    report("move", "move: application selection", times,
           QStringLiteral("%1 moves; per application on average %2 inquiries, %3 members, %4 decisions")
               .arg(count)
               .arg(double(inquiries) / count, 0, 'f', 1)
               .arg(double(members) / count, 0, 'f', 1)
               .arg(double(decisions) / count, 0, 'f', 1));
    // the next row (arrow key down)
    Samples next;
    screen.goToApplicationRow(1);
    for (int k = 0; k < count && screen.Cx.recNo() < n; ++k) {
        const int recNo = screen.Cx.recNo() + 1;
        const Timer start;
        screen.goToApplicationRow(recNo);
        (void)screen.inquirySummary();
        readShown(screen);
        next.add(start);
    }
    report("move_next", "move: next application (arrow down)", next);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString data = qEnvironmentVariable("KVT_BENCH_DATA", QStringLiteral(KVT_BENCH_DEFAULT_DATA));
    int coldRuns = 3, warmRuns = 5, keys = 50, moves = 200;
    QStringList only{QStringLiteral("open"), QStringLiteral("sets"), QStringLiteral("keys"), QStringLiteral("moves")};
    bool ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        const QString &a = args[i];
        const bool value = i + 1 < args.size();
        if (a == QLatin1String("--data") && value)
            data = args[++i];
        else if (a == QLatin1String("--only") && value)
            only = args[++i].split(u',', Qt::SkipEmptyParts);
        else if (a == QLatin1String("--cold") && value)
            coldRuns = args[++i].toInt(&ok);
        else if (a == QLatin1String("--warm") && value)
            warmRuns = args[++i].toInt(&ok);
        else if (a == QLatin1String("--keys") && value)
            keys = args[++i].toInt(&ok);
        else if (a == QLatin1String("--moves") && value)
            moves = args[++i].toInt(&ok);
        else if (a == QLatin1String("--tsv"))
            g_tsv = true;
        else
            ok = false;
    }
    if (!ok || coldRuns < 1 || warmRuns < 1 || keys < 1 || moves < 1) {
        std::fprintf(stderr, "usage: casescreen_bench [--data DIR] [--only open,sets,keys,moves] [--cold K] [--warm N] "
                             "[--keys N] [--moves N] [--tsv]\n");
        return 2;
    }
    data = QDir(data).absolutePath();
    if (!QFile::exists(store::resolvePathCaseInsensitive(data + QStringLiteral("/Oameni.dbf")))) {
        std::fprintf(stderr, "casescreen_bench: no data folder at %s (run kvt-gen-data --out DIR)\n", qPrintable(data));
        return 1;
    }
    QTemporaryDir home; // program folder (work files), never the data folder
    if (!home.isValid())
        return 1;
    platform::Folders::setProgramFolder(home.path());
    platform::Folders::setDataFolder(data);

    try {
        if (!g_tsv)
            std::printf("%-46s %5s %11s %11s %11s %11s %11s\n", "what (ms)", "n", "median", "p90", "min", "max",
                        "cpu median");
        if (only.contains(QLatin1String("open")))
            measureOpen(coldRuns, warmRuns);
        if (only.contains(QLatin1String("sets")))
            measureSets(coldRuns, warmRuns);
        if (only.contains(QLatin1String("keys")) || only.contains(QLatin1String("moves"))) {
            store::Database db;
            cases::CaseScreen screen(&db);
            screen.open();
            readShown(screen); // as the grids do when the screen shows
            if (only.contains(QLatin1String("keys")))
                measureKeystrokes(screen, keys);
            if (only.contains(QLatin1String("moves")))
                measureMoves(screen, moves);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "casescreen_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
