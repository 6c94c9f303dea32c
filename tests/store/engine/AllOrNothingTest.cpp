// Every statement all or nothing, also when its process is killed: kvtctl runs
// UPDATE, INSERT, DELETE, pack and ALTER on a generated table and is killed at
// random moments; the next use of the table (here, a statement of this
// process) plays back the journal the killed writer left. Every table is then
// read by our codec and by python3-dbf: each shows the statement applied
// entirely or not at all, the bytes of fields no statement wrote as they were,
// and no journal or temporary file is left beside it.
//
// KVT_KILL_ROUNDS sets the kills per statement (default 3, so the suite stays short).
#include "EngineFixture.h"

#include "store/dbf/DbfFormat.h"
#include "store/dbf/DbfWriter.h"
#include "store/dbf/RollbackJournal.h"
#include "store/sql/StatementText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

using namespace kvt::store;
using namespace kvt::test;

namespace {

constexpr int kRows = 4000; // python3-dbf reads about 2,000 records a second
const QString kPython = QStringLiteral("/usr/bin/python3");

// A record of the generated table: ID N(8), V C(12), X C(3) with Windows-1250
// bytes that are no letter, Z N(6) holding the overflow mark older programs write.
QByteArray generatedRecord(int id) {
    QByteArray r(1 + 8 + 12 + 3 + 6, ' ');
    const QByteArray digits = QByteArray::number(id);
    std::memcpy(r.data() + 1 + 8 - digits.size(), digits.constData(), size_t(digits.size()));
    std::memcpy(r.data() + 9, "OLD", 3);
    std::memcpy(r.data() + 21, "\x81\x83\x98", 3);
    std::memcpy(r.data() + 24, "******", 6);
    return r;
}

void generateTable(const QString &path) {
    DbfWriter w(path, {numField("ID", 8), charField("V", 12), charField("X", 3), numField("Z", 6)});
    for (int id = 1; id <= kRows; ++id)
        w.addRaw(generatedRecord(id).constData());
    w.commit();
}

struct Kind {
    const char *name;
    QString prepare; // run (not killed) before the statement
    QString statement;
    bool pack = false;
};

// The table as our codec reads it, without playing anything back.
struct Seen {
    QStringList fields;
    int records = 0, live = 0;
    QSet<QString> values;   // V of live records
    int foreignChanged = 0; // live records whose ID, X or Z bytes differ from the generated ones
    QSet<int> ids;
};

Seen look(const QByteArray &bytes) {
    Seen s;
    const DbfTable t = DbfTable::fromBytes(bytes, QStringLiteral("T.DBF"));
    for (const DbfField &f : t.fields())
        s.fields.append(f.name);
    const int id = t.fieldIndex(QStringLiteral("ID")), v = t.fieldIndex(QStringLiteral("V"));
    const int x = t.fieldIndex(QStringLiteral("X")), z = t.fieldIndex(QStringLiteral("Z"));
    s.records = t.recordCount();
    t.forEachRaw([&](int, const char *raw) {
        if (raw[0] == '*')
            return;
        ++s.live;
        if (v >= 0)
            s.values.insert(t.decode(v, raw).toString());
        const int n = int(t.decode(id, raw).toLongLong());
        s.ids.insert(n);
        const QByteArray original = generatedRecord(n > 100000 ? n - 100000 : n);
        const auto bytesOf = [&](int field) {
            return QByteArray(raw + 1 + t.fields()[field].offset, t.fields()[field].length);
        };
        if (n > 100000) // the INSERT's own records: ID and V written, X and Z blank
            return;
        if (bytesOf(id) != original.mid(1, 8) || bytesOf(x) != original.mid(21, 3) || bytesOf(z) != original.mid(24, 6))
            ++s.foreignChanged;
    });
    return s;
}

bool pythonDbfPresent() {
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import dbf")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class AllOrNothing : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    // Runs kvtctl on folder; killed after killAfterMs when >= 0. Returns its run time.
    qint64 runKvtctl(const QString &folder, const Kind &kind, int killAfterMs) {
        QProcess p;
        QStringList args =
            kind.pack ? QStringList{QStringLiteral("pack"), QStringLiteral("--data"), folder, QStringLiteral("T.DBF")}
                      : QStringList{QStringLiteral("sql"), QStringLiteral("--data"), folder};
        QElapsedTimer timer;
        timer.start();
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForStarted();
        if (!kind.pack) {
            p.write(kind.statement.toUtf8());
            p.waitForBytesWritten(10000);
        }
        p.closeWriteChannel();
        if (killAfterMs >= 0) {
            QThread::usleep(qulonglong(killAfterMs) * 1000);
            ::kill(pid_t(p.processId()), SIGKILL);
        }
        p.waitForFinished(60000);
        if (killAfterMs < 0) {
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        }
        return timer.elapsed();
    }

    QTemporaryDir tmp;
};

TEST_F(AllOrNothing, KilledStatementsAreAppliedEntirelyOrNotAtAll) {
    const int rounds =
        qEnvironmentVariableIsSet("KVT_KILL_ROUNDS") ? qEnvironmentVariableIntValue("KVT_KILL_ROUNDS") : 3;
    const QList<Kind> kinds = {
        {"update", {}, QStringLiteral("UPDATE \"T.DBF\" SET V=\"NEW\""), false},
        {"insert", {}, QStringLiteral("INSERT INTO \"T.DBF\" (ID, V) SELECT ID+100000, V FROM \"T.DBF\""), false},
        {"delete", {}, QStringLiteral("DELETE FROM \"T.DBF\" WHERE ID>0"), false},
        {"pack", QStringLiteral("DELETE FROM \"T.DBF\" WHERE ID>%1").arg(kRows / 2), QString(), true},
        {"alter", {}, QStringLiteral("ALTER TABLE \"T.DBF\" ADD W CHAR(5), DROP V"), false},
    };
    const QString model = tmp.filePath(QStringLiteral("model.dbf"));
    generateTable(model);

    struct Killed {
        const Kind *kind;
        QString folder;
    };
    QList<Killed> killed;
    int hot = 0, halfWritten = 0;
    for (const Kind &kind : kinds) {
        // One run to the end gives the statement's length; the kills fall within it.
        const QString full = tmp.filePath(QStringLiteral("%1-full").arg(QLatin1StringView(kind.name)));
        QDir().mkpath(full);
        QFile::copy(model, full + QStringLiteral("/T.DBF"));
        if (!kind.prepare.isEmpty())
            runKvtctl(full, {kind.name, {}, kind.prepare, false}, -1);
        // Start-up and reading the table take most of a run: the kills fall
        // between the end of the reading (a SELECT) and the end of the statement.
        const qint64 reading =
            runKvtctl(full, {kind.name, {}, QStringLiteral("SELECT ID FROM \"T.DBF\" WHERE ID=1"), false}, -1);
        const qint64 length = runKvtctl(full, kind, -1);

        for (int k = 0; k < rounds; ++k) {
            const QString folder = tmp.filePath(QStringLiteral("%1-%2").arg(QLatin1StringView(kind.name)).arg(k));
            QDir().mkpath(folder);
            QFile::copy(model, folder + QStringLiteral("/T.DBF"));
            if (!kind.prepare.isEmpty())
                runKvtctl(folder, {kind.name, {}, kind.prepare, false}, -1);
            const qint64 from = qMin(reading * 3 / 4, length - 1);
            runKvtctl(folder, kind, int(from + QRandomGenerator::global()->bounded(qMax<qint64>(1, length - from))));
            // What the kill left, before anyone played the journal back.
            if (RollbackJournal::exists(folder + QStringLiteral("/T.DBF"))) {
                ++hot;
                const Seen raw = look(fileBytes(folder + QStringLiteral("/T.DBF")));
                if (kind.statement.startsWith(QLatin1StringView("UPDATE")) && raw.values.size() > 1)
                    ++halfWritten;
            }
            killed.append({&kind, folder});
        }
    }
    std::printf("%lld kills: %d left a journal, %d of those with an UPDATE half written on disk\n",
                static_cast<long long>(killed.size()), hot, halfWritten);

    QStringList pythonPaths;
    for (const Killed &k : killed) {
        const QString path = k.folder + QStringLiteral("/T.DBF");
        SCOPED_TRACE(k.folder.toStdString());
        Database db;
        db.setBaseFolder(k.folder);
        // The next statement on the table finds the journal of the killed writer.
        const ResultSet count = db.select({QStringLiteral("SELECT Count(*) AS N FROM \"T.DBF\"")});
        const QStringList litter =
            QDir(k.folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".T.DBF"));
        EXPECT_TRUE(litter.isEmpty()) << litter.join(u' ').toStdString();

        const Seen s = look(fileBytes(path));
        EXPECT_EQ(count.value(0, 0).toInt(), s.live);
        EXPECT_EQ(s.foreignChanged, 0);
        const QString name = QLatin1StringView(k.kind->name);
        const QStringList fields = {QStringLiteral("ID"), QStringLiteral("V"), QStringLiteral("X"),
                                    QStringLiteral("Z")};
        if (name == u"update") {
            EXPECT_EQ(s.live, kRows);
            EXPECT_EQ(s.values.size(), 1); // all OLD or all NEW
        } else if (name == u"insert") {
            EXPECT_TRUE(s.live == kRows || s.live == 2 * kRows) << s.live;
            EXPECT_EQ(s.records, s.live);
        } else if (name == u"delete") {
            EXPECT_TRUE(s.live == kRows || s.live == 0) << s.live;
            EXPECT_EQ(s.records, kRows);
        } else if (name == u"pack") {
            EXPECT_EQ(s.live, kRows / 2);
            EXPECT_TRUE(s.records == kRows || s.records == kRows / 2) << s.records;
        } else if (name == u"alter") {
            EXPECT_EQ(s.live, kRows);
            EXPECT_TRUE(s.fields == fields || s.fields == (QStringList{QStringLiteral("ID"), QStringLiteral("X"),
                                                                       QStringLiteral("Z"), QStringLiteral("W")}))
                << s.fields.join(u',').toStdString();
        }
        pythonPaths.append(path);
    }

    // Another program's reading of the same files agrees.
    if (!pythonDbfPresent()) {
        std::printf("python3-dbf is not installed: the tables were checked by our codec only\n");
        return;
    }
    const QString script = QStringLiteral(R"(
import dbf, json, sys
out = []
for path in sys.argv[1:]:
    t = dbf.Table(path); t.open()
    live = [r for r in t if not dbf.is_deleted(r)]
    values = sorted(set(r.v.rstrip() for r in live)) if 'v' in t.field_names else []
    out.append({'records': len(t), 'live': len(live), 'fields': [f.upper() for f in t.field_names],
                'values': values, 'ids': sum(int(r.id) for r in live)})
    t.close()
print(json.dumps(out))
)");
    QProcess p;
    p.start(kPython, QStringList{QStringLiteral("-c"), script} + pythonPaths);
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QJsonArray tables = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    ASSERT_EQ(tables.size(), pythonPaths.size());
    for (qsizetype i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(pythonPaths[i].toStdString());
        const QJsonObject t = tables[i].toObject();
        const Seen s = look(fileBytes(pythonPaths[i]));
        EXPECT_EQ(t.value(QStringLiteral("records")).toInt(), s.records);
        EXPECT_EQ(t.value(QStringLiteral("live")).toInt(), s.live);
        QStringList fields;
        for (const QJsonValue &f : t.value(QStringLiteral("fields")).toArray())
            fields.append(f.toString());
        EXPECT_EQ(fields, s.fields);
        if (s.fields.contains(QStringLiteral("V"))) {
            EXPECT_EQ(t.value(QStringLiteral("values")).toArray().size(), s.values.size());
        }
        qint64 ids = 0;
        for (int id : s.ids)
            ids += id;
        EXPECT_EQ(qint64(t.value(QStringLiteral("ids")).toDouble()), ids);
    }
}

} // namespace
