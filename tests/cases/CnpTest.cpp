// The personal numeric code rules: validity, birth date, sex, key editing, kvtctl cnp.
#include "cases/Cnp.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace kvt::cases;

namespace {

// One row of the code table: the text, whether GetCorect accepts it with empty text refused, the
// date GetNascutLa should read, the sex GetSex should give, and a label for failure traces.
struct CodeCase {
    const char *code;
    bool valid;
    const char *born; // dd.MM.yyyy
    const char *sex;
    const char *why;
};

// Check digits of the valid codes were worked out by hand from the weights
// 279146358279 (sum modulo 11, 10 written as 1).
const CodeCase kCodes[] = {
    {"1800101123450", true, "01.01.1980", "masculin", "man born 01.01.1980"},
    {"1800101123451", false, "01.01.1980", "masculin", "same code, check digit one higher"},
    {"1800101123459", false, "01.01.1980", "masculin", "same code, wrong check digit"},
    {"2800101123452", true, "01.01.1980", "feminin", "woman, 1900s"},
    {"5010203123454", true, "03.02.2001", "masculin", "man, 2000s"},
    {"6051231123450", true, "31.12.2005", "feminin", "woman, 2000s, check digit 0"},
    {"5991231400110", true, "31.12.2099", "masculin", "first digit 5 reaches 2099"},
    {"7850615400119", true, "15.06.1985", "masculin", "resident man (7): 1900s"},
    {"8000630123454", true, "30.06.1900", "feminin", "resident woman (8): 1900s"},
    {"9991231123456", true, "31.12.1999", "masculin", "foreign resident (9): 1900s, masculin"},
    {"1960229123452", true, "29.02.1996", "masculin", "29 February of a leap year"},
    {"5000229123453", true, "29.02.2000", "masculin", "2000 is a leap year"},
    {"7000229123457", false, "01.01.1900", "masculin", "1900 is not a leap year"},
    {"6050229123456", false, "01.01.1900", "feminin", "29.02.2005 does not exist"},
    {"1900431123454", false, "01.01.1900", "masculin", "31 April"},
    {"1801301123459", false, "01.01.1900", "masculin", "month 13"},
    {"2800231123452", false, "01.01.1900", "feminin", "31 February"},
    {"1800101000001", true, "01.01.1980", "masculin", "remainder 10 takes check digit 1"},
    {"1800101000000", false, "01.01.1980", "masculin", "remainder 10 never takes check digit 0"},
    {"2850615000090", true, "15.06.1985", "feminin", "remainder 0"},
    {"3000101123453", false, "01.01.1900", "feminin", "first digit 3, right check digit"},
    {"4000101123455", false, "01.01.1900", "feminin", "first digit 4, right check digit"},
    {"0800101123456", false, "01.01.1980", "feminin", "first digit 0"},
    {"180010112345", false, "01.01.1980", "masculin", "12 digits: not valid, date still read"},
    {"18001011234500", false, "01.01.1980", "masculin", "14 digits"},
    {"1800101", false, "01.01.1980", "masculin", "7 characters carry a date"},
    {"180010", false, "30.12.1899", "masculin", "6 characters: zero date"},
    {"1", false, "30.12.1899", "masculin", "one digit"},
    {"18A0101123450", false, "30.12.1899", "masculin", "letter in the year: zero date"},
    {"18001A1123450", false, "30.12.1899", "masculin", "letter in the day: zero date"},
    {"180010112345X", false, "01.01.1980", "masculin", "letter as check digit"},
    {"01.02.2010", false, "30.12.1899", "feminin", "a birth date written instead of a code"},
    {"", false, "30.12.1899", "masculin", "empty (AcceptGol false)"},
};

} // namespace

// Date and sex are read even from invalid codes. An impossible or refused date gives 01.01.1900,
// while too few characters or a letter in the date gives 30.12.1899, the zero date.
TEST(Cnp, CodeTable) {
    for (const CodeCase &c : kCodes) {
        const QString code = QString::fromLatin1(c.code);
        // Adds the code and its label to any failure inside this iteration.
        SCOPED_TRACE(std::string(c.code) + " - " + c.why);
        EXPECT_EQ(GetCorect(code, false), c.valid);
        EXPECT_EQ(GetNascutLa(code), QDate::fromString(QString::fromLatin1(c.born), QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(GetSex(code), QString::fromLatin1(c.sex));
    }
}

// AcceptGol only changes the answer for empty text. A short code or one with a wrong check digit
// stays invalid even when it is true.
TEST(Cnp, AcceptGolDecidesOnlyTheEmptyText) {
    EXPECT_TRUE(GetCorect(QString(), true));
    EXPECT_FALSE(GetCorect(QString(), false));
    EXPECT_TRUE(GetCorect(QStringLiteral("1800101123450"), false));
    EXPECT_FALSE(GetCorect(QStringLiteral("180010112345"), true));
    EXPECT_FALSE(GetCorect(QStringLiteral("1800101123451"), true));
}

// Only the first digit varies. The expected table gives masculin for 1, 5, 7 and 9 and feminin for
// every other digit.
TEST(Cnp, SexByFirstDigit) {
    const char *sexes[] = {"feminin",  "masculin", "feminin",  "feminin", "feminin",
                           "masculin", "feminin",  "masculin", "feminin", "masculin"};
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(GetSex(QString::number(d) + QStringLiteral("800101123450")), QString::fromLatin1(sexes[d])) << d;
}

// CnpControlDigit works on exactly 12 digits and returns -1 for 11 characters or a non-digit.
// "180010100000" shows a remainder of 10 written as 1.
TEST(Cnp, ControlDigitAndDayNumbers) {
    EXPECT_EQ(CnpControlDigit(QStringLiteral("180010112345")), 0);
    EXPECT_EQ(CnpControlDigit(QStringLiteral("280010112345")), 2);
    EXPECT_EQ(CnpControlDigit(QStringLiteral("180010100000")), 1);
    EXPECT_EQ(CnpControlDigit(QStringLiteral("18001011234")), -1);
    EXPECT_EQ(CnpControlDigit(QStringLiteral("1800101X2345")), -1);

    // Day numbers count from the zero date 30.12.1899, so 01.01.1900 is day 2 and 01.01.2000 is
    // day 36526.
    EXPECT_EQ(CnpDayNumber(CnpZeroDate()), 0);
    EXPECT_EQ(CnpDayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(CnpDayNumber(QDate(2000, 1, 1)), 36526);
    // CnpHasBirthDate needs only a decodable date, so seven characters are enough. The impossible
    // 29.02.2005, a written date and empty text all have none.
    EXPECT_TRUE(CnpHasBirthDate(QStringLiteral("1800101123450")));
    EXPECT_TRUE(CnpHasBirthDate(QStringLiteral("1800101"))); // decodes though not valid
    EXPECT_FALSE(CnpHasBirthDate(QStringLiteral("6050229123456")));
    EXPECT_FALSE(CnpHasBirthDate(QStringLiteral("01.02.2010")));
    EXPECT_FALSE(CnpHasBirthDate(QString()));
}

namespace {

// One edit: the starting text, caret, selection start and length, the key pressed, and the
// expected text and caret.
struct EditCase {
    const char *text;
    int cursor, selStart, selLength;
    char key; // a digit, 'B' Backspace, 'D' Delete
    const char *expectText;
    int expectCursor;
};

// A full 13-digit text ignores further digits unless a selection is typed over. Backspace and
// Delete remove the selection when there is one, and otherwise one character beside the caret.
const EditCase kEdits[] = {
    {"", 0, 0, 0, '5', "5", 1},
    {"123", 1, 0, 0, '9', "1923", 2},                      // inserted at the caret
    {"0", 1, 0, 0, '7', "7", 1},                           // a lone "0" is emptied first
    {"0", 0, 0, 0, '0', "0", 1},                           // "0" typed over "0"
    {"10", 2, 0, 0, '0', "100", 3},                        // only a lone "0" is special
    {"1800101123450", 13, 0, 0, '1', "1800101123450", 13}, // full: digit ignored
    {"1800101123450", 3, 0, 0, '1', "1800101123450", 3},
    {"1800101123450", 13, 0, 13, '2', "2", 1},         // typing over the whole selection
    {"1800101123450", 5, 2, 3, '9', "18901123450", 3}, // selection goes, digit at its start
    {"1234", 2, 0, 0, 'B', "134", 1},
    {"1234", 0, 0, 0, 'B', "1234", 0}, // caret at the start
    {"1234", 4, 1, 2, 'B', "14", 1},   // selection deleted
    {"1234", 1, 0, 0, 'D', "134", 1},  // caret stays
    {"1234", 4, 0, 0, 'D', "1234", 4}, // caret at the end
    {"1234", 0, 1, 2, 'D', "14", 1},
    {"1234", 0, 0, 0, 'x', "1234", 0}, // not a digit: nothing
};

} // namespace

TEST(Cnp, EditOperations) {
    for (const EditCase &c : kEdits) {
        SCOPED_TRACE(std::string(c.text) + " key " + c.key);
        // Every key starts from the given selection, and after each edit the selection is expected
        // to be empty.
        CnpEditState s{QString::fromLatin1(c.text), c.cursor, c.selStart, c.selLength};
        if (c.key == 'B')
            s = CnpBackspace(s);
        else if (c.key == 'D')
            s = CnpDelete(s);
        else
            s = CnpTypeDigit(s, QLatin1Char(c.key));
        EXPECT_EQ(s.text, QString::fromLatin1(c.expectText));
        EXPECT_EQ(s.cursor, c.expectCursor);
        EXPECT_EQ(s.selLength, 0);
    }
}

TEST(Cnp, KvtctlCnp) {
    // Runs the cnp subcommand with the given arguments and waits up to 30 seconds. It returns the
    // exit code and puts standard output in *output.
    auto run = [](const QStringList &args, QString *output) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), QStringList{QStringLiteral("cnp")} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        *output = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    QString output;
    // The output is three lines, valid or invalid, the birth date and the sex, matching the
    // library results in the code table.
    EXPECT_EQ(run({QStringLiteral("2800101123452")}, &output), 0);
    EXPECT_EQ(output, QStringLiteral("valid\n01.01.1980\nfeminin\n"));
    EXPECT_EQ(run({QStringLiteral("6050229123456")}, &output), 0);
    EXPECT_EQ(output, QStringLiteral("invalid\n01.01.1900\nfeminin\n"));
    // An empty argument still counts as one argument, read like the empty code in the table.
    EXPECT_EQ(run({QString()}, &output), 0);
    EXPECT_EQ(output, QStringLiteral("invalid\n30.12.1899\nmasculin\n"));
    // No argument or two arguments give exit code 2, and the output is not checked then.
    EXPECT_EQ(run({}, &output), 2);
    EXPECT_EQ(run({QStringLiteral("1"), QStringLiteral("2")}, &output), 2);
}
