// The statement front end on its own (no files): tokens, syntax, names, types,
// how constants are read, and the SQL written for the executor.
#include "store/sql/SqlLexer.h"
#include "store/sql/SqlParser.h"
#include "store/sql/SqlResolver.h"
#include "store/sql/SqlToSqlite.h"
#include "store/sql/StatementText.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace kvt::store;
using namespace kvt::store::sql;

namespace {

// Layouts standing in for the tables, by file name.
struct FakeTables {
    // Cereri's layout. TSG is its seventh field, which the generated SQL names c6.
    TableInfo cereri{QStringLiteral("/d/Cereri.dbf"),
                     QStringLiteral("t1"),
                     {charField(QStringLiteral("CERENR"), 12), dateField(QStringLiteral("CEREDATA")),
                      numField(QStringLiteral("IDCERERE"), 10), charField(QStringLiteral("NUME"), 32),
                      charField(QStringLiteral("CNP"), 13), charField(QStringLiteral("STARE"), 16),
                      numField(QStringLiteral("TSG"), 6)}};
    // Oameni shares IDCERERE and NUME with Cereri. This makes an unqualified NUME ambiguous when
    // both tables are in FROM.
    TableInfo oameni{QStringLiteral("/d/Oameni.dbf"),
                     QStringLiteral("t2"),
                     {numField(QStringLiteral("IDCERERE"), 10), numField(QStringLiteral("IDANCHET"), 10),
                      charField(QStringLiteral("NUME"), 32), dateField(QStringLiteral("DATAN")),
                      numField(QStringLiteral("CUANTUMV"), 6), charField(QStringLiteral("SUSPENDAT"), 1)}};

    TableLookup lookup() const {
        return [this](const TableRef &ref) -> const TableInfo * {
            if (ref.path.endsWith(QStringLiteral("Cereri.dbf"), Qt::CaseInsensitive))
                return &cereri;
            if (ref.path.endsWith(QStringLiteral("Oameni.dbf"), Qt::CaseInsensitive))
                return &oameni;
            throw SqlError(QStringLiteral("Tabela nu exista: %1").arg(ref.path), ref.pos);
        };
    }
};

// Parses, then resolves against the layouts above, and SqlError from either step reaches the
// caller. The layouts are static so the pointers the lookup returns stay valid after this returns.
std::unique_ptr<Statement> resolved(const QString &text) {
    static FakeTables tables;
    auto st = parseStatement(text);
    resolveStatement(*st, tables.lookup());
    return st;
}

// The first constant of an expression tree.
const Expr *firstConstant(const Expr *e) {
    if (!e)
        return nullptr;
    if (e->kind == ExprKind::Constant)
        return e;
    for (const ExprPtr &a : e->args)
        if (const Expr *c = firstConstant(a.get()))
            return c;
    return nullptr;
}

TEST(FrontEnd, TokensQuotesAndPositions) {
    const QList<Token> t =
        tokenize(QStringLiteral("SELECT *\n\tFROM \"/d/Cereri.dbf\"  C\nWHERE NUME=\"O\"\"NEIL\" AND A<=5.25"));
    ASSERT_GE(t.size(), 12);
    EXPECT_EQ(t[2].kind, TokenKind::Identifier);
    EXPECT_EQ(t[2].pos.line, 1);
    EXPECT_EQ(t[2].pos.column, 1);
    // A quoted name is one token whose text drops the surrounding quotes.
    EXPECT_EQ(t[3].kind, TokenKind::Quoted);
    EXPECT_EQ(t[3].text, QStringLiteral("/d/Cereri.dbf"));
    // The tokens in order are SELECT, *, FROM, path, C, WHERE, NUME, =, value. The doubled quote
    // inside the value collapses to one.
    EXPECT_EQ(t[8].text, QStringLiteral("O\"NEIL"));
    // "<=" is a single token, and "5.25" is a single number token.
    EXPECT_EQ(t[11].text, QStringLiteral("<="));
    EXPECT_EQ(t[12].text, QStringLiteral("5.25"));
    // The list always ends with an End token.
    EXPECT_EQ(t.last().kind, TokenKind::End);
}

TEST(FrontEnd, QuotedValuesComeBackUnchanged) {
    // The values include the empty text and a single quote. Each must come back from the parsed
    // constant exactly as given to quoted().
    for (const QString &value : {QStringLiteral("O\"NEIL"), QStringLiteral("\"\""), QStringLiteral("a \"b\" c"),
                                 QStringLiteral(""), QStringLiteral("ŞTEFĂNESCU ŢĂRAN"), QStringLiteral("x'y")}) {
        auto st = resolved(QStringLiteral("SELECT * FROM \"/d/Cereri.dbf\" WHERE NUME=") + quoted(value));
        const Expr *c = firstConstant(st->select->where.get());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->value.toString(), value);
    }
    // the comma-below letters come back as the cedilla letters text is stored with
    auto st = resolved(QStringLiteral("SELECT * FROM \"/d/Cereri.dbf\" WHERE NUME=") + quoted("ȘTEFAN ȚĂRAN ș ț"));
    // Comma-below Ș Ț ș ț are turned into the cedilla Ş Ţ ş ţ. Letters such as Ă are left alone.
    EXPECT_EQ(firstConstant(st->select->where.get())->value.toString(), QStringLiteral("ŞTEFAN ŢĂRAN ş ţ"));
}

TEST(FrontEnd, KeywordsAnyCaseAndAnyWhiteSpace) {
    // The keywords use mixed case, tabs, CRLF and double blanks. The file name case differs from
    // the layout's.
    auto st = resolved(QStringLiteral("select\tdistinct c.Nume as n\r\nfrom \"/d/CERERI.DBF\" c\n"
                                      "inner  join \"/d/oameni.dbf\" o on o.IdCerere=c.IDCERERE order by N desc"));
    EXPECT_TRUE(st->select->distinct);
    ASSERT_EQ(st->select->columns.size(), 1u);
    // The alias keeps the case it was written in.
    EXPECT_EQ(st->select->columns[0].name, QStringLiteral("n"));
    // ORDER BY N matches the alias n regardless of case. outputPosition counts from 1.
    EXPECT_EQ(st->select->orderBy[0].outputPosition, 1);
    EXPECT_TRUE(st->select->orderBy[0].descending);
}

TEST(FrontEnd, ConstantsReadByWhatTheyMeet) {
    // A constant takes its type from what it is compared with. A date text against CEREDATA
    // becomes a date, the same text against NUME stays text, "12" against a number becomes 12, and
    // 12 against CERENR becomes the text "12".
    struct Case {
        const char *where;
        QVariant value;
        SqlType type;
    } cases[] = {
        {"CEREDATA=\"01.02.2020\"", QDate(2020, 2, 1), SqlType::Date},
        {"CEREDATA>=\"1.2.2020\"", QDate(2020, 2, 1), SqlType::Date},
        {"\"31.12.2019\"<CEREDATA", QDate(2019, 12, 31), SqlType::Date},
        {"NUME=\"01.02.2020\"", QStringLiteral("01.02.2020"), SqlType::Text},
        {"NUME=\"ION  \"", QStringLiteral("ION"), SqlType::Text},
        {"IDCERERE=\"12\"", qlonglong(12), SqlType::Integer},
        {"CERENR=12", QStringLiteral("12"), SqlType::Text},
        {"TSG IN (1, 2)", qlonglong(1), SqlType::Integer},
        {"CEREDATA BETWEEN \"01.01.2020\" AND \"31.12.2020\"", QDate(2020, 1, 1), SqlType::Date},
        {"CEREDATA=\"\"", QVariant(), SqlType::Date},
    };
    // The cases also check that "1.2.2020" with one-digit parts is read, that trailing blanks of a
    // text are dropped, that an empty date text becomes a null date, and that IN and BETWEEN type
    // their first item.
    for (const Case &c : cases) {
        auto st = resolved(QStringLiteral("SELECT * FROM \"/d/Cereri.dbf\" WHERE ") + QLatin1String(c.where));
        const Expr *k = firstConstant(st->select->where.get());
        ASSERT_TRUE(k) << c.where;
        EXPECT_EQ(k->type, c.type) << c.where;
        EXPECT_EQ(k->value, c.value) << c.where;
    }
}

TEST(FrontEnd, TypesOfExpressions) {
    // NUME+5 is text while TSG+NUME is refused in the mistakes test, so the left operand decides
    // what + means. Division gives Float even for TSG/2, and CEREDATA+30 stays a Date.
    auto st = resolved(QStringLiteral(
        "SELECT NUME+\" \"+CNP, TSG+1, TSG/2, MAX(CEREDATA), CAST(CERENR AS FLOAT), Count(*), Upper(NUME), "
        "CEREDATA+30, SUM(TSG), NUME+5 FROM \"/d/Cereri.dbf\" GROUP BY NUME HAVING MAX(CEREDATA)>\"01.01.1900\""));
    const SqlType expected[] = {SqlType::Text,    SqlType::Integer, SqlType::Float, SqlType::Date,    SqlType::Float,
                                SqlType::Integer, SqlType::Text,    SqlType::Date,  SqlType::Integer, SqlType::Text};
    ASSERT_EQ(st->select->columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(st->select->columns[i].type, expected[i]) << i;
    // The HAVING constant is read as a date because it meets MAX(CEREDATA).
    EXPECT_EQ(firstConstant(st->select->having.get())->value, QVariant(QDate(1900, 1, 1)));
}

TEST(FrontEnd, StarExpansionNamesAndDuplicates) {
    // C.* expands to all seven Cereri fields in layout order.
    auto st = resolved(QStringLiteral("SELECT C.*, O.IDCERERE, MAX(O.DATAN) FROM \"/d/Cereri.dbf\" C LEFT JOIN "
                                      "\"/d/Oameni.dbf\" O ON O.IDCERERE=C.IDCERERE GROUP BY C.IDCERERE"));
    QStringList names;
    for (const OutputColumn &c : st->select->columns)
        names << c.name;
    // The second IDCERERE gets the suffix _1, and the unnamed MAX gets a generated name.
    EXPECT_EQ(names,
              QStringList({"CERENR", "CEREDATA", "IDCERERE", "NUME", "CNP", "STARE", "TSG", "IDCERERE_1", "EXPR3"}));
}

TEST(FrontEnd, GroupByAndOrderByOutputNames) {
    auto st =
        resolved(QStringLiteral("SELECT C.NUME AS NUMET, Count(*) AS NR FROM \"/d/Cereri.dbf\" C, "
                                "\"/d/Oameni.dbf\" O WHERE O.IDCERERE=C.IDCERERE GROUP BY NUMET ORDER BY NR DESC, 1"));
    // groupByAlias counts from 0 (NUMET is column 0), while orderBy outputPosition counts from 1
    // (NR is 2).
    EXPECT_EQ(st->select->groupByAlias[0], 0);
    EXPECT_EQ(st->select->orderBy[0].outputPosition, 2);
    EXPECT_EQ(st->select->orderBy[1].outputPosition, 1);
    // GROUP BY by position resolves to the same zero-based column as the alias did.
    auto byPosition = resolved(QStringLiteral("SELECT STARE, Count(*) FROM \"/d/Cereri.dbf\" GROUP BY 1"));
    EXPECT_EQ(byPosition->select->groupByAlias[0], 0);
}

TEST(FrontEnd, WrittenSqlKeepsTheDialectsMeaning) {
    auto st =
        resolved(QStringLiteral("SELECT NUME+\" \"+CNP FROM \"/d/Cereri.dbf\" WHERE (STARE<>\"X\") OR (STARE IS NULL) "
                                "AND TSG/2 > 1"));
    // generateSelect turns the resolved SELECT into executor SQL plus a parameter list.
    const GeneratedSql sql = generateSelect(*st->select);
    // Text + becomes the || join.
    EXPECT_TRUE(sql.sql.contains(QStringLiteral("||"))) << qPrintable(sql.sql);
    // IS NULL on a text field is written as a comparison with the empty text. This gives blank
    // fields the same meaning they have in the file.
    EXPECT_TRUE(sql.sql.contains(QStringLiteral("= '')"))) << qPrintable(sql.sql);
    // TSG is cast to REAL before division, so 3/2 gives 1.5 as the dialect's Float type requires.
    EXPECT_TRUE(sql.sql.contains(QStringLiteral("CAST(a1.c6 AS REAL) / "))) << qPrintable(sql.sql);
    // The statement has four constants: " ", "X", 2 and 1. Each becomes one parameter.
    EXPECT_EQ(sql.params.size(), 4);
}

TEST(FrontEnd, EveryStatementKindParses) {
    // The statements cover multi-row INSERT, INSERT … SELECT, UPDATE with a correlated subquery,
    // DELETE with IN (SELECT), CREATE, ALTER with several actions, and EXISTS.
    const char *statements[] = {
        "INSERT INTO \"/d/Cereri.dbf\" (IDCERERE, NUME) VALUES (1, \"A\"), (2, \"B\")",
        "INSERT INTO \"/d/Oameni.dbf\" (IDCERERE, NUME) SELECT IDCERERE, Upper(NUME) FROM \"/d/Cereri.dbf\"",
        "UPDATE \"/d/Cereri.dbf\" A SET A.TSG=(SELECT CAST(Count(*) AS FLOAT) FROM \"/d/Oameni.dbf\" WHERE "
        "IDCERERE=A.IDCERERE), A.NUME=A.CNP WHERE A.IDCERERE=1",
        "DELETE FROM \"/d/Oameni.dbf\" WHERE IDANCHET IN (SELECT IDCERERE FROM \"/d/Cereri.dbf\" WHERE STARE LIKE "
        "\"INC%\")",
        "CREATE TABLE \"/d/New.dbf\" (A CHAR(10), B DECIMAL(10,0), C DECIMAL(8,2), D DATE)",
        "ALTER TABLE \"/d/Cereri.dbf\" ADD X CHAR(2), ADD Y DATE, DROP TSG, DROP CNP",
        "SELECT NUME FROM \"/d/Cereri.dbf\" C WHERE EXISTS (SELECT * FROM \"/d/Oameni.dbf\" O WHERE "
        "O.IDCERERE=C.IDCERERE) "
        "AND NOT (TSG > (SELECT MIN(CUANTUMV) FROM \"/d/Oameni.dbf\"))",
    };
    for (const char *text : statements)
        EXPECT_NO_THROW(resolved(QString::fromUtf8(text))) << text;
}

TEST(FrontEnd, MistakesAreReportedWithTheirLine) {
    // line is the zero-based line where the error is reported, and reason is a substring the
    // message must contain, compared without regard to case.
    struct Case {
        const char *text;
        int line;
        const char *reason;
    } cases[] = {
        {"SELEC * FROM \"/d/Cereri.dbf\"", 0, "trebuie sa inceapa"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE NUME=\"ION", 2, "neterminat"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE", 2, "instructiune incompleta"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE (A=1)", 2, "Camp necunoscut"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE (TSG=1", 2, "Lipseste ')'"},
        {"SELECT *\nFROM \"/d/Nimic.dbf\"", 1, "nu exista"},
        {"SELECT NUMEX\nFROM \"/d/Cereri.dbf\"", 0, "Camp necunoscut: NUMEX"},
        {"SELECT Z.NUME\nFROM \"/d/Cereri.dbf\" C", 0, "Alias necunoscut"},
        {"SELECT NUME\nFROM \"/d/Cereri.dbf\" C, \"/d/Oameni.dbf\" O", 0, "ambiguu"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE CEREDATA=\"31.02.2020\"", 2, "Data imposibila"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE IDCERERE=\"abc\"", 2, "nu este un numar"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE IDCERERE=NUME", 2, "Tipuri nepotrivite"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE TSG LIKE \"1%\"", 2, "LIKE"},
        {"SELECT TSG+NUME\nFROM \"/d/Cereri.dbf\"", 0, "Tipuri nepotrivite"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\"\nWHERE MAX(TSG)>1", 2, "nu este permisa"},
        {"SELECT *\nFROM \"/d/Cereri.dbf\" ORDER BY 9", 1, "ORDER BY 9"},
        {"SELECT NUME, Count(*)\nFROM \"/d/Cereri.dbf\"\nGROUP BY 3", 2, "GROUP BY 3"},
        {"UPDATE \"/d/Cereri.dbf\"\nSET NUME=\"A\",\nNUME=\"B\"", 2, "de doua ori"},
        {"UPDATE \"/d/Cereri.dbf\"\nSET CEREDATA=5", 1, "Valoare nepotrivita"},
        {"INSERT INTO \"/d/Cereri.dbf\" (IDCERERE, NUME)\nVALUES (1)", 1, "valori"},
        {"INSERT INTO \"/d/Cereri.dbf\" (IDCERERE, NIMIC)\nVALUES (1, 2)", 0, "nu exista"},
        {"INSERT INTO \"/d/Cereri.dbf\" (CEREDATA)\nVALUES (\"30.02.2021\")", 1, "Data imposibila"},
        {"CREATE TABLE \"/d/X.dbf\" (A CHAR(300))", 0, "Lungime"},
        {"CREATE TABLE \"/d/X.dbf\" (A CHAR(3), A DATE)", 0, "de doua ori"},
        {"CREATE TABLE \"/d/X.dbf\" (A BLOB)", 0, "Tip de camp"},
        {"ALTER TABLE \"/d/Cereri.dbf\"\nADD NUME CHAR(3)", 1, "exista deja"},
        {"ALTER TABLE \"/d/Cereri.dbf\"\nDROP NIMIC", 1, "nu exista"},
        {"SELECT * FROM \"/d/Cereri.dbf\" WHERE NUME=\"A\" garbage", 0, "Text neasteptat"},
        {"SELECT * FROM \"/d/Cereri.dbf\" WHERE NUME=#", 0, "Caracter nepermis"},
        {"SELECT * FROM Cereri", 0, "numele tabelei"},
        {"SELECT * FROM \"/d/Cereri.dbf\" RIGHT JOIN \"/d/Oameni.dbf\" O ON 1=1", 0, "RIGHT"},
    };
    // Each text must throw SqlError. Acceptance is recorded as a failure, and any other exception
    // type escapes the loop and fails the test.
    for (const Case &c : cases) {
        try {
            resolved(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const SqlError &e) {
            EXPECT_EQ(e.pos().line, c.line) << c.text << " -> " << qPrintable(e.reason());
            EXPECT_TRUE(e.reason().contains(QLatin1String(c.reason), Qt::CaseInsensitive))
                << c.text << " -> " << qPrintable(e.reason());
        }
    }
}

TEST(FrontEnd, DeepNestingIsRefusedNotCrashed) {
    // There are 5000 nested parentheses with no closing ones. The parser must throw SqlError
    // instead of overflowing the stack.
    const QString deep = QStringLiteral("SELECT * FROM \"/d/Cereri.dbf\" WHERE ") + QString(5000, u'(') + u'1';
    EXPECT_THROW(parseStatement(deep), SqlError);
    QString chain = QStringLiteral("SELECT 1");
    // A chain of 5000 additions builds an expression 5000 levels deep. It too must be refused with
    // SqlError.
    for (int i = 0; i < 5000; ++i)
        chain += QStringLiteral("+1");
    EXPECT_THROW(parseStatement(chain + QStringLiteral(" FROM \"/d/Cereri.dbf\"")), SqlError);
}

} // namespace
