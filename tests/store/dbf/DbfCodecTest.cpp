// The dBase codec on its own: values in and out, the bytes on disk, in-place
// writes, encoding failures that leave the file as it was.
#include "StoreTestUtil.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/dbf/DbfFormat.h"
#include "store/dbf/DbfWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Six fields, one of each kind the codec writes: text, whole number, number with two decimals,
// date, float, logical.
QList<DbfField> sampleFields() {
    return {charField("NUME", 30),           numField("ID", 10),
            numField("SUMA", 12, 2),         dateField("DATA"),
            DbfField{"RATA", 'F', 10, 3, 0}, DbfField{"ACTIV", 'L', 1, 0, 0}};
}

// Rows of four values are padded with nulls for the float and logical fields.
QList<QVariant> row(const QVariant &a, const QVariant &b, const QVariant &c, const QVariant &d, const QVariant &e = {},
                    const QVariant &f = {}) {
    return {a, b, c, d, e, f};
}

// Wraps each row as a record not marked deleted.
QList<DbfRecord> records(const QList<QList<QVariant>> &rows) {
    QList<DbfRecord> out;
    for (const auto &r : rows)
        out.append(DbfRecord{false, r});
    return out;
}

// Each test gets its own temporary directory; path() defaults to T.DBF inside it.
class DbfCodec : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name = QStringLiteral("T.DBF")) const { return dir.filePath(name); }
};

TEST_F(DbfCodec, EveryTypeRoundTrips) {
    // Four rows: typical values; negatives and 30 Dec 1899; the widest values the fields take (ten
    // digits for ID, 999999999.99 filling SUMA's 12); and all nulls.
    const QList<QList<QVariant>> rows = {
        row(QStringLiteral("  ION POPESCU"), qlonglong(1), 1234.5, QDate(2024, 2, 29), 3.125, true),
        row(QString(), qlonglong(-42), -0.25, QDate(1899, 12, 30), -1.5, false),
        row(QStringLiteral("X"), qlonglong(9999999999), 999999999.99, QDate(2000, 1, 1), 0.0, QVariant()),
        row(QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()),
    };
    DbfTable::create(path(), sampleFields(), records(rows));
    const DbfTable t = DbfTable::open(path());
    ASSERT_EQ(t.recordCount(), 4);
    const QList<DbfRecord> got = t.readAll();
    ASSERT_EQ(got.size(), 4);

    EXPECT_EQ(got[0].values[0].toString(), QStringLiteral("  ION POPESCU")); // leading blanks stay
    // A number field without decimals reads back as LongLong, one with decimals as Double.
    EXPECT_EQ(got[0].values[1].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(got[0].values[1].toLongLong(), 1);
    EXPECT_EQ(got[0].values[2].metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(got[0].values[2].toDouble(), 1234.5);
    EXPECT_EQ(got[0].values[3].toDate(), QDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(got[0].values[4].toDouble(), 3.125);
    EXPECT_EQ(got[0].values[5], QVariant(true));

    EXPECT_EQ(got[1].values[1].toLongLong(), -42);
    EXPECT_DOUBLE_EQ(got[1].values[2].toDouble(), -0.25);
    EXPECT_EQ(got[1].values[3].toDate(), QDate(1899, 12, 30)); // the zero date is a real date
    EXPECT_EQ(got[1].values[5], QVariant(false));

    EXPECT_EQ(got[2].values[1].toLongLong(), 9999999999LL);
    EXPECT_DOUBLE_EQ(got[2].values[2].toDouble(), 999999999.99);

    // Blank text is empty text; blank numbers, dates and logicals are null.
    EXPECT_EQ(got[3].values[0].metaType().id(), QMetaType::QString);
    EXPECT_TRUE(got[3].values[0].toString().isEmpty());
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(got[3].values[i].isNull()) << i;
    // A null logical is written blank and reads back null, like the all-null row.
    EXPECT_TRUE(got[2].values[5].isNull());
}

TEST_F(DbfCodec, RomanianLettersAreWindows1250OnDisk) {
    const QString cedilla = QStringLiteral("ăâîşţ ĂÂÎŞŢ");
    const QString comma = QStringLiteral("ăâîșț ĂÂÎȘȚ");
    DbfTable::create(path(), {charField("NUME", 20)}, records({{cedilla}, {comma}}));
    const QList<DbfRecord> got = DbfTable::open(path()).readAll();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].values[0].toString(), cedilla);
    // Both inputs read back as the cedilla forms, so comma-below letters are stored as cedilla
    // letters.
    EXPECT_EQ(got[1].values[0].toString(), cedilla); // comma-below letters are kept as their cedilla forms
    const QByteArray bytes = fileBytes(path());
    // File header of 32 bytes, one 32-byte field descriptor and a one-byte terminator make 65.
    const int headerLength = 32 + 32 + 1;
    // The +1 skips the record's deletion flag. The 11 bytes are the five lower-case letters, the
    // blank and the five capitals.
    EXPECT_EQ(bytes.mid(headerLength + 1, 11), QByteArray("\xE3\xE2\xEE\xBA\xFE \xC3\xC2\xCE\xAA\xDE"));
}

TEST_F(DbfCodec, FileLayoutOnDisk) {
    DbfTable::create(path(), {charField("NUME", 5), numField("NR", 5), dateField("DATA")},
                     records({{QStringLiteral("ABCDEFG"), 42, QDate(2023, 7, 9)}}));
    const QByteArray b = fileBytes(path());
    // 32 + 3 × 32 + 1 = 129 for the header; the record is the flag plus 5 + 5 + 8 = 19. One more
    // byte, the end-of-file mark, makes the expected size.
    const int headerLength = 32 + 3 * 32 + 1;
    const int recordLength = 1 + 5 + 5 + 8;
    ASSERT_EQ(b.size(), headerLength + recordLength + 1);
    EXPECT_EQ(quint8(b[0]), 0x03);
    const QDate today = QDate::currentDate();
    // The year is stored as years since 1900: 2024 is stored as 124.
    EXPECT_EQ(quint8(b[1]), today.year() - 1900);
    EXPECT_EQ(quint8(b[2]), today.month());
    EXPECT_EQ(quint8(b[3]), today.day());
    // Little-endian counts: records at offset 4, header length at 8, record length at 10.
    EXPECT_EQ(dbfformat::le32(b.constData() + 4), 1u);
    EXPECT_EQ(dbfformat::le16(b.constData() + 8), headerLength);
    EXPECT_EQ(dbfformat::le16(b.constData() + 10), recordLength);
    EXPECT_EQ(quint8(b[29]), 0xC8);
    // Names are null-padded to 11 bytes, and the type letter follows at offset 11.
    EXPECT_EQ(b.mid(32, 11), QByteArray("NUME\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(b[32 + 11], 'C');
    EXPECT_EQ(b[headerLength - 1], '\x0D');
    // text cut to its width, numbers right-aligned, dates yyyyMMdd, end-of-file byte
    EXPECT_EQ(b.mid(headerLength, recordLength), QByteArray(" ABCDE   4220230709"));
    EXPECT_EQ(b[b.size() - 1], '\x1A');
    EXPECT_EQ(DbfTable::open(path()).lastUpdate(), today);
}

TEST_F(DbfCodec, ValuesThatDoNotFitAreRefusedAndNothingIsWritten) {
    // Each value below does not fit its field. For example, 1234.5 with two decimals is "1234.50",
    // seven characters for width 6, and 999.6 rounds to 1000, four characters for width 3.
    struct Case {
        const char *what;
        DbfField field;
        QVariant value;
    } cases[] = {
        {"integer too wide", numField("N", 5), qlonglong(123456)},
        {"negative too wide", numField("N", 5), qlonglong(-12345)},
        {"decimals make it too wide", numField("N", 6, 2), 1234.5},
        {"rounded up past the width", numField("N", 3), 999.6},
        {"text that is not a number", numField("N", 5), QStringLiteral("12a")},
        {"not finite", numField("N", 10, 2), std::numeric_limits<double>::infinity()},
        {"impossible date", dateField("D"), QStringLiteral("31.04.2020")},
        {"29 February of a common year", dateField("D"), QStringLiteral("29.02.2023")},
        {"text that is not a date", dateField("D"), QStringLiteral("ieri")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString p = path(QStringLiteral("E.DBF"));
        QFile::remove(p);
        // The first record fits, but the second is refused, so the whole create fails and leaves
        // no file.
        EXPECT_THROW(DbfTable::create(p, {c.field}, records({{QVariant()}, {c.value}})), kvt::Error);
        EXPECT_FALSE(QFile::exists(p));
        // Hidden is included because temporaries are named with a leading dot.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0); // no temporary left

        // A valid one-record table, for checking that update and append refuse the same value.
        DbfTable::create(p, {c.field}, records({{QVariant()}}));
        const QByteArray before = fileBytes(p);
        DbfTable t = DbfTable::open(p, true);
        EXPECT_THROW(t.update(0, {c.value}), kvt::Error);
        EXPECT_THROW(t.append({{QVariant()}, {c.value}}), kvt::Error);
        // Neither the refused update nor the two-record append changed a byte, not even the valid
        // first record of that append.
        EXPECT_EQ(fileBytes(p), before);
    }
}

TEST_F(DbfCodec, NumbersAndDatesFromText) {
    // Text goes into number and date fields. Blanks around " 12.5 " are dropped, "" is null, and
    // dates come as dd.MM.yyyy, yyyy-MM-dd or yyyyMMdd.
    DbfTable::create(path(), {numField("N", 8, 2), numField("I", 6), dateField("D")},
                     records({{QStringLiteral(" 12.5 "), QStringLiteral("-7"), QStringLiteral("09.07.2023")},
                              {QStringLiteral(""), QStringLiteral("2.5"), QStringLiteral("2023-07-10")},
                              {-0.001, 0.4, QStringLiteral("20230711")}}));
    const QList<DbfRecord> got = DbfTable::open(path()).readAll();
    EXPECT_DOUBLE_EQ(got[0].values[0].toDouble(), 12.5);
    EXPECT_EQ(got[0].values[1].toLongLong(), -7);
    EXPECT_EQ(got[0].values[2].toDate(), QDate(2023, 7, 9));
    EXPECT_TRUE(got[1].values[0].isNull());
    EXPECT_EQ(got[1].values[1].toLongLong(), 3); // halves away from zero
    EXPECT_EQ(got[1].values[2].toDate(), QDate(2023, 7, 10));
    EXPECT_EQ(got[2].values[2].toDate(), QDate(2023, 7, 11));
    const QByteArray b = fileBytes(path());
    // Skips the 129-byte header and two records of 1 + 8 + 6 + 8 = 23 bytes each.
    const int start = 32 + 3 * 32 + 1 + 2 * (1 + 8 + 6 + 8);
    // -0.001 at two decimals is written as "0.00" and 0.4 as an integer as "0", both without a
    // minus sign.
    EXPECT_EQ(b.mid(start, 1 + 8 + 6), QByteArray("     0.00     0")); // no "-0"
}

TEST_F(DbfCodec, UpdateWritesInPlaceAndKeepsTheFlag) {
    DbfTable::create(path(), sampleFields(),
                     records({row(QStringLiteral("A"), 1, 1.0, QDate(2020, 1, 1)),
                              row(QStringLiteral("B"), 2, 2.0, QDate(2020, 1, 2)),
                              row(QStringLiteral("C"), 3, 3.0, QDate(2020, 1, 3))}));
    // An unchanged inode shows the update wrote into the file rather than replacing it.
    const ino_t inode = inodeOf(path());
    const QByteArray before = fileBytes(path());
    DbfTable t = DbfTable::open(path(), true);
    t.setDeleted(1, true);
    t.update(1, row(QStringLiteral("BB"), 22, 22.5, QDate(2021, 5, 6), 1.0, true));
    EXPECT_EQ(inodeOf(path()), inode);
    const QByteArray after = fileBytes(path());
    ASSERT_EQ(after.size(), before.size());
    const int headerLength = t.fields().size() * 32 + 33, recLen = t.recordLength();
    // mid(4) skips the version and date bytes; the rest of the header is unchanged.
    EXPECT_EQ(after.left(headerLength).mid(4), before.left(headerLength).mid(4)); // only the date may differ
    // Record 0 is untouched, and so is everything from record 2 to the end-of-file byte.
    EXPECT_EQ(after.mid(headerLength, recLen), before.mid(headerLength, recLen));
    EXPECT_EQ(after.mid(headerLength + 2 * recLen), before.mid(headerLength + 2 * recLen));

    const DbfRecord r = DbfTable::open(path()).read(1);
    EXPECT_TRUE(r.deleted);
    EXPECT_EQ(r.values[0].toString(), QStringLiteral("BB"));
    EXPECT_EQ(r.values[1].toLongLong(), 22);
    EXPECT_EQ(r.values[3].toDate(), QDate(2021, 5, 6));
    // readAll() leaves out deleted records, and readAll(true) includes them.
    EXPECT_EQ(DbfTable::open(path()).readAll().size(), 2);
    EXPECT_EQ(DbfTable::open(path()).readAll(true).size(), 3);
    t.setDeleted(1, false);
    EXPECT_EQ(DbfTable::open(path()).readAll().size(), 3);
    // Record 3 is past the last of three; too few values and a read-only handle are refused too.
    EXPECT_THROW(t.update(3, row({}, {}, {}, {})), kvt::Error);
    EXPECT_THROW(t.update(0, {QStringLiteral("too few values")}), kvt::Error);
    EXPECT_THROW(DbfTable::open(path()).update(0, row({}, {}, {}, {})), kvt::Error); // read-only handle
}

TEST_F(DbfCodec, AppendWritesAfterTheLastRecordAndUpdatesTheHeader) {
    DbfTable::create(path(), {charField("NUME", 4), numField("NR", 3)}, records({{QStringLiteral("A"), 1}}));
    // A stale header date, so the append has something to update.
    QByteArray b = fileBytes(path());
    // Year byte 99 is 1999, month 1, day 2.
    b[1] = char(99);
    b[2] = char(1);
    b[3] = char(2);
    writeBytes(path(), b);
    ASSERT_EQ(DbfTable::open(path()).lastUpdate(), QDate(1999, 1, 2));

    DbfTable t = DbfTable::open(path(), true);
    // append() returns the number of the first new record, here 1 after the one existing.
    EXPECT_EQ(t.append({{QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}}), 1);
    EXPECT_EQ(t.recordCount(), 3);
    // An empty append adds nothing and returns the current count, 3.
    EXPECT_EQ(t.append({}), 3);
    const QByteArray after = fileBytes(path());
    // 32 + 2 × 32 + 1 = 97 header bytes, three records of 1 + 4 + 3 = 8, and the end-of-file byte.
    EXPECT_EQ(after.size(), 97 + 3 * 8 + 1);
    EXPECT_EQ(after.right(1 + 2 * 8), QByteArray(" B     2 C     3\x1A"));
    const DbfTable r = DbfTable::open(path());
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.lastUpdate(), QDate::currentDate());
    EXPECT_EQ(r.readAll()[2].values[0].toString(), QStringLiteral("C"));
}

TEST_F(DbfCodec, RewriteReplacesTheTableAndOldHandlesNotice) {
    DbfTable::create(path(), {charField("A", 3)}, records({{QStringLiteral("x")}}));
    DbfTable old = DbfTable::open(path(), true);
    EXPECT_FALSE(old.replacedOnDisk());
    // rewrite() replaces the file with a new layout. The handle opened earlier reports the
    // replacement and refuses to append.
    DbfTable::rewrite(path(), {charField("A", 3), numField("B", 2)}, records({{QStringLiteral("y"), 1}}));
    EXPECT_TRUE(old.replacedOnDisk());
    EXPECT_THROW(old.append({{QStringLiteral("z")}}), kvt::Error); // would be lost in the old file
    const DbfTable t = DbfTable::open(path());
    EXPECT_EQ(t.fields().size(), 2);
    EXPECT_EQ(t.readAll()[0].values[0].toString(), QStringLiteral("y"));
    // Only the table remains; no temporary is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("T.DBF")});
}

TEST_F(DbfCodec, TemporariesOfKilledWritersAreRemovedAtOnceThoseInUseKept) {
    // A writer holds a lock on its temporary file until it renames it; a killed
    // writer's file is unlocked, however young it is.
    const QString dead = path(QStringLiteral(".T.DBF.kvt-dead")), busy = path(QStringLiteral(".T.DBF.kvt-busy"));
    writeBytes(dead, "half");
    writeBytes(busy, "half");
    // The zero-wait exclusive lock stands in for a writer still working on its temporary.
    const kvt::FileLock writer = kvt::FileLock::acquire(busy, kvt::FileLock::Mode::Exclusive, 0);
    // Creating the table removes the unlocked temporary of T.DBF and keeps the locked one.
    DbfTable::create(path(), {charField("A", 1)});
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(busy)); // belongs to a writer still at work
    writeBytes(dead, "half");
    removeAbandonedTemporaries(path()); // what every first use of the table by the engine does
    EXPECT_FALSE(QFile::exists(dead));
    EXPECT_TRUE(QFile::exists(busy));
}

// Each layout is refused, and no attempt leaves a file. The two one-letter names differing only in
// case count as the same name.
TEST_F(DbfCodec, LayoutsThatCannotBeWrittenAreRefused) {
    const QList<QList<DbfField>> bad = {
        {},
        {charField("", 5)},
        {charField("NAME_TOO_LONG", 5)},
        {charField("1ABC", 5)},
        {charField("A", 0)},
        {charField("A", 300)},
        {numField("N", 21)},
        {numField("N", 4, 3)},
        {DbfField{"M", 'M', 10, 0, 0}},
        {charField("A", 2), charField("a", 2)},
    };
    for (const auto &fields : bad)
        EXPECT_THROW(DbfTable::create(path(), fields), kvt::Error);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(DbfCodec, FieldLookupAndSelectiveDecoding) {
    DbfTable::create(path(), sampleFields(), records({row(QStringLiteral("A"), 7, 1.5, QDate(2020, 1, 1))}));
    const DbfTable t = DbfTable::open(path());
    // Field lookup ignores letter case; an unknown name gives -1.
    EXPECT_EQ(t.fieldIndex(QStringLiteral("suma")), 2);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("NOPE")), -1);
    // NUME (30) and ID (10) come before SUMA, so its offset of 40 counts from the byte after the
    // deletion flag.
    EXPECT_EQ(t.fields()[2].offset, 40);
    QList<qlonglong> ids;
    // forEachRaw hands over each record's raw bytes, and decode(1, rec) decodes only column 1 from
    // them.
    t.forEachRaw([&](int, const char *rec) { ids << t.decode(1, rec).toLongLong(); });
    EXPECT_EQ(ids, QList<qlonglong>{7});
}

// A dBase 7 table (version 0x04, 48-byte descriptors, 32-character names) written byte by byte.
TEST_F(DbfCodec, ReadsDbase7) {
    struct F {
        const char *name;
        char type;
        int len, dec;
    } fs[] = {{"NUME_LUNG_DE_TOT", 'C', 10, 0},
              {"SUMA", 'N', 8, 2},
              {"DATA", 'D', 8, 0},
              {"OK", 'L', 1, 0},
              {"RATA", 'F', 6, 1}};
    // 68 header bytes, 48 per field and a terminator give 309; the record is the flag plus 10 + 8
    // + 8 + 1 + 6 = 34.
    const int n = 5, headerLength = 68 + 48 * n + 1, recordLength = 1 + 10 + 8 + 8 + 1 + 6;
    QByteArray b(headerLength, '\0');
    b[0] = 0x04;
    // Year 123 is 2023, with month 4 and day 5.
    b[1] = char(123);
    b[2] = 4;
    b[3] = 5;
    dbfformat::putLe32(b.data() + 4, 2);
    dbfformat::putLe16(b.data() + 8, headerLength);
    dbfformat::putLe16(b.data() + 10, recordLength);
    for (int i = 0; i < n; ++i) {
        // In each descriptor, the name fills the first 32 bytes, then type, length and decimals at
        // 32, 33 and 34.
        char *d = b.data() + 68 + 48 * i;
        std::memcpy(d, fs[i].name, std::strlen(fs[i].name));
        d[32] = fs[i].type;
        d[33] = char(fs[i].len);
        d[34] = char(fs[i].dec);
    }
    b[headerLength - 1] = 0x0D;
    b += QByteArray(" \xAA"
                    "TEFAN    ") +
         "  -12.50" + "20230102" + "T" + "   2.5";
    // The second record is marked '*'. Its blank number and date and the '?' logical all read back
    // as null.
    b += QByteArray("*GHEORGHE  ") + "        " + "        " + "?" + "      ";
    b += '\x1A';
    writeBytes(path(QStringLiteral("D7.DBF")), b);

    const DbfTable t = DbfTable::open(path(QStringLiteral("D7.DBF")));
    EXPECT_EQ(t.version(), 0x04);
    EXPECT_EQ(t.lastUpdate(), QDate(2023, 4, 5));
    ASSERT_EQ(t.fields().size(), n);
    EXPECT_EQ(t.fields()[0].name, QStringLiteral("NUME_LUNG_DE_TOT"));
    const QList<DbfRecord> all = t.readAll(true);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].values[0].toString(), QStringLiteral("ŞTEFAN"));
    EXPECT_DOUBLE_EQ(all[0].values[1].toDouble(), -12.5);
    EXPECT_EQ(all[0].values[2].toDate(), QDate(2023, 1, 2));
    EXPECT_EQ(all[0].values[3], QVariant(true));
    EXPECT_DOUBLE_EQ(all[0].values[4].toDouble(), 2.5);
    EXPECT_TRUE(all[1].deleted);
    EXPECT_TRUE(all[1].values[1].isNull());
    EXPECT_TRUE(all[1].values[2].isNull());
    EXPECT_TRUE(all[1].values[3].isNull());
    // Without true, readAll() skips the deleted second record.
    EXPECT_EQ(DbfTable::open(path(QStringLiteral("D7.DBF"))).readAll().size(), 1);
}

TEST_F(DbfCodec, LocksExcludeOtherHandles) {
    DbfTable::create(path(), {charField("A", 1)});
    DbfTable a = DbfTable::open(path(), true);
    DbfTable b = DbfTable::open(path(), true);
    ASSERT_TRUE(a.lock(kvt::FileLock::Mode::Exclusive, 0));
    // A shared lock is refused while another handle holds an exclusive one.
    EXPECT_FALSE(b.lock(kvt::FileLock::Mode::Shared, 0));
    a.unlock();
    EXPECT_TRUE(b.lock(kvt::FileLock::Mode::Shared, 0));
    EXPECT_TRUE(a.lock(kvt::FileLock::Mode::Shared, 0));
    // Exclusive is refused while a and b both hold shared locks.
    EXPECT_FALSE(DbfTable::open(path(), true).lock(kvt::FileLock::Mode::Exclusive, 0));
}

TEST_F(DbfCodec, FromBytesReadsWithoutAFile) {
    DbfTable::create(path(), {charField("A", 2)}, records({{QStringLiteral("ok")}}));
    // The table is parsed from bytes already in memory, without a file at that name.
    const DbfTable t = DbfTable::fromBytes(fileBytes(path()), QStringLiteral("memorie"));
    EXPECT_EQ(t.readAll()[0].values[0].toString(), QStringLiteral("ok"));
}

} // namespace
