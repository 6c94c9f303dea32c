// Values this program cannot represent, as tables brought from elsewhere hold
// them: a numeric overflow written as "******", an impossible date 20210231,
// Windows-1250 bytes that are no letter (0x81 0x83 0x88 0x90 0x98), a number of
// 20 digits. A statement writes only the fields it sets and pack and ALTER
// move the others as bytes, so these stay byte for byte in every statement.
#include "EngineFixture.h"

#include "store/dbf/DbfWriter.h"

using namespace kvt::store;
using namespace kvt::test;

namespace {

const QList<DbfField> kFields = {numField("ID", 4),    charField("NUME", 10), numField("SUMA", 6),  dateField("DATA"),
                                 charField("TEXT", 5), numField("BIG", 20),   charField("ALTUL", 5)};

// Field bytes of a record, by name, in the layout above.
struct Foreign {
    QByteArray suma, data, text, big;
};

const QList<Foreign> kForeign = {
    {"******", "20210231", "\x81\x83\x88\x90\x98", "12345678901234567890"},
    {"  12.5", "20240229", "ABC  ", "-1234567890123456789"},
    {"999999", "00000000", "\x98\x90   ", "99999999999999999999"},
};

QByteArray record(int id, const Foreign &f) {
    QByteArray r = " " + QByteArray::number(id).rightJustified(4, ' ') + QByteArray("PRENUME").leftJustified(10, ' ') +
                   f.suma + f.data + f.text + f.big + QByteArray("ALT").leftJustified(5, ' ');
    return r;
}

class ForeignBytes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        table = tmp.filePath(QStringLiteral("T.DBF"));
        DbfWriter w(table, kFields);
        for (int i = 0; i < kForeign.size(); ++i)
            w.addRaw(record(i + 1, kForeign[i]).constData());
        w.commit();
        QByteArray bytes = fileBytes(table);
        bytes[29] = char(0x57); // another program's language driver
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        headerBefore = bytes.left(quint8(bytes[8]) | quint8(bytes[9]) << 8);
        db.setBaseFolder(tmp.path());
    }

    // The four foreign fields of every live record, by ID.
    QMap<int, QByteArray> foreignBytes() {
        QMap<int, QByteArray> out;
        const DbfTable t = DbfTable::open(table);
        const QList<DbfField> &fs = t.fields();
        t.forEachRaw([&](int, const char *raw) {
            if (raw[0] == '*')
                return;
            QByteArray kept;
            for (const DbfField &f : fs)
                if (QStringList{QStringLiteral("SUMA"), QStringLiteral("DATA"), QStringLiteral("TEXT"),
                                QStringLiteral("BIG")}
                        .contains(f.name))
                    kept += QByteArray(raw + 1 + f.offset, f.length) + '|';
            out.insert(int(t.decode(t.fieldIndex(QStringLiteral("ID")), raw).toLongLong()), kept);
        });
        return out;
    }

    QTemporaryDir tmp;
    QString table;
    QByteArray headerBefore;
    Database db;
};

TEST_F(ForeignBytes, FieldsNoStatementWritesStayByteForByte) {
    struct Case {
        QStringList statements; // the last is checked; "PACK" packs
        QList<int> live;
    };
    const QList<Case> cases = {
        {{QStringLiteral("UPDATE \"T.DBF\" SET NUME=\"O\"\"NEIL\" WHERE ID=1")}, {1, 2, 3}},
        {{QStringLiteral("UPDATE \"T.DBF\" SET NUME=\"TOTI\", ALTUL=NUME")}, {1, 2, 3}},
        {{QStringLiteral("UPDATE \"T.DBF\" SET ID=ID+10 WHERE NUME=\"PRENUME\"")}, {11, 12, 13}},
        {{QStringLiteral("DELETE FROM \"T.DBF\" WHERE ID=2")}, {1, 3}},
        {{QStringLiteral("INSERT INTO \"T.DBF\" (ID, NUME) VALUES (9, \"NOU\")")}, {1, 2, 3, 9}},
        {{QStringLiteral("DELETE FROM \"T.DBF\" WHERE ID=2"), QStringLiteral("PACK")}, {1, 3}},
        {{QStringLiteral("ALTER TABLE \"T.DBF\" ADD W CHAR(3)")}, {1, 2, 3}},
        {{QStringLiteral("ALTER TABLE \"T.DBF\" DROP ALTUL, DROP NUME")}, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statements.join(u';').toStdString());
        SetUp(); // a fresh table each time
        const QMap<int, QByteArray> before = foreignBytes();
        for (const QString &s : c.statements) {
            if (s == u"PACK")
                db.pack(table);
            else
                db.execute({s});
        }
        const QMap<int, QByteArray> after = foreignBytes();
        EXPECT_EQ(after.keys(), c.live);
        for (int id : c.live) {
            const int was = id > 10 ? id - 10 : id;
            if (before.contains(was)) {
                EXPECT_EQ(after.value(id), before.value(was)) << id;
            }
        }
    }
}

TEST_F(ForeignBytes, PackKeepsTheHeaderOfAnotherProgram) {
    db.execute({QStringLiteral("DELETE FROM \"T.DBF\" WHERE ID=2")});
    db.pack(table);
    const QByteArray after = fileBytes(table);
    ASSERT_EQ(after.left(headerBefore.size()).size(), headerBefore.size());
    // Only the date (bytes 1-3) and the record count (4-7) are new.
    EXPECT_EQ(after.mid(8, headerBefore.size() - 8), headerBefore.mid(8));
    EXPECT_EQ(after[0], headerBefore[0]);
    EXPECT_EQ(quint8(after[29]), 0x57);
    EXPECT_EQ(quint8(after[4]), 2);
    EXPECT_EQ(after.mid(headerBefore.size()), record(1, kForeign[0]) + record(3, kForeign[2]) + "\x1A");
}

} // namespace
