// The statement engine on a large data folder (kvt-gen-data): the case screen's
// four result sets, the latest-inquiry work table, the monthly report's
// establishment join and income GROUP BY, the students list (its work tables and
// the pupils join), and a one-row UPDATE and an INSERT on the members table.
//
//   engine_bench [--data DIR] [--only ID,ID...] [--cold K] [--reps N] [--tsv] [--no-flush]
//   engine_bench [--data DIR] --memory [--tsv]
//
// cold: a fresh Database, first run of the statement (the tables it names are
// copied into the engine then); the median of K fresh engines. warm: the median
// of N further runs on the last of those engines, and their median CPU time.
// Writes go to a copy of the members table in a temporary folder, never to DIR,
// and are checked through a fresh engine afterwards; they flush their rollback
// journal and the table to disk unless --no-flush is given. --memory opens the four
// case-screen result sets on one engine, keeps them, and reports the process's
// peak resident memory (VmHWM) before and after.
#include "cases/CaseScreen.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/WorkFiles.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"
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
using namespace kvt::store;

namespace {

QString g_data;      // the generated folder (read only)
QString g_scratch;   // members table copy for the writes
bool g_flush = true; // writes flush their journal and the table to disk (--no-flush: they do not)

QString table(const QString &folder, const char *name) { return folder + u'/' + QLatin1StringView(name); }

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// CPU time of this process (user + system), ms: what a run costs when other
// work on the machine takes the core away from it now and then.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Peak and current resident memory of this process, in kB.
void memoryKb(long &hwm, long &rss) {
    hwm = rss = -1;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
        else if (line.startsWith("VmRSS:"))
            rss = line.mid(6).trimmed().split(' ').value(0).toLong();
    }
}

int openQuery(Database &db, const QStringList &lines) {
    Query q(&db);
    q.setSql(lines);
    q.open();
    return q.recordCount();
}

int selectRows(Database &db, const QStringList &lines) { return db.select(lines).rowCount(); }

void removeWorkTable(Database &db, const QString &path) {
    QFile::remove(path);
    db.forget(path);
}

// Monthly report, statement 1: establishment and modification decisions of March 2021.
QStringList establishment() {
    return {QStringLiteral("SELECT D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.TIPDEC, D.NRCOPII,"),
            QStringLiteral("C.*"),
            QStringLiteral("FROM ") + quoted(table(g_data, "Decizii.dbf")) + QStringLiteral(" D, ") +
                quoted(table(g_data, "Cereri.dbf")) + QStringLiteral(" C"),
            QStringLiteral("WHERE D.IDCERERE=C.IDCERERE"),
            QStringLiteral("AND D.DATADEC>=\"01.03.2021\""),
            QStringLiteral("AND D.DATADEC<=\"31.03.2021\""),
            QStringLiteral("AND ((D.TIPDEC LIKE \"stabilire%\") OR (D.TIPDEC LIKE \"modific%\") )"),
            QStringLiteral("ORDER BY C.NUME")};
}

// Monthly report, statement 2: income per inquiry.
QStringList incomePerInquiry() {
    return {QStringLiteral("SELECT A.IDCERERE, A.LADATA, A.TMEMBRI,"),
            QStringLiteral("SUM(O.CUANTUMV+O.CUANTUMA) AS TVENIT"),
            QStringLiteral("FROM ") + quoted(table(g_data, "Anchete.dbf")) + QStringLiteral(" A, ") +
                quoted(table(g_data, "Oameni.dbf")) + QStringLiteral(" O"),
            QStringLiteral("WHERE A.IDANCHET=O.IDANCHET"),
            QStringLiteral("GROUP BY A.IDCERERE, A.LADATA, A.TMEMBRI"),
            QStringLiteral("ORDER BY A.IDCERERE, A.LADATA DESC")};
}

// The ordered read the latest-inquiry work table walks.
QStringList latestInquirySelect() {
    return {QStringLiteral("SELECT IDCERERE, IDANCHET, LADATA FROM ") + quoted(table(g_data, "Anchete.dbf")),
            QStringLiteral("ORDER BY IDCERERE, LADATA DESC")};
}

int latestInquiryTable(Database &db) {
    const QString path = latestInquiryWorkTable(g_data, db);
    const int rows = DbfTable::open(path).recordCount();
    removeWorkTable(db, path);
    return rows;
}

// The students list ("Toti elevii"): two work tables in three steps, then the pupils.
int studentsList(Database &db) {
    const QString maxT = platform::uniqueWorkFile(QStringLiteral("AncMaxT"), QStringLiteral(".dbf"));
    const QString max = platform::uniqueWorkFile(QStringLiteral("AncMax"), QStringLiteral(".dbf"));
    const QString anchete = quoted(table(g_data, "Anchete.dbf"));
    db.execute(
        {QStringLiteral("CREATE TABLE ") + quoted(maxT), QStringLiteral("(IDCERERE DECIMAL(10,0), LADATA DATE)")});
    db.execute({QStringLiteral("INSERT INTO ") + quoted(maxT), QStringLiteral("(IDCERERE, LADATA)"),
                QStringLiteral("SELECT IDCERERE, MAX(LADATA)"), QStringLiteral("FROM ") + anchete,
                QStringLiteral("GROUP BY IDCERERE")});
    db.execute({QStringLiteral("CREATE TABLE ") + quoted(max),
                QStringLiteral("(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0), ADRESA CHAR(80))")});
    db.execute({QStringLiteral("INSERT INTO ") + quoted(max), QStringLiteral("(IDCERERE, IDANCHET, ADRESA)"),
                QStringLiteral("SELECT A.IDCERERE, A.IDANCHET, A.ADRESA"),
                QStringLiteral("FROM ") + quoted(maxT) + QStringLiteral(" T"),
                QStringLiteral("JOIN ") + anchete + QStringLiteral(" A"),
                QStringLiteral("ON (T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA)")});
    removeWorkTable(db, maxT);
    db.execute(
        {QStringLiteral("CREATE TABLE ") + quoted(maxT),
         QStringLiteral("(IDANCHET DECIMAL(10,0), TIP CHAR(60), LOCALIT CHAR(32), NUMET CHAR(32), ADRESA CHAR(80))")});
    db.execute({QStringLiteral("INSERT INTO ") + quoted(maxT),
                QStringLiteral("(IDANCHET, TIP, LOCALIT, NUMET, ADRESA)"),
                QStringLiteral("SELECT M.IDANCHET, C.TIP, C.LOCALIT, C.NUME, M.ADRESA"),
                QStringLiteral("FROM ") + quoted(max) + QStringLiteral(" M, ") + quoted(table(g_data, "Cereri.dbf")) +
                    QStringLiteral(" C"),
                QStringLiteral("WHERE M.IDCERERE=C.IDCERERE AND C.STARE=\"ACTIVA\"")});
    const int rows = openQuery(
        db, {QStringLiteral("SELECT C.TIP, C.LOCALIT, C.ADRESA, C.NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA"),
             QStringLiteral("FROM ") + quoted(maxT) + QStringLiteral(" C"),
             QStringLiteral("JOIN ") + quoted(table(g_data, "Oameni.dbf")) + QStringLiteral(" O"),
             QStringLiteral("ON C.IDANCHET=O.IDANCHET"), QStringLiteral("WHERE O.OCUPCOD=\"9\""),
             QStringLiteral("ORDER BY C.TIP, O.NUME")});
    removeWorkTable(db, maxT);
    removeWorkTable(db, max);
    return rows;
}

// One member of an inquiry in the middle of the table, edited as the member
// dialog edits one (every field it shows), a new amount on every run.
int g_writeRun = 0;
constexpr int kUpdatedInquiry = 20000;

int updateMember(Database &db) {
    const int amount = 100 + (++g_writeRun % 500);
    const int written = db.execute(
        {QStringLiteral("UPDATE ") + quoted(table(g_scratch, "Oameni.dbf")),
         QStringLiteral("SET NUME=") + quoted(QStringLiteral("O\"NEIL ANA")) + u',',
         QStringLiteral(
             "CNPDATA=\"2850202123457\", RUDACLAR=\"sotie\", RUDACOD=\"2\", OCUPCLAR=\"salariat\", OCUPCOD=\"1\","),
         QStringLiteral("VENCODV=\"salariu\", CUANTUMV=%1, VENCODA=\"\", CUANTUMA=0,").arg(amount),
         QStringLiteral("DATAN=\"02.02.1985\", EXPIRA=\"31.12.2030\", MOTIV=\"\", CINR=\"123456\", CISERIA=\"CJ\","),
         QStringLiteral(
             "CIELIB=\"SPCLEP DEJ\", CIDATA=\"01.02.2020\", CIDATAEXP=\"01.02.2030\", TSG=\"\", GRADINITA=\"\","),
         QStringLiteral("CLASA=\"\", SUSPENDAT=\"\", ABSENTE=0, DIMINUARE=0"),
         QStringLiteral("WHERE IDANCHET=%1 AND NRCRT=1").arg(kUpdatedInquiry)});
    if (written != 1)
        throw Error(QStringLiteral("UPDATE wrote %1 records instead of 1").arg(written));
    return written;
}

// Every member's amount rewritten at once (a whole-table UPDATE, 160,000 records).
int updateAllMembers(Database &db) {
    const int amount = 100 + (++g_writeRun % 500);
    return db.execute({QStringLiteral("UPDATE ") + quoted(table(g_scratch, "Oameni.dbf")),
                       QStringLiteral("SET CUANTUMA=%1").arg(amount)});
}

// A new member appended with every field, as the inquiry dialog writes its members back.
int insertMember(Database &db) {
    const int n = ++g_writeRun;
    return db.execute(
        {QStringLiteral("INSERT INTO ") + quoted(table(g_scratch, "Oameni.dbf")),
         QStringLiteral("(IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACLAR, RUDACOD, OCUPCLAR, OCUPCOD, VENCODV, "
                        "CUANTUMV, VENCODA, CUANTUMA, DATAN, EXPIRA, MOTIV, SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, "
                        "DIMINUARE, CISERIA, CINR, CIDATA, CIELIB, CIDATAEXP)"),
         QStringLiteral("VALUES"),
         QStringLiteral(
             "(%1, %2, %3, \"POPESCU DAN\", \"5100303123456\", \"fiu\", \"4\", \"elev\", \"9\", \"\", 0, "
             "\"alocatie\", 150, \"03.03.2010\", \"31.08.2028\", \"\", \"\", \"X\", \"SCOALA GIMNAZIALA NR. 1\", "
             "\"V\", 2, 0, \"\", \"\", \"\", \"\", \"\")")
             .arg(900000 + n)
             .arg(90000 + n)
             .arg(1)});
}

// What the writes left in the members copy, read by a fresh engine: the last
// amount written, or every appended row.
void checkWrites(const char *id, int runs) {
    Database fresh;
    const QString members = quoted(table(g_scratch, "Oameni.dbf"));
    if (qstrcmp(id, "update") == 0) {
        const ResultSet r = fresh.select({QStringLiteral("SELECT CUANTUMV, NUME FROM ") + members,
                                          QStringLiteral("WHERE IDANCHET=%1 AND NRCRT=1").arg(kUpdatedInquiry)});
        if (r.rowCount() != 1 || r.value(0, 0).toInt() != 100 + g_writeRun % 500 ||
            r.value(0, 1).toString() != QStringLiteral("O\"NEIL ANA"))
            throw Error(QStringLiteral("the UPDATE did not reach the file"));
    } else if (qstrcmp(id, "updateall") == 0) {
        const ResultSet r = fresh.select({QStringLiteral("SELECT Count(*) AS N FROM ") + members,
                                          QStringLiteral("WHERE CUANTUMA<>%1").arg(100 + g_writeRun % 500)});
        if (r.value(0, 0).toInt() != 0)
            throw Error(QStringLiteral("the whole-table UPDATE missed %1 records").arg(r.value(0, 0).toInt()));
    } else {
        const ResultSet r = fresh.select(
            {QStringLiteral("SELECT Count(*) AS N FROM ") + members, QStringLiteral("WHERE IDANCHET>900000")});
        if (r.value(0, 0).toInt() != runs)
            throw Error(QStringLiteral("%1 rows appended instead of %2").arg(r.value(0, 0).toInt()).arg(runs));
    }
}

struct Case {
    const char *id;
    const char *title;
    std::function<int(Database &)> run;
    bool writes = false;
};

std::vector<Case> allCases() {
    return {
        {"cx", "case screen Cx (applications)",
         [](Database &db) { return openQuery(db, cases::applicationsStatement(g_data)); }},
        {"ax", "case screen Ax (inquiries)",
         [](Database &db) { return openQuery(db, cases::inquiriesStatement(g_data)); }},
        {"fx", "case screen Fx (members)", [](Database &db) { return openQuery(db, cases::membersStatement(g_data)); }},
        {"dx", "case screen Dx (decisions)",
         [](Database &db) { return openQuery(db, cases::decisionsStatement(g_data)); }},
        {"latestsel", "latest inquiry: ordered SELECT",
         [](Database &db) { return selectRows(db, latestInquirySelect()); }},
        {"latest", "latest-inquiry work table (whole)", latestInquiryTable},
        {"establish", "monthly report: establishment join",
         [](Database &db) { return selectRows(db, establishment()); }},
        {"income", "monthly report: income GROUP BY", [](Database &db) { return selectRows(db, incomePerInquiry()); }},
        {"students", "students list (work tables + pupils)", studentsList},
        {"update", "one-row UPDATE on Oameni", updateMember, true},
        {"insert", "one-row INSERT on Oameni", insertMember, true},
        {"updateall", "whole-table UPDATE on Oameni", updateAllMembers, true},
    };
}

struct Result {
    QString id, title;
    int rows = 0;
    std::vector<double> cold, warm, warmCpu;
};

Result measure(const Case &c, int coldRuns, int warmRuns) {
    Result r{QString::fromLatin1(c.id), QString::fromLatin1(c.title), 0, {}, {}, {}};
    std::unique_ptr<Database> db;
    for (int k = 0; k < coldRuns; ++k) {
        db = std::make_unique<Database>();
        db->setFlushToDisk(g_flush);
        const auto start = std::chrono::steady_clock::now();
        r.rows = c.run(*db);
        r.cold.push_back(msSince(start));
    }
    for (int k = 0; k < warmRuns; ++k) {
        const double cpu = cpuMs();
        const auto start = std::chrono::steady_clock::now();
        r.rows = c.run(*db);
        r.warm.push_back(msSince(start));
        r.warmCpu.push_back(cpuMs() - cpu);
    }
    return r;
}

void copyMembersTable(const QString &to) {
    const QString from = resolvePathCaseInsensitive(table(g_data, "Oameni.dbf"));
    if (!QFile::copy(from, table(to, "Oameni.dbf")))
        throw Error(QStringLiteral("cannot copy %1 to %2").arg(from, to));
}

int memoryReport(bool tsv) {
    long hwm0 = 0, rss0 = 0;
    memoryKb(hwm0, rss0);
    Database db;
    std::vector<std::unique_ptr<Query>> open;
    int rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const QStringList &lines : {cases::decisionsStatement(g_data), cases::membersStatement(g_data),
                                     cases::inquiriesStatement(g_data), cases::applicationsStatement(g_data)}) {
        open.push_back(std::make_unique<Query>(&db));
        open.back()->setSql(lines);
        open.back()->open();
        rows += open.back()->recordCount(); // unfiltered: every row read and kept
    }
    const double ms = msSince(start);
    long hwm = 0, rss = 0;
    memoryKb(hwm, rss);
    if (tsv)
        std::printf("memory\t%d\t%.1f\t%ld\t%ld\t%ld\n", rows, ms, rss0, hwm, rss);
    else
        std::printf("Case screen opened (Dx, Fx, Ax, Cx on one engine, %d rows kept) in %.0f ms\n"
                    "resident before: %.1f MB; peak after (VmHWM): %.1f MB; resident after: %.1f MB\n",
                    rows, ms, rss0 / 1024.0, hwm / 1024.0, rss / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString data = qEnvironmentVariable("KVT_BENCH_DATA", QStringLiteral(KVT_BENCH_DEFAULT_DATA));
    QStringList only;
    int coldRuns = 3, warmRuns = 10;
    bool tsv = false, memory = false, ok = true;
    for (int i = 1; i < args.size() && ok; ++i) {
        const QString &a = args[i];
        const bool value = i + 1 < args.size();
        if (a == QLatin1String("--data") && value)
            data = args[++i];
        else if (a == QLatin1String("--only") && value)
            only = args[++i].split(u',', Qt::SkipEmptyParts);
        else if (a == QLatin1String("--cold") && value)
            coldRuns = args[++i].toInt(&ok);
        else if (a == QLatin1String("--reps") && value)
            warmRuns = args[++i].toInt(&ok);
        else if (a == QLatin1String("--tsv"))
            tsv = true;
        else if (a == QLatin1String("--memory"))
            memory = true;
        else if (a == QLatin1String("--no-flush"))
            g_flush = false;
        else
            ok = false;
    }
    if (!ok || coldRuns < 1 || warmRuns < 1) {
        std::fprintf(
            stderr,
            "usage: engine_bench [--data DIR] [--only ID,ID...] [--cold K] [--reps N] [--tsv] [--no-flush] | --memory\n"
            "ids:");
        for (const Case &c : allCases())
            std::fprintf(stderr, " %s", c.id);
        std::fprintf(stderr, "\n");
        return 2;
    }
    g_data = QDir(data).absolutePath();
    if (!QFile::exists(resolvePathCaseInsensitive(table(g_data, "Oameni.dbf")))) {
        std::fprintf(stderr, "engine_bench: no data folder at %s (run kvt-gen-data --out DIR)\n", qPrintable(g_data));
        return 1;
    }
    QTemporaryDir home; // work tables (program folder) and the members copy for the writes
    if (!home.isValid())
        return 1;
    platform::Folders::setProgramFolder(home.path());
    g_scratch = home.path() + QStringLiteral("/scratch");
    QDir().mkpath(g_scratch);

    try {
        if (memory)
            return memoryReport(tsv);
        if (!tsv)
            std::printf("%-40s %8s %12s %12s %12s %12s\n", "statement", "rows", "cold ms", "warm ms", "warm min",
                        "warm CPU ms");
        for (const Case &c : allCases()) {
            if (!only.isEmpty() && !only.contains(QLatin1StringView(c.id)))
                continue;
            if (c.writes) {
                QFile::remove(table(g_scratch, "Oameni.dbf"));
                copyMembersTable(g_scratch);
            }
            const bool heavy = qstrcmp(c.id, "updateall") == 0; // seconds a run: the runs asked for
            const int runs = c.writes && !heavy ? std::max(warmRuns, 20) : warmRuns;
            const Result r = measure(c, coldRuns, runs);
            if (c.writes)
                checkWrites(c.id, coldRuns + runs);
            const double warmMin = *std::min_element(r.warm.begin(), r.warm.end());
            if (tsv)
                std::printf("%s\t%d\t%.3f\t%.3f\t%.3f\t%.3f\n", qPrintable(r.id), r.rows, median(r.cold),
                            median(r.warm), warmMin, median(r.warmCpu));
            else
                std::printf("%-40s %8d %12.2f %12.2f %12.2f %12.2f\n", qPrintable(r.title), r.rows, median(r.cold),
                            median(r.warm), warmMin, median(r.warmCpu));
            std::fflush(stdout);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "engine_bench: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
