// How values behave: dates as dates where they meet dates and as text
// elsewhere, blank texts and IS NULL, escaping, LIKE and Upper, widths.
#include "EngineFixture.h"

#include "platform/Error.h"
#include "store/sql/StatementText.h"

#include <algorithm>

using namespace kvt::store;
using namespace kvt::test;

namespace {

class ValueSemantics : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = program() + QStringLiteral("/V.dbf");
        exec(QStringLiteral(
                 "CREATE TABLE %1\n(ID DECIMAL(4,0), T CHAR(10), D DATE, N DECIMAL(6,0), F DECIMAL(8,2), M CHAR(1))")
                 .arg(quoted(w)));
        q = quoted(w);
    }
    QString w, q;
};

// Eight dates span a year boundary, a leap day and two months. Row 6 gives an empty text, which is
// stored as a blank date and reads as null, so IS NOT NULL leaves seven rows.
TEST_F(ValueSemantics, DatesCompareAndSortAcrossMonthsAndYears) {
    exec(QStringLiteral("INSERT INTO %1 (ID, D) VALUES (1, \"31.01.2020\"), (2, \"01.02.2020\"), (3, \"29.02.2020\"), "
                        "(4, \"31.12.2019\"), (5, \"01.01.2021\"), (6, \"\"), (7, \"10.11.2020\"), (8, \"09.12.2020\")")
             .arg(q));
    // The sort is by date, not by the dd.mm.yyyy text. As text, "01.01.2021" (ID 5) would come
    // first; as a date, 31.12.2019 (ID 4) comes first and ID 5 comes last.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE D IS NOT NULL ORDER BY D").arg(q)),
              QStringList({"4", "1", "2", "3", "7", "8", "5"}));
    // Both bounds are read as dates and are exclusive. ID 1 (31.01.2020) and ID 5 (01.01.2021)
    // fall out, and ID 4 lies before the range. That leaves 2, 3, 7 and 8, shown in descending
    // date order.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ID FROM %1 WHERE D>\"31.01.2020\" AND D<\"01.01.2021\" ORDER BY D DESC").arg(q)),
        QStringList({"8", "7", "3", "2"}));
    // MAX and MIN compare as dates. Count(D) skips the null date of row 6, so it counts 7 of the 8
    // rows.
    EXPECT_EQ(rows(QStringLiteral("SELECT MAX(D), MIN(D), Count(D) FROM %1").arg(q)),
              QStringList({"01.01.2021|31.12.2019|7"}));
    // Only the row inserted with an empty text is null. For the next check, 29.02.2020 minus
    // 31.12.2019 is 31 days of January plus 29 of February, which is 60.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE D IS NULL").arg(q)), QStringList({"6"}));
    // a date moved by days, and a date read as a number of days since 30.12.1899
    EXPECT_EQ(rows(QStringLiteral("SELECT D+1, D-\"31.12.2019\", CAST(D AS FLOAT) FROM %1 WHERE ID=3").arg(q)),
              QStringList({"01.03.2020|60|43890"}));
    // the result gives QDate
    EXPECT_EQ(result(QStringLiteral("SELECT D FROM %1 WHERE ID=1").arg(q)).value(0, 0), QVariant(QDate(2020, 1, 31)));
}

TEST_F(ValueSemantics, DateTextInATextFieldStaysText) {
    // The same dd.mm.yyyy text goes into the character field T and the date field D. Its type then
    // comes only from the field it lands in.
    exec(QStringLiteral("INSERT INTO %1 (ID, T, D) VALUES (1, \"01.02.2020\", \"01.02.2020\")").arg(q));
    const ResultSet r = result(QStringLiteral("SELECT T, D FROM %1").arg(q));
    // T reads back as the text it was given, with no conversion to a date.
    EXPECT_EQ(r.value(0, 0), QVariant(QStringLiteral("01.02.2020")));
    // D reads back as a QDate, 1 February 2020.
    EXPECT_EQ(r.value(0, 1), QVariant(QDate(2020, 2, 1)));
    // Field index 1 is T. The codec sees the stored text unchanged, so the engine did not rewrite
    // it as a date.
    EXPECT_EQ(DbfTable::open(w).readAll().first().values[1], QVariant(QStringLiteral("01.02.2020")));
    // compared with a text field it is text ("01.02.2020" < "02.01.2020"), with a date field a date
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1 WHERE T<\"02.01.2020\"").arg(q)), QStringList({"1"}));
    // Against D the constant is a date, 2 January 2020. That is before 1 February 2020, so no row
    // matches, while the text comparison above matched one.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1 WHERE D<\"02.01.2020\"").arg(q)), QStringList({"0"}));
    // The constant 2 February 2020 is after the stored 1 February, so the one row matches.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1 WHERE D<\"02.02.2020\"").arg(q)), QStringList({"1"}));
}

TEST_F(ValueSemantics, BlankMarksAndIsNull) {
    // Rows 2, 3 and 4 give M as an empty text, a single blank and NULL. The cases below expect all
    // three to behave alike. Row 3 still has a real T.
    exec(QStringLiteral(
             "INSERT INTO %1 (ID, M, T) VALUES (1, \"X\", \"A\"), (2, \"\", \"\"), (3, \" \", \"B\"), (4, NULL, NULL)")
             .arg(q));
    // Each case pairs a WHERE clause with the IDs it must return, joined by commas in ID order.
    const struct {
        const char *where;
        const char *ids;
    } cases[] = {
        {"(M<>\"X\") OR (M IS NULL)", "2,3,4"},
        {"M<>\"X\"", "2,3,4"},
        {"M IS NULL", "2,3,4"},
        {"M IS NOT NULL", "1"},
        {"M=\"\"", "2,3,4"},
        {"T<>\"\"", "1,3"},
        {"NOT (T IS NULL)", "1,3"},
        {"N IS NULL", "1,2,3,4"},
        {"T IN (\"A\", \"B\")", "1,3"},
        {"T NOT IN (\"A\")", "2,3,4"},
    };
    // Blank rows pass both the negative tests (M<>"X", T NOT IN) and IS NULL. So "M<>\"X\" OR M IS
    // NULL" and "M<>\"X\"" give the same three rows.
    for (const auto &c : cases) {
        // ORDER BY ID keeps the joined list comparable with the expected text.
        QStringList ids = rows(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID").arg(q, QLatin1String(c.where)));
        EXPECT_EQ(ids.join(u','), QLatin1String(c.ids)) << c.where;
    }
    // blank text reads as empty text, blank numbers and dates as null
    const ResultSet r = result(QStringLiteral("SELECT T, N, D FROM %1 WHERE ID=2").arg(q));
    // T of the all-blank row 2 comes back as a text value, while N and D come back as null.
    EXPECT_EQ(r.value(0, 0), QVariant(QString()));
    EXPECT_TRUE(r.value(0, 1).isNull());
    EXPECT_TRUE(r.value(0, 2).isNull());
}

TEST_F(ValueSemantics, QuotesInValuesRoundTrip) {
    // The names hold embedded double quotes, a text made only of quotes, a single quote and
    // Romanian letters. quoted() must escape each one so the text survives parsing.
    const QStringList names = {QStringLiteral("O\"NEIL"), QStringLiteral("\"A\""), QStringLiteral("D'AN"),
                               QStringLiteral("Ş\"Ţ")};
    int id = 0;
    for (const QString &name : names)
        exec(QStringLiteral("INSERT INTO %1 (ID, T) VALUES (%2, %3)").arg(q).arg(++id).arg(quoted(name)));
    // Reading in ID order gives back exactly the texts that were inserted.
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM %1 ORDER BY ID").arg(q)), names);
    // An escaped constant in WHERE matches the stored text with its quote.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE T=%2").arg(q, quoted(QStringLiteral("O\"NEIL")))),
              QStringList({"1"}));
    // This replaces the text "A" in quotes with a text of two double quotes. Both the new value
    // and the search value need escaping.
    exec(QStringLiteral("UPDATE %1 SET T=%2 WHERE T=%3")
             .arg(q, quoted(QStringLiteral("\"\"")), quoted(QStringLiteral("\"A\""))));
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM %1 WHERE ID=2").arg(q)), QStringList({"\"\""}));
}

// Names follow the Romanian alphabet in ORDER BY, MIN, MAX and <, >: Ş after S,
// Ţ after T, Ă and Â after A, Î after I, never after Z; equality, GROUP BY and
// LIKE still see the stored bytes.
TEST_F(ValueSemantics, TextOrderFollowsTheRomanianAlphabet) {
    // Fourteen names, some longer than T's ten characters. "Stan" is the only one with lowercase
    // letters.
    const QStringList stored = {"ZAHARIA ION", "ŞTEFĂNESCU ANA", "ŞTEFAN DAN", "ABRAM", "ĂLEXA", "ÂNCA", "IONESCU",
                                "ÎNCU",        "TUDOR",          "ŢURCAN",     "Stan",  "SZABO", "POP",  "POP ANA"};
    int id = 0;
    for (const QString &name : stored)
        exec(QStringLiteral("INSERT INTO %1 (ID, T) VALUES (%2, %3)").arg(q).arg(++id).arg(quoted(name)));
    // T holds 10 characters: longer names are cut as they are stored
    const QStringList ordered = {"ABRAM", "ĂLEXA", "ÂNCA",       "IONESCU",    "ÎNCU",  "POP",    "POP ANA",
                                 "Stan",  "SZABO", "ŞTEFAN DAN", "ŞTEFĂNESCU", "TUDOR", "ŢURCAN", "ZAHARIA IO"};
    // "Stan" falls between "POP ANA" and "SZABO". Ş, Ţ, Ă, Â and Î each follow their base letter.
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM %1 ORDER BY T").arg(q)), ordered);
    // The descending check reuses the same order reversed, ordering by the alias NAME.
    QStringList reversed = ordered;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(rows(QStringLiteral("SELECT T AS NAME FROM %1 ORDER BY NAME DESC").arg(q)), reversed);
    // MIN and MAX use the same alphabet: ZAHARIA IO is the largest because Ţ does not sort after
    // Z.
    EXPECT_EQ(rows(QStringLiteral("SELECT MIN(T), MAX(T) FROM %1").arg(q)), QStringList({"ABRAM|ZAHARIA IO"}));
    // "ZAHARIA IO" is above the bound "Z" and so falls out, while ŢURCAN stays below it.
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM %1 WHERE T>\"T\" AND T<\"Z\" ORDER BY T").arg(q)),
              QStringList({"TUDOR", "ŢURCAN"}));
    // The four are Stan, SZABO, ŞTEFAN DAN and ŞTEFĂNESCU, so Ş counts as below T.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1 WHERE T>\"S\" AND T<\"T\"").arg(q)), QStringList({"4"}));
    // equality and LIKE are exact: "Stan" is not "STAN", Ş is not S
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1 WHERE T=\"STAN\"").arg(q)), QStringList({"0"}));
    // LIKE compares the stored letters exactly. Only Stan and SZABO start with S, so the two Ş
    // names do not match.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(*) FROM %1 WHERE T LIKE \"S%\"").arg(q)), QStringList({"2"}));
    // The names are all distinct after cutting, so DISTINCT keeps all 14.
    EXPECT_EQ(rows(QStringLiteral("SELECT Count(DISTINCT T) FROM %1").arg(q)), QStringList({"14"}));
}

TEST_F(ValueSemantics, LikeIsCaseSensitiveAndUpperKnowsRomanian) {
    exec(QStringLiteral(
             "INSERT INTO %1 (ID, T) VALUES (1, \"stabilirea\"), (2, \"Stabilire\"), (3, \"ştiinţă\"), (4, \"a_b\")")
             .arg(q));
    // "Stabilire" has an uppercase S, so only row 1 matches.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE T LIKE \"stabil%\"").arg(q)), QStringList({"1"}));
    // Rows 1 and 2 both contain "abil". Row 3 and row 4, with its literal underscore, remain.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE T NOT LIKE \"%abil%\" ORDER BY ID").arg(q)),
              QStringList({"3", "4"}));
    // Upper maps ş, ţ and ă to Ş, Ţ and Ă, not only ASCII letters.
    EXPECT_EQ(rows(QStringLiteral("SELECT Upper(T) FROM %1 WHERE ID=3").arg(q)), QStringList({"ŞTIINŢĂ"}));
    // Row 1 upper-cased is STABILIREA, so equality picks only row 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE Upper(T)=\"STABILIRE\"").arg(q)), QStringList({"2"}));
    // + joins texts. The underscore is plain text outside a LIKE pattern.
    EXPECT_EQ(rows(QStringLiteral("SELECT T+\"-\"+T FROM %1 WHERE ID=4").arg(q)), QStringList({"a_b-a_b"}));
}

// Stored text has the cedilla forms Ş Ţ; a search typed with the comma-below
// forms Ș Ț (as modern keyboards give them) finds the same rows.
TEST_F(ValueSemantics, CommaBelowLettersFindWhatWasStored) {
    // Row 2 is typed with comma-below letters. The cases expect it to match the cedilla searches
    // of row 1, and "STEF" stays a row of its own.
    exec(QStringLiteral("INSERT INTO %1 (ID, T) VALUES (1, \"ŞTEF ŢUŢU\"), (2, \"ȘTEF ȚUȚU\"), (3, \"STEF\")").arg(q));
    const struct {
        const char *where;
        QStringList ids;
    } cases[] = {
        {"T=\"ȘTEF ȚUȚU\"", {"1", "2"}},
        {"T=\"ŞTEF ŢUŢU\"", {"1", "2"}},
        {"T LIKE \"Ș%\"", {"1", "2"}},
        {"T LIKE \"%ȚU\"", {"1", "2"}},
        {"Upper(T)=Upper(\"ștef țuțu\")", {"1", "2"}},
        {"T=\"STEF\"", {"3"}},
    };
    // fromUtf8 is needed because the WHERE texts hold non-Latin-1 letters, which QLatin1String
    // would garble.
    for (const auto &c : cases)
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID").arg(q, QString::fromUtf8(c.where))),
                  c.ids)
            << c.where;
}

TEST_F(ValueSemantics, NumbersArithmeticAndCast) {
    // Row 3 has null N and F and a T that is not a number, "12A".
    exec(QStringLiteral(
             "INSERT INTO %1 (ID, N, F, T) VALUES (1, 7, 2.5, \"10\"), (2, 2, 0.25, \"9\"), (3, NULL, NULL, \"12A\")")
             .arg(q));
    // N/2 gives 3.5, not integer division. N*F is 7 × 2.5 = 17.5. AVG over one row is 7.
    EXPECT_EQ(rows(QStringLiteral("SELECT N/2, N*F, N-1, -N, SUM(N), AVG(N) FROM %1 WHERE ID=1").arg(q)),
              QStringList({"3.5|17.5|6|-7|7|7"}));
    // Numerically "9" < "10" places ID 2 before ID 1. As text "10" would come first. The text
    // "12A" sorts after both.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM %1 ORDER BY CAST(T AS FLOAT)").arg(q)), QStringList({"2", "1", "3"}));
    // SUM skips the null: 7 + 2 = 9. Count(N) counts 2 and Count(*) counts 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT SUM(N), Count(N), Count(*) FROM %1").arg(q)), QStringList({"9|2|3"}));
    // F keeps its two decimals in the result: 0.25, not 0.2 or 0.3.
    EXPECT_EQ(rows(QStringLiteral("SELECT F FROM %1 WHERE ID=2").arg(q)), QStringList({"0.25"}));
    // numbers given as text are read as numbers for a number field
    exec(QStringLiteral("UPDATE %1 SET N=\" 12 \" WHERE ID=3").arg(q));
    // The text " 12 " is read as the number 12 when it is written into N.
    EXPECT_EQ(rows(QStringLiteral("SELECT N FROM %1 WHERE ID=3").arg(q)), QStringList({"12"}));
}

TEST_F(ValueSemantics, TextCutToItsWidthNumberTooWideWritesNothing) {
    // Sixteen characters go into a ten-character field. Text is cut, not refused.
    exec(QStringLiteral("INSERT INTO %1 (ID, T) VALUES (1, \"0123456789ABCDEF\")").arg(q));
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM %1").arg(q)), QStringList({"0123456789"}));
    // 999999 exactly fills the six digits of N.
    exec(QStringLiteral("INSERT INTO %1 (ID, N) VALUES (2, 999999), (3, 5)").arg(q));
    // The file bytes are taken before the failing statements. Each of the four must throw and
    // leave these bytes untouched.
    const QByteArray before = fileBytes(w);
    // the second row does not fit: nothing of the statement is written
    EXPECT_THROW(exec(QStringLiteral("UPDATE %1 SET N=N*10").arg(q)), kvt::Error);
    // Row 4 alone would fit. Row 5 needs seven digits, and the whole statement is refused.
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO %1 (ID, N) VALUES (4, 1), (5, 1234567)").arg(q)), kvt::Error);
    // April has 30 days, so 31.04.2021 is an impossible date.
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO %1 (ID, D) VALUES (6, \"31.04.2021\")").arg(q)), kvt::Error);
    EXPECT_THROW(exec(QStringLiteral("UPDATE %1 SET D=T WHERE ID=1").arg(q)), kvt::Error); // "0123456789" is no date
    // The failed statements wrote no byte, not even the rows that fit.
    EXPECT_EQ(fileBytes(w), before);
    // N still holds only the two rows written before the failures.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, N FROM %1 WHERE N IS NOT NULL ORDER BY ID").arg(q)),
              QStringList({"2|999999", "3|5"}));
}

TEST_F(ValueSemantics, UpdateFieldFromFieldAndDateTextIntoDate) {
    exec(QStringLiteral("INSERT INTO %1 (ID, T) VALUES (1, \"05.06.2021\"), (2, \"\")").arg(q));
    // Both rows are counted. Row 2's empty text becomes a null date rather than an error.
    EXPECT_EQ(exec(QStringLiteral("UPDATE %1 SET D=T").arg(q)), 2);
    // A null date shows as an empty field after the separator.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, D FROM %1 ORDER BY ID").arg(q)), QStringList({"1|05.06.2021", "2|"}));
    // The table alias X qualifies both the SET target and the WHERE. The number 2 written into T
    // is stored as the text "2".
    EXPECT_EQ(exec(QStringLiteral("UPDATE %1 X SET X.T=X.ID WHERE X.ID=2").arg(q)), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT T FROM %1 WHERE ID=2").arg(q)), QStringList({"2"}));
}

} // namespace
