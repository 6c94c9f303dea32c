// The result-set object of the screens: cursor, fields by name, the filter of
// bracketed comparisons, locate.
#include "EngineFixture.h"

#include "platform/Error.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

// seed() fills the tables, and q opens on the five requests ordered by IDCERERE.
class QueryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seed();
        q.setSql(lines(R"(SELECT IDCERERE, CERENR, CEREDATA, NUME, CNP, STARE
FROM "$D/Cereri.dbf"
ORDER BY IDCERERE)"));
        q.open();
    }
    // Walks the cursor from the first row until eof, so it moves q and leaves it at the end. It
    // sees only the rows the filter keeps.
    QStringList ids() {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.text(QStringLiteral("IDCERERE"));
        return out;
    }
    Query q{&db};
};

// recNo counts from 1. eof is already true on the last row (recNo 5), and prior from the first row
// stays on row 1 with bof set. Field names match in any letter case, and an unknown name throws
// kvt::Error.
TEST_F(QueryTest, CursorAndFields) {
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), 5);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    q.next();
    q.next();
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(q.field(QStringLiteral("nume")), QVariant(QStringLiteral("ANTON ANA")));
    EXPECT_EQ(q.field(QStringLiteral("CEREDATA")), QVariant(QDate(2020, 1, 15)));
    EXPECT_EQ(q.field(QStringLiteral("IDCERERE")), QVariant(qlonglong(3)));
    EXPECT_EQ(q.text(QStringLiteral("CNP")), QString());
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 5);
    q.prior();
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_FALSE(q.eof());
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(q.fieldExists(QStringLiteral("Stare")));
    EXPECT_FALSE(q.fieldExists(QStringLiteral("STRADA")));
    EXPECT_THROW(q.field(QStringLiteral("STRADA")), kvt::Error);
    EXPECT_EQ(q.fieldNames(), QStringList({"IDCERERE", "CERENR", "CEREDATA", "NUME", "CNP", "STARE"}));
    EXPECT_EQ(ids(), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_F(QueryTest, FilterOfBracketedComparisons) {
    const struct {
        const char *filter;
        const char *ids;
    } cases[] = {
        {"(NUME='POP*')", "1"},
        {"(NUME='pop*')", "1"}, // begins with, any letter case
        {"(NUME='ION*')", "2"}, // not "... ION ..." inside a name
        {"(NUME='POPESCU ION VASILE')", "1"},
        {"(NUME='popescu ion vasile')", ""}, // equality keeps the case
        {"(CNP='28*')", "2"},
        {"(STARE='ACTIVA')", "1,2"},
        {"(STARE<>'INCETATA')", "1,2,3,5"},
        {"(NUME='*')", "1,2,3,4,5"},
        {"(CEREDATA>='01.02.2020')", "1,2,5"},
        {"(CEREDATA<'1.2.2020') AND (STARE<>'INCETATA')", "3"},
        {"(NUME='I*') AND (CEREDATA>='01.02.2020') AND (STARE<>'INCETATA')", "2"},
        {"IDCERERE=3", "3"},
        {"IDCERERE=-1", ""},
        {"(IDCERERE>=2) AND (IDCERERE<=4)", "2,3,4"},
        {"(IDCERERE=1) OR (IDCERERE=5)", "1,5"},
        {"NOT (STARE='ACTIVA')", "3,4,5"},
        {"(CNP='')", "3"},
        {"(NUME='O\"NEIL*')", "4"},
        {"(CERENR='1*')", "2,4,5"},
    };
    q.setFiltered(true);
    for (const auto &c : cases) {
        q.setFilter(QString::fromUtf8(c.filter));
        EXPECT_EQ(ids().join(u','), QLatin1String(c.ids)) << c.filter;
        // Expected count from the ID list: "2,3,4" has two commas, so 3 rows. An empty list gives
        // 0.
        EXPECT_EQ(q.recordCount(), c.ids[0] ? int(QString::fromLatin1(c.ids).count(u',')) + 1 : 0) << c.filter;
    }
    // off and on again without running the statement: rows written since do not show
    exec(R"(DELETE FROM "$D/Cereri.dbf" WHERE IDCERERE=1)");
    q.setFilter(joinFilterTerms(QStringLiteral("(STARE='ACTIVA')")));
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 5);
    q.setFiltered(true);
    EXPECT_EQ(ids(), QStringList({"1", "2"}));
    q.open(); // the filter stays in force over the new rows
    EXPECT_EQ(ids(), QStringList({"2"}));
}

// Each bad filter throws as it is set: an unknown field, an impossible date, text compared with a
// number, a missing bracket, a bare name and a trailing AND.
TEST_F(QueryTest, BadFiltersAreErrors) {
    q.setFiltered(true);
    for (const char *bad :
         {"(NUMEX='A')", "(CEREDATA>='31.02.2020')", "(IDCERERE='x')", "(NUME='A'", "NUME", "(NUME='A') AND"})
        EXPECT_THROW(q.setFilter(QString::fromUtf8(bad)), kvt::Error) << bad;
}

// A match moves the cursor to the first matching row and returns true. The date can be given as a
// QDate or as dd.MM.yyyy text.
TEST_F(QueryTest, LocateAndResetQuery) {
    EXPECT_TRUE(q.locate(QStringLiteral("IDCERERE"), 4));
    EXPECT_EQ(q.text(QStringLiteral("NUME")), QStringLiteral("O\"NEIL DAN"));
    EXPECT_TRUE(q.locate(QStringLiteral("CEREDATA"), QDate(2021, 3, 3)));
    EXPECT_EQ(q.recNo(), 5);
    EXPECT_TRUE(q.locate(QStringLiteral("CEREDATA"), QStringLiteral("15.01.2020")));
    EXPECT_EQ(q.recNo(), 3);
    // A miss returns false and leaves the cursor on row 3.
    EXPECT_FALSE(q.locate(QStringLiteral("NUME"), QStringLiteral("ionescu maria")));
    EXPECT_EQ(q.recNo(), 3);
    // With CaseInsensitive and PartialKey, "ionescu" matches the start of the name on row 2.
    EXPECT_TRUE(
        q.locate(QStringLiteral("NUME"), QStringLiteral("ionescu"), Query::CaseInsensitive | Query::PartialKey));
    EXPECT_EQ(q.recNo(), 2);
    // locate looks among the rows the filter keeps
    q.setFilter(QStringLiteral("(STARE='ACTIVA')"));
    q.setFiltered(true);
    EXPECT_FALSE(q.locate(QStringLiteral("IDCERERE"), 5));

    // resetQuery closes q and clears its statement, filter and filtered flag.
    resetQuery(q);
    EXPECT_FALSE(q.active());
    EXPECT_TRUE(q.sql().isEmpty());
    EXPECT_FALSE(q.filtered());
    EXPECT_TRUE(q.filter().isEmpty());
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, ExecSqlAndEmptyResults) {
    Query scratch(&db);
    // sql() gives a list that can be appended to, and its lines make up the statement. execSql
    // returns the number of rows changed, here 1.
    scratch.sql() << QStringLiteral("UPDATE \"%1\"").arg(table(QStringLiteral("Cereri.dbf")))
                  << QStringLiteral("SET STARE=\"ACTIVA\"") << QStringLiteral("WHERE IDCERERE=3");
    EXPECT_EQ(scratch.execSql(), 1);
    scratch.setSql(lines(R"(SELECT * FROM "$D/Cereri.dbf" WHERE IDCERERE=99)"));
    scratch.open();
    // On an empty result, eof and bof are both true and recNo is 0. A text field reads as an empty
    // string, while a date field reads as null.
    EXPECT_TRUE(scratch.isEmpty());
    EXPECT_TRUE(scratch.eof() && scratch.bof());
    EXPECT_EQ(scratch.recNo(), 0);
    EXPECT_EQ(scratch.field(QStringLiteral("NUME")), QVariant(QString()));
    EXPECT_TRUE(scratch.field(QStringLiteral("CEREDATA")).isNull());
}

} // namespace
