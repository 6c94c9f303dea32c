// kvtctl dbf-dump: layout lines, a blank line, then CSV of the rows in use.
#include "StoreTestUtil.h"

#include "store/dbf/DbfFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::store;
using namespace kvt::test;

namespace {

struct CtlRun {
    int code;
    QString out, err;
};

// Runs the built kvtctl with the given arguments, waiting up to 60 seconds, and returns its exit
// code and both output streams decoded as UTF-8.
CtlRun kvtctl(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(DbfDump, LayoutThenCsv) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DECIZII.DBF"));
    DbfTable::create(path, {charField("NUME", 20), numField("SUMA", 8, 2), numField("NR", 4), dateField("DATA")},
                     {{false, {QStringLiteral("ŞTEFĂNESCU, ION"), 12.5, 3, QDate(2024, 2, 29)}},
                      {true, {QStringLiteral("STERS"), 1, 1, QDate(2020, 1, 1)}},
                      {false, {QStringLiteral("O\"NEIL"), QVariant(), QVariant(), QVariant()}}});
    // The name differs in case from the created DECIZII.DBF, so the dump must find the file
    // without regard to case.
    const CtlRun r = kvtctl({QStringLiteral("dbf-dump"), dir.filePath(QStringLiteral("Decizii.dbf"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Each layout line gives name, type, length and decimals. SUMA prints with its 2 decimals and
    // dates as dd.MM.yyyy. The deleted second row is left out, a value containing a comma is
    // quoted, an inner quote is doubled, and null values print as empty.
    EXPECT_EQ(r.out, QStringLiteral("NUME C 20 0\nSUMA N 8 2\nNR N 4 0\nDATA D 8 0\n\n"
                                    "NUME,SUMA,NR,DATA\n"
                                    "\"ŞTEFĂNESCU, ION\",12.50,3,29.02.2024\n"
                                    "\"O\"\"NEIL\",,,\n"));
}

TEST(DbfDump, FailuresAndUsage) {
    QTemporaryDir dir;
    const CtlRun missing = kvtctl({QStringLiteral("dbf-dump"), dir.filePath(QStringLiteral("lipsa.dbf"))});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("lipsa.dbf")));
    // Ten bytes are fewer than the 32-byte header, so the table reads as damaged.
    writeBytes(dir.filePath(QStringLiteral("rau.dbf")), QByteArray(10, '\x03'));
    const CtlRun bad = kvtctl({QStringLiteral("dbf-dump"), dir.filePath(QStringLiteral("rau.dbf"))});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("deteriorata"))) << bad.err.toStdString();
    // A wrong argument count, whether no path or two, exits with 2, distinct from the 1 returned
    // for a table that cannot be read.
    EXPECT_EQ(kvtctl({QStringLiteral("dbf-dump")}).code, 2);
    EXPECT_EQ(kvtctl({QStringLiteral("dbf-dump"), QStringLiteral("a"), QStringLiteral("b")}).code, 2);
}

} // namespace
