// Statements that cannot run: a clear error naming the reason and the line,
// and not one byte of any table changed.
#include "EngineFixture.h"

#include "platform/Error.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Seeds the tables before every error test, so each failure is checked against files that hold
// data.
class Errors : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seed();
    }
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        // Reads only the files directly in the data folder, keyed by path, so comparing two
        // snapshots shows any changed byte and any added or removed file.
        QDirIterator it(data(), QDir::Files);
        while (it.hasNext()) {
            const QString p = it.next();
            files.insert(p, fileBytes(p));
        }
        return files;
    }
    // Runs the statement, which must fail; returns the error text.
    QString failure(const QString &text) {
        try {
            db.run(lines(text));
        } catch (const kvt::Error &e) {
            return e.message();
        }
        // A statement that runs gives this text, which holds none of the expected reasons, so its
        // case fails.
        return QStringLiteral("(no error)");
    }
};

// Each case gives part of the reason and, where set, the "Linia N:" prefix with the start of the
// line at fault. Every message must also contain "Instructiunea:", and the empty statement fails
// with the same reason as DROP TABLE.
TEST_F(Errors, BadStatementsNameTheReasonAndLine) {
    const struct {
        const char *text;
        const char *reason;
        const char *line; // the offending line as reported, or nullptr
    } cases[] = {
        {"DROP TABLE \"$D/Cereri.dbf\"", "trebuie sa inceapa", "Linia 1: DROP TABLE"},
        {"SELECT *\nFROM \"$D/Nimic.dbf\"", "Tabela nu exista", "Linia 2: FROM"},
        {"UPDATE \"$D/Cereri.dbf\"\nSET NUMELE=\"X\"\nWHERE IDCERERE=1", "Campul NUMELE nu exista",
         "Linia 2: SET NUMELE"},
        {"UPDATE \"$D/Cereri.dbf\"\nSET CEREDATA=\"32.01.2020\"", "Data imposibila", "Linia 2:"},
        {"UPDATE \"$D/Cereri.dbf\"\nSET TSG=1234567\nWHERE IDCERERE=1", "TSG", nullptr},
        {"INSERT INTO \"$D/Oameni.dbf\"\n(IDANCHET, NUME)\nVALUES (1, \"A\", 2)", "valori", "Linia 3:"},
        {"DELETE FROM \"$D/Decizii.dbf\"\nWHERE TIPDEC=5 AND", "instructiune incompleta", "Linia 2:"},
        {"SELECT * FROM \"$D/Cereri.dbf\" WHERE NUME=\"X", "neterminat", "Linia 1:"},
        {"CREATE TABLE \"$D/Cereri.dbf\" (A CHAR(3))", "exista deja", nullptr},
        {"ALTER TABLE \"$D/Cereri.dbf\"\nADD NUME CHAR(5)", "exista deja", "Linia 2:"},
        {"\x01\x02 garbage", "nepermis", nullptr},
        {"", "trebuie sa inceapa", nullptr},
    };
    const auto before = snapshot();
    for (const auto &c : cases) {
        const QString message = failure(QString::fromUtf8(c.text));
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << c.text << "\n-> " << qPrintable(message);
        if (c.line) {
            EXPECT_TRUE(message.contains(QLatin1String(c.line))) << c.text << "\n-> " << qPrintable(message);
        }
        EXPECT_TRUE(message.contains(QStringLiteral("Instructiunea:"))) << qPrintable(message);
    }
    // All twelve failures together leave every data file byte for byte as it was.
    EXPECT_EQ(snapshot(), before);
}

// Runaway statements are refused at once, before any work grows with them,
// and their message shows only their beginning.
TEST_F(Errors, HostileStatementsAreBounded) {
    // Joins n copies of item with %i replaced by the index, so ("F%i CHAR(1)", 2, ",") gives "F0
    // CHAR(1),F1 CHAR(1)".
    auto repeated = [](const QString &item, int n, const QString &separator) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << QString(item).replace(QStringLiteral("%i"), QString::number(i));
        return parts.join(separator);
    };
    // 300 stars expand to 300 times the application fields, which the seed shows are at least 14,
    // so over 4200 columns. The ALTER's 250 fields join those already there and pass 255. The last
    // literal alone is 17 MiB.
    const struct {
        QString text;
        const char *reason;
    } cases[] = {
        {"SELECT " + repeated("NUME", 2001, ",") + " FROM \"$D/Cereri.dbf\"", "cel mult 2000"},
        {"SELECT " + repeated("*", 300, ",") + " FROM \"$D/Cereri.dbf\"", "cel mult 2000"}, // 300 x the fields
        {"SELECT " + repeated("NUME", 50000, ",") + " FROM \"$D/Cereri.dbf\"", "cel mult 2000"},
        {"CREATE TABLE \"$D/Lat.dbf\" (" + repeated("F%i CHAR(1)", 256, ",") + ")", "cel mult 255"},
        {"ALTER TABLE \"$D/Cereri.dbf\" ADD " + repeated("X%i CHAR(1)", 250, ", ADD "), "cel mult 255"},
        {"SELECT * FROM \"$D/Cereri.dbf\" WHERE NUME=\"" + QString(17 * 1024 * 1024, u'A') + "\"", "prea lunga"},
    };
    const auto before = snapshot();
    for (const auto &c : cases) {
        const QString message = failure(c.text);
        EXPECT_TRUE(message.contains(QLatin1String(c.reason)))
            << qPrintable(c.text.left(60) + " -> " + message.left(300));
        // The message stays under 5000 characters, even for the 17 MiB statement.
        EXPECT_LT(message.size(), 5000);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(data() + "/Lat.dbf"));
    // the engine's own bounds are still usable
    EXPECT_NO_THROW(db.run(lines("SELECT " + repeated("NUME", 2000, ",") + " FROM \"$D/Cereri.dbf\"")));
}

TEST_F(Errors, StatementsCutAnywhereChangeNothing) {
    // Every prefix of this statement, from the empty text to the last character cut off, must
    // fail.
    const QString insert = QStringLiteral(R"(INSERT INTO "$D/Decizii.dbf"
(IDDEC,IDCERERE,TIPDEC,DATADEC,NRDEC,SUMA,LUNA0,ANUL0,MOTIV,SUMA2,COPII,COPII2,NRCOPII,CERENR,CEREDATA,PRIMAR)
VALUES(
9,1,
"reluarea alocatiei",
"01.05.2021",
"180",
250,
"mai",
"2021",
"",
250,
"1. POPESCU DAN;",
"",
1,
"9",
"01.02.2020",
"PRIMAR" ))");
    // The sub-select counts inquiry 2's members with TSG "X", two in the seed, and application 1
    // is the one record changed.
    const QString update = QStringLiteral(R"(UPDATE "$D/Cereri.dbf" A
SET A.TSG=
(SELECT CAST(Count(*) AS FLOAT) FROM "$D/Oameni.dbf"
WHERE IDANCHET=2
AND TSG="X")
WHERE A.IDCERERE=1)");
    const auto before = snapshot();
    for (qsizetype cut = 0; cut < insert.size(); ++cut)
        EXPECT_THROW(db.run(lines(insert.left(cut))), kvt::Error) << qPrintable(insert.left(cut));
    // cut inside the sub-select's brackets
    const qsizetype open = update.indexOf(u'('), close = update.lastIndexOf(u')');
    // Cuts run from just after the sub-select's opening bracket to before the last closing one, so
    // every prefix leaves a bracket open.
    for (qsizetype cut = open + 1; cut < close; ++cut)
        EXPECT_THROW(db.run(lines(update.left(cut))), kvt::Error) << qPrintable(update.left(cut));
    EXPECT_EQ(snapshot(), before);
    // and the whole statements do run
    EXPECT_EQ(db.execute(lines(insert)), 1);
    EXPECT_EQ(db.execute(lines(update)), 1);
}

// A statement that fails part-way through its records must leave every file unchanged, including
// the records already handled.
TEST_F(Errors, ARowThatFailsLateStopsTheWholeStatement) {
    const auto before = snapshot();
    // the third application's number does not read as a number of 2 digits
    EXPECT_THROW(exec(R"(UPDATE "$D/Cereri.dbf"
SET NRCAMERE=CAST(CERENR AS FLOAT)*100000
WHERE IDCERERE>=1)"),
                 kvt::Error);
    // Each application's CNP goes into DATAN, a date field.
    EXPECT_THROW(exec(R"(INSERT INTO "$D/Oameni.dbf" (IDANCHET, NUME, DATAN)
SELECT IDCERERE, NUME, CNP FROM "$D/Cereri.dbf")"),
                 kvt::Error); // a personal code is no date
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Errors, SelectAndExecuteAreNotMixed) {
    EXPECT_THROW(db.execute(lines(R"(SELECT * FROM "$D/Cereri.dbf")")), kvt::Error);
    EXPECT_THROW(db.select(lines(R"(DELETE FROM "$D/Cereri.dbf")")), kvt::Error);
    // The DELETE refused by select() removed nothing: all five applications remain.
    EXPECT_EQ(rows(R"(SELECT Count(*) FROM "$D/Cereri.dbf")"), QStringList({"5"}));
}

} // namespace
