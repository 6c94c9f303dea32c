// The statements of the case screen and its dialogs, in the shapes the screens
// write them, on a small data folder.
#include "EngineFixture.h"

#include "store/engine/Query.h"
#include "store/sql/StatementText.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Every test here starts from the seeded rows, put in place after the base fixture's setup.
class CorpusCases : public EngineTest {
protected:
    void SetUp() override {
        // The base SetUp must run first, because it creates the case tables that seed() fills.
        EngineTest::SetUp();
        seed();
    }
};

TEST_F(CorpusCases, CaseScreenSetsAndNumberOrder) {
    // The applications statement: four lines, CAST ordering puts "10" after "9".
    const ResultSet cx = result(R"(SELECT IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, STRADA, STRNR, BLOC, SCARA,
ETAJ, APT, OFPOST, CODPOST, LOCALIT, STARE, L416, TSG, TEL, CAST(CERENR AS FLOAT) AS CERENRX, CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG
FROM "$D/Cereri.dbf"
ORDER BY CEREDATA, CERENRX)");
    // 25 columns: 24 fields plus the computed CERENRX. Rows come out by CEREDATA compared as dates
    // (10.12.2019, then 15.01.2020, then 01.02.2020, which text order would reverse), then by
    // CERENRX as a number. So 9 precedes 10, and "12A" casts to 12.
    EXPECT_EQ(cx.columnCount(), 25);
    EXPECT_EQ(pick(cx, {"IDCERERE", "CERENR", "CEREDATA", "CERENRX"}),
              QStringList({"4|12A|10.12.2019|12", "3|8|15.01.2020|8", "1|9|01.02.2020|9", "2|10|01.02.2020|10",
                           "5|11|03.03.2021|11"}));

    // The three queries are each opened once on their full sorted statement and then narrowed by
    // changing the filter.
    Query ax(&db), fx(&db), dx(&db);
    ax.setSql(lines(R"(SELECT * FROM "$D/Anchete.dbf"
ORDER BY IDCERERE,LADATA)"));
    fx.setSql(lines(R"(SELECT * FROM "$D/Oameni.dbf"
ORDER BY IDANCHET, RUDACOD)"));
    dx.setSql(lines(R"(SELECT * FROM "$D/Decizii.dbf"
ORDER BY IDCERERE, DATADEC)"));
    dx.open();
    fx.open();
    ax.open();
    ax.setFilter(QStringLiteral("IDCERERE=1"));
    ax.setFiltered(true);
    // Anchete is ordered by IDCERERE then LADATA, so inside the IDCERERE=1 filter the last record
    // has the latest LADATA, 10.01.2021.
    ax.last(); // the latest inquiry
    EXPECT_EQ(ax.recordCount(), 2);
    EXPECT_EQ(ax.date(QStringLiteral("LADATA")), QDate(2021, 1, 10));
    // The members filter is built from the current IDANCHET of ax, so ax must already be
    // positioned before fx is filtered.
    fx.setFilter(QStringLiteral("IDANCHET=") + ax.text(QStringLiteral("IDANCHET")));
    fx.setFiltered(true);
    QStringList members;
    for (fx.first(); !fx.eof(); fx.next())
        members << fx.text(QStringLiteral("NUME")) + u'/' + fx.text(QStringLiteral("RUDACOD"));
    EXPECT_EQ(members, QStringList({"POPESCU ION VASILE/1", "POPESCU ANA/2", "POPESCU DAN/4", "POPESCU EVA/4"}));
    // A filter matching nothing gives zero records. The next setFilter applies at once, with no
    // second setFiltered call.
    dx.setFilter(QStringLiteral("IDCERERE=-1"));
    dx.setFiltered(true);
    EXPECT_EQ(dx.recordCount(), 0);
    dx.setFilter(QStringLiteral("IDCERERE=1"));
    // Decizii is ordered by DATADEC within IDCERERE, so last() lands on the newest decision of
    // case 1, with SUMA2 250.
    dx.last();
    EXPECT_EQ(dx.text(QStringLiteral("TIPDEC")), QStringLiteral("modificarea alocatiei"));
    EXPECT_EQ(dx.integer(QStringLiteral("SUMA2")), 250);
}

TEST_F(CorpusCases, ApplicationInsertDuplicateRuleUpdateAndCascade) {
    // exec returns the number of rows affected: 1 for a single VALUES row.
    EXPECT_EQ(exec(R"(INSERT INTO "$D/Cereri.dbf"
(IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP,
STRADA, STRNR, BLOC, SCARA, ETAJ, APT, OFPOST, CODPOST, LOCALIT, STARE,
L416, CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG, TEL)
VALUES (
6,"13",
"05.03.2021",
"cu sot, sotie si copii",
"VLAD IOANA",
"2950505123450",
"PACII",
"3",
"C1",
"2",
"4",
"12",
"DEJ",
"405200",
"DEJ",
"IN ASTEPTARE",
"X",
"L",
"C",
"L",
3,
"",
"0755123456")
)"),
              1);
    // The blank ASIG and the TSG left out of the INSERT both read back as empty fields.
    EXPECT_EQ(
        rows(
            R"(SELECT NUME, CEREDATA, STARE, L416, CALDURA, NRCAMERE, ASIG, TSG FROM "$D/Cereri.dbf" WHERE IDCERERE=6)"),
        QStringList({"VLAD IOANA|05.03.2021|IN ASTEPTARE|X|L|3||"}));

    // The duplicate rule: same number and date, or the same non-blank CNP in an open case.
    const QString rule = QStringLiteral(R"(SELECT Count(*) AS NR
FROM "$D/Cereri.dbf"
WHERE ((CERENR="%1" AND CEREDATA="%2")
OR (CNP<>"" AND (CNP="%3" AND (STARE="ACTIVA" OR STARE="IN ASTEPTARE"))))%4)");
    // Each case fills the rule's four placeholders in order. own is either empty or an extra
    // condition appended after the closing parenthesis.
    struct Case {
        const char *number, *date, *cnp, *own;
        int count;
    } cases[] = {
        {"9", "01.02.2020", "", "", 1},                               // same number and date
        {"9", "02.02.2020", "", "", 0},                               // same number, other date
        {"99", "01.01.2022", "2850202123457", "", 1},                 // CNP of an active case
        {"99", "01.01.2022", "1700303123458", "", 0},                 // CNP of an ended case
        {"99", "01.01.2022", "", "", 0},                              // a blank CNP matches no blank CNP
        {"9", "01.02.2020", "1800101123456", "\nAND IDCERERE<>1", 0}, // modifying itself
    };
    // Worked case: number 9 with 01.02.2020 matches case 1. Appending "AND IDCERERE<>1" removes
    // that row, so the count is 0 even though CNP 1800101123456 is given. The CNP<>"" guard keeps
    // a blank CNP from matching other blank CNPs.
    for (const Case &c : cases)
        EXPECT_EQ(
            rows(rule.arg(QLatin1String(c.number), QLatin1String(c.date), QLatin1String(c.cnp), QLatin1String(c.own))),
            QStringList({QString::number(c.count)}))
            << c.number << " " << c.date << " " << c.cnp;

    // The UPDATE sets every listed field but not STARE, which the read-back shows still IN
    // ASTEPTARE. NRCAMERE is numeric and goes unquoted.
    EXPECT_EQ(exec(R"(UPDATE "$D/Cereri.dbf"
SET CERENR="14",
CEREDATA="06.03.2021",
TIP="monoparentala",
NUME="VLAD IOANA MARIA",
CNP="2950505123450",
TEL="",
LOCALIT="DEJ",
STRADA="PACII",
STRNR="3",
BLOC="C1",
SCARA="2",
ETAJ="4",
APT="12",
OFPOST="DEJ",
CODPOST="405200",
L416="",
ASIG="X",
NRCAMERE=2,
STCIV="N",
SITSCOL="M",
CALDURA=""
WHERE IDCERERE=6)"),
              1);
    EXPECT_EQ(
        rows(
            R"(SELECT CERENR, CEREDATA, TIP, NUME, L416, ASIG, NRCAMERE, CALDURA, STARE FROM "$D/Cereri.dbf" WHERE IDCERERE=6)"),
        QStringList({"14|06.03.2021|monoparentala|VLAD IOANA MARIA||X|2||IN ASTEPTARE"}));

    // Delete with everything under it: four statements of two lines.
    for (const char *t : {"Cereri", "Anchete", "Oameni", "Decizii"})
        exec(QStringLiteral("DELETE FROM \"$D/%1.dbf\"\nWHERE IDCERERE=1").arg(QLatin1String(t)));
    // Deleting IDCERERE=1 from all four tables leaves no Oameni rows for it. Three Decizii rows of
    // other cases remain, and IDs 2 to 6 remain in Cereri.
    EXPECT_EQ(rows(R"(SELECT Count(*) FROM "$D/Oameni.dbf" WHERE IDCERERE=1)"), QStringList({"0"}));
    EXPECT_EQ(rows(R"(SELECT Count(*) FROM "$D/Decizii.dbf")"), QStringList({"3"}));
    EXPECT_EQ(rows(R"(SELECT IDCERERE FROM "$D/Cereri.dbf" ORDER BY IDCERERE)"),
              QStringList({"2", "3", "4", "5", "6"}));
}

TEST_F(CorpusCases, InquiryScratchMembersCountsAndVoucherCount) {
    // The members table is created at a path under program() and filled with a copy of IDANCHET
    // 2's Oameni rows through INSERT ... SELECT with matching column lists.
    const QString as = program() + QStringLiteral("/AS.dbf");
    createMembersTable(as, db);
    const QString copy = QStringLiteral(R"(INSERT INTO "%1"
(IDANCHET, IDCERERE, NRCRT,   NUME,    CNPDATA,  RUDACLAR,
 RUDACOD,  OCUPCLAR, OCUPCOD, VENCODV, CUANTUMV, VENCODA,
 CUANTUMA, DATAN,    EXPIRA,  MOTIV,   SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, DIMINUARE,
 CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP)
SELECT IDANCHET, IDCERERE, NRCRT,   NUME,    CNPDATA,  RUDACLAR,
 RUDACOD,  OCUPCLAR, OCUPCOD, VENCODV, CUANTUMV, VENCODA,
 CUANTUMA, DATAN,    EXPIRA,  MOTIV,   SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, DIMINUARE,
 CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP
FROM "$D/Oameni.dbf"
WHERE IDANCHET=2)")
                             .arg(as);
    // Four rows are copied, one per member of IDANCHET 2.
    EXPECT_EQ(exec(copy), 4);

    // Both counting statements share this prefix and each appends its own WHERE. The IS NULL
    // branch lets rows with no SUSPENDAT value count alongside those not marked "X".
    const QString children = QStringLiteral("SELECT Count(*) AS TOT\nFROM \"%1\"\n").arg(as);
    EXPECT_EQ(rows(children + QStringLiteral(R"(WHERE RUDACOD="4" AND (SUSPENDAT<>"X" OR SUSPENDAT IS NULL))")),
              QStringList({"1"}));
    EXPECT_EQ(rows(children + QStringLiteral(R"(WHERE TSG="X" AND (SUSPENDAT<>"X" OR (SUSPENDAT IS NULL)))")),
              QStringList({"1"}));
    // Ordering by EXPIRA puts the soonest expiry first: 10.04.2021 with its MOTIV.
    EXPECT_EQ(rows(QStringLiteral("SELECT EXPIRA,MOTIV\nFROM \"%1\"\nORDER BY EXPIRA").arg(as)).first(),
              QStringLiteral("10.04.2021|adeverinta venit"));

    // Member added, modified, deleted with renumbering.
    EXPECT_EQ(exec(QStringLiteral(R"(INSERT INTO "%1"
(NRCRT, NUME, CNPDATA,RUDACLAR, RUDACOD, OCUPCLAR,OCUPCOD,
VENCODV,CUANTUMV,VENCODA,CUANTUMA,DATAN, EXPIRA,MOTIV, TSG, GRADINITA, CLASA, SUSPENDAT,
ABSENTE, DIMINUARE, CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP)
VALUES (
5,
"POPESCU RADU","5200707123456","copil","4","prescolar","11","",
0,
"",
0,
"07.07.2020","07.07.2038","implinirea varstei de 18 ani",
"X",
"GRADINITA 2","MICA",
"", 12, 20,
"","","06.02.2021","",
"06.02.2022")
)")
                       .arg(as)),
              1);
    // The member added as NRCRT 5 is then marked suspended, with DIMINUARE 100.
    EXPECT_EQ(exec(QStringLiteral(R"(UPDATE "%1"
SET NUME="POPESCU RADU MIHAI",
CNPDATA="5200707123456",
CUANTUMV=0,
VENCODA="",
CUANTUMA=0,
DATAN="07.07.2020",
TSG="",
SUSPENDAT="X",
ABSENTE=25,
DIMINUARE=100
WHERE NRCRT=5)")
                       .arg(as)),
              1);
    // The delete must come before the renumbering. Shifting NRCRT>2 down by one moves 3, 4 and 5
    // to 2, 3 and 4 (three rows), closing the gap. Run first, it would leave two rows numbered 2.
    EXPECT_EQ(exec(QStringLiteral("DELETE FROM \"%1\"\nWHERE NRCRT=2").arg(as)), 1);
    EXPECT_EQ(exec(QStringLiteral("UPDATE \"%1\"\nSET NRCRT=NRCRT-1\nWHERE NRCRT>2").arg(as)), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT NRCRT, NUME, SUSPENDAT, DIMINUARE FROM \"%1\" ORDER BY NRCRT").arg(as)),
              QStringList({"1|POPESCU ION VASILE||0", "2|POPESCU DAN||0", "3|POPESCU EVA|X|100",
                           "4|POPESCU RADU MIHAI|X|100"}));

    // The voucher count written to the application, with its sub-select.
    EXPECT_EQ(exec(R"(UPDATE "$D/Cereri.dbf" A
SET A.TSG=
(SELECT CAST(Count(*) AS FLOAT) FROM "$D/Oameni.dbf"
WHERE IDANCHET=2
AND TSG="X")
WHERE A.IDCERERE=1)"),
              1);
    EXPECT_EQ(exec(R"(UPDATE "$D/Cereri.dbf" A
SET A.TSG=0
WHERE A.IDCERERE=3)"),
              1);
    // The sub-select counts Oameni rows in the data folder (not the scratch copy) with IDANCHET 2
    // and TSG "X", giving 2 for case 1. Case 3 is set to 0 directly.
    EXPECT_EQ(rows(R"(SELECT IDCERERE, TSG FROM "$D/Cereri.dbf" WHERE IDCERERE IN (1, 3) ORDER BY 1)"),
              QStringList({"1|2", "3|0"}));
}

TEST_F(CorpusCases, PersonCheckAndDistinctLists) {
    // The CNP is matched only through the member row of a case whose STARE is ACTIVA. The <>
    // condition leaves one IDCERERE out of the search and excludes none of the matching rows here.
    EXPECT_EQ(rows(R"(SELECT O.NUME AS NUMEOM, O.CNPDATA, C.NUME, C.CERENR
FROM "$D/Oameni.dbf" O
JOIN "$D/Cereri.dbf" C
  ON O.IDCERERE=C.IDCERERE
WHERE O.CNPDATA="2850202123457"
AND C.STARE="ACTIVA"
AND O.IDCERERE<>7)"),
              QStringList({"IONESCU MARIA|2850202123457|IONESCU MARIA|10"}));
    // DISTINCT plus MOTIV<>"" drops blank reasons and repeats, leaving two reasons in ORDER BY
    // order.
    EXPECT_EQ(rows(R"(SELECT DISTINCT MOTIV
FROM "$D/Oameni.dbf"
WHERE MOTIV<>""
ORDER BY MOTIV)"),
              QStringList({"adeverinta venit", "implinirea varstei de 18 ani"}));
}

TEST_F(CorpusCases, DecisionInsertStateAndModify) {
    // NRDEC, CERENR, LUNA0 and ANUL0 take quoted values, while SUMA, SUMA2 and NRCOPII take bare
    // numbers. The insert returns one affected row.
    EXPECT_EQ(exec(R"(INSERT INTO "$D/Decizii.dbf"
(IDDEC,IDCERERE,TIPDEC,DATADEC,NRDEC,SUMA,LUNA0,ANUL0,MOTIV,SUMA2,COPII,COPII2,NRCOPII,CERENR,CEREDATA,PRIMAR)
VALUES(
6,3,
"stabilirea alocatiei",
"01.04.2021",
"170",
215,
"mai",
"2021",
"",
215,
"1. ANTON MIHAI   C.N.P.: 5150101123456;",
"",
1,
"8",
"15.01.2020",
"PRIMAR NOU" ))"),
              1);
    EXPECT_EQ(exec(R"(UPDATE "$D/Cereri.dbf"
SET STARE="ACTIVA"
WHERE IDCERERE=3)"),
              1);
    EXPECT_EQ(exec(R"(UPDATE "$D/Decizii.dbf"
SET TIPDEC="modificarea alocatiei",
DATADEC="02.04.2021",
NRDEC="171",
SUMA=215,
LUNA0="mai",
ANUL0="2021",
MOTIV="venit",
SUMA2=300,
COPII="",
COPII2="",
NRCOPII=0,
CERENR  ="8",
CEREDATA="15.01.2020",
PRIMAR="PRIMAR NOU"
WHERE IDDEC=6)"),
              1);
    // The comma join reads the modified decision back together with its case's STARE, which the
    // separate UPDATE set to ACTIVA.
    EXPECT_EQ(rows(R"(SELECT D.TIPDEC, D.DATADEC, D.SUMA, D.SUMA2, C.STARE FROM "$D/Decizii.dbf" D, "$D/Cereri.dbf" C
WHERE D.IDCERERE=C.IDCERERE AND D.IDDEC=6)"),
              QStringList({"modificarea alocatiei|02.04.2021|215|300|ACTIVA"}));
    // The decision inserted above is removed at the end, so the count of affected rows checks that
    // IDDEC 6 was present.
    EXPECT_EQ(exec("DELETE FROM \"$D/Decizii.dbf\"\nWHERE IDDEC=6"), 1);
}

TEST_F(CorpusCases, SubSelectsInWhereAndInTheColumns) {
    // EXISTS keeps only cases with at least one Anchete row: three names.
    EXPECT_EQ(rows(R"(SELECT NUME FROM "$D/Cereri.dbf" C
WHERE EXISTS (SELECT * FROM "$D/Anchete.dbf" A WHERE A.IDCERERE=C.IDCERERE)
ORDER BY NUME)"),
              QStringList({"BARBU ELENA", "IONESCU MARIA", "POPESCU ION VASILE"}));
    EXPECT_EQ(rows(R"(SELECT IDCERERE FROM "$D/Cereri.dbf"
WHERE IDCERERE IN (SELECT IDCERERE FROM "$D/Decizii.dbf" WHERE TIPDEC="stabilirea alocatiei")
ORDER BY 1)"),
              QStringList({"1", "2"}));
    // NOT IN over every decision's IDCERERE leaves case 3 as the only one without a decision.
    EXPECT_EQ(rows(R"(SELECT IDCERERE FROM "$D/Cereri.dbf"
WHERE IDCERERE NOT IN (SELECT IDCERERE FROM "$D/Decizii.dbf") ORDER BY 1)"),
              QStringList({"3"}));
    // This correlated sub-select in WHERE compares each case's TSG with its own member count.
    EXPECT_EQ(rows(R"(SELECT C.IDCERERE FROM "$D/Cereri.dbf" C
WHERE C.TSG < (SELECT Count(*) FROM "$D/Oameni.dbf" O WHERE O.IDCERERE=C.IDCERERE)
ORDER BY C.IDCERERE)"),
              QStringList({"1", "2", "5"}));
    // The column sub-select yields each case's latest LADATA, empty when it has none, so ANTON ANA
    // sorts last under ULTIMA DESC. ULTIMA compares as a date, so 04.03.2021 comes before
    // 10.01.2021.
    EXPECT_EQ(rows(R"(SELECT NUME, (SELECT MAX(LADATA) FROM "$D/Anchete.dbf" A WHERE A.IDCERERE=C.IDCERERE) AS ULTIMA
FROM "$D/Cereri.dbf" C
WHERE C.CEREDATA BETWEEN "01.01.2020" AND "31.12.2021"
ORDER BY ULTIMA DESC, NUME)"),
              QStringList({"BARBU ELENA|04.03.2021", "POPESCU ION VASILE|10.01.2021", "IONESCU MARIA|06.02.2020",
                           "ANTON ANA|"}));
    // The LEFT OUTER JOIN keeps cases without inquiries, with a Count of 0. The HAVING clause
    // drops any name with two or more inquiries. The O"NEIL name checks that a stored double quote
    // reads back intact.
    EXPECT_EQ(rows(R"(SELECT C.NUME, Count(A.IDANCHET) AS NR
FROM "$D/Cereri.dbf" C LEFT OUTER JOIN "$D/Anchete.dbf" A ON A.IDCERERE=C.IDCERERE
GROUP BY C.NUME
HAVING Count(A.IDANCHET) < 2
ORDER BY NR, 1)"),
              QStringList({"ANTON ANA|0", "O\"NEIL DAN|0", "BARBU ELENA|1", "IONESCU MARIA|1"}));
}

} // namespace
