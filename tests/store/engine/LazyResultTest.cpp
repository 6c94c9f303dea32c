// Results whose rows are read when needed: a filter of equalities fetched by
// the executor gives the very rows, in the very order, that filtering all rows
// here gives (tricky values included), and what an open result shows never
// changes, whatever happens to its table afterwards.
#include "EngineFixture.h"

#include "platform/Error.h"
#include "store/engine/Query.h"
#include "store/sql/StatementText.h"

#include <memory>

using namespace kvt::store;
using namespace kvt::test;

namespace {

// Large enough for the engine to index the fields a filter looks up.
constexpr int kRows = 2400;

const char *const kNames[] = {
    "ŞTEFAN ION", "ştefan ion", "ŢEPEŞ VLAD", "O\"NEIL DAN", "O'NEIL ANA", "", "ION", "IONESCU", "Ion", "ŢUŢU",
};
const char *const kCodes[] = {"A", "B", "", "A", "C"};

class LazyResultTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        path = program() + QStringLiteral("/L.dbf");
        exec(QStringLiteral("CREATE TABLE %1 (ID DECIMAL(8,0), GRP DECIMAL(6,0), COD CHAR(4), NUME CHAR(30), "
                            "SUMA DECIMAL(8,2), DATA DATE)")
                 .arg(quoted(path)));
        QStringList values;
        for (int i = 0; i < kRows; ++i) {
            // GRP: about eight rows each, every 97th blank; COD and the names repeat, so
            // rows tie on the sort keys; SUMA and DATA blank now and then
            const QString grp = i % 97 == 5 ? QStringLiteral("NULL") : QString::number((i * 37) % 300 + 1);
            const QString suma = i % 11 == 0  ? QStringLiteral("NULL")
                                 : i % 3 == 0 ? QStringLiteral("12.5")
                                              : QString::number(i % 50);
            const QString date = i % 13 == 0 ? QStringLiteral("NULL") : quotedDate(QDate(2020, 1, 1).addDays(i % 40));
            values << QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                          .arg(i + 1)
                          .arg(grp, quoted(QString::fromUtf8(kCodes[i % 5])),
                               quoted(QString::fromUtf8(kNames[(i / 3) % 10])), suma, date);
            if (values.size() == 200 || i == kRows - 1) {
                exec(QStringLiteral("INSERT INTO %1 (ID, GRP, COD, NUME, SUMA, DATA) VALUES ").arg(quoted(path)) +
                     values.join(QStringLiteral(", ")));
                values.clear();
            }
        }
    }

    QStringList statement(const QString &tail = QStringLiteral("ORDER BY GRP, COD")) const {
        return {QStringLiteral("SELECT * FROM ") + quoted(path), tail};
    }

    // The visible rows of an open query, every field.
    static QStringList visible(const Query &q) {
        QStringList out;
        const ResultSet &rows = q.rows();
        for (int r : q.visibleRows()) {
            QStringList fields;
            for (int c = 0; c < rows.columnCount(); ++c)
                fields << show(rows.value(r, c));
            out << fields.join(u'|');
        }
        return out;
    }

    static void filter(Query &q, const QString &text) {
        q.setFilter(text);
        q.setFiltered(true);
    }

    QString path;
};

TEST_F(LazyResultTest, AFetchedFilterKeepsTheRowsAndOrderOfTheWholeSet) {
    const struct {
        const char *filter;
        bool fetched; // the executor finds the rows (the result holds only those)
    } cases[] = {
        {"GRP=7", true},
        {"(GRP=7) AND (COD='A')", true},
        {"GRP=7.0", true},
        {"ID=-1", true},
        {"SUMA=12.5", true},
        {"(GRP=38) AND (SUMA=12.50)", true},
        {"(NUME='O\"NEIL DAN')", true},
        {"(NUME='O''NEIL ANA')", true},
        {"(NUME='ŞTEFAN ION')", true},
        {"(NUME='ştefan ion')", true}, // equality keeps the letter case
        {"(NUME='ION   ')", true},     // trailing blanks do not count
        {"(DATA='05.01.2020')", true},
        {"(NUME='Ş*')", false},             // begins with, any letter case: filtered here
        {"(GRP=75) AND (NUME='ş*')", true}, // the equality fetched, the rest filtered here
        {"(NUME='*')", false},
        {"(COD='')", false}, // blank text: no value
        {"(GRP=75) AND (COD='')", true},
        {"GRP=NULL", false},
        {"(SUMA='')", false},
        {"(DATA='')", false},
        {"(GRP=7) OR (GRP=8)", false},
        {"NOT (GRP=7)", false},
        {"(GRP=3) AND (SUMA>=10)", true},
        {"(COD<>'A') AND (GRP=113)", true},
    };
    Query whole(&db);
    whole.setSql(statement());
    whole.open();
    const int total = whole.allRows().rowCount();
    ASSERT_EQ(total, kRows);
    // what the engine read eagerly shows in the same order
    EXPECT_EQ(show(whole.allRows()), show(db.select(statement())));

    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.filter);
        filter(whole, text); // every row read: filtered here
        Query lazy(&db);
        lazy.setSql(statement());
        lazy.open();
        filter(lazy, text);
        EXPECT_EQ(visible(lazy), visible(whole)) << c.filter;
        EXPECT_EQ(lazy.recordCount(), whole.recordCount()) << c.filter;
        EXPECT_EQ(lazy.rows().rowCount() < total, c.fetched) << c.filter;
        EXPECT_EQ(lazy.countMatching(text), whole.recordCount()) << c.filter;
    }
}

TEST_F(LazyResultTest, RowsThatTieComeInRecordOrderEitherWay) {
    // sorted by a field with few values, with and without a WHERE of its own
    for (const QString &tail : {QStringLiteral("ORDER BY COD DESC"), QStringLiteral("WHERE SUMA<20 ORDER BY COD"),
                                QStringLiteral("WHERE DATA IS NULL")}) {
        QStringList lines = statement(tail);
        const QStringList eager = show(db.select(lines));
        for (const char *f : {"COD='A'", "COD='B'", "(NUME='ŢUŢU') AND (COD='C')", "GRP=76"}) {
            Query lazy(&db), whole(&db);
            lazy.setSql(lines);
            whole.setSql(lines);
            lazy.open();
            whole.open();
            whole.allRows();
            filter(lazy, QString::fromUtf8(f));
            filter(whole, QString::fromUtf8(f));
            const QStringList got = visible(lazy);
            EXPECT_EQ(got, visible(whole)) << qPrintable(tail) << " " << f;
            // and they are the rows of the eager read, in its order
            QStringList expected;
            for (const QString &row : eager)
                if (got.contains(row))
                    expected << row;
            EXPECT_EQ(got, expected) << qPrintable(tail) << " " << f;
            // ties in the order of the identifiers, which follow the record order
            qlonglong previous = 0;
            QString previousCod;
            for (const QString &row : got) {
                const QStringList fields = row.split(u'|');
                if (tail.contains(QLatin1String("COD")) && fields[2] != previousCod)
                    previous = 0;
                EXPECT_GT(fields[0].toLongLong(), previous) << qPrintable(tail) << " " << f;
                previous = fields[0].toLongLong();
                previousCod = fields[2];
            }
        }
    }
}

TEST_F(LazyResultTest, LaterWritesDoNotChangeAnOpenResult) {
    Query before(&db); // every row read at once: what the result showed when it opened
    before.setSql(statement());
    before.open();
    before.allRows();
    Query lazy(&db), filtered(&db);
    for (Query *q : {&lazy, &filtered}) {
        q->setSql(statement());
        q->open();
    }
    filter(filtered, QStringLiteral("GRP=8")); // fetched before the writes
    const QStringList eight = visible(filtered);
    ASSERT_FALSE(eight.isEmpty());

    const QString t = quoted(path);
    EXPECT_GT(exec(QStringLiteral("UPDATE %1 SET NUME=\"SCHIMBAT\" WHERE (GRP=7) OR (GRP=8)").arg(t)), 0);
    exec(QStringLiteral(
             "INSERT INTO %1 (ID, GRP, COD, NUME) VALUES (9001, 7, \"A\", \"NOU\"), (9002, 8, \"A\", \"NOU\")")
             .arg(t));
    EXPECT_GT(exec(QStringLiteral("DELETE FROM %1 WHERE ID=439").arg(t)), 0); // one of GRP 7

    for (const char *f : {"GRP=7", "(GRP=8) AND (COD='A')", "GRP=8"}) {
        filter(before, QString::fromUtf8(f));
        filter(lazy, QString::fromUtf8(f));
        filter(filtered, QString::fromUtf8(f));
        EXPECT_EQ(visible(lazy), visible(before)) << f;
        EXPECT_EQ(visible(filtered), visible(before)) << f;
        EXPECT_EQ(lazy.countMatching(QString::fromUtf8(f)), before.recordCount()) << f;
    }
    EXPECT_EQ(visible(filtered), eight);
    // opened again, the result shows the writes
    lazy.open();
    EXPECT_NE(visible(lazy), visible(before));
    EXPECT_TRUE(visible(lazy).join(u'\n').contains(QLatin1String("SCHIMBAT")));
    EXPECT_TRUE(visible(lazy).join(u'\n').contains(QLatin1String("9002|8|A|NOU")));
}

TEST_F(LazyResultTest, AFileChangedByAnotherProgramDoesNotChangeAnOpenResult) {
    Query before(&db), lazy(&db), other(&db);
    for (Query *q : {&before, &lazy, &other}) {
        q->setSql(statement());
        q->open();
    }
    before.allRows();
    qlonglong grp = 0;
    {
        DbfTable file = DbfTable::open(path, true);
        QList<QVariant> row = file.read(6).values;
        grp = row[1].toLongLong();
        row[3] = QStringLiteral("ALTUL");
        file.update(6, row);
        row[0] = 9100;
        file.append({row});
    }
    const QString same = QStringLiteral("GRP=%1").arg(grp);
    // no statement in between: the copy is still the one the results opened on
    filter(lazy, same);
    filter(before, same);
    EXPECT_EQ(visible(lazy), visible(before));
    const int count = before.recordCount();
    ASSERT_GT(count, 0);
    // a statement reads the changed file: the copy is made again, the results keep their rows
    EXPECT_EQ(rows(QStringLiteral("SELECT NUME FROM \"%1\" WHERE ID=9100").arg(path)), QStringList{"ALTUL"});
    filter(other, same);
    EXPECT_EQ(visible(other), visible(before));
    const QString two = QStringLiteral("(%1) AND (NUME<>'ALTUL')").arg(same);
    filter(lazy, two);
    filter(before, two);
    EXPECT_EQ(visible(lazy), visible(before));
    EXPECT_EQ(lazy.recordCount(), count);
    other.open();
    EXPECT_EQ(other.recordCount(), count + 1); // the filter stays: now with the appended record
    filter(other, two);
    EXPECT_EQ(other.recordCount(), count - 1);
}

TEST_F(LazyResultTest, ResultsOutliveTheirEngine) {
    auto engine = std::make_unique<Database>();
    Query before(engine.get()), lazy(engine.get());
    for (Query *q : {&before, &lazy}) {
        q->setSql(statement());
        q->open();
    }
    before.allRows();
    filter(lazy, QStringLiteral("GRP=7"));
    ASSERT_GT(lazy.recordCount(), 0);
    engine.reset();
    for (const char *f : {"GRP=7", "(GRP=9) AND (COD='A')"}) {
        filter(lazy, QString::fromUtf8(f));
        filter(before, QString::fromUtf8(f));
        EXPECT_EQ(visible(lazy), visible(before)) << f;
    }
    lazy.setFiltered(false);
    EXPECT_EQ(lazy.recordCount(), kRows);
}

TEST_F(LazyResultTest, CursorFilterSwitchAndLocateOnAFetchedFilter) {
    Query q(&db);
    q.setSql(statement());
    q.open();
    filter(q, QStringLiteral("GRP=7"));
    ASSERT_GE(q.recordCount(), 3);
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    q.last();
    EXPECT_TRUE(q.eof());
    const qlonglong lastId = q.integer(QStringLiteral("ID"));
    q.first();
    EXPECT_TRUE(q.locate(QStringLiteral("ID"), lastId));
    EXPECT_EQ(q.recNo(), q.recordCount());
    EXPECT_FALSE(q.locate(QStringLiteral("ID"), 2)); // not among the rows the filter keeps
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), kRows);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(q.locate(QStringLiteral("ID"), 2));
    q.setFiltered(true);
    EXPECT_EQ(q.integer(QStringLiteral("GRP")), 7);
    q.setFilter(QStringLiteral("GRP=-5"));
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof() && q.bof());
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_EQ(q.field(QStringLiteral("NUME")), QVariant(QString()));
    EXPECT_TRUE(q.field(QStringLiteral("SUMA")).isNull());
}

} // namespace
