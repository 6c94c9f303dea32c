// Creating the case tables, seeding and taking identifiers, and the shared
// query helpers.
#include "EngineFixture.h"

#include "platform/Error.h"
#include "settings/Settings.h"
#include "store/engine/CaseLayouts.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Adds no members; the tests below use the fixture's db connection, its folders and its statement
// helpers as EngineTest's SetUp leaves them.
class CaseTablesTest : public EngineTest {};

TEST_F(CaseTablesTest, EmptyFolderGetsFourTablesWithExactLayoutsAndCounters) {
    // SetUp ran the creation on an empty data folder
    for (CaseTable t : kCaseTables) {
        // For each table in kCaseTables, the file named by layout.createName must exist and match
        // dbfFields(layout) field by field and in order: same name, type and length, zero
        // decimals, and no records yet.
        const CaseLayout &layout = caseLayout(t);
        const QString path = table(QLatin1String(layout.createName));
        ASSERT_TRUE(QFile::exists(path)) << layout.createName;
        const DbfTable file = DbfTable::open(path);
        const QList<DbfField> expected = dbfFields(layout);
        ASSERT_EQ(file.fields().size(), expected.size()) << layout.createName;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(file.fields()[i].name, expected[i].name);
            EXPECT_EQ(file.fields()[i].type, expected[i].type) << qPrintable(expected[i].name);
            EXPECT_EQ(file.fields()[i].length, expected[i].length) << qPrintable(expected[i].name);
            EXPECT_EQ(file.fields()[i].decimals, 0);
        }
        EXPECT_EQ(file.recordCount(), 0);
    }
    // Seeding over the freshly created, empty tables leaves each of the three counters checked
    // here at "1", since no identifier exists yet for them to follow.
    seedIdentifierCounters(data(), db);
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDCERERE")), QStringLiteral("1"));
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDANCHET")), QStringLiteral("1"));
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDDEC")), QStringLiteral("1"));
}

TEST_F(CaseTablesTest, ExistingTablesStayAsTheyAre) {
    // a table brought from elsewhere under another letter case counts as existing
    const QString cereri = table(QStringLiteral("CERERI.DBF"));
    // Renaming to mixed case checks that the existence test ignores letter case. After
    // createMissingCaseTables, no upper-case CERERI.DBF appears beside it, and the file, with its
    // inserted row, is byte-for-byte unchanged.
    const QString mixed = table(QStringLiteral("Cereri.dbf"));
    ASSERT_TRUE(QFile::rename(cereri, mixed));
    exec(R"(INSERT INTO "$D/Cereri.dbf" (IDCERERE, NUME) VALUES (1, "A"))");
    const QByteArray before = fileBytes(mixed);
    createMissingCaseTables(data(), db);
    EXPECT_FALSE(QFile::exists(cereri));
    EXPECT_EQ(fileBytes(mixed), before);

    const QString scratch = program() + QStringLiteral("/TEMP/AS.dbf");
    QDir().mkpath(program() + QStringLiteral("/TEMP"));
    // createMembersTable gives the file the same field count as the Oameni layout. The second call
    // on the same path, made after a row was inserted, leaves the record count at 1.
    createMembersTable(scratch, db);
    EXPECT_EQ(DbfTable::open(scratch).fields().size(), dbfFields(caseLayout(CaseTable::Oameni)).size());
    exec(QStringLiteral("INSERT INTO %1 (NRCRT, NUME) VALUES (1, \"X\")").arg(quoted(scratch)));
    createMembersTable(scratch, db);
    EXPECT_EQ(DbfTable::open(scratch).recordCount(), 1);
}

// A case table's name taken by a folder is reported where the table would be
// created, naming it, instead of failing later as a missing table.
TEST_F(CaseTablesTest, ANameTakenByAFolderIsReported) {
    const QString decizii = table(QStringLiteral("DECIZII.DBF"));
    // The table file is replaced by a directory of the same name. createMissingCaseTables must
    // throw kvt::Error; if it returns instead, ADD_FAILURE fails the test.
    ASSERT_TRUE(QFile::remove(decizii));
    ASSERT_TRUE(QDir().mkdir(decizii));
    try {
        createMissingCaseTables(data(), db);
        ADD_FAILURE();
    } catch (const kvt::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DECIZII.DBF exista, dar nu este un fisier obisnuit")))
            << e.message().toStdString();
    }
}

TEST_F(CaseTablesTest, CountersFollowTheHighestIdentifiers) {
    // The stored counters start both above (50) and at a stale value (3) to show that seeding
    // replaces them either way.
    kvt::settings::counterSet(QStringLiteral("IDCERERE"), QStringLiteral("50"));
    kvt::settings::counterSet(QStringLiteral("IDDEC"), QStringLiteral("3"));
    for (int id = 1; id <= 7; ++id)
        exec(QStringLiteral("INSERT INTO \"$D/Cereri.dbf\" (IDCERERE, NUME) VALUES (%1, \"N%1\")").arg(id));
    exec(R"(INSERT INTO "$D/Anchete.dbf" (IDANCHET, IDCERERE) VALUES (12, 1), (4, 2))");
    // Worked numbers: Cereri holds IDCERERE 1..7, so 50 becomes 8. Anchete holds 12 and 4, so
    // IDANCHET becomes 13. Decizii is empty, so IDDEC falls from 3 to 1.
    seedIdentifierCounters(data(), db);
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDCERERE")), QStringLiteral("8"));
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDANCHET")), QStringLiteral("13"));
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDDEC")), QStringLiteral("1"));
    // takeNextIdentifier returns the counter's current value and then advances it: 8, then 9,
    // leaving 10 stored.
    EXPECT_EQ(takeNextIdentifier(QStringLiteral("IDCERERE")), QStringLiteral("8"));
    EXPECT_EQ(takeNextIdentifier(QStringLiteral("IDCERERE")), QStringLiteral("9"));
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDCERERE")), QStringLiteral("10"));
    // a row deleted at the top is used again after the next start
    exec(R"(DELETE FROM "$D/Cereri.dbf" WHERE IDCERERE=7)");
    // With 7 deleted, the highest IDCERERE left is 6, so reseeding lowers the counter from 10 to
    // 7.
    seedIdentifierCounters(data(), db);
    EXPECT_EQ(kvt::settings::counterPeek(QStringLiteral("IDCERERE")), QStringLiteral("7"));
}

TEST(QueryHelpersText, FilterTermsSpacesWordsAndLines) {
    // joinFilterTerms trims the text and joins adjacent parenthesised terms with AND. A single
    // term passes through unchanged, and blank text gives a null QString.
    EXPECT_EQ(joinFilterTerms(QStringLiteral(" (A='1')(B='2')(C='3') ")),
              QStringLiteral("(A='1') AND (B='2') AND (C='3')"));
    EXPECT_EQ(joinFilterTerms(QStringLiteral("(STARE='ACTIVA')")), QStringLiteral("(STARE='ACTIVA')"));
    EXPECT_EQ(joinFilterTerms(QStringLiteral("   ")), QString());
    // collapseSpaces trims and shrinks inner runs of spaces to one. firstWord and
    // restAfterFirstWord split at the first space; the rest is a null QString when there is only
    // one word.
    EXPECT_EQ(collapseSpaces(QStringLiteral("  POPESCU    ION  VASILE ")), QStringLiteral("POPESCU ION VASILE"));
    EXPECT_EQ(firstWord(QStringLiteral("POPESCU ION VASILE")), QStringLiteral("POPESCU"));
    EXPECT_EQ(restAfterFirstWord(QStringLiteral("POPESCU ION VASILE")), QStringLiteral("ION VASILE"));
    EXPECT_EQ(firstWord(QStringLiteral("POPESCU")), QStringLiteral("POPESCU"));
    EXPECT_EQ(restAfterFirstWord(QStringLiteral("POPESCU")), QString());
    // tidyLines trims each line and drops blank or null ones. joinLines concatenates with no
    // separator between items.
    EXPECT_EQ(tidyLines({QStringLiteral("  a "), QStringLiteral("   "), QString(), QStringLiteral("b")}),
              QStringList({"a", "b"}));
    EXPECT_EQ(joinLines({QStringLiteral("1. A;"), QStringLiteral("2. B;")}), QStringLiteral("1. A;2. B;"));
}

TEST_F(CaseTablesTest, DistinctValuesAndLatestInquiry) {
    seed();
    // distinctValuesInto appends after what the list already holds, so the leading placeholder
    // entry stays first. Repeated MOTIV values appear once.
    QStringList list = {QStringLiteral(" * indiferent *")};
    Query scratch(&db);
    // The filter set beforehand does not narrow the results, and the query is inactive afterwards,
    // so the same scratch Query serves the second call.
    scratch.setFilter(QStringLiteral("(X='1')"));
    distinctValuesInto(list, scratch, table(QStringLiteral("Oameni.dbf")), QStringLiteral("MOTIV<>\"\""),
                       QStringLiteral("MOTIV"));
    EXPECT_EQ(list, QStringList({" * indiferent *", "adeverinta venit", "implinirea varstei de 18 ani"}));
    EXPECT_FALSE(scratch.active());
    QStringList localities;
    // An empty condition takes the field's distinct values from every row of the table.
    distinctValuesInto(localities, scratch, table(QStringLiteral("Cereri.dbf")), QString(), QStringLiteral("LOCALIT"));
    EXPECT_EQ(localities, QStringList({"DEJ", "GHERLA"}));

    // two inquiries of one application on one date: one of them, one row per application
    exec(
        R"(INSERT INTO "$D/Anchete.dbf" (IDANCHET, IDCERERE, LADATA) VALUES (7, 2, "06.02.2020"), (8, 3, "01.01.2019"))");
    // Application 2 now has two inquiries dated 06.02.2020, so either 3 or 7 is accepted for it.
    // Application 3 gets the inserted 8 as its only inquiry. The returned work-table file is
    // removed by the caller at the end.
    const QString latest = latestInquiryWorkTable(data(), db);
    const QStringList r =
        rows(QStringLiteral("SELECT IDCERERE, IDANCHET FROM %1 ORDER BY IDCERERE").arg(quoted(latest)));
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0], QStringLiteral("1|2"));
    EXPECT_TRUE(r[1] == QStringLiteral("2|3") || r[1] == QStringLiteral("2|7")) << qPrintable(r[1]);
    EXPECT_EQ(r[2], QStringLiteral("3|8"));
    EXPECT_EQ(r[3], QStringLiteral("5|4"));
    EXPECT_TRUE(QFile::remove(latest));
}

} // namespace
