// The in-memory copies follow the files: changes by other writers (even within
// one tick of the file clock), replaced files, deleted records and pack; and
// the table lock follows a table replaced while waiting for it.
#include "EngineFixture.h"

#include "platform/Error.h"
#include "store/dbf/DbfWriter.h"
#include "store/engine/TableLock.h"
#include "store/sql/StatementText.h"

#include <QThread>

#include <atomic>
#include <thread>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Each test starts from C.dbf in the program folder with three rows, IDs 1 to 3, each with N 0 and
// T "a", "b" and "c". path is the file and q its quoted form for statements.
class CacheTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = program() + QStringLiteral("/C.dbf");
        q = quoted(path);
        exec(QStringLiteral("CREATE TABLE %1 (ID DECIMAL(6,0), N DECIMAL(6,0), T CHAR(8))").arg(q));
        exec(QStringLiteral("INSERT INTO %1 (ID, N, T) VALUES (1, 0, \"a\"), (2, 0, \"b\"), (3, 0, \"c\")").arg(q));
    }
    // Reads N through the engine rather than the file, so each call checks the engine's in-memory
    // copy against what writeBehind has just put on disk.
    qlonglong n(int id) {
        return result(QStringLiteral("SELECT N FROM %1 WHERE ID=%2").arg(q).arg(id)).value(0, 0).toLongLong();
    }
    // Another writer of the same file, in place (the size stays the same).
    void writeBehind(int recno, qlonglong value) {
        // Opens its own writable handle, apart from the engine, and changes only N (index 1),
        // keeping ID and T as read. Record numbers start at 0, so given the insertion order record
        // 0 holds ID 1 and record 1 holds ID 2.
        DbfTable file = DbfTable::open(path, true);
        QList<QVariant> row = file.read(recno).values;
        row[1] = value;
        file.update(recno, row);
    }
    QString path, q;
};

// Each round writes the file behind the engine twice: once just after an engine write and once
// just after an engine read. The second write comes twice in a row, so a change that keeps the
// file's size and may keep its time stamp must still be seen by the next query.
TEST_F(CacheTest, ChangesByOtherWritersAreSeenAtOnce) {
    for (int i = 1; i <= 40; ++i) {
        exec(QStringLiteral("UPDATE %1 SET N=%2 WHERE ID=1").arg(q).arg(i));
        writeBehind(0, 1000 + i); // right after our own write
        EXPECT_EQ(n(1), 1000 + i);
        writeBehind(1, 2000 + i); // right after our read, within the same clock tick
        EXPECT_EQ(n(2), 2000 + i);
        writeBehind(1, 3000 + i);
        EXPECT_EQ(n(2), 3000 + i);
    }
    // our own writes read back through the patched copy
    EXPECT_EQ(exec(QStringLiteral("UPDATE %1 SET N=N+1, T=T+\"x\" WHERE ID>=2").arg(q)), 2);
    // After the 40th round, ID 1 holds 1040 and ID 2 holds 3040. N+1 then gives 3041 for ID 2 and
    // 1 for ID 3, and T gains "x" on both rows the WHERE matched.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, N, T FROM %1 ORDER BY ID").arg(q)),
              QStringList({"1|1040|a", "2|3041|bx", "3|1|cx"}));
}

// The file is removed after the engine has read it, and a table with another layout is created at
// the same path. SELECT * must show the new two-column row, not the cached three-column copy.
TEST_F(CacheTest, AReplacedFileIsReadAgain) {
    EXPECT_EQ(n(3), 0);
    ASSERT_TRUE(QFile::remove(path));
    exec(QStringLiteral("CREATE TABLE %1 (ID DECIMAL(6,0), N DECIMAL(8,2))").arg(q));
    exec(QStringLiteral("INSERT INTO %1 VALUES (3, 7.25)").arg(q));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1").arg(q)), QStringList({"3|7.25"}));
}

TEST_F(CacheTest, DeletedRecordsVanishAndPackKeepsTheRest) {
    EXPECT_EQ(exec(QStringLiteral("DELETE FROM %1 WHERE ID=2").arg(q)), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(q)), QStringList({"1", "3"}));
    // DELETE only flags the record: the file still has three records, and record 1 (ID 2) is
    // marked deleted while queries skip it.
    EXPECT_EQ(DbfTable::open(path).recordCount(), 3);
    EXPECT_TRUE(DbfTable::open(path).read(1).deleted);
    db.pack(path);
    // Pack drops the flagged record, so ID 3 moves from record 2 to record 1. The UPDATE that
    // follows must find it at its new position.
    EXPECT_EQ(DbfTable::open(path).recordCount(), 2);
    // record numbers moved: writes still reach the right rows
    EXPECT_EQ(exec(QStringLiteral("UPDATE %1 SET T=\"z\" WHERE ID=3").arg(q)), 1);
    const QList<DbfRecord> all = DbfTable::open(path).readAll(true);
    ASSERT_EQ(all.size(), 2);
    // all[1] is ID 3, now the second record, with T set to "z" by the UPDATE after the pack.
    EXPECT_EQ(all[1].values[0], QVariant(qlonglong(3)));
    EXPECT_EQ(all[1].values[2], QVariant(QStringLiteral("z")));
    // a table without deleted records is left as it is
    const QByteArray before = fileBytes(path);
    db.pack(path);
    EXPECT_EQ(fileBytes(path), before);
}

// A record appended through another handle grows the file. The engine must see record 4, and its
// own INSERT must land after it as the fifth record rather than overwrite it.
TEST_F(CacheTest, AppendsByOthersAreSeen) {
    EXPECT_EQ(n(1), 0);
    {
        DbfTable file = DbfTable::open(path, true);
        file.append({{qlonglong(4), qlonglong(44), QStringLiteral("d")}});
    }
    EXPECT_EQ(n(4), 44);
    EXPECT_EQ(exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (5)").arg(q)), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1").arg(q)), QStringList({"5"}));
    EXPECT_EQ(DbfTable::open(path).recordCount(), 5);
}

// Rows the engine appended (VALUES and INSERT ... SELECT) read the same through
// its patched copy as through a copy made afresh from the file.
class AppendedRowsTest : public EngineTest {};

// W.dbf gets two VALUES rows, one with a name longer than NUME's 10 characters and one with a
// doubled quote and NULLs, then rows from INSERT ... SELECT out of Decizii.dbf. Each table is then
// selected through db, whose copy was patched by these writes, and through a new Database that
// reads the files afresh, and the results must match.
TEST_F(AppendedRowsTest, PatchedCopyEqualsAFreshCopy) {
    seed();
    const QString work = quoted(program() + QStringLiteral("/W.dbf"));
    exec(QStringLiteral("CREATE TABLE %1 (NUME CHAR(10), SUMA DECIMAL(8,2), ZI DATE, NR DECIMAL(6,0))").arg(work));
    exec(QStringLiteral("INSERT INTO %1 (NUME, SUMA, ZI, NR) VALUES (\"ŞTEFĂNESCU ȚICU\", 1234.5, \"29.02.2020\", -7), "
                        "(\"O\"\"NEIL\", NULL, NULL, NULL)")
             .arg(work));
    exec(QStringLiteral("INSERT INTO %1 (NUME, SUMA, ZI)\nSELECT TIPDEC, SUMA2 / 3, DATADEC FROM \"$D/Decizii.dbf\"")
             .arg(work));
    Database fresh;
    for (const QString &table : {QStringLiteral("\"$D/Cereri.dbf\""), QStringLiteral("\"$D/Anchete.dbf\""),
                                 QStringLiteral("\"$D/Oameni.dbf\""), QStringLiteral("\"$D/Decizii.dbf\""), work}) {
        const QStringList statement = lines(QStringLiteral("SELECT * FROM ") + table);
        EXPECT_EQ(show(db.select(statement)), show(fresh.select(statement))) << qPrintable(table);
    }
    // NUME is CHAR(10), so "ŞTEFĂNESCU ȚICU" reads back cut to its first ten characters. The
    // doubled quote reads back as one quote, and the NULL fields show empty.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT NUME, SUMA, ZI, NR FROM %1 WHERE ZI=\"29.02.2020\" OR NUME LIKE \"O%\"").arg(work)),
        QStringList({"ŞTEFĂNESCU|1234.5|29.02.2020|-7", "O\"NEIL|||"}));
}

// The copy holds exactly what the codec reads, unusual bytes included.
TEST(CopyTest, CopiesHoldWhatTheCodecReads) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/Raw.dbf");
    const QList<DbfField> fields = {charField(QStringLiteral("T"), 6), numField(QStringLiteral("N"), 5),
                                    numField(QStringLiteral("F"), 7, 2), dateField(QStringLiteral("D"))};
    // Each list is indexed by i modulo its size, so the 40 records mix unusual text bytes,
    // embedded NULs, blanks, malformed numbers, and dates that are invalid, blank or zero.
    const QList<QByteArray> texts = {
        "abc   ", "\xAA\xBA\xDE\xFE  ", "      ", QByteArray("a\0\0\0\0\0", 6), "\x98xy   ", " lead "};
    const QList<QByteArray> whole = {"   12", "  -5 ", "     ", "  1.5", "  abc", "+0007", "00000", "-    ", "99999"};
    const QList<QByteArray> fractions = {"  12.50", "   -.5", "       ", "  1,25 ", "   x   "};
    const QList<QByteArray> dates = {"20200229", "20210229", "        ", "00000000",
                                     "2020 101", "19991231", "00010101"};
    {
        DbfWriter writer(path, fields);
        for (int i = 0; i < 40; ++i) {
            // The layout is a flag byte, T (6), N (5), F padded or cut to 7, and D (8): 1+6+5+7+8
            // = 27 bytes, checked against the writer. Every seventh record (i = 6, 13, ...) is
            // flagged deleted.
            const QByteArray record =
                QByteArray(i % 7 == 6 ? "*" : " ") + texts[i % texts.size()] + whole[i % whole.size()] +
                fractions[i % fractions.size()].leftJustified(7, ' ', true) + dates[i % dates.size()];
            ASSERT_EQ(record.size(), writer.recordLength());
            writer.addRaw(record.constData());
        }
        writer.commit();
    }
    const QList<DbfRecord> expected = DbfTable::open(path).readAll(false);
    Database db;
    // The engine's SELECT must give the same row count and, cell by cell, the same values as the
    // codec read on its own.
    const ResultSet copy = db.select({QStringLiteral("SELECT * FROM ") + quoted(path)});
    ASSERT_EQ(copy.rowCount(), expected.size());
    for (int r = 0; r < copy.rowCount(); ++r)
        for (int c = 0; c < copy.columnCount(); ++c)
            EXPECT_EQ(copy.value(r, c), expected[r].values[c]) << "row " << r << " field " << c;
}

// A second exclusive lock waits on a thread while the first is held. Meanwhile the table is
// rewritten with an extra field, and the first lock is then released; the waiter must end up
// holding the file now at the path.
TEST(TableLockTest, ALockWaitingOnAReplacedTableHoldsTheNewOne) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/L.dbf");
    DbfTable::create(path, {numField(QStringLiteral("ID"), 4)});
    TableLock first = TableLock::acquire(path, kvt::FileLock::Mode::Exclusive, 1000);
    std::atomic<bool> granted{false};
    TableLock second;
    std::thread waiter([&] {
        second = TableLock::acquire(path, kvt::FileLock::Mode::Exclusive, 10000);
        granted = true;
    });
    // The 100 ms lets the waiter reach its wait; granted still false shows the first lock is
    // holding it off.
    QThread::msleep(100);
    EXPECT_FALSE(granted);
    DbfTable::rewrite(path, {numField(QStringLiteral("ID"), 4), charField(QStringLiteral("X"), 2)}, {});
    first.release();
    waiter.join();
    EXPECT_TRUE(granted);
    // the new file is the one held
    EXPECT_FALSE(kvt::FileLock::tryAcquire(path, kvt::FileLock::Mode::Shared).isLocked());
    second.release();
    // Once second is released, a shared lock on the path succeeds, so the one refused before was
    // blocked by second.
    EXPECT_TRUE(kvt::FileLock::tryAcquire(path, kvt::FileLock::Mode::Shared).isLocked());
}

// acquire throws when the file does not exist. Two shared locks coexist, and an exclusive request
// beside them throws after its 100 ms timeout with the message checked below.
TEST(TableLockTest, MissingTableAndLockTimeout) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/L.dbf");
    EXPECT_THROW(TableLock::acquire(path, kvt::FileLock::Mode::Shared, 100), kvt::Error);
    DbfTable::create(path, {numField(QStringLiteral("ID"), 4)});
    TableLock shared = TableLock::acquire(path, kvt::FileLock::Mode::Shared, 100);
    TableLock other = TableLock::acquire(path, kvt::FileLock::Mode::Shared, 100); // readers share
    try {
        TableLock::acquire(path, kvt::FileLock::Mode::Exclusive, 100);
        ADD_FAILURE() << "exclusive lock granted beside readers";
    } catch (const kvt::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("folosita de alt utilizator")));
    }
}

} // namespace
