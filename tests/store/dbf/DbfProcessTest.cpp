// Several processes on one table: appends under the table lock lose no rows, and
// a process killed while rewriting leaves a whole table behind.
#include "store/dbf/DbfFile.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kvt::store;

namespace {

// Path of the helper program, taken from a build-time macro. It receives a command, the table path
// and further arguments.
const QString kHelper = QStringLiteral(DBF_HELPER_PATH);

// The rows dbf_store_helper writes.
QString padOf(const QString &tag, int seq) { return QStringLiteral("%1-%2-").arg(tag).arg(seq).repeated(8).left(60); }

// Checks that every row is whole and that the tag's rows run 0, 1, 2 ... in order.
void expectWholeRows(const QList<DbfRecord> &rows, const QMap<QString, int> &expectedPerTag) {
    // next starts empty, and QMap::operator[] yields 0 the first time a tag is seen, so each tag's
    // first row must have sequence 0.
    QMap<QString, int> next;
    for (const DbfRecord &r : rows) {
        const QString tag = r.values[0].toString();
        const int seq = int(r.values[1].toLongLong());
        ASSERT_TRUE(expectedPerTag.contains(tag)) << tag.toStdString();
        ASSERT_EQ(seq, next[tag]) << tag.toStdString();
        ASSERT_EQ(r.values[2].toString(), padOf(tag, seq));
        ++next[tag];
    }
    // This also catches a tag that was expected but never appeared, since next then lacks that
    // key.
    EXPECT_EQ(next, expectedPerTag);
}

TEST(DbfProcesses, TwoAppendersLoseNoRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Oameni.dbf"));
    // Records are 1 + 1 + 6 + 60 = 68 bytes, with the header at 32 + 3 * 32 + 1 = 129.
    DbfTable::create(path, {charField("TAG", 1), numField("SEQ", 6), charField("PAD", 60)});
    QProcess a, b;
    a.start(kHelper, {QStringLiteral("append"), path, QStringLiteral("X"), QStringLiteral("500")});
    b.start(kHelper, {QStringLiteral("append"), path, QStringLiteral("Y"), QStringLiteral("500")});
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().constData();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().constData();

    const DbfTable t = DbfTable::open(path);
    EXPECT_EQ(t.recordCount(), 1000);
    expectWholeRows(t.readAll(true), {{QStringLiteral("X"), 500}, {QStringLiteral("Y"), 500}});
    // The size is a 129-byte header, 1000 records of 68 bytes and one trailing byte, so any row
    // lost or written twice would change it.
    EXPECT_EQ(QFileInfo(path).size(), 32 + 3 * 32 + 1 + 1000 * 68 + 1);
}

TEST(DbfProcesses, KilledRewriteLeavesTheOldOrTheNewTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cereri.dbf"));
    ASSERT_EQ(QProcess::execute(kHelper, {QStringLiteral("create"), path}), 0);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess p;
        p.start(kHelper, {QStringLiteral("rewrite-loop"), path});
        // Waiting for the helper's "ready" line keeps the kill from landing before the helper
        // reports that it is ready.
        ASSERT_TRUE(p.waitForReadyRead(60000)) << p.readAllStandardError().constData();
        ASSERT_EQ(p.readLine().trimmed(), QByteArray("ready"));
        // The delay cycles through 0, 7, ..., 42 and then 4, 11, ... milliseconds, since round 7
        // gives 49 % 45 = 4.
        QThread::msleep((round * 7) % 45); // different moments of the rewrite loop
        p.kill();                          // SIGKILL: no clean-up of any kind
        ASSERT_TRUE(p.waitForFinished(30000));

        const QList<DbfRecord> rows = DbfTable::open(path).readAll(true);
        // A killed rewrite must leave either the 200 A rows or the 5000 B rows, never a mixture or
        // a partial table.
        ASSERT_TRUE(rows.size() == 200 || rows.size() == 5000) << rows.size();
        if (rows.size() == 200) {
            ++sawA;
            expectWholeRows(rows, {{QStringLiteral("A"), 200}});
        } else {
            ++sawB;
            expectWholeRows(rows, {{QStringLiteral("B"), 5000}});
        }
    }
    EXPECT_EQ(sawA + sawB, 20);
}

} // namespace
