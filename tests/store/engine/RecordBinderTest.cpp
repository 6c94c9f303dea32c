// The engine's copy of a table reads every record exactly as the codec does,
// whatever the bytes: texts ending in blanks or NULs at every position of a
// word, Windows-1250 letters before and after the first eight bytes, numbers
// with leading blanks, NULs or signs, and dates blank, zero or impossible.
#include "EngineFixture.h"

#include "store/sql/StatementText.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

TEST(RecordBinderTest, TheCopyReadsEveryRecordAsTheCodec) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.path() + QStringLiteral("/B.dbf");
    Database db;
    db.setFlushToDisk(false);
    db.execute({QStringLiteral("CREATE TABLE ") + quoted(path) +
                QStringLiteral(" (T3 CHAR(3), T9 CHAR(9), T17 CHAR(17), N10 DECIMAL(10,0), N3 DECIMAL(3,0), "
                               "D DATE, M DECIMAL(8,2))")});
    // field widths 3 + 9 + 17 + 10 + 3 + 8 + 8, after the deletion flag
    const char *const rows[][7] = {
        {"A  ", "         ", "                 ", "         1", "  7", "20200131", "   12.50"},
        {"A\0\0", "ABCDEFGH\0", "ABCDEFGH        \0", "\0\0    -12", "-1 ", "        ", "        "},
        {"\xAA\xDE ", "\xAAtefan  ", "ABCDEFGHIJKLM\xFE  ", "+123456789", "   ", "00000000", "-0.5    "},
        {"   ", "ABCDEFGHI", "ABCDEFGHIJKLMNOPQ", "      12 ", "1 2", "20210229", "  1.2.3 "},
        {" B ", "  \xBA\xFE     ", "        \xAA       ", "        ", "abc", "2020013X", "1e3     "},
    };
    const int widths[] = {3, 9, 17, 10, 3, 8, 8};
    QByteArray records;
    for (const auto &row : rows) {
        records += ' ';
        for (int f = 0; f < 7; ++f)
            records += QByteArray(row[f], widths[f]); // the NULs in the literals count
    }
    {
        DbfTable file = DbfTable::open(path, true);
        ASSERT_EQ(file.recordLength(), records.size() / 5);
        file.appendEncoded(records);
    }
    QStringList codec;
    for (const DbfRecord &r : DbfTable::open(path).readAll()) {
        QStringList fields;
        for (const QVariant &v : r.values)
            fields.append(show(v));
        codec.append(fields.join(u'|'));
    }
    ASSERT_EQ(codec.size(), 5);
    EXPECT_EQ(show(db.select({QStringLiteral("SELECT * FROM ") + quoted(path)})), codec);
}

} // namespace
