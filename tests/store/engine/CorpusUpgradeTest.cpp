// The schema upgrade's statements on tables of an older layout: several ADD or
// DROP in one ALTER (kept data preserved), UPDATEs filling the new fields, and
// the decisions' correlated sub-selects.
#include "EngineFixture.h"

#include "store/dbf/DbfFile.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Adds a way to read a table's layout straight from the file, apart from the engine, so ALTER
// results can be checked field by field and in order.
class CorpusUpgrade : public EngineTest {
protected:
    // Lists the file's fields in stored order as name, type letter and length, such as "L416 C1"
    // for a one-character text or "IDCERERE N10". The order lets tests check which field comes
    // first or last.
    QStringList fieldList(const QString &path) {
        QStringList out;
        const DbfTable file = DbfTable::open(path);
        for (const DbfField &f : file.fields())
            out << QStringLiteral("%1 %2%3").arg(f.name, QString(QChar::fromLatin1(f.type))).arg(f.length);
        return out;
    }
};

// Builds an application table in the old layout under the program folder's Old subfolder, with two
// rows, and walks it through the upgrade steps. It is created as CERERI.DBF while later statements
// name Cereri.dbf, and the test expects both names to reach the same file.
TEST_F(CorpusUpgrade, OldApplicationsTableReachesTheCurrentMarks) {
    const QString old = program() + QStringLiteral("/Old");
    ASSERT_TRUE(QDir().mkpath(old));
    QStringList l = lines(QStringLiteral(R"(CREATE TABLE "%1/CERERI.DBF"
(IDCERERE DECIMAL(10,0), CERENR CHAR(12), CEREDATA DATE, TIP CHAR(60), NUME CHAR(32), CNP CHAR(13),
 LOCALIT CHAR(32), STARE CHAR(16)))")
                              .arg(old));
    db.execute(l);
    db.execute(lines(QStringLiteral(R"(INSERT INTO "%1/Cereri.dbf" (IDCERERE, CERENR, CEREDATA, NUME, STARE)
VALUES (1, "5", "03.04.2009", "VECHI UNU", "ACTIVA"), (2, "6", "04.04.2009", "VECHI DOI", "INCETATA"))")
                         .arg(old)));
    const QString c = QStringLiteral("\"%1/Cereri.dbf\"").arg(old);
    // Replaces $C with the quoted path; lines() then fills in the folders and splits the text at
    // each newline, and the engine's count of changed records is returned.
    auto run = [&](const QString &text) { return db.execute(lines(QString(text).replace(QStringLiteral("$C"), c))); };

    // step 4: the two-character mark
    run(QStringLiteral("ALTER TABLE $C\nADD L416 CHAR(2)"));
    EXPECT_EQ(run(QStringLiteral("UPDATE $C\nSET L416=\"NU\"")), 2);
    // Only application 1 ends with "DA"; application 2 keeps "NU", which the width change below
    // does not carry over.
    run(QStringLiteral("UPDATE $C\nSET L416=\"DA\"\nWHERE IDCERERE=1"));
    // step 7: the address, with blanks or tabs between names and types
    run(QStringLiteral("ALTER TABLE $C\nADD STRADA CHAR(24), ADD STRNR CHAR(10), ADD BLOC CHAR(10),\n"
                       "ADD SCARA CHAR(6), ADD ETAJ\tCHAR(6), ADD APT CHAR(6),\n"
                       "ADD OFPOST CHAR(12), ADD CODPOST CHAR(7), ADD DIMIN DECIMAL(6,0), ADD DIMDATA DATE"));
    // Both rows get values in the two filled fields, so the count is 2, while the other eight
    // added fields stay unfilled.
    EXPECT_EQ(run(QStringLiteral("UPDATE $C\nSET DIMIN=0, DIMDATA=\"01.01.2011\"")), 2);
    // step 12: the one-character mark through L416R
    run(QStringLiteral(
        "ALTER TABLE $C\nADD L416R CHAR(1), ADD CALDURA CHAR(1),\nADD STCIV CHAR(2), ADD SITSCOL CHAR(2),\n"
        "ADD NRCAMERE DECIMAL(6,0), ADD ASIG CHAR(1)"));
    // Only row 1 holds "DA", so one record changes and row 2's L416R stays unset.
    EXPECT_EQ(run(QStringLiteral("UPDATE $C\nSET L416R=\"X\"\nWHERE L416=\"DA\"")), 1);
    // The mark shrinks from two characters to one by a round trip. The value waits in L416R while
    // L416 is dropped and added back as CHAR(1), then it is copied back and L416R is dropped. Row
    // 2 therefore ends with no mark instead of "NU".
    run(QStringLiteral("ALTER TABLE $C\nDROP L416"));
    run(QStringLiteral("ALTER TABLE $C\nADD L416 CHAR(1)"));
    run(QStringLiteral("UPDATE $C\nSET L416=L416R"));
    run(QStringLiteral("ALTER TABLE $C\nDROP L416R"));
    // steps 15 and 17
    run(QStringLiteral("ALTER TABLE $C\nADD TSG DECIMAL(6,0)"));
    run(QStringLiteral("UPDATE $C\nSET TSG=0"));
    run(QStringLiteral("ALTER TABLE $C\nADD TEL CHAR(25)"));

    // Row 1 keeps "X" through the round trip and row 2 prints empty; values set in earlier steps
    // survive every later ALTER.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT IDCERERE, NUME, CEREDATA, L416, DIMIN, DIMDATA, TSG FROM %1 ORDER BY 1").arg(c)),
        QStringList({"1|VECHI UNU|03.04.2009|X|0|01.01.2011|0", "2|VECHI DOI|04.04.2009||0|01.01.2011|0"}));
    // step 8 at the next start
    run(QStringLiteral("ALTER TABLE $C\nDROP DIMIN, DROP DIMDATA"));
    const QStringList fields = fieldList(old + QStringLiteral("/CERERI.DBF"));
    EXPECT_FALSE(fields.contains(QStringLiteral("DIMIN N6")));
    EXPECT_TRUE(fields.contains(QStringLiteral("L416 C1")));
    // The original first field stays first and the last one added stays last: ADD appends and DROP
    // leaves the rest in order.
    EXPECT_EQ(fields.first(), QStringLiteral("IDCERERE N10"));
    EXPECT_EQ(fields.last(), QStringLiteral("TEL C25"));
    // Row 2's unfilled mark counts as null, so IS NULL finds that row alone.
    EXPECT_EQ(rows(QStringLiteral("SELECT NUME, STARE, L416 FROM %1 WHERE L416 IS NULL").arg(c)),
              QStringList({"VECHI DOI|INCETATA|"}));
}

// Builds a decisions table of the older layout in the program folder, with decisions for
// applications 1, 2 and 77, and fills its added fields from the seeded applications.
TEST_F(CorpusUpgrade, DecisionsGetApplicationDataByCorrelatedSubSelects) {
    seed();
    const QString dec = program() + QStringLiteral("/DECIZII.DBF");
    exec(QStringLiteral(R"(CREATE TABLE "%1"
(IDDEC DECIMAL(10,0), IDCERERE DECIMAL(10,0), TIPDEC CHAR(50), DATADEC DATE, SUMA DECIMAL(6,0)))")
             .arg(dec));
    exec(QStringLiteral(R"(INSERT INTO "%1" (IDDEC, IDCERERE, TIPDEC, DATADEC, SUMA)
VALUES (1, 1, "stabilirea alocatiei", "15.02.2020", 200), (2, 2, "stabilirea alocatiei", "16.02.2020", 180),
(3, 77, "incetarea alocatiei", "01.03.2020", 0))")
             .arg(dec));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD CERENR CHAR(12), ADD CEREDATA DATE, ADD PRIMAR CHAR(30)").arg(dec));
    // Each sub-select finds the decision's application by IDCERERE. Decision 1 gets "9" and
    // 01.02.2020, decision 2 gets "10" and the same date, and decision 3 finds no application 77,
    // so MAX over no rows leaves both fields empty. All three records still count as changed,
    // hence 3.
    EXPECT_EQ(exec(QStringLiteral(R"(UPDATE "%1" D
SET D.PRIMAR="POP VASILE",
D.CERENR  =(SELECT MAX(C.CERENR) FROM "$D/Cereri.dbf" C   WHERE C.IDCERERE=D.IDCERERE),
D.CEREDATA=(SELECT MAX(A.CEREDATA) FROM "$D/Cereri.dbf" A WHERE A.IDCERERE=D.IDCERERE))")
                       .arg(program() + QStringLiteral("/Decizii.dbf"))),
              3);
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD COPII2 CHAR(200)").arg(dec));
    exec(QStringLiteral("UPDATE \"%1\"\nSET COPII2=\"\"").arg(dec));
    EXPECT_EQ(
        rows(
            QStringLiteral("SELECT IDDEC, SUMA, CERENR, CEREDATA, PRIMAR, COPII2 FROM \"%1\" ORDER BY IDDEC").arg(dec)),
        QStringList({"1|200|9|01.02.2020|POP VASILE|", "2|180|10|01.02.2020|POP VASILE|", "3|0|||POP VASILE|"}));
}

// Builds older inquiry and member tables in the program folder, drops most inquiry fields in one
// ALTER and adds the members' later fields step by step.
TEST_F(CorpusUpgrade, InquiriesDropManyAndMembersGetNewFields) {
    const QString anc = program() + QStringLiteral("/ANCHETE.DBF");
    exec(QStringLiteral(R"(CREATE TABLE "%1"
(IDANCHET DECIMAL(10,0), IDCERERE DECIMAL(10,0), LADATA DATE, TIPLOC CHAR(20), RJLOC CHAR(20), NRCAMERE DECIMAL(6,0),
 SUPLOC DECIMAL(6,0), BUNURI CHAR(60), IGIENA CHAR(20), LOCCU CHAR(20), TEREN CHAR(20), CLADIRI CHAR(20), SPATII CHAR(20),
 ALTEB CHAR(20), STARES CHAR(20), NEVOIS CHAR(20), ASPECTES CHAR(20), TMEMBRI DECIMAL(6,0)))")
             .arg(anc));
    exec(QStringLiteral(R"(INSERT INTO "%1" (IDANCHET, IDCERERE, LADATA, TIPLOC, NRCAMERE, TMEMBRI)
VALUES (1, 1, "29.02.2012", "casa", 3, 4), (2, 1, "01.03.2013", "bloc", 2, 3))")
             .arg(anc));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD DETINEIN CHAR(15)").arg(anc));
    exec(QStringLiteral("UPDATE \"%1\"\nSET DETINEIN=\"proprietate\"").arg(anc));
    // Fourteen DROP clauses in one statement. The four kept fields keep their data, and DETINEIN,
    // added before the drop, ends up last.
    exec(QStringLiteral("ALTER TABLE \"%1\"\nDROP TIPLOC, DROP RJLOC, DROP NRCAMERE, DROP SUPLOC, DROP BUNURI,\n"
                        "DROP IGIENA, DROP LOCCU, DROP TEREN, DROP CLADIRI, DROP SPATII,\n"
                        "DROP ALTEB, DROP STARES, DROP NEVOIS, DROP ASPECTES")
             .arg(anc));
    EXPECT_EQ(fieldList(anc), QStringList({"IDANCHET N10", "IDCERERE N10", "LADATA D8", "TMEMBRI N6", "DETINEIN C15"}));
    // SELECT * returns the kept fields in file order. The descending date puts the 2013 inquiry
    // first, and the leap day 29.02.2012 reads back unchanged.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY LADATA DESC").arg(anc)),
              QStringList({"2|1|01.03.2013|3|proprietate", "1|1|29.02.2012|4|proprietate"}));

    const QString om = program() + QStringLiteral("/OAMENI.DBF");
    exec(QStringLiteral("CREATE TABLE \"%1\"\n(IDANCHET DECIMAL(10,0), NUME CHAR(32), RUDACOD CHAR(2))").arg(om));
    exec(QStringLiteral("INSERT INTO \"%1\" VALUES (1, \"UNU\", \"1\")").arg(om));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD SUSPENDAT CHAR(1)").arg(om));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD ABSENTE DECIMAL(6,0), ADD DIMINUARE DECIMAL(6,0)").arg(om));
    exec(QStringLiteral("UPDATE \"%1\"\nSET ABSENTE=0, DIMINUARE=0").arg(om));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD CISERIA CHAR(4), ADD CINR CHAR(10),\nADD CIDATA DATE,    ADD CIELIB "
                        "CHAR(40), ADD CIDATAEXP DATE")
             .arg(om));
    // The identity-card dates are relative to the current day, so the expected row derives them
    // the same way: 365 and 360 days back.
    const QDate today = QDate::currentDate();
    exec(QStringLiteral("UPDATE \"%1\"\nSET CIDATA=\"%2\",\nCIDATAEXP=\"%3\"")
             .arg(om, today.addDays(-365).toString(QStringLiteral("dd.MM.yyyy")),
                  today.addDays(-360).toString(QStringLiteral("dd.MM.yyyy"))));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD TSG CHAR(1)").arg(om));
    exec(QStringLiteral("UPDATE \"%1\"\nSET TSG=\" \"").arg(om));
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD GRADINITA CHAR(80)").arg(om));
    exec(QStringLiteral("UPDATE \"%1\"\nSET GRADINITA=\"\"").arg(om));
    const ResultSet r = result(QStringLiteral("SELECT * FROM \"%1\"").arg(om));
    // Thirteen values in field order: the three created fields, then SUSPENDAT, ABSENTE,
    // DIMINUARE, the five identity-card fields, TSG and GRADINITA. TSG, set to one blank, prints
    // empty like the unfilled texts.
    EXPECT_EQ(show(r), QStringList({QStringLiteral("1|UNU|1||0|0|||%1||%2||")
                                        .arg(today.addDays(-365).toString(QStringLiteral("dd.MM.yyyy")),
                                             today.addDays(-360).toString(QStringLiteral("dd.MM.yyyy")))}));
}

} // namespace

// Builds five member records, deletes the second and plants bytes that read as blank in the fourth
// record's number field. An ALTER and an UPDATE must then keep the deleted record deleted and
// leave those bytes untouched.
TEST_F(CorpusUpgrade, AlterAndUpdateKeepDeletedRecordsAndTheBytesTheyDoNotChange) {
    const QString path = program() + QStringLiteral("/OAMENI.DBF");
    exec(QStringLiteral(
             "CREATE TABLE \"%1\"\n(IDANCHET DECIMAL(10,0), NUME CHAR(32), CUANTUMV DECIMAL(6,0), DATAN DATE)")
             .arg(path));
    exec(QStringLiteral(R"(INSERT INTO "%1" VALUES (1, "ŞTEFAN Ţ", 10, "01.02.2010"), (2, "O""NEIL", 20, "02.02.2010"),
(3, "ÎNVĂŢĂ", 30, "03.02.2010"), (4, "ANA", 40, "04.02.2010"), (5, "ION", 50, "05.02.2010"))")
             .arg(path));
    exec(QStringLiteral("DELETE FROM \"%1\" WHERE IDANCHET=2").arg(path));
    // A number field holding bytes the codec reads as blank: an ALTER moves them over as they are.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const DbfTable t = DbfTable::open(path);
        // The header length is what is left of the file size after taking away one trailing byte
        // and all records, deleted ones included.
        const qint64 headerLength = f.size() - 1 - qint64(t.recordCount()) * t.recordLength();
        // Record 3, counted from 0, is IDANCHET 4. The 1 skips the record's deletion flag, and
        // field 2 is CUANTUMV, six bytes wide like the text written.
        ASSERT_TRUE(f.seek(headerLength + 3 * t.recordLength() + 1 + t.fields()[2].offset));
        f.write("  abc ");
    }
    db.forget(path);

    // ADD, DROP and ADD are mixed in one ALTER. DATAN goes, and the new fields follow CUANTUMV,
    // which stays field 2.
    exec(QStringLiteral("ALTER TABLE \"%1\"\nADD ABSENTE DECIMAL(6,0), DROP DATAN, ADD CLASA CHAR(20)").arg(path));
    EXPECT_EQ(fieldList(path), QStringList({"IDANCHET N10", "NUME C32", "CUANTUMV N6", "ABSENTE N6", "CLASA C20"}));
    const DbfTable t = DbfTable::open(path);
    ASSERT_EQ(t.recordCount(), 5);
    QByteArray fourth(t.recordLength(), Qt::Uninitialized);
    // Records come numbered from 0, so recno 3 is the one with the planted bytes, and read(1)
    // below is the deleted second record.
    t.forEachRaw([&](int recno, const char *raw) {
        if (recno == 3)
            fourth = QByteArray(raw, t.recordLength());
    });
    EXPECT_EQ(fourth.mid(1 + t.fields()[2].offset, 6), "  abc ");
    EXPECT_TRUE(t.read(1).deleted) << "a deleted record stays deleted";

    // Records 1, 3, 4 and 5 change (two runs of neighbours); the deleted one does not.
    EXPECT_EQ(exec(QStringLiteral("UPDATE \"%1\"\nSET ABSENTE=IDANCHET*2, CLASA=\"a V-a\"").arg(path)), 4);
    // ABSENTE is IDANCHET times 2, so 4 gives 8. ANA's CUANTUMV prints empty because the planted
    // bytes read as blank, and the deleted record is left out.
    EXPECT_EQ(rows(QStringLiteral("SELECT IDANCHET, NUME, CUANTUMV, ABSENTE, CLASA FROM \"%1\" ORDER BY 1").arg(path)),
              QStringList({"1|ŞTEFAN Ţ|10|2|a V-a", "3|ÎNVĂŢĂ|30|6|a V-a", "4|ANA||8|a V-a", "5|ION|50|10|a V-a"}));
    const DbfTable after = DbfTable::open(path);
    EXPECT_TRUE(after.read(1).deleted);
    // The deleted record's name keeps the single quote stored from the doubled one.
    EXPECT_EQ(after.read(1).values.value(1).toString(), "O\"NEIL");
}
