// The four case-table layouts and their creation statements.
#include "store/engine/CaseLayouts.h"

#include "store/dbf/DbfFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::store;

namespace {

// For each of the four tables, this checks the names used to create and to open it, the field
// count, and the first and last field names. It checks that caseLayoutForFile maps the upper-case
// create name back to the same layout object. It then writes an empty table and compares its
// record length and each field with the layout.
TEST(CaseLayouts, NamesCountsAndRecordLengths) {
    struct Expected {
        CaseTable table;
        const char *create, *open;
        int fields, recordLength;
        const char *first, *last;
    } expected[] = {
        {CaseTable::Cereri, "CERERI.DBF", "Cereri.dbf", 24, 309, "IDCERERE", "TEL"},
        {CaseTable::Anchete, "ANCHETE.DBF", "Anchete.dbf", 10, 226, "IDANCHET", "DETINEIN"},
        {CaseTable::Oameni, "OAMENI.DBF", "Oameni.dbf", 27, 406, "IDANCHET", "CIDATAEXP"},
        {CaseTable::Decizii, "DECIZII.DBF", "Decizii.dbf", 16, 735, "IDDEC", "PRIMAR"},
    };
    QTemporaryDir dir;
    for (const Expected &e : expected) {
        const CaseLayout &l = caseLayout(e.table);
        SCOPED_TRACE(e.create);
        EXPECT_STREQ(l.createName, e.create);
        EXPECT_STREQ(l.openName, e.open);
        ASSERT_EQ(int(l.fields.size()), e.fields);
        EXPECT_STREQ(l.fields.front().name, e.first);
        EXPECT_STREQ(l.fields.back().name, e.last);
        EXPECT_EQ(caseLayoutForFile(QString::fromLatin1(e.create)), &l);

        // Written and read back, the table has exactly this layout.
        const QString path = dir.filePath(QString::fromLatin1(e.create));
        DbfTable::create(path, dbfFields(l));
        const DbfTable t = DbfTable::open(path);
        EXPECT_EQ(t.recordLength(), e.recordLength);
        for (int i = 0; i < e.fields; ++i) {
            const CaseField &f = l.fields[size_t(i)];
            EXPECT_EQ(t.fields()[i].name, QLatin1String(f.name));
            // Char maps to C, Decimal to N and any other kind to D. A date field always takes 8
            // bytes whatever its width in the layout, and no field has decimals.
            EXPECT_EQ(t.fields()[i].type, f.kind == FieldKind::Char ? 'C' : f.kind == FieldKind::Decimal ? 'N' : 'D');
            EXPECT_EQ(t.fields()[i].length, f.kind == FieldKind::Date ? 8 : f.width);
            EXPECT_EQ(t.fields()[i].decimals, 0);
            EXPECT_EQ(t.fields()[i].offset, dbfFields(l)[i].offset);
        }
    }
    // A file name outside the four layouts gives a null pointer.
    EXPECT_EQ(caseLayoutForFile(QStringLiteral("Stoc.dbf")), nullptr);
}

TEST(CaseLayouts, CreationStatement) {
    // creationStatement returns lines that are joined with spaces here. The path is quoted exactly
    // as given, dates appear as DATE with no width, and numbers appear as DECIMAL(width,0).
    const QStringList lines = creationStatement(QStringLiteral("/date/ANCHETE.DBF"), caseLayout(CaseTable::Anchete));
    EXPECT_EQ(lines.join(QLatin1Char(' ')),
              QStringLiteral("CREATE TABLE \"/date/ANCHETE.DBF\" (IDANCHET DECIMAL(10,0), IDCERERE DECIMAL(10,0), "
                             "LADATA DATE, ADRESA CHAR(80), TMEMBRI DECIMAL(6,0), TCOPII DECIMAL(6,0), "
                             "INTOCMIT CHAR(32), EXPIRA DATE, MOTIV CHAR(50), DETINEIN CHAR(15))"));
    // Oameni is checked only at its start and end, each with a run of fields, and its path keeps
    // its mixed case.
    const QString members =
        creationStatement(QStringLiteral("/tmp/kvt/TEMP/AS.dbf"), caseLayout(CaseTable::Oameni)).join(QLatin1Char(' '));
    EXPECT_TRUE(members.startsWith(QStringLiteral("CREATE TABLE \"/tmp/kvt/TEMP/AS.dbf\" (IDANCHET DECIMAL(10,0), "
                                                  "IDCERERE DECIMAL(10,0), NRCRT DECIMAL(6,0), NUME CHAR(32), ")));
    EXPECT_TRUE(members.endsWith(QStringLiteral("CIDATA DATE, CIELIB CHAR(40), CIDATAEXP DATE)")));
    // Decizii is checked on a run of fields from the middle, with the bare path D.
    const QString decisions =
        creationStatement(QStringLiteral("D"), caseLayout(CaseTable::Decizii)).join(QLatin1Char(' '));
    EXPECT_TRUE(
        decisions.contains(QStringLiteral("MOTIV CHAR(160), COPII CHAR(200), COPII2 CHAR(200), NRCOPII DECIMAL(6,0)")));
}

} // namespace
