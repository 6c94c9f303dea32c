// Tables read into the engine in the background: whatever moment a statement
// comes in (before the preload began a table, while it reads it, after it
// finished), it sees exactly the rows an engine without preload sees; a table
// changed on disk during or after the preload is read again; writes, ALTER
// and pack work on a preloaded copy; a table another program holds is read by
// the statement itself; and an engine can go away at any moment of a preload.
// Every case runs many rounds with the statement coming in at different moments.
#include "EngineFixture.h"

#include "store/dbf/DbfFile.h"
#include "store/engine/Query.h"
#include "store/engine/TableLock.h"
#include "store/sql/StatementText.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

using namespace kvt::store;
using namespace kvt::test;

namespace {

constexpr int kRows = 12000; // indexed (2000 rows and more) and a few ms to read

class TablePreloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        db.setFlushToDisk(false);
        big = program() + QStringLiteral("/Mari.dbf");
        exec(QStringLiteral("CREATE TABLE %1 (ID DECIMAL(8,0), GRP DECIMAL(6,0), NUME CHAR(30), SUMA DECIMAL(8,2), "
                            "DATA DATE)")
                 .arg(quoted(big)));
        QStringList values;
        for (int i = 0; i < kRows; ++i) {
            const QString suma = i % 11 == 0 ? QStringLiteral("NULL") : QString::number(i % 50) + QStringLiteral(".5");
            values << QStringLiteral("(%1, %2, %3, %4, %5)")
                          .arg(i + 1)
                          .arg((i * 37) % 900 + 1)
                          .arg(quoted(i % 7 == 0 ? QStringLiteral("O\"NEIL ŞTEFAN %1").arg(i)
                                                 : QStringLiteral("ION %1").arg(i)),
                               suma, quotedDate(QDate(2020, 1, 1).addDays(i % 400)));
            if (values.size() == 500 || i == kRows - 1) {
                exec(QStringLiteral("INSERT INTO %1 (ID, GRP, NUME, SUMA, DATA) VALUES ").arg(quoted(big)) +
                     values.join(QStringLiteral(", ")));
                values.clear();
            }
        }
        exec(QStringLiteral("DELETE FROM %1 WHERE GRP=5").arg(quoted(big))); // deleted records are left out
        seed();
    }

    QList<QPair<QString, QStringList>> requests() const {
        return {{big, {QStringLiteral("GRP")}},
                {table(QStringLiteral("Oameni.dbf")), {QStringLiteral("IDANCHET")}},
                {table(QStringLiteral("Anchete.dbf")), {QStringLiteral("IDCERERE")}}};
    }

    // What a few statements show on an engine: the whole table in order, a
    // filtered lazy result, a join, a count.
    QStringList observe(Database &engine) const {
        QStringList out;
        out << show(engine.select({QStringLiteral("SELECT * FROM ") + quoted(big), QStringLiteral("ORDER BY ID")}));
        Query q(&engine);
        q.setSql({QStringLiteral("SELECT * FROM ") + quoted(big), QStringLiteral("ORDER BY NUME")});
        q.open();
        q.setFilter(QStringLiteral("GRP=38"));
        q.setFiltered(true);
        for (q.first(); !q.eof(); q.next())
            out << QStringLiteral("q:") + show(q.field(QStringLiteral("ID"))) + u'|' + q.text(QStringLiteral("NUME"));
        out << show(engine.select({QStringLiteral("SELECT O.NUME, A.LADATA FROM ") +
                                       quoted(table(QStringLiteral("Oameni.dbf"))) + QStringLiteral(" O, ") +
                                       quoted(table(QStringLiteral("Anchete.dbf"))) + QStringLiteral(" A"),
                                   QStringLiteral("WHERE O.IDANCHET=A.IDANCHET ORDER BY O.NUME, A.LADATA")}));
        out << show(engine.select({QStringLiteral("SELECT COUNT(*) AS N, SUM(SUMA) AS S FROM ") + quoted(big)}));
        return out;
    }

    QStringList reference() const {
        Database plain;
        return observe(plain);
    }

    static void pause(int round) {
        // the statement comes in at different moments of the preload
        const int us = (round % 6) * (round % 6) * 400;
        if (us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

    QString big;
};

TEST_F(TablePreloadTest, StatementsSeeTheSameRowsWhateverTheMomentTheyComeIn) {
    const QStringList expected = reference();
    ASSERT_GT(expected.size(), 4);
    for (int round = 0; round < 24; ++round) {
        Database engine;
        engine.setFlushToDisk(false);
        if (round % 4 == 3) // already read (as the start's counters read three tables): its copy is replaced
            engine.select({QStringLiteral("SELECT MAX(ID) AS MAX1 FROM ") + quoted(big)});
        engine.preload(requests());
        pause(round);
        EXPECT_EQ(observe(engine), expected) << "round " << round;
        engine.waitForPreload();
        EXPECT_TRUE(engine.preloadFinished());
        EXPECT_EQ(observe(engine), expected) << "round " << round << ", after the preload";
        engine.execute({QStringLiteral("UPDATE ") + quoted(big), QStringLiteral("SET SUMA=SUMA+1 WHERE GRP=38")});
        engine.execute({QStringLiteral("UPDATE ") + quoted(big), QStringLiteral("SET SUMA=SUMA-1 WHERE GRP=38")});
        EXPECT_EQ(observe(engine), expected) << "round " << round << ", after two writes";
    }
}

TEST_F(TablePreloadTest, ATableChangedOnDiskDuringOrAfterThePreloadIsReadAgain) {
    for (int round = 0; round < 16; ++round) {
        Database engine;
        engine.preload(requests());
        pause(round);
        if (round % 2)
            engine.waitForPreload();
        // another program (an engine of its own: its own locks and files) changes the table
        const QString name = QStringLiteral("SCHIMBAT %1").arg(round);
        Database other;
        other.setFlushToDisk(false);
        EXPECT_EQ(other.execute({QStringLiteral("UPDATE ") + quoted(big), QStringLiteral("SET NUME=") + quoted(name),
                                 QStringLiteral("WHERE ID=100")}),
                  1);
        EXPECT_EQ(other.execute({QStringLiteral("INSERT INTO ") + quoted(big) +
                                 QStringLiteral(" (ID, GRP, NUME) VALUES (%1, 38, ").arg(kRows + 1 + round) +
                                 quoted(name) + u')'}),
                  1);
        EXPECT_EQ(observe(engine), reference()) << "round " << round;
        EXPECT_EQ(
            show(engine.select({QStringLiteral("SELECT NUME FROM ") + quoted(big), QStringLiteral("WHERE ID=100")})),
            QStringList{name});
    }
}

TEST_F(TablePreloadTest, OwnWritesAlterAndPackWorkOnAPreloadedCopy) {
    for (int round = 0; round < 6; ++round) {
        Database engine;
        engine.setFlushToDisk(false);
        engine.preload(requests());
        pause(round);
        engine.execute({QStringLiteral("UPDATE ") + quoted(big), QStringLiteral("SET SUMA=7, NUME=\"O\"\"NEIL\""),
                        QStringLiteral("WHERE GRP=38")});
        engine.execute({QStringLiteral("INSERT INTO ") + quoted(big) +
                        QStringLiteral(" (ID, GRP, NUME) VALUES (%1, 38, \"NOU\")").arg(100000 + round)});
        engine.execute({QStringLiteral("DELETE FROM ") + quoted(big), QStringLiteral("WHERE GRP=39")});
        EXPECT_EQ(observe(engine), reference()) << "round " << round;
        // the copy's in-memory file grows by many pages while a result over it is open
        Query open(&engine);
        open.setSql({QStringLiteral("SELECT * FROM ") + quoted(big), QStringLiteral("ORDER BY ID")});
        open.open();
        open.setFilter(QStringLiteral("GRP=40"));
        open.setFiltered(true);
        const int shown = open.recordCount();
        for (int part = 0; part < 6; ++part) { // more than the copy held: the file is enlarged
            QStringList values;
            for (int i = 0; i < 3000; ++i)
                values << QStringLiteral("(%1, 40, \"MULTE RANDURI NOI %1\")")
                              .arg(1000000 + round * 100000 + part * 10000 + i);
            engine.execute({QStringLiteral("INSERT INTO ") + quoted(big) + QStringLiteral(" (ID, GRP, NUME) VALUES ") +
                            values.join(QStringLiteral(", "))});
        }
        EXPECT_EQ(open.recordCount(), shown);
        EXPECT_EQ(observe(engine), reference()) << "round " << round << ", after 18000 rows";
        if (round == 4) {
            engine.execute({QStringLiteral("ALTER TABLE ") + quoted(big) + QStringLiteral(" ADD NOTA CHAR(5)")});
            engine.pack(big);
            EXPECT_EQ(observe(engine), reference());
        }
    }
}

TEST_F(TablePreloadTest, ATableAnotherProgramHoldsIsLeftToTheStatement) {
    const QStringList expected = reference();
    TableLock held = TableLock::acquire(big, kvt::FileLock::Mode::Exclusive, 1000);
    Database engine;
    engine.preload(requests());
    engine.waitForPreload(); // gave the held table up at once
    held.release();
    EXPECT_EQ(observe(engine), expected);
}

TEST_F(TablePreloadTest, AnEngineGoesAwayAtAnyMomentOfItsPreload) {
    QElapsedTimer timer;
    for (int round = 0; round < 30; ++round) {
        timer.start();
        {
            Database engine;
            engine.preload(requests());
            pause(round);
            if (round % 3 == 1)
                engine.preload(requests()); // a second preload abandons the first
            if (round % 3 == 2)
                engine.forget(big);
        }
        EXPECT_LT(timer.elapsed(), 5000) << "round " << round;
    }
    // the files are as they were: nothing left locked
    EXPECT_EQ(observe(db), reference());
    TableLock exclusive = TableLock::acquire(big, kvt::FileLock::Mode::Exclusive, 0);
    EXPECT_TRUE(exclusive.isLocked());
}

} // namespace
