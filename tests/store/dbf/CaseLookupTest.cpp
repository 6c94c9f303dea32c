// Table file names are found without regard to letter case.
#include "StoreTestUtil.h"

#include "store/dbf/DbfFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::store;
using namespace kvt::test;

namespace {

TEST(CaseLookup, UpperCaseFileAnswersToMixedCaseName) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    DbfTable::create(folder + QStringLiteral("/CERERI.DBF"), {charField("NUME", 10)},
                     {{false, {QStringLiteral("ION")}}});
    // The path comes back with the spelling on disk, not the one asked for.
    EXPECT_EQ(findFileCaseInsensitive(folder, QStringLiteral("Cereri.dbf")), folder + QStringLiteral("/CERERI.DBF"));
    EXPECT_EQ(resolvePathCaseInsensitive(folder + QStringLiteral("/cereri.Dbf")),
              folder + QStringLiteral("/CERERI.DBF"));
    EXPECT_TRUE(fileExistsCaseInsensitive(folder + QStringLiteral("/Cereri.dbf")));
    // Opening under a mixed-case name reads the upper-case file.
    EXPECT_EQ(DbfTable::open(folder + QStringLiteral("/Cereri.dbf")).readAll()[0].values[0].toString(),
              QStringLiteral("ION"));

    // Missing names come back as given.
    EXPECT_EQ(findFileCaseInsensitive(folder, QStringLiteral("Anchete.dbf")), folder + QStringLiteral("/Anchete.dbf"));
    EXPECT_FALSE(fileExistsCaseInsensitive(folder + QStringLiteral("/Anchete.dbf")));

    // A file created after an earlier lookup is seen, and one removed is gone.
    writeBytes(folder + QStringLiteral("/ANCHETE.DBF"), "x");
    // Lookups are not cached: a file added or removed after an earlier lookup is seen at once.
    EXPECT_TRUE(fileExistsCaseInsensitive(folder + QStringLiteral("/Anchete.dbf")));
    QFile::remove(folder + QStringLiteral("/ANCHETE.DBF"));
    EXPECT_FALSE(fileExistsCaseInsensitive(folder + QStringLiteral("/Anchete.dbf")));

    // Writing under the other spelling replaces the one table instead of making a second.
    DbfTable::create(folder + QStringLiteral("/Cereri.dbf"), {charField("NUME", 10)},
                     {{false, {QStringLiteral("ANA")}}});
    // The directory still holds one file, under its first spelling, and that file now holds the
    // new row.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("CERERI.DBF")});
    EXPECT_EQ(DbfTable::open(folder + QStringLiteral("/CERERI.DBF")).readAll()[0].values[0].toString(),
              QStringLiteral("ANA"));
}

TEST(CaseLookup, ExactSpellingWinsAndNewFilesKeepTheirName) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    writeBytes(folder + QStringLiteral("/as.dbf"), "1");
    writeBytes(folder + QStringLiteral("/AS.DBF"), "2");
    // On a case-sensitive file system both spellings exist, and an exact match is preferred over
    // any other.
    EXPECT_EQ(findFileCaseInsensitive(folder, QStringLiteral("AS.DBF")), folder + QStringLiteral("/AS.DBF"));
    EXPECT_EQ(findFileCaseInsensitive(folder, QStringLiteral("as.dbf")), folder + QStringLiteral("/as.dbf"));
    // For a third spelling either file may answer, so only the name, in any case, is checked.
    EXPECT_TRUE(findFileCaseInsensitive(folder, QStringLiteral("As.Dbf"))
                    .endsWith(QStringLiteral("AS.DBF"), Qt::CaseInsensitive));

    // A table that does not exist yet is created under exactly the name given.
    DbfTable::create(folder + QStringLiteral("/Nou.dbf"), {charField("A", 1)});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Nou.dbf")));
    // A trailing slash on the folder does not double the separator in the result.
    EXPECT_EQ(findFileCaseInsensitive(folder + QStringLiteral("/"), QStringLiteral("NOU.DBF")),
              folder + QStringLiteral("/Nou.dbf"));
    // A missing parent folder makes the lookup report false.
    EXPECT_FALSE(fileExistsCaseInsensitive(folder + QStringLiteral("/lipsa/Nou.dbf")));
}

} // namespace
