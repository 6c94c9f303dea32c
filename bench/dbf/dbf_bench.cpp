// Reading the case tables of a large data folder (kvt-gen-data) with the dBase
// codec, every field decoded, and rewriting one member record in place.
// The folder is $KVT_BENCH_DATA, or bench-data in the build folder.
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseLayouts.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

using namespace kvt::store;

namespace {

QString dataFolder() {
    const QByteArray env = qgetenv("KVT_BENCH_DATA");
    return env.isEmpty() ? QStringLiteral(KVT_BENCH_DEFAULT_DATA) : QString::fromLocal8Bit(env);
}

QString tablePath(CaseTable table) {
    return resolvePathCaseInsensitive(dataFolder() + QLatin1Char('/') + QLatin1String(caseLayout(table).openName));
}

void readAll(benchmark::State &state, CaseTable table) {
    const QString path = tablePath(table);
    if (!QFile::exists(path)) {
        state.SkipWithError("no data folder: run kvt-gen-data --out DIR and set KVT_BENCH_DATA=DIR");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<DbfRecord> all = DbfTable::open(path).readAll(true);
        benchmark::DoNotOptimize(all.constData());
        rows = all.size();
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// Every field of every record decoded, one record at a time (nothing kept).
void streamAll(benchmark::State &state, CaseTable table) {
    const QString path = tablePath(table);
    if (!QFile::exists(path)) {
        state.SkipWithError("no data folder: run kvt-gen-data --out DIR and set KVT_BENCH_DATA=DIR");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        DbfTable::open(path).forEach([&](int, const DbfRecord &r) {
            benchmark::DoNotOptimize(r.values.constData());
            ++rows;
        });
    }
    state.counters["rows"] = double(rows);
    state.SetItemsProcessed(state.iterations() * rows);
}

// One field of every record, decoded from the raw record bytes.
void scanOneField(benchmark::State &state) {
    const QString path = tablePath(CaseTable::Oameni);
    if (!QFile::exists(path)) {
        state.SkipWithError("no data folder");
        return;
    }
    for (auto _ : state) {
        const DbfTable t = DbfTable::open(path);
        const int income = t.fieldIndex(QStringLiteral("CUANTUMV"));
        qlonglong sum = 0;
        t.forEachRaw([&](int, const char *rec) { sum += t.decode(income, rec).toLongLong(); });
        benchmark::DoNotOptimize(sum);
    }
}

// Rewrites one member record in place on a copy of the members table; the file
// keeps its inode and its size (it is not rewritten).
void updateMember(benchmark::State &state) {
    const QString source = tablePath(CaseTable::Oameni);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OAMENI.DBF"));
    if (!QFile::copy(source, path)) {
        state.SkipWithError("no data folder");
        return;
    }
    struct stat before {
    }, after{};
    ::stat(QFile::encodeName(path).constData(), &before);
    DbfTable t = DbfTable::open(path, true);
    const int recno = t.recordCount() / 2;
    QList<QVariant> values = t.read(recno).values;
    const int absences = t.fieldIndex(QStringLiteral("ABSENTE"));
    int n = 0;
    for (auto _ : state) {
        values[absences] = ++n % 20;
        t.update(recno, values);
    }
    ::stat(QFile::encodeName(path).constData(), &after);
    state.counters["same_inode"] = before.st_ino == after.st_ino ? 1 : 0;
    state.counters["same_size"] = before.st_size == after.st_size ? 1 : 0;
    if (before.st_ino != after.st_ino || before.st_size != after.st_size)
        state.SkipWithError("the members table was rewritten");
}

} // namespace

BENCHMARK_CAPTURE(readAll, Cereri, CaseTable::Cereri)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAll, Anchete, CaseTable::Anchete)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAll, Oameni, CaseTable::Oameni)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAll, Decizii, CaseTable::Decizii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(streamAll, Cereri, CaseTable::Cereri)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(streamAll, Anchete, CaseTable::Anchete)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(streamAll, Oameni, CaseTable::Oameni)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(streamAll, Decizii, CaseTable::Decizii)->Unit(benchmark::kMillisecond);
BENCHMARK(scanOneField)->Unit(benchmark::kMillisecond);
BENCHMARK(updateMember)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
