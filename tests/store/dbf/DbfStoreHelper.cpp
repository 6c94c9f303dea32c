// Test helper run as a separate process by the store tests:
//   dbf_store_helper append PATH TAG COUNT   appends COUNT rows, one per lock
//   dbf_store_helper rewrite-loop PATH       rewrites the table forever, alternating two contents
// The rows are those of storeHelperRow() below, so a torn row is recognisable.
#include "store/dbf/DbfFile.h"

#include "platform/Error.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kvt::store;

namespace {

QList<QVariant> storeHelperRow(const QString &tag, int seq) {
    return {tag, seq, QStringLiteral("%1-%2-").arg(tag).arg(seq).repeated(8).left(60)};
}

QList<DbfField> helperFields() { return {charField("TAG", 1), numField("SEQ", 6), charField("PAD", 60)}; }

QList<DbfRecord> content(const QString &tag, int rows) {
    QList<DbfRecord> out;
    for (int i = 0; i < rows; ++i)
        out.append(DbfRecord{false, storeHelperRow(tag, i)});
    return out;
}

int append(const QString &path, const QString &tag, int count) {
    DbfTable t = DbfTable::open(path, true);
    for (int i = 0; i < count; ++i) {
        if (!t.lock(kvt::FileLock::Mode::Exclusive, 60000)) {
            std::fprintf(stderr, "lock timed out\n");
            return 3;
        }
        t.refreshHeader();
        t.append({storeHelperRow(tag, i)});
        t.unlock();
    }
    return 0;
}

int rewriteLoop(const QString &path) {
    const QList<DbfRecord> a = content(QStringLiteral("A"), 200);
    const QList<DbfRecord> b = content(QStringLiteral("B"), 5000);
    for (long n = 0;; ++n) {
        DbfTable::rewrite(path, helperFields(), n % 2 ? a : b);
        if (n == 0) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 3 && args[1] == QLatin1String("create"))
            return DbfTable::create(args[2], helperFields(), content(QStringLiteral("A"), 200)), 0;
        if (args.size() == 5 && args[1] == QLatin1String("append"))
            return append(args[2], args[3], args[4].toInt());
        if (args.size() == 3 && args[1] == QLatin1String("rewrite-loop"))
            return rewriteLoop(args[2]);
    } catch (const kvt::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "usage: dbf_store_helper create|append|rewrite-loop PATH [TAG COUNT]\n");
    return 2;
}
