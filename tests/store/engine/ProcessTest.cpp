// kvtctl init/sql/pack as separate processes: output, errors, two processes
// writing the same tables at once, and pack while another process holds a table.
#include "EngineFixture.h"

#include "store/sql/StatementText.h"

#include <QProcess>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Result of one kvtctl run. exitCode stays -1 when the process did not exit normally, so a crash
// or kill is told apart from the codes the tool returns (0, 1 and 2 below).
struct Outcome {
    int exitCode = -1;
    QString out, err;
};

// Runs the tool built at KVTCTL_PATH with args, sends input on stdin and gives back the exit code
// and both output streams decoded as UTF-8. The default input is a null array, so nothing is
// written and stdin is only closed.
Outcome kvtctl(const QStringList &args, const QByteArray &input = {}) {
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), args);
    p.waitForStarted();
    if (!input.isNull())
        p.write(input);
    // Closing stdin gives the child end of input, so a "sql" run that reads its statement from
    // stdin can finish instead of waiting until the timeout.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Each test gets its own temporary data folder, which QTemporaryDir removes when the fixture is
// destroyed.
class Kvtctl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        data = tmp.path();
    }
    QTemporaryDir tmp;
    QString data;
};

// init creates the tables in upper case, while the statements name them as "Cereri.dbf", so this
// also checks that either spelling reaches the same file. After the two rows with IDCERERE 1 and
// 2, a second init reports IDCERERE=3: the counter follows the data already stored.
TEST_F(Kvtctl, InitSqlAndCsv) {
    const Outcome init = kvtctl({QStringLiteral("init"), QStringLiteral("--data"), data});
    ASSERT_EQ(init.exitCode, 0) << qPrintable(init.err);
    EXPECT_EQ(init.out, QStringLiteral("IDCERERE=1\nIDANCHET=1\nIDDEC=1\n"));
    for (const char *name : {"CERERI.DBF", "ANCHETE.DBF", "OAMENI.DBF", "DECIZII.DBF"})
        EXPECT_TRUE(QFile::exists(data + u'/' + QLatin1String(name))) << name;

    const QString cereri = quoted(data + QStringLiteral("/Cereri.dbf"));
    // The statement spans three lines. quoted() doubles the quote inside the name, and the "2"
    // printed back is the number of rows written.
    const Outcome ins = kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data},
                               QStringLiteral("INSERT INTO %1\n(IDCERERE, CERENR, CEREDATA, NUME)\nVALUES (1, \"9\", "
                                              "\"01.02.2020\", %2), (2, \"10\", \"02.02.2020\", \"B, C\")\n")
                                   .arg(cereri, quoted(QStringLiteral("O\"NEIL Ş")))
                                   .toUtf8());
    ASSERT_EQ(ins.exitCode, 0) << qPrintable(ins.err);
    EXPECT_EQ(ins.out, QStringLiteral("2\n"));

    const QString file = data + QStringLiteral("/q.sql");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CRLF line ends in a statement file given as an argument; ORDER BY 1 sorts on the first
    // column.
    f.write(QStringLiteral(
                "SELECT IDCERERE, NUME, CEREDATA, TSG, CAST(CERENR AS FLOAT) AS X\r\nFROM \"Cereri.dbf\"\r\nORDER BY 1")
                .toUtf8());
    f.close();
    const Outcome sel = kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data, file});
    ASSERT_EQ(sel.exitCode, 0) << qPrintable(sel.err);
    // CSV layout: a header of column names or aliases, then one line per row. A value holding a
    // quote or a comma is quoted, with its quotes doubled. A blank TSG prints as nothing, dates
    // print as dd.MM.yyyy and the text "9" cast to FLOAT prints as 9.
    EXPECT_EQ(
        sel.out,
        QStringLiteral("IDCERERE,NUME,CEREDATA,TSG,X\n1,\"O\"\"NEIL Ş\",01.02.2020,,9\n2,\"B, C\",02.02.2020,,10\n"));

    const Outcome again = kvtctl({QStringLiteral("init"), QStringLiteral("--data"), data});
    EXPECT_EQ(again.out, QStringLiteral("IDCERERE=3\nIDANCHET=1\nIDDEC=1\n"));
}

// A statement that fails exits 1 and prints nothing on stdout. The table file is left byte for
// byte as it was, so the failing UPDATE wrote nothing.
TEST_F(Kvtctl, StatementErrorsExitOneWithReasonAndLine) {
    ASSERT_EQ(kvtctl({QStringLiteral("init"), QStringLiteral("--data"), data}).exitCode, 0);
    const QByteArray before = fileBytes(data + QStringLiteral("/CERERI.DBF"));
    const Outcome bad = kvtctl(
        {QStringLiteral("sql"), QStringLiteral("--data"), data},
        QStringLiteral("UPDATE \"%1/Cereri.dbf\"\nSET CEREDATA=\"30.02.2021\"\nWHERE IDCERERE=1").arg(data).toUtf8());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Data imposibila"))) << qPrintable(bad.err);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Linia 2: SET CEREDATA=\"30.02.2021\""))) << qPrintable(bad.err);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_EQ(fileBytes(data + QStringLiteral("/CERERI.DBF")), before);
    // the data folder token is not special: a path that does not exist is an error
    const Outcome token =
        kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data}, "SELECT * FROM \"DATA\\Cereri.dbf\"");
    EXPECT_EQ(token.exitCode, 1);
    EXPECT_TRUE(token.err.contains(QStringLiteral("Tabela nu exista"))) << qPrintable(token.err);
    // --data without a folder is a usage error with its own exit code, 2.
    EXPECT_EQ(kvtctl({QStringLiteral("sql"), QStringLiteral("--data")}).exitCode, 2);
}

// Two processes run INSERTs and read-modify-write UPDATEs on the same tables at once.
TEST_F(Kvtctl, TwoProcessesWritingAtOnceLoseNothing) {
    ASSERT_EQ(kvtctl({QStringLiteral("init"), QStringLiteral("--data"), data}).exitCode, 0);
    const QString t = quoted(data + QStringLiteral("/Decizii.dbf"));
    const QString c = quoted(data + QStringLiteral("/Cnt.dbf"));
    ASSERT_EQ(kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data},
                     QStringLiteral("CREATE TABLE %1 (ID DECIMAL(4,0), S DECIMAL(6,0), A DECIMAL(6,0), B DECIMAL(6,0))")
                         .arg(c)
                         .toUtf8())
                  .exitCode,
              0);
    ASSERT_EQ(kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data},
                     QStringLiteral("INSERT INTO %1 VALUES (0, 0, 0, 0)").arg(c).toUtf8())
                  .exitCode,
              0);
    // Worked numbers: each process inserts IDs base..base+24 with SUMA 0..24, so its sum is 300,
    // MIN is base and MAX is base+24. Both processes bump S, giving 2*25=50, and each bumps its
    // own column once per round, giving 25.
    const int rounds = 25;
    // Writes one INSERT file per round and builds a shell script that alternates running that file
    // with an UPDATE piped on stdin. The UPDATE reads and rewrites the counters, so an update lost
    // to the other process would leave S below 50. "|| exit 1" stops the script at the first
    // failing run, so its exit code shows the failure.
    auto script = [&](const QString &who, int base) {
        QString sh;
        for (int i = 0; i < rounds; ++i) {
            const QString ins = data + QStringLiteral("/%1_ins%2.sql").arg(who).arg(i);
            QFile f(ins);
            f.open(QIODevice::WriteOnly);
            f.write(
                QStringLiteral(
                    "INSERT INTO %1\n(IDDEC, IDCERERE, TIPDEC, DATADEC, SUMA)\nVALUES (%2, 0, %3, \"01.02.2020\", %4)")
                    .arg(t)
                    .arg(base + i)
                    .arg(quoted(who))
                    .arg(i)
                    .toUtf8());
            f.close();
            sh += QStringLiteral("\"%1\" sql --data \"%2\" \"%3\" >/dev/null || exit 1\n")
                      .arg(QStringLiteral(KVTCTL_PATH), data, ins);
            // counters: each process bumps its own column and the shared one
            sh += QStringLiteral("echo 'UPDATE %1 X SET X.S=X.S+1, X.%2=X.%2+1 WHERE X.ID=0' | \"%3\" sql --data "
                                 "\"%4\" >/dev/null || exit 1\n")
                      .arg(c, who, QStringLiteral(KVTCTL_PATH), data);
        }
        return sh;
    };
    // Both scripts are started before either is waited on, so their statements run at the same
    // time.
    QProcess a, b;
    a.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script(QStringLiteral("A"), 1000)});
    b.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script(QStringLiteral("B"), 2000)});
    ASSERT_TRUE(a.waitForFinished(180000));
    ASSERT_TRUE(b.waitForFinished(180000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().constData();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().constData();

    Database db;
    const ResultSet dec =
        db.select({QStringLiteral("SELECT TIPDEC, Count(*), SUM(SUMA), MIN(IDDEC), MAX(IDDEC) FROM %1").arg(t),
                   QStringLiteral("GROUP BY TIPDEC")});
    EXPECT_EQ(show(dec), QStringList({QStringLiteral("A|%1|300|1000|1024").arg(rounds),
                                      QStringLiteral("B|%1|300|2000|2024").arg(rounds)}));
    EXPECT_EQ(show(db.select({QStringLiteral("SELECT S, A, B FROM %1").arg(c)})),
              QStringList({QStringLiteral("%1|%2|%2").arg(2 * rounds).arg(rounds)}));
    // the files are whole for another reader too
    const DbfTable file = DbfTable::open(data + QStringLiteral("/DECIZII.DBF"));
    EXPECT_EQ(file.recordCount(), 2 * rounds);
    // Expected size of a whole file: a 32-byte header, 32 bytes for each field descriptor and one
    // terminator byte, then the records and one trailing byte. A half-written record would make
    // the size differ.
    const qint64 header = 32 + 32 * file.fields().size() + 1;
    EXPECT_EQ(QFileInfo(file.path()).size(), header + qint64(file.recordCount()) * file.recordLength() + 1);
    QSet<qlonglong> ids;
    for (const DbfRecord &r : file.readAll(true)) {
        EXPECT_FALSE(r.deleted);
        ids.insert(r.values[0].toLongLong());
    }
    // Every record is live and all 50 IDs are distinct, so no insert was lost or written twice.
    EXPECT_EQ(ids.size(), 2 * rounds);
    // A separate reader, Python's dbf package, must count the same 50 records.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import dbf,sys\nt=dbf.Table(sys.argv[1]); t.open()\nprint(len(t))"),
              data + QStringLiteral("/DECIZII.DBF")});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QString::number(2 * rounds))
        << py.readAllStandardError().constData();
}

TEST_F(Kvtctl, PackFailsCleanlyWhileAnotherProcessHoldsTheTable) {
    ASSERT_EQ(kvtctl({QStringLiteral("init"), QStringLiteral("--data"), data}).exitCode, 0);
    const QString a = data + QStringLiteral("/ANCHETE.DBF");
    // Three rows, then record 2 deleted, so the file holds one deleted record for pack to remove.
    ASSERT_EQ(kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data},
                     QStringLiteral("INSERT INTO \"%1\" (IDANCHET) VALUES (1), (2), (3)").arg(a).toUtf8())
                  .exitCode,
              0);
    ASSERT_EQ(kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data},
                     QStringLiteral("DELETE FROM \"%1\" WHERE IDANCHET=2").arg(a).toUtf8())
                  .exitCode,
              0);
    const QByteArray before = fileBytes(a);

    // another program holds a (POSIX record) lock on the table
    QProcess holder;
    // The helper takes a shared lockf lock and prints "held" only after it has it.
    // waitForReadyRead waits for that line, so pack runs while the lock is held. The sleep keeps
    // the lock for up to a minute.
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'rb')\nfcntl.lockf(f,fcntl.LOCK_SH)\n"
                                 "print('held',flush=True)\ntime.sleep(60)"),
                  a});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    const Outcome pack =
        kvtctl({QStringLiteral("pack"), QStringLiteral("--data"), data, QStringLiteral("Anchete.dbf")});
    // Pack refuses with exit code 1 and the message, and the file bytes stay unchanged.
    EXPECT_EQ(pack.exitCode, 1);
    EXPECT_TRUE(pack.err.contains(QStringLiteral("folosita de alt utilizator"))) << qPrintable(pack.err);
    EXPECT_EQ(fileBytes(a), before);
    // reading beside the holder still works
    const Outcome read = kvtctl({QStringLiteral("sql"), QStringLiteral("--data"), data},
                                QStringLiteral("SELECT IDANCHET FROM \"%1\"").arg(a).toUtf8());
    // The reader skips the deleted record 2 and prints 1 and 3.
    EXPECT_EQ(read.out, QStringLiteral("IDANCHET\n1\n3\n"));
    // Killing the helper and waiting for it to end releases the lock before the next pack.
    holder.kill();
    holder.waitForFinished();

    // Run without a table name, pack still packs ANCHETE.DBF: its record count drops from 3 to 2.
    const Outcome packed = kvtctl({QStringLiteral("pack"), QStringLiteral("--data"), data});
    EXPECT_EQ(packed.exitCode, 0) << qPrintable(packed.err);
    EXPECT_EQ(DbfTable::open(a).recordCount(), 2);
}

} // namespace
