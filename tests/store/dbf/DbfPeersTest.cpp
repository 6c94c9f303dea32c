// Other programs read what the codec writes and the codec reads what they write:
// Debian's python3-dbf and GDAL's ogr2ogr.
#include "StoreTestUtil.h"

#include "store/dbf/DbfFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// The python3-dbf tests run this interpreter by its fixed path rather than searching PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Returns false when the module fails to import, the interpreter is missing, it crashes, or it
// runs past 30 seconds; the tests then skip rather than fail.
bool pythonDbfPresent() {
    QProcess p;
    p.start(kPython, {QStringLiteral("-c"), QStringLiteral("import dbf")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs a Python script with arguments; returns its standard output.
QByteArray runPython(const QString &script, const QStringList &args) {
    QProcess p;
    p.start(kPython, QStringList{QStringLiteral("-c"), script} + args);
    // Failure is recorded with EXPECT, not ASSERT, so whatever was printed is still returned. An
    // empty result parses to an empty JSON object, and the checks that follow then fail.
    const bool done = p.waitForFinished(60000);
    const QByteArray errors = p.readAllStandardError();
    EXPECT_TRUE(done && p.exitCode() == 0) << errors.constData();
    return p.readAllStandardOutput();
}

// Holds Romanian letters with breve, circumflex and cedilla in both cases, all of which must
// survive the code-page round trip with the peer.
const QString kRomanian = QStringLiteral("ŞTEFĂNESCU ŢĂRANU, ÎNVĂŢĂTOARE Â ăâîşţ");

TEST(DbfPeers, PythonDbfReadsWhatTheCodecWrites) {
    if (!pythonDbfPresent())
        GTEST_SKIP() << "python3-dbf is not installed (/usr/bin/python3 -c 'import dbf' fails)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CERERI.DBF"));
    // Row two tests a negative integer, a negative fraction and a date before 1900; row three is
    // all null.
    DbfTable::create(path, {charField("NUME", 40), numField("ID", 10), numField("SUMA", 10, 2), dateField("DATA")},
                     {{false, {kRomanian, qlonglong(1234567890), 12.5, QDate(2024, 2, 29)}},
                      {false, {QStringLiteral("O\"NEIL"), qlonglong(-7), -0.5, QDate(1899, 12, 30)}},
                      {false, {QVariant(), QVariant(), QVariant(), QVariant()}}});
    // The script strips the padding spaces of the character field and formats dates as dd.MM.yyyy.
    // It prints the code page name, the record count and the rows as JSON; ensure_ascii=False
    // keeps the letters as UTF-8 instead of escapes.
    const QString script = QStringLiteral(R"(
import dbf, json, sys
t = dbf.Table(sys.argv[1]); t.open()
rows = []
for r in t:
    rows.append([r.nume.rstrip(), r.id, r.suma, r.data.strftime('%d.%m.%Y') if r.data else None])
print(json.dumps({'codepage': t.codepage.name, 'count': len(t), 'rows': rows}, ensure_ascii=False))
)");
    const QJsonObject got = QJsonDocument::fromJson(runPython(script, {path})).object();
    // The code page python3-dbf reports for the codec's table must name 1250.
    EXPECT_TRUE(got.value(QStringLiteral("codepage")).toString().contains(QStringLiteral("1250")));
    EXPECT_EQ(got.value(QStringLiteral("count")).toInt(), 3);
    const QJsonArray rows = got.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray r0 = rows[0].toArray(), r1 = rows[1].toArray(), r2 = rows[2].toArray();
    EXPECT_EQ(r0[0].toString(), kRomanian);
    EXPECT_EQ(r0[1].toInteger(), 1234567890);
    EXPECT_DOUBLE_EQ(r0[2].toDouble(), 12.5);
    EXPECT_EQ(r0[3].toString(), QStringLiteral("29.02.2024"));
    EXPECT_EQ(r1[0].toString(), QStringLiteral("O\"NEIL"));
    EXPECT_EQ(r1[1].toInteger(), -7);
    EXPECT_DOUBLE_EQ(r1[2].toDouble(), -0.5);
    EXPECT_EQ(r1[3].toString(), QStringLiteral("30.12.1899"));
    // A null character value comes back as an empty string, while null numbers and dates come back
    // as JSON null.
    EXPECT_EQ(r2[0].toString(), QString());
    EXPECT_TRUE(r2[1].isNull());
    EXPECT_TRUE(r2[2].isNull());
    EXPECT_TRUE(r2[3].isNull());
}

TEST(DbfPeers, CodecReadsWhatPythonDbfWrites) {
    if (!pythonDbfPresent())
        GTEST_SKIP() << "python3-dbf is not installed (/usr/bin/python3 -c 'import dbf' fails)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("peer.dbf"));
    // The peer writes a dBase III table in cp1250 with a logical field, a fully empty row and a
    // fourth row that it then marks deleted. The Romanian text arrives as the second argument.
    const QString script = QStringLiteral(R"(
import dbf, datetime, sys
t = dbf.Table(sys.argv[1], 'NUME C(40); ID N(10,0); SUMA N(10,2); DATA D; ACTIV L', codepage='cp1250', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append((sys.argv[2], 42, 1234.56, datetime.date(2023, 12, 31), True))
t.append(('ION', -3, -0.01, datetime.date(2000, 2, 29), False))
t.append(('', None, None, None, None))
t.append(('STERS', 1, 1, datetime.date(2001, 1, 1), True))
dbf.delete(t[3])
t.close()
)");
    runPython(script, {path, kRomanian});
    const DbfTable t = DbfTable::open(path);
    // The record count includes the deleted row.
    EXPECT_EQ(t.recordCount(), 4);
    ASSERT_EQ(t.fields().size(), 5);
    EXPECT_EQ(t.fields()[2].decimals, 2);
    const QList<DbfRecord> all = t.readAll(true);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].values[0].toString(), kRomanian);
    EXPECT_EQ(all[0].values[1].toLongLong(), 42);
    EXPECT_DOUBLE_EQ(all[0].values[2].toDouble(), 1234.56);
    EXPECT_EQ(all[0].values[3].toDate(), QDate(2023, 12, 31));
    // Logical fields read as QVariant booleans.
    EXPECT_EQ(all[0].values[4], QVariant(true));
    EXPECT_EQ(all[1].values[1].toLongLong(), -3);
    EXPECT_DOUBLE_EQ(all[1].values[2].toDouble(), -0.01);
    EXPECT_EQ(all[1].values[3].toDate(), QDate(2000, 2, 29));
    EXPECT_EQ(all[1].values[4], QVariant(false));
    EXPECT_TRUE(all[2].values[0].toString().isEmpty());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(all[2].values[i].isNull()) << i;
    // readAll(true) keeps the deleted row and flags it, while readAll() with no argument leaves it
    // out, giving 3.
    EXPECT_TRUE(all[3].deleted);
    EXPECT_EQ(t.readAll().size(), 3);
}

TEST(DbfPeers, CodecReadsWhatGdalWrites) {
    const QString ogr2ogr = QStandardPaths::findExecutable(QStringLiteral("ogr2ogr"));
    if (ogr2ogr.isEmpty())
        GTEST_SKIP() << "ogr2ogr (gdal-bin) is not installed";
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("in.csv")),
               (QStringLiteral("NUME,ID,SUMA,DATA\n\"") + kRomanian + QStringLiteral("\",42,12.5,2020/02/29\n") +
                QStringLiteral("POP ION,-7,-3.25,1999/12/31\nGOL,,,\n"))
                   .toUtf8());
    // The .csvt file next to in.csv gives ogr2ogr the column types and widths, so it writes C, N
    // and D fields instead of treating every column as text.
    writeBytes(dir.filePath(QStringLiteral("in.csvt")), "\"String(40)\",\"Integer(10)\",\"Real(10.2)\",\"Date\"\n");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // ogr2ogr runs in the temporary directory so the relative names in.csv and out.dbf resolve
    // there; the layer creation option asks for the text to be encoded as CP1250.
    p.start(ogr2ogr, {QStringLiteral("-f"), QStringLiteral("ESRI Shapefile"), QStringLiteral("-lco"),
                      QStringLiteral("ENCODING=CP1250"), QStringLiteral("out.dbf"), QStringLiteral("in.csv")});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    const DbfTable t = DbfTable::open(dir.filePath(QStringLiteral("OUT.DBF"))); // found without regard to case
    ASSERT_EQ(t.fields().size(), 4);
    EXPECT_EQ(t.fields()[0].type, 'C');
    EXPECT_EQ(t.fields()[1].type, 'N');
    EXPECT_EQ(t.fields()[3].type, 'D');
    const QList<DbfRecord> all = t.readAll();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].values[0].toString(), kRomanian);
    EXPECT_EQ(all[0].values[1].toLongLong(), 42);
    EXPECT_DOUBLE_EQ(all[0].values[2].toDouble(), 12.5);
    EXPECT_EQ(all[0].values[3].toDate(), QDate(2020, 2, 29));
    EXPECT_EQ(all[1].values[1].toLongLong(), -7);
    EXPECT_DOUBLE_EQ(all[1].values[2].toDouble(), -3.25);
    EXPECT_EQ(all[1].values[3].toDate(), QDate(1999, 12, 31));
    // The third row has only a name, so it checks how the empty values GDAL writes are read.
    EXPECT_EQ(all[2].values[0].toString(), QStringLiteral("GOL"));
    EXPECT_TRUE(all[2].values[1].isNull()); // GDAL writes empty numbers as "*****"
    EXPECT_TRUE(all[2].values[3].isNull()); // and empty dates as "00000000"
}

} // namespace
