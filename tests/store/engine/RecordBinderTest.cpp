// The engine's copy of a table reads every record exactly as the codec does,
// whatever the bytes: texts ending in blanks or NULs at every position of a
// word, Windows-1250 letters before and after the first eight bytes, numbers
// with leading blanks, NULs or signs, and dates blank, zero or impossible.
#include "EngineFixture.h"

#include "store/sql/StatementText.h"

#include <string_view>

using namespace kvt::store;
using namespace kvt::test;
using namespace std::string_view_literals;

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
    // string_view literals keep their NULs and their length, which is checked
    const std::string_view rows[][7] = {
        {"A  "sv, "         "sv, "                 "sv, "         1"sv, "  7"sv, "20200131"sv, "   12.50"sv},
        {"A\0\0"sv, "ABCDEFGH\0"sv, "ABCDEFGH        \0"sv, "\0\0     -12"sv, "-1 "sv, "        "sv, "        "sv},
        {"\xAA\xDE "sv, "\xAAtefan   "sv, "ABCDEFGHIJKLM\xFE   "sv, "+123456789"sv, "   "sv, "00000000"sv,
         "-0.5    "sv},
        {"   "sv, "ABCDEFGHI"sv, "ABCDEFGHIJKLMNOPQ"sv, "      12  "sv, "1 2"sv, "20210229"sv, "  1.2.3 "sv},
        {" B "sv, "  \xBA\xFE     "sv, "        \xAA        "sv, "          "sv, "abc"sv, "2020013X"sv, "1e3     "sv},
    };
    const size_t widths[] = {3, 9, 17, 10, 3, 8, 8};
    QByteArray records;
    for (const auto &row : rows) {
        records += ' ';
        for (int f = 0; f < 7; ++f) {
            ASSERT_EQ(row[f].size(), widths[f]) << "row field " << f;
            records += QByteArray(row[f].data(), qsizetype(row[f].size()));
        }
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
