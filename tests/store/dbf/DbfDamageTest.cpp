// Damaged tables: a clear kvt::Error naming the file and the problem, and the
// file left exactly as it was.
#include "StoreTestUtil.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/dbf/DbfFormat.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// NUME C(10), NR N(5), DATA D; three records. Header 129 bytes, records of 24.
QByteArray validTable(const QTemporaryDir &dir) {
    // The table is built in a real file and read back as bytes, then the file is removed, so each
    // test works from an in-memory copy and the directory holds only what the test writes itself.
    const QString p = dir.filePath(QStringLiteral("base.dbf"));
    DbfTable::create(p, {charField("NUME", 10), numField("NR", 5), dateField("DATA")},
                     {{false, {QStringLiteral("A"), 1, QDate(2020, 1, 1)}},
                      {false, {QStringLiteral("B"), 2, QDate(2020, 1, 2)}},
                      {false, {QStringLiteral("C"), 3, QDate(2020, 1, 3)}}});
    const QByteArray b = fileBytes(p);
    QFile::remove(p);
    return b;
}

// One way of damaging the valid table: a description that also becomes the test name, a piece the
// error message must contain, and the edit applied to the bytes.
struct Damage {
    const char *what;
    const char *expected; // part of the message
    std::function<void(QByteArray &)> apply;
};

// Offsets follow the table built by validTable. The record count is the 32-bit little-endian value
// at byte 4, the header length the 16-bit value at 8 and the record length the one at 10. Field
// descriptors are 32 bytes each, at 32, 64 and 96, with the type at +11, the length at +16 and the
// decimals at +17. Records start at 129 and each is 1 + 10 + 5 + 8 = 24 bytes. For example,
// "records cut off" keeps 129 + 24 + 10 bytes, which is one whole record and part of the next, so
// the file holds only 1.
const Damage kDamages[] = {
    {"zero length", "gol", [](QByteArray &b) { b.clear(); }},
    {"truncated header", "antetul este incomplet", [](QByteArray &b) { b.truncate(20); }},
    {"file ends inside the descriptors", "antetul declara 129 octeti", [](QByteArray &b) { b.truncate(100); }},
    {"descriptors run past the header length", "depaseste antetul",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 8, 80); }},
    {"header length shorter than one descriptor", "lungimea antetului",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 8, 20); }},
    {"header length larger than the file", "antetul declara 65535 octeti",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 8, 0xFFFF); }},
    {"record length larger than the fields", "lungimea inregistrarii",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 10, 25); }},
    {"record length smaller than the fields", "lungimea inregistrarii",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 10, 23); }},
    {"record count one more than the file holds", "4 inregistrari, fisierul cuprinde doar 3",
     [](QByteArray &b) { dbfformat::putLe32(b.data() + 4, 4); }},
    {"record count enormous", "fisierul cuprinde doar 3",
     [](QByteArray &b) { dbfformat::putLe32(b.data() + 4, 0xFFFFFFFFu); }},
    {"records cut off", "fisierul cuprinde doar 1", [](QByteArray &b) { b.truncate(129 + 24 + 10); }},
    {"unknown field type", "tipul 'M'", [](QByteArray &b) { b[64 + 11] = 'M'; }},
    {"unprintable field type", "tipul '0x00'", [](QByteArray &b) { b[64 + 11] = '\0'; }},
    {"field length 0", "lungimea 0", [](QByteArray &b) { b[64 + 16] = 0; }},
    {"date field of length 5", "trebuie 8", [](QByteArray &b) { b[96 + 16] = 5; }},
    {"field without a name", "nu are nume", [](QByteArray &b) { std::memset(b.data() + 32, 0, 11); }},
    {"no fields", "niciun camp",
     [](QByteArray &b) {
         // A header length of 33 leaves room for no descriptor, and the 0x0D terminator of the
         // field list is moved to byte 32, where the first descriptor began.
         dbfformat::putLe16(b.data() + 8, 33);
         b[32] = '\x0D';
     }},
    {"unknown version byte", "versiunea 0x30", [](QByteArray &b) { b[0] = 0x30; }},
    {"header length one byte short", "nu se incheie in antet",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 8, 128); }},
    {"header length one byte long", "marcajul de stergere",
     [](QByteArray &b) { dbfformat::putLe16(b.data() + 8, 130); }},
    {"last record shifted", "inregistrarea 3 nu incepe", [](QByteArray &b) { b[129 + 48] = 'x'; }},
    {"decimals as wide as the number", "zecimale", [](QByteArray &b) { b[64 + 17] = 5; }},
};

// gtest calls this to print a parameter, so failures show the damage description instead of the
// struct's raw bytes.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.what; }

class DbfDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(DbfDamage, ClearErrorAndFileUnchanged) {
    QTemporaryDir dir;
    QByteArray bytes = validTable(dir);
    // The table is a 129-byte header, three 24-byte records and one byte after them, 202 bytes in
    // all; every offset in kDamages depends on this layout.
    ASSERT_EQ(bytes.size(), 129 + 3 * 24 + 1);
    GetParam().apply(bytes);
    const QString path = dir.filePath(QStringLiteral("Stricat.dbf"));
    writeBytes(path, bytes);

    // The damage must be reported both when opening read-only and when opening for writing. In the
    // writable case an append is also attempted after reading all records, deleted ones included.
    for (bool writable : {false, true}) {
        try {
            DbfTable t = DbfTable::open(path, writable);
            t.readAll(true);
            if (writable)
                t.append({{QStringLiteral("X"), 9, QDate(2021, 1, 1)}});
            // Reached only if open, readAll and append all succeeded, which for a damaged table
            // counts as a failure.
            ADD_FAILURE() << "no error for " << GetParam().what;
        } catch (const kvt::Error &e) {
            // The message must name the file on disk, so the user can tell which table is damaged.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().expected))) << e.message().toStdString();
        }
    }
    // The same bytes parsed from memory under the name "x" must be rejected as well.
    EXPECT_THROW(DbfTable::fromBytes(bytes, QStringLiteral("x")).readAll(true), kvt::Error);
    // Even after a writable open and an attempted append, the bytes on disk must be identical to
    // what was written.
    EXPECT_EQ(fileBytes(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, DbfDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &info) {
                             std::string n;
                             // gtest test names may hold only letters, digits and underscores, so
                             // every other character becomes '_'; for example, "field length 0"
                             // becomes field_length_0. The cast to unsigned char keeps isalnum
                             // defined for bytes above 127.
                             for (const char *p = info.param.what; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Values a foreign writer left in odd shapes read as null instead of failing the table.
TEST(DbfDamageValues, OddValuesReadAsNull) {
    QTemporaryDir dir;
    QByteArray b = validTable(dir);
    // Record 0 starts at 129 with its deletion byte, so NUME is at +1, NR at +11 and DATA at +16.
    // Record 1 starts at 129 + 24 and record 2 at 129 + 48.
    std::memcpy(b.data() + 129 + 11, "*****", 5);    // overflow marker in NR
    std::memcpy(b.data() + 129 + 16, "20230231", 8); // no such day
    std::memcpy(b.data() + 129 + 24 + 11, "1-2 3", 5);
    std::memcpy(b.data() + 129 + 24 + 16, "2023ab01", 8);
    std::memcpy(b.data() + 129 + 48 + 16, "00000000", 8);
    const QList<DbfRecord> all = DbfTable::fromBytes(b, QStringLiteral("x")).readAll();
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[0].values[1].isNull());
    EXPECT_TRUE(all[0].values[2].isNull());
    EXPECT_TRUE(all[1].values[1].isNull());
    EXPECT_TRUE(all[1].values[2].isNull());
    EXPECT_TRUE(all[2].values[2].isNull());
    // Record 2's number was left untouched, so only its date is null and NR still reads 3.
    EXPECT_EQ(all[2].values[1].toLongLong(), 3);
}

// Writers that pad the header (a backlink after the field list) are read at
// the declared length; numbers wider than 64 bits keep their stored digits.
TEST(DbfDamageValues, PaddedHeaderAndWideNumbers) {
    QTemporaryDir dir;
    QByteArray b = validTable(dir);
    // 263 zero bytes go between the field-list terminator at 128 and the first record. The header
    // length is raised to match, to 392, so the records are found only by honouring the declared
    // length.
    b.insert(129, QByteArray(263, '\0'));
    dbfformat::putLe16(b.data() + 8, 129 + 263);
    const QList<DbfRecord> all = DbfTable::fromBytes(b, QStringLiteral("x")).readAll();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].values[0].toString(), QStringLiteral("C"));
    EXPECT_EQ(all[2].values[1].toLongLong(), 3);

    const QString wide = dir.filePath(QStringLiteral("wide.dbf"));
    DbfTable::create(wide, {charField("BIG", 25)}, {{false, {QStringLiteral("x")}}});
    QByteArray w = fileBytes(wide);
    // The one-field table has a 65-byte header (32 + 32 + 1), and its record's value starts after
    // the deletion byte at 65. Retyping the field to 'N' puts 25 digits into a numeric field, more
    // than the 19 digits a signed 64-bit integer can hold.
    w[32 + 11] = 'N';
    std::memcpy(w.data() + 65 + 1, "1234567890123456789012345", 25);
    const QList<DbfRecord> rows = DbfTable::fromBytes(w, QStringLiteral("w")).readAll();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values[0].toString(), QStringLiteral("1234567890123456789012345"));
}

// Anything but a regular file is refused at once, without waiting on a pipe.
TEST(DbfDamageValues, SpecialFilesAreRefused) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("Conducta.dbf"));
    // Opening a FIFO for reading blocks until a writer appears, and nothing writes to this one, so
    // the test would hang unless open refuses it before opening it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("Dosar.dbf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Each path is tried read-only and writable: a FIFO, a directory and the character device
    // /dev/null. The message must name the kind of file that was refused.
    for (const auto &[path, kind] :
         {std::pair{fifo, "FIFO"}, std::pair{folder, "dosar"}, std::pair{QStringLiteral("/dev/null"), "dispozitiv"}}) {
        for (bool writable : {false, true}) {
            try {
                DbfTable::open(path, writable);
                ADD_FAILURE() << path.toStdString();
            } catch (const kvt::Error &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(kind))) << e.message().toStdString();
            }
        }
    }
}

TEST(DbfDamageValues, MissingFileAndFolder) {
    QTemporaryDir dir;
    try {
        DbfTable::open(dir.filePath(QStringLiteral("Lipsa.dbf")));
        ADD_FAILURE();
    } catch (const kvt::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Lipsa.dbf")));
    }
    // A directory path given as the table must also be refused.
    EXPECT_THROW(DbfTable::open(dir.path()), kvt::Error);
}

} // namespace
