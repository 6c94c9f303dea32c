// The F2201 declaration inside one process, on a data folder of kvt-gen-data:
//
//   f2201_bench --data DIR [--reps N] [--tsv]
//
// cold: the run with none of its tables in the engine (each copy dropped
// first), i.e. what the report costs when nothing read them before; warm: the
// median of N further runs on the same engine, as in the program after the case
// screen has read the tables; statements: the run's three statements alone,
// warm, so that warm less statements is the walk over the rows and the XML
// writing. Each with wall and CPU time (ms). Then the process's peak resident
// memory (VmHWM). The files go to a temporary folder.
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "reports/F2201Declaration.h"
#include "store/engine/Database.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace kvt;

namespace {

// Reads the process CPU clock, which counts user and system time across all of this process's
// threads, and converts it to milliseconds.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Sorts a copy and returns 0 when empty; an even count averages the two middle values, so {4, 1,
// 3, 2} sorts to {1, 2, 3, 4} and gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Takes the first field after the "VmHWM:" label, for example 123456 from "VmHWM:   123456 kB".
// Returns -1 when the file cannot be opened or has no such line.
long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Timing {
    double wall = 0, cpu = 0;
};

// The wall clock starts before the CPU reading and stops after it. An exception from work passes
// through, so no Timing is returned for that run.
Timing timed(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuMs();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(), cpuMs() - cpu};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QString data;
    int reps = 5;
    bool tsv = false;
    const QStringList args = app.arguments();
    // An unknown argument, or a flag missing its value, prints the usage and exits with 2. A
    // --reps value that is not a number or is below 1 becomes 1, since toInt gives 0 on failure.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            data = args[++i];
        else if (args[i] == QLatin1String("--reps") && i + 1 < args.size())
            reps = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--tsv"))
            tsv = true;
        else {
            std::fprintf(stderr, "usage: f2201_bench --data DIR [--reps N] [--tsv]\n");
            return 2;
        }
    }
    // There is no default data folder, so --data is required.
    if (data.isEmpty()) {
        std::fprintf(stderr, "usage: f2201_bench --data DIR [--reps N] [--tsv]\n");
        return 2;
    }
    try {
        // The temporary folder holds the output files and the work tables, and it is deleted when
        // the try block ends.
        QTemporaryDir scratch;
        platform::Folders::setProgramFolder(scratch.path()); // the work table "Om0.dbf"
        platform::Folders::setDataFolder(data);
        const QString out = scratch.filePath(QStringLiteral("out"));
        QDir().mkpath(out);

        ScriptedInteraction ui;
        reports::F2201Options options;
        options.dataFolder = data;
        // A fixed fiscal code and a fixed clock give every run the same inputs.
        options.fiscalCode = QStringLiteral("4267117");
        options.now = QDateTime(QDate(2024, 1, 1), QTime(12, 30));
        reports::F2201Outcome outcome;
        // Each run queues the output folder on the scripted interaction first. Any status other
        // than Written ends the benchmark through the catch below, with exit code 1.
        const auto run = [&] {
            ui.folders << out;
            outcome = reports::writeF2201(options);
            if (outcome.status != reports::F2201Outcome::Status::Written)
                throw Error(QStringLiteral("the declaration was not written"));
        };

        store::Database &db = store::Database::shared();
        const QStringList tables{data + QStringLiteral("/CERERI.DBF"), data + QStringLiteral("/ANCHETE.DBF"),
                                 data + QStringLiteral("/OAMENI.DBF")};
        // Dropping the engine's copies of the three tables makes the next run read them from disk,
        // which is what makes it the cold sample.
        for (const QString &t : tables)
            db.forget(t);
        // Only one cold sample is taken, so it is not a median.
        const Timing cold = timed(run);

        std::vector<double> warmWall, warmCpu;
        for (int i = 0; i < reps; ++i) {
            const Timing t = timed(run);
            warmWall.push_back(t.wall);
            warmCpu.push_back(t.cpu);
        }

        // The three statements of the run, warm.
        const QString work = scratch.filePath(QStringLiteral("OmBench.dbf"));
        // a, b and c are the quoted applications, inquiries and members tables, in that order.
        const QString w = store::quoted(work), a = store::quoted(tables[0]), b = store::quoted(tables[1]),
                      c = store::quoted(tables[2]);
        std::vector<double> stWall, stCpu;
        int rows = 0;
        // Each repetition creates the work table and fills it. It then forgets the table in the
        // engine and deletes the file, so the next CREATE TABLE starts with neither.
        for (int i = 0; i < reps; ++i) {
            const Timing t = timed([&] {
                db.execute({"CREATE TABLE " + w, "(IDANCHET DECIMAL(10,0), IDCERERE DECIMAL(10,0))"});
                // Each active application that has at least one inquiry gets one row, holding its
                // highest IDANCHET.
                db.execute({"INSERT INTO " + w, "(IDCERERE, IDANCHET)", "SELECT A.IDCERERE, MAX(B.IDANCHET)",
                            "FROM " + a + " A", "JOIN " + b + " B", "  ON A.IDCERERE=B.IDCERERE",
                            "WHERE A.STARE=\"ACTIVA\"", "GROUP BY A.IDCERERE"});
                // Only the last repetition's row count is kept for the check below.
                rows = db.select({"SELECT A.CERENR, A.CEREDATA, B.IDANCHET, C.CNPDATA", "FROM " + a + " A",
                                  "INNER JOIN " + w + " B", "  ON A.IDCERERE=B.IDCERERE", "INNER JOIN " + c + " C",
                                  "  ON B.IDANCHET=C.IDANCHET", "WHERE A.STARE=\"ACTIVA\"",
                                  "ORDER BY A.CERENR, A.CEREDATA"})
                           .rowCount();
                db.forget(work);
                QFile::remove(work);
            });
            stWall.push_back(t.wall);
            stCpu.push_back(t.cpu);
        }

        // The peak covers the whole life of the process, not a single phase.
        const long peak = peakKb();
        if (tsv) {
            std::printf("rows\t%d\npersons\t%d\nfiles\t%d\n", outcome.rows, outcome.persons, int(outcome.files.size()));
            std::printf("cold\t%.1f\t%.1f\nwarm\t%.1f\t%.1f\nstatements\t%.1f\t%.1f\npeak_kb\t%ld\n", cold.wall,
                        cold.cpu, median(warmWall), median(warmCpu), median(stWall), median(stCpu), peak);
        } else {
            std::printf("%d member rows, %d persons, %d files\n", outcome.rows, outcome.persons,
                        int(outcome.files.size()));
            std::printf("cold: %.1f ms (CPU %.1f)\nwarm: %.1f ms (CPU %.1f), median of %d\n"
                        "statements alone, warm: %.1f ms (CPU %.1f)\npeak resident memory (VmHWM): %.1f MB\n",
                        cold.wall, cold.cpu, median(warmWall), median(warmCpu), reps, median(stWall), median(stCpu),
                        peak / 1024.0);
        }
        // This check runs after printing, so the timings are shown even on a mismatch.
        // outcome.rows comes from the last warm run.
        if (rows != outcome.rows)
            throw Error(QStringLiteral("the statements gave %1 rows, the run %2").arg(rows).arg(outcome.rows));
    } catch (const Error &e) {
        std::fprintf(stderr, "f2201_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
