// The statements of the documents, lists and reports, in the shapes they are
// written, on a small data folder: comma joins, JOIN / INNER JOIN / LEFT JOIN,
// GROUP BY with HAVING, INSERT ... SELECT into work tables, filters.
#include "EngineFixture.h"

#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Seeds the data folder and adds two helpers, one for order-independent comparison and one for
// work-table paths.
class CorpusReports : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seed();
    }
    // Takes the list by value and sorts that copy. It is used where the statement's ORDER BY
    // leaves the order of some rows open.
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
    // Work tables are placed directly under program(), away from the "$D" case tables.
    QString work(const QString &name) const { return program() + u'/' + name; }
};

TEST_F(CorpusReports, MonthlyReport) {
    // establishment and modification decisions of a period: comma join, LIKE
    const ResultSet est = result(R"(SELECT D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.TIPDEC, D.NRCOPII,
C.*
FROM "$D/Decizii.dbf" D, "$D/Cereri.dbf" C
WHERE D.IDCERERE=C.IDCERERE
AND D.DATADEC>="01.01.2020"
AND D.DATADEC<="31.01.2021"
AND ((D.TIPDEC LIKE "stabilire%") OR (D.TIPDEC LIKE "modific%") )
ORDER BY C.NUME)");
    // 6 decision columns plus the 24 Cereri fields from C.*: the 25 of the case-screen statement
    // minus its computed CERENRX.
    EXPECT_EQ(est.columnCount(), 6 + 24);
    EXPECT_EQ(pick(est, {"NUME"}).first(), QStringLiteral("IONESCU MARIA"));
    // The list is sorted because POPESCU ION VASILE has two decisions whose relative order ORDER
    // BY C.NUME leaves open. The first-row check relies only on the name order.
    EXPECT_EQ(sorted(pick(est, {"NUME", "NRDEC", "SUMA2", "CEREDATA"})),
              QStringList({"IONESCU MARIA|102|0|01.02.2020", "POPESCU ION VASILE|101|0|01.02.2020",
                           "POPESCU ION VASILE|150|250|01.02.2020"}));

    // income per inquiry: GROUP BY with a sum of two fields
    EXPECT_EQ(rows(R"(SELECT A.IDCERERE, A.LADATA, A.TMEMBRI,
SUM(O.CUANTUMV+O.CUANTUMA) AS TVENIT
FROM "$D/Anchete.dbf" A, "$D/Oameni.dbf" O
WHERE A.IDANCHET=O.IDANCHET
GROUP BY A.IDCERERE, A.LADATA, A.TMEMBRI
ORDER BY A.IDCERERE, A.LADATA DESC)"),
              QStringList({"1|10.01.2021|4|1250", "1|05.02.2020|4|800", "2|06.02.2020|2|1000", "5|04.03.2021|2|300"}));

    // cessation decisions
    EXPECT_EQ(
        pick(result(R"(SELECT D.TIPDEC, D.DATADEC, D.NRDEC, D.SUMA, D.SUMA2, D.NRCOPII,
C.*
FROM "$D/Decizii.dbf" D, "$D/Cereri.dbf" C
WHERE D.IDCERERE=C.IDCERERE
AND D.DATADEC>="01.01.2020" AND D.DATADEC<="31.03.2021"
AND (D.TIPDEC="incetarea alocatiei" OR D.TIPDEC="modificarea alocatiei"
OR D.TIPDEC="suspendarea alocatiei" OR D.TIPDEC="reluarea alocatiei")
ORDER BY C.NUME)"),
             {"NUME", "TIPDEC", "SUMA", "SUMA2"}),
        QStringList({"BARBU ELENA|suspendarea alocatiei|150|0", "POPESCU ION VASILE|modificarea alocatiei|200|250"}));

    // payments: active applications and the decisions up to the period start
    EXPECT_EQ(pick(result(R"(SELECT *
FROM "$D/Cereri.dbf"
WHERE STARE="ACTIVA"
ORDER BY NUME)"),
                   {"NUME"}),
              QStringList({"IONESCU MARIA", "POPESCU ION VASILE"}));
    // DATADEC DESC within IDCERERE puts each case's newest decision first: IDDEC 2 before 1 for
    // case 1, then 3 and 5.
    EXPECT_EQ(pick(result(R"(SELECT *
FROM "$D/Decizii.dbf"
WHERE
DATADEC<="01.03.2021"
ORDER BY IDCERERE, DATADEC DESC)"),
                   {"IDDEC"}),
              QStringList({"2", "1", "3", "5"}));

    // the work table, row by row with literals, and its export order
    const QString rapt = work(QStringLiteral("RapT0.dbf"));
    // CREATE TABLE fixes the work table's layout. The rows below fill only some of its columns,
    // one INSERT per row built from literals.
    exec(QStringLiteral(R"(CREATE TABLE %1
(NUME CHAR(24), PRENUME CHAR(24), CNP CHAR(13), NRCOPII DECIMAL(6,0), TIPF DECIMAL(6,0), VENITN DECIMAL(6,0),
 CERENR CHAR(24), NRDEC DECIMAL(10,0), SUMA DECIMAL(6,0), TIPDEC CHAR(1)))")
             .arg(quoted(rapt)));
    // Text values go through quoted() and numbers through QString::number. The O"NEIL row shows an
    // embedded double quote surviving the insert and the later read.
    const struct {
        const char *nume, *prenume, *cerenr;
        int nrdec, suma;
        const char *tip;
    } rowsIn[] = {{"POPESCU", "ION VASILE", "9/01.02.2020", 101, 200, "S"},
                  {"POPESCU", "ION VASILE", "9/01.02.2020", 150, 250, "M"},
                  {"IONESCU", "MARIA", "10/01.02.2020", 102, 180, "S"},
                  {"O\"NEIL", "", "0/10.12.2019", 99, 120, "S"}};
    for (const auto &r : rowsIn)
        exec(QStringLiteral(
                 "INSERT INTO %1\n(NUME, PRENUME, CERENR, NRDEC, SUMA, TIPDEC)\nVALUES (%2, %3, %4, %5, %6, %7)")
                 .arg(quoted(rapt), quoted(QString::fromUtf8(r.nume)), quoted(QString::fromUtf8(r.prenume)),
                      quoted(QString::fromUtf8(r.cerenr)), QString::number(r.nrdec), QString::number(r.suma),
                      quoted(QString::fromUtf8(r.tip))));
    // The TIPDEC="S" filter drops the "M" row, leaving three rows ordered by NUME then PRENUME.
    EXPECT_EQ(
        pick(result(QStringLiteral("SELECT * FROM %1\nWHERE TIPDEC=\"S\"\nORDER BY NUME, PRENUME").arg(quoted(rapt))),
             {"NUME", "NRDEC", "CERENR"}),
        QStringList({"IONESCU|102|10/01.02.2020", "O\"NEIL|99|0/10.12.2019", "POPESCU|101|9/01.02.2020"}));
}

TEST_F(CorpusReports, BorderouOfDecisions) {
    const QString w = work(QStringLiteral("Borderou0.dbf"));
    exec(QStringLiteral("CREATE TABLE %1\n(NUME CHAR(32), CNP CHAR(13), LOCALIT CHAR(32), NRCOPII DECIMAL(6,0), "
                        "SUMA DECIMAL(6,0), SUMA2 DECIMAL(6,0), TIPDEC CHAR(50))")
             .arg(quoted(w)));
    // joinFilterTerms turns the four parenthesised terms into one AND chain, which becomes %2 of
    // the INSERT ... SELECT. The appended ')' closes the LOCALIT term around the quoted value.
    const QString condition = joinFilterTerms(QStringLiteral("(D.DATADEC>=\"01.01.2020\")(D.DATADEC<=\"31.12.2021\")"
                                                             "(D.TIPDEC=\"modificarea alocatiei\")(C.LOCALIT=") +
                                              quoted(QStringLiteral("DEJ")) + u')');
    EXPECT_EQ(exec(QStringLiteral(R"(INSERT INTO %1
(NUME, CNP, LOCALIT, NRCOPII, SUMA, SUMA2, TIPDEC)
SELECT C.NUME, C.CNP, C.LOCALIT, D.NRCOPII, D.SUMA, D.SUMA2, D.TIPDEC
FROM "$D/Decizii.dbf" D, "$D/Cereri.dbf" C
WHERE D.IDCERERE=C.IDCERERE
AND %2)")
                       .arg(quoted(w), condition)),
              1);
    // Within the work table, modification rows take SUMA2 as their amount, so POPESCU's 200
    // becomes 250.
    EXPECT_EQ(exec(QStringLiteral("UPDATE %1\nSET SUMA=SUMA2\nWHERE TIPDEC=\"modificarea alocatiei\"").arg(quoted(w))),
              1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1\nORDER BY LOCALIT, NUME").arg(quoted(w))),
              QStringList({"POPESCU ION VASILE|1800101123456|DEJ|2|250|250|modificarea alocatiei"}));
}

TEST_F(CorpusReports, BeneficiaryAndBirthDateLists) {
    // MAX(IDANCHET) per IDCERERE gives the highest inquiry id for each of the three cases that
    // have inquiries.
    EXPECT_EQ(rows(R"(SELECT IDCERERE, MAX(IDANCHET) AS IDANCHET
FROM "$D/Anchete.dbf"
GROUP BY IDCERERE)"),
              QStringList({"1|2", "2|3", "5|4"}));
    EXPECT_EQ(pick(result(R"(SELECT * FROM "$D/Cereri.dbf"
WHERE (STARE="ACTIVA" OR STARE="SUSPENDATA")
ORDER BY NUME)"),
                   {"NUME"}),
              QStringList({"BARBU ELENA", "IONESCU MARIA", "POPESCU ION VASILE"}));
    // The IS NULL branch admits members with no SUSPENDAT value alongside those not marked "X":
    // eight rows in all.
    EXPECT_EQ(result(R"(SELECT * FROM "$D/Oameni.dbf"
WHERE (SUSPENDAT<>"X") OR (SUSPENDAT IS NULL)
ORDER BY IDANCHET, RUDACOD)")
                  .rowCount(),
              8);

    const QString anct = work(QStringLiteral("AncT0.dbf"));
    // The same per-case maximum is stored in a work table so the following statement can JOIN it
    // like any table.
    exec(QStringLiteral("CREATE TABLE %1\n(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0))").arg(quoted(anct)));
    EXPECT_EQ(exec(QStringLiteral("INSERT INTO %1\n(IDCERERE, IDANCHET)\nSELECT IDCERERE, MAX(IDANCHET)\nFROM "
                                  "\"$D/Anchete.dbf\"\nGROUP BY IDCERERE")
                       .arg(quoted(anct))),
              3);
    // Each ACTIVA or SUSPENDATA case is joined through its highest inquiry to members born 2005 to
    // 2016. The address is wrapped in MAX so it can stay out of GROUP BY. CERENR is text, so "10"
    // and "11" sort before "9".
    EXPECT_EQ(
        rows(
            QStringLiteral(
                R"(SELECT B.NUME, B.CNPDATA, B.DATAN, A.CERENR, A.CEREDATA, MAX(A.LOCALIT+" "+A.STRADA+" "+A.STRNR) AS ADRESA
FROM "$D/Cereri.dbf" A
JOIN %1 C
ON A.IDCERERE=C.IDCERERE
JOIN "$D/Oameni.dbf" B
ON C.IDANCHET=B.IDANCHET
WHERE (A.STARE="ACTIVA" OR A.STARE="SUSPENDATA")
AND ((B.SUSPENDAT IS NULL) OR (B.SUSPENDAT<>"X"))
AND B.DATAN>="01.01.2005" AND B.DATAN<="31.12.2016"
GROUP BY B.NUME, B.CNPDATA, B.DATAN, A.CERENR, A.CEREDATA
HAVING MAX(B.DATAN)>"01.01.1900"
ORDER BY A.CERENR, B.NUME)")
                .arg(quoted(anct))),
        QStringList({"IONESCU PAUL|5050505123456|05.05.2005|10|01.02.2020|DEJ FLORILOR 7A",
                     "BARBU IOAN|5150606123456|06.06.2015|11|03.03.2021|DEJ VIILOR 12",
                     "POPESCU DAN|5100303123456|03.03.2010|9|01.02.2020|DEJ LALELELOR 5"}));
}

TEST_F(CorpusReports, StudentsListThroughTwoWorkTables) {
    const QString maxT = work(QStringLiteral("AncMaxT0.dbf"));
    // Two chained work tables: the first holds each case's latest LADATA, and the second joins
    // back on both IDCERERE and LADATA to recover that inquiry's IDANCHET and ADRESA.
    const QString max = work(QStringLiteral("AncMax0.dbf"));
    exec(QStringLiteral("CREATE TABLE %1\n(IDCERERE DECIMAL(10,0), LADATA DATE)").arg(quoted(maxT)));
    exec(QStringLiteral("INSERT INTO %1\n(IDCERERE, LADATA)\nSELECT IDCERERE, MAX(LADATA)\nFROM "
                        "\"$D/Anchete.dbf\"\nGROUP BY IDCERERE")
             .arg(quoted(maxT)));
    exec(QStringLiteral("CREATE TABLE %1\n(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0), ADRESA CHAR(80))")
             .arg(quoted(max)));
    // One row per case with inquiries: three in all.
    EXPECT_EQ(exec(QStringLiteral(R"(INSERT INTO %1
(IDCERERE, IDANCHET, ADRESA)
SELECT A.IDCERERE, A.IDANCHET, A.ADRESA
FROM %2 T
JOIN "$D/Anchete.dbf" A
ON (T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA))")
                       .arg(quoted(max), quoted(maxT))),
              3);
    // the first work table made again with another layout
    ASSERT_TRUE(QFile::remove(maxT));
    // After its file is removed, the same path is created again with different columns, filled
    // from the second table.
    exec(QStringLiteral("CREATE TABLE %1\n(IDANCHET DECIMAL(10,0), TIP CHAR(60), LOCALIT CHAR(32), NUMET CHAR(32), "
                        "ADRESA CHAR(80))")
             .arg(quoted(maxT)));
    // Only ACTIVA cases pass the join, so two of the three rows are kept.
    EXPECT_EQ(exec(QStringLiteral(R"(INSERT INTO %1
(IDANCHET, TIP, LOCALIT, NUMET, ADRESA)
SELECT M.IDANCHET, C.TIP, C.LOCALIT, C.NUME, M.ADRESA
FROM %2 M, "$D/Cereri.dbf" C
WHERE M.IDCERERE=C.IDCERERE AND C.STARE="ACTIVA")")
                       .arg(quoted(maxT), quoted(max))),
              2);
    Query pupils(&db);
    pupils.setSql(
        lines(QStringLiteral(R"(SELECT C.TIP, C.LOCALIT, C.ADRESA, C.NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA
FROM %1 C
JOIN "$D/Oameni.dbf" O
ON C.IDANCHET=O.IDANCHET
WHERE O.OCUPCOD="9"
ORDER BY C.TIP, O.NUME)")
                  .arg(quoted(maxT))));
    pupils.open();
    EXPECT_EQ(pick(pupils.rows(), {"TIP", "NUMET", "NUME", "CLASA"}),
              QStringList({"cu sot, sotie si copii|POPESCU ION VASILE|POPESCU DAN|V",
                           "monoparentala|IONESCU MARIA|IONESCU PAUL|XI"}));
    // Once filtering is on, each setFilter moves the view at once. It shows first the single row
    // whose TIP is not monoparentala, then IONESCU PAUL's.
    pupils.setFilter(QStringLiteral("TIP<>'monoparentala'"));
    pupils.setFiltered(true);
    EXPECT_EQ(pupils.recordCount(), 1);
    EXPECT_EQ(pupils.text(QStringLiteral("NUME")), QStringLiteral("POPESCU DAN"));
    pupils.setFilter(QStringLiteral("TIP='monoparentala'"));
    EXPECT_EQ(pupils.text(QStringLiteral("NUME")), QStringLiteral("IONESCU PAUL"));
}

TEST_F(CorpusReports, ExportWithLeftJoinAndFilterOnNumberAndDate) {
    const QString dect = work(QStringLiteral("DecT00.dbf"));
    exec(QStringLiteral("CREATE TABLE %1\n(IDDEC DECIMAL(10,0), IDCERERE DECIMAL(10,0), TIPDEC CHAR(50), DATADEC DATE, "
                        "NRDEC CHAR(12), SUMA DECIMAL(6,0), NRCOPII DECIMAL(6,0))")
             .arg(quoted(dect)));
    // One row per case with decisions, holding only IDCERERE and its newest DATADEC. The loop
    // below fills the other columns.
    EXPECT_EQ(exec(QStringLiteral("INSERT INTO %1 (IDCERERE, DATADEC)\nSELECT IDCERERE, MAX(DATADEC)\nFROM "
                                  "\"$D/Decizii.dbf\"\nGROUP BY IDCERERE")
                       .arg(quoted(dect))),
              4);
    // last walks the work table, while decisions stays open with filtering on and only its filter
    // changes per row.
    Query last(&db), decisions(&db);
    last.sql() << QStringLiteral("SELECT * FROM ") + quoted(dect);
    last.open();
    decisions.setSql(lines(R"(SELECT * FROM "$D/Decizii.dbf")"));
    decisions.open();
    decisions.setFiltered(true);
    for (last.first(); !last.eof(); last.next()) {
        // The filter pins each case's newest decision by IDCERERE and that date, so exactly one
        // record must match. SUMA2 is used when above zero, else SUMA: POPESCU's 200/250 gives
        // 250, and BARBU's 150/0 gives 150.
        decisions.setFilter(
            QStringLiteral("(IDCERERE=%1) AND (DATADEC='%2')")
                .arg(last.text(QStringLiteral("IDCERERE")), dateText(last.date(QStringLiteral("DATADEC")))));
        ASSERT_EQ(decisions.recordCount(), 1);
        const qlonglong suma2 = decisions.integer(QStringLiteral("SUMA2"));
        exec(QStringLiteral("UPDATE %1\nSET IDDEC=%2, TIPDEC=%3, NRDEC=%4, NRCOPII=%5, SUMA=%6\nWHERE IDCERERE=%7")
                 .arg(quoted(dect), decisions.text(QStringLiteral("IDDEC")),
                      quoted(decisions.text(QStringLiteral("TIPDEC"))), quoted(decisions.text(QStringLiteral("NRDEC"))),
                      decisions.text(QStringLiteral("NRCOPII")),
                      QString::number(suma2 > 0 ? suma2 : decisions.integer(QStringLiteral("SUMA"))),
                      last.text(QStringLiteral("IDCERERE"))));
    }
    // The LEFT JOIN keeps ANTON ANA, who has no decision, with empty decision columns.
    EXPECT_EQ(pick(result(QStringLiteral(R"(SELECT C.*, A.TIPDEC, A.DATADEC, A.NRDEC, A.SUMA, A.NRCOPII
FROM "$D/Cereri.dbf" C
LEFT JOIN %1 A
ON C.IDCERERE=A.IDCERERE
ORDER BY C.NUME)")
                              .arg(quoted(dect))),
                   {"NUME", "TIPDEC", "DATADEC", "SUMA"}),
              QStringList({"ANTON ANA|||", "BARBU ELENA|suspendarea alocatiei|10.03.2021|150",
                           "IONESCU MARIA|stabilirea alocatiei|16.02.2020|180",
                           "O\"NEIL DAN|incetarea alocatiei|31.12.2019|120",
                           "POPESCU ION VASILE|modificarea alocatiei|20.01.2021|250"}));
}

TEST_F(CorpusReports, AidPackageListsWithLatestInquiry) {
    // The latest-inquiry table is created under program() with one row per case that has
    // inquiries. This test removes it at the end.
    const QString latest = latestInquiryWorkTable(data(), db);
    EXPECT_TRUE(latest.startsWith(program() + QStringLiteral("/idAnchet")));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1 ORDER BY IDCERERE").arg(quoted(latest))),
              QStringList({"1|2", "2|3", "5|4"}));
    // %1 is filled here with the work table, leaving %2 for each variant's extra condition, placed
    // before GROUP BY.
    const QString members = QStringLiteral(R"(SELECT A.LOCALIT, A.STRADA, A.STRNR, A.BLOC, A.SCARA, A.ETAJ,
A.APT, A.NUME AS NUMET, B.IDCERERE, B.NUME, B.CNPDATA, B.RUDACOD
FROM "$D/Cereri.dbf" A
LEFT JOIN %1 C
ON A.IDCERERE=C.IDCERERE
JOIN "$D/Oameni.dbf" B
ON C.IDANCHET=B.IDANCHET
WHERE A.STARE="ACTIVA" AND B.SUSPENDAT<>"X"
%2
GROUP BY A.LOCALIT, A.STRADA, A.STRNR, A.BLOC, A.SCARA, A.ETAJ, A.APT,
NUMET, B.IDCERERE, B.NUME, B.CNPDATA, B.RUDACOD)")
                                .arg(quoted(latest));
    // Cases with a blank or null L416 give IONESCU MARIA's two members. The list is sorted because
    // GROUP BY fixes no order.
    EXPECT_EQ(
        sorted(pick(result(members.arg(QStringLiteral("AND ((A.L416=\"\") OR (A.L416 IS NULL))"))), {"NUMET", "NUME"})),
        QStringList({"IONESCU MARIA|IONESCU MARIA", "IONESCU MARIA|IONESCU PAUL"}));
    EXPECT_EQ(result(members.arg(QStringLiteral("AND A.L416=\"X\""))).rowCount(), 3);
    EXPECT_EQ(
        result(members.arg(QStringLiteral("AND CEREDATA>=\"01.01.2020\" AND CEREDATA<=\"31.12.2020\""))).rowCount(), 5);

    EXPECT_EQ(rows(R"(SELECT IDCERERE, DATADEC, NRDEC
FROM "$D/Decizii.dbf"
WHERE TIPDEC="stabilirea alocatiei"
ORDER BY IDCERERE, DATADEC)"),
              QStringList({"1|15.02.2020|101", "2|16.02.2020|102"}));

    const QString poad = work(QStringLiteral("POAD0.dbf"));
    exec(QStringLiteral(
             "CREATE TABLE %1\n(NRCR CHAR(6), NUME CHAR(65), CNP CHAR(13), ADRESA CHAR(200), CATEG CHAR(100), "
             "DATADEC CHAR(10), DATASTART CHAR(10), NRDEC CHAR(12))")
             .arg(quoted(poad)));
    exec(QStringLiteral("INSERT INTO %1 (NRCR, NUME, CATEG, DATADEC) VALUES (\"1\", \"A\", \"C\", \"15.02.2020\"), "
                        "(\"\", \"B\", \"C\", \"\"),"
                        " (\"\", \"C\", \"\", \"\"), (\"4\", \"D\", \"F\", \"\"), (\"\", \"E\", \"V\", \"\")")
             .arg(quoted(poad)));
    // The two rows with blank CATEG form one group whose COUNT(CATEG) is 0, so COUNT skips those
    // blank values. Category C counts its two rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT CATEG, COUNT(CATEG) AS NRX FROM %1 GROUP BY CATEG").arg(quoted(poad))),
              QStringList({"|0", "C|2", "F|1", "V|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT NUME, DATADEC FROM %1").arg(quoted(poad))).first(),
              QStringLiteral("A|15.02.2020"));
    QFile::remove(latest);
}

TEST_F(CorpusReports, F2201DeclarationRows) {
    const QString om = work(QStringLiteral("Om0.dbf"));
    exec(QStringLiteral("CREATE TABLE %1\n(IDANCHET DECIMAL(10,0), IDCERERE DECIMAL(10,0))").arg(quoted(om)));
    // For each ACTIVA case, the highest IDANCHET among its inquiries goes into the table: two
    // cases.
    EXPECT_EQ(exec(QStringLiteral(R"(INSERT INTO %1
(IDCERERE, IDANCHET)
SELECT A.IDCERERE, MAX(B.IDANCHET)
FROM "$D/Cereri.dbf" A
JOIN "$D/Anchete.dbf" B
  ON A.IDCERERE=B.IDCERERE
WHERE A.STARE="ACTIVA"
GROUP BY A.IDCERERE)")
                       .arg(quoted(om))),
              2);
    const QStringList r = rows(QStringLiteral(R"(SELECT A.CERENR, A.CEREDATA, B.IDANCHET, C.CNPDATA
FROM "$D/Cereri.dbf" A
INNER JOIN %1 B
  ON A.IDCERERE=B.IDCERERE
INNER JOIN "$D/Oameni.dbf" C
  ON B.IDANCHET=C.IDANCHET
WHERE A.STARE="ACTIVA"
ORDER BY A.CERENR, A.CEREDATA)")
                                   .arg(quoted(om)));
    // Six member rows. The first two share CERENR 10 and its date, so they are compared sorted.
    // Case 9 follows because CERENR sorts as text.
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(sorted(r.mid(0, 2)), QStringList({"10|01.02.2020|3|2850202123457", "10|01.02.2020|3|5050505123456"}));
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("9|01.02.2020|2|")));
}

TEST_F(CorpusReports, ExpiryLists) {
    const QString cexp = work(QStringLiteral("CExpirate0.dbf"));
    exec(QStringLiteral("CREATE TABLE %1\n(IDCERERE DECIMAL(10,0), LADATA DATE)").arg(quoted(cexp)));
    // QString::arg replaces the lowest-numbered placeholder, so after %1 takes the table, %2 is
    // the next to fill. It gets either nothing or an extra MOTIV condition.
    const QString fill = QStringLiteral(R"(INSERT INTO %1
(IDCERERE, LADATA)
SELECT C.IDCERERE, MAX(A.LADATA)
FROM "$D/Cereri.dbf" C, "$D/Anchete.dbf" A
WHERE C.STARE="ACTIVA"
AND A.IDCERERE=C.IDCERERE
%2
GROUP BY C.IDCERERE)")
                             .arg(quoted(cexp));
    EXPECT_EQ(exec(fill.arg(QString())), 2);
    const QString expired = QStringLiteral(R"(SELECT C.CERENR, C.CEREDATA, C.NUME, C.CNP, A.EXPIRA, A.MOTIV
FROM "$D/Cereri.dbf" C, "$D/Anchete.dbf" A, %1 T
WHERE A.LADATA=T.LADATA AND C.IDCERERE=A.IDCERERE AND T.IDCERERE=A.IDCERERE
AND A.EXPIRA<="%2"
ORDER BY C.NUME)")
                                .arg(quoted(cexp));
    // the latest inquiry decides: application 1's older inquiry expired, its latest did not
    EXPECT_EQ(rows(expired.arg(QStringLiteral("01.01.2021"))),
              QStringList({"10|01.02.2020|IONESCU MARIA|2850202123457|31.12.2020|adeverinta scolara"}));
    // At 10.04.2021, POPESCU's latest inquiry, expiring that very day, joins IONESCU's, giving two
    // rows.
    EXPECT_EQ(rows(expired.arg(QStringLiteral("10.04.2021"))).size(), 2);
    // The work table is emptied before the second fill so rows from the two fills do not mix.
    exec(QStringLiteral("DELETE FROM %1").arg(quoted(cexp)));
    // Only one ACTIVA case has an inquiry with that MOTIV, so one row is inserted.
    EXPECT_EQ(exec(fill.arg(QStringLiteral("AND A.MOTIV=") + quoted(QStringLiteral("adeverinta venit")))), 1);

    // Identity documents expiring in March 2021, for cases that are neither waiting nor ended and
    // have a series given. POPESCU ANA sorts before POPESCU ION VASILE.
    EXPECT_EQ(rows(R"(SELECT O.CINR, O.CISERIA, MAX(O.CIDATAEXP) AS CIDATAEXP, O.NUME, C.CEREDATA, C.STARE, C.CERENR
FROM "$D/Oameni.dbf" O, "$D/Cereri.dbf" C
WHERE O.IDCERERE=C.IDCERERE
AND O.CIDATAEXP>="01.03.2021" AND O.CIDATAEXP<="31.03.2021"
AND C.STARE<>"IN ASTEPTARE" AND C.STARE<>"INCETATA"
AND O.CISERIA <> ""
GROUP BY O.CINR, O.CISERIA, O.NUME, C.CEREDATA, C.STARE, C.CERENR
ORDER BY O.NUME)"),
              QStringList({"222222|CJ|20.03.2021|POPESCU ANA|01.02.2020|ACTIVA|9",
                           "111111|CJ|15.03.2021|POPESCU ION VASILE|01.02.2020|ACTIVA|9"}));

    // Grouping per case yields its latest LADATA and EXPIRA. The filter then keeps EXPIRA from
    // January to April 2021, which only 10.04.2021 meets; 04.06.2021 and 31.12.2020 fall outside.
    Query inquiries(&db);
    inquiries.setSql(
        lines(R"(SELECT MAX(A.LADATA) AS LADATA, MAX(A.EXPIRA) AS EXPIRA, B.CERENR, B.CEREDATA, B.NUME, B.STARE
FROM "$D/Anchete.dbf" A
JOIN "$D/Cereri.dbf" B
ON A.IDCERERE=B.IDCERERE
GROUP BY B.CERENR, B.CEREDATA, B.NUME, B.STARE
ORDER BY B.NUME)"));
    inquiries.open();
    EXPECT_EQ(pick(inquiries.rows(), {"NUME", "LADATA", "EXPIRA"}),
              QStringList({"BARBU ELENA|04.03.2021|04.06.2021", "IONESCU MARIA|06.02.2020|31.12.2020",
                           "POPESCU ION VASILE|10.01.2021|10.04.2021"}));
    inquiries.setFilter(QStringLiteral("(EXPIRA>='01.01.2021') AND (EXPIRA<='30.04.2021')"));
    inquiries.setFiltered(true);
    EXPECT_EQ(inquiries.recordCount(), 1);
    EXPECT_EQ(inquiries.text(QStringLiteral("NUME")), QStringLiteral("POPESCU ION VASILE"));
}

TEST_F(CorpusReports, DocumentStatements) {
    EXPECT_EQ(rows(R"(SELECT A.SUMA2, A.CERENR, A.CEREDATA, B.NUME, B.CNP, B.STRADA, B.STRNR
FROM "$D/Decizii.dbf" A,
"$D/Cereri.dbf" B
WHERE A.IDCERERE=B.IDCERERE AND A.TIPDEC="modificarea alocatiei"
AND A.DATADEC="20.01.2021"
AND A.NRDEC="150"
ORDER BY B.NUME)"),
              QStringList({"250|9|01.02.2020|POPESCU ION VASILE|1800101123456|LALELELOR|5"}));
    // Of IDANCHET 2's members, only the row with RUDACOD "2" or "3" matches.
    EXPECT_EQ(pick(result(R"(SELECT * FROM "$D/Oameni.dbf"
WHERE IDANCHET=2
AND ((RUDACOD="2") OR (RUDACOD="3")))"),
                   {"NUME", "CNPDATA", "RUDACLAR"}),
              QStringList({"POPESCU ANA|2820202123456|sotie"}));

    // the calculation sheet's scratch table
    const QString fc = work(QStringLiteral("FC0.dbf"));
    exec(QStringLiteral("CREATE TABLE %1\n(VENIT CHAR(16), CUANTUM DECIMAL(6,0))").arg(quoted(fc)));
    // Each pair string completes the Upper( call and adds the amount column. section(u' ', 1)
    // takes the part after the space, for example "CUANTUMV" from "VENCODV), CUANTUMV", for the >0
    // test.
    for (const char *pair : {"VENCODV), CUANTUMV", "VENCODA), CUANTUMA"})
        exec(
            QStringLiteral(
                "INSERT INTO %1\n(VENIT, CUANTUM)\nSELECT Upper(%2\nFROM \"$D/Oameni.dbf\"\nWHERE IDANCHET=3\nAND %3>0")
                .arg(quoted(fc), QLatin1String(pair), QString::fromLatin1(pair).section(u' ', 1)));
    // Incomes from both pairs land in one VENIT column and are summed per upper-cased income type.
    EXPECT_EQ(rows(QStringLiteral("SELECT VENIT, SUM(CUANTUM) AS TSUMA\nFROM %1\nGROUP BY VENIT\nORDER BY VENIT")
                       .arg(quoted(fc))),
              QStringList({"PENSIE|100", "SALARIU|900"}));
}

} // namespace
