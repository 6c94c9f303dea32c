// The rollback journal on its own: a writer killed after changing a table
// leaves a journal that the next opener plays back, byte for byte and size
// included; a journal cut short or damaged belongs to a writer that had not
// changed anything yet, and is removed without harm; a journal whose writer
// still holds the table is left alone. The writers are forked children that
// end with _exit, as a killed process would (no destructor runs).
#include "StoreTestUtil.h"

#include "platform/FileLock.h"
#include "store/dbf/DbfFile.h"
#include "store/dbf/RollbackJournal.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace kvt::store;
using namespace kvt::test;

namespace {

class RollbackJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QList<DbfRecord> rows;
        for (int i = 0; i < 50; ++i)
            rows.append({i % 7 == 0, {QStringLiteral("NUME %1").arg(i), qlonglong(i)}});
        DbfTable::create(path(), {charField("NUME", 20), numField("ID", 6)}, rows);
        original = fileBytes(path());
    }
    QString path() const { return dir.filePath(QStringLiteral("T.DBF")); }
    QString journal() const { return RollbackJournal::pathFor(path()); }

    // A child journals every record and the header, then (when change) rewrites
    // every record, flips deletion flags and appends five records, and dies.
    void killedWriter(bool change) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DbfTable t = DbfTable::open(path(), true);
            RollbackJournal *j = new RollbackJournal(path(), t.handle()); // never destroyed
            j->keep(0, 32);
            for (int r = 0; r < t.recordCount(); ++r)
                j->keep(t.recordOffset(r), t.recordLength());
            j->keep(t.recordOffset(t.recordCount()), 1);
            j->begin();
            if (change) {
                for (int r = 0; r < t.recordCount(); ++r) {
                    t.update(r, {QStringLiteral("SCHIMBAT"), qlonglong(-r)});
                    t.setDeleted(r, r % 2 == 0);
                }
                t.append(QList<QList<QVariant>>(5, {QStringLiteral("NOU"), qlonglong(1)}));
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_TRUE(RollbackJournal::exists(path()));
    }

    QTemporaryDir dir;
    QByteArray original;
};

TEST_F(RollbackJournalTest, TableOfAKilledWriterIsPutBackWhenOpened) {
    killedWriter(true);
    ASSERT_NE(fileBytes(path()), original);
    const DbfTable t = DbfTable::open(path());
    EXPECT_EQ(fileBytes(path()), original); // records, flags, header and size
    EXPECT_EQ(t.recordCount(), 50);
    EXPECT_FALSE(RollbackJournal::exists(path()));
}

TEST_F(RollbackJournalTest, JournalCutShortOrDamagedLeavesTheTableAsItIs) {
    killedWriter(false);
    const QByteArray whole = fileBytes(journal());
    ASSERT_GT(whole.size(), 100);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    QByteArray damagedRange = whole;
    damagedRange[whole.size() / 2] = char(damagedRange[whole.size() / 2] ^ 0x5A);
    QByteArray damagedHeader = whole;
    damagedHeader[14] = char(damagedHeader[14] ^ 0x01); // the range count
    // A well-formed header claiming a longer table: a table is never lengthened by a journal.
    QByteArray longer = whole;
    longer[18] = char(longer[18] + 1); // original size + 65,536
    for (QByteArray *h : {&longer}) {
        uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(h->constData() + 8), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(h->constData()), 24);
        for (int i = 0; i < 4; ++i)
            (*h)[24 + i] = char((crc >> (8 * i)) & 0xFF);
    }
    const QList<Case> cases = {
        {"empty", QByteArray()},
        {"inside the header", whole.left(20)},
        {"the header alone", whole.left(32)},
        {"inside the first range", whole.left(40)},
        {"one byte short", whole.left(whole.size() - 1)},
        {"a range's bytes changed", damagedRange},
        {"the header changed", damagedHeader},
        {"a longer original size", longer},
        {"whole", whole},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(journal(), c.bytes);
        const DbfTable t = DbfTable::open(path());
        EXPECT_EQ(fileBytes(path()), original);
        EXPECT_FALSE(RollbackJournal::exists(path()));
    }
}

TEST_F(RollbackJournalTest, JournalOfAWriterStillAtWorkIsLeftToIt) {
    killedWriter(true);
    const QByteArray changed = fileBytes(path());
    {
        // The writer's exclusive lock (another open file of the table).
        const kvt::FileLock writer = kvt::FileLock::acquire(path(), kvt::FileLock::Mode::Exclusive, 0);
        const DbfTable t = DbfTable::open(path());
        EXPECT_EQ(fileBytes(path()), changed);
        EXPECT_TRUE(RollbackJournal::exists(path()));
    }
    DbfTable::open(path());
    EXPECT_EQ(fileBytes(path()), original);
}

TEST_F(RollbackJournalTest, StatementFailingHalfWayIsUndoneInProcess) {
    DbfTable t = DbfTable::open(path(), true);
    {
        RollbackJournal j(path(), t.handle());
        j.keep(0, 32);
        j.keep(t.recordOffset(3), t.recordLength());
        j.keep(t.recordOffset(t.recordCount()), 1);
        j.begin();
        t.update(3, {QStringLiteral("SCHIMBAT"), qlonglong(3)});
        t.append({{QStringLiteral("NOU"), qlonglong(1)}});
        j.rollback();
    }
    EXPECT_EQ(fileBytes(path()), original);
    EXPECT_FALSE(RollbackJournal::exists(path()));
    {
        RollbackJournal j(path(), t.handle());
        j.keep(t.recordOffset(4), t.recordLength());
        j.begin();
        t.update(4, {QStringLiteral("SCHIMBAT"), qlonglong(4)});
        // leaving without commit: an exception on its way out
    }
    EXPECT_EQ(fileBytes(path()), original);
}

} // namespace
