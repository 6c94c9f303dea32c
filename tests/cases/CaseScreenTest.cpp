// The case screen's sets: statements, selection of the latest inquiry and
// decision, inquiry values, search filters, sort by column, amount in force.
#include "CaseFixture.h"

#include "cases/CaseScreen.h"

namespace kvt::test {
using namespace kvt::cases;
namespace {

TEST(CaseScreenStatements, AreTheFourStatementsLineForLine) {
    const QString d = QStringLiteral("/srv/date");
    // The folder is quoted into each FROM line. CERENRX casts the number to float so that "9"
    // sorts before "10".
    EXPECT_EQ(applicationsStatement(d),
              (QStringList{"SELECT IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP, STRADA, STRNR, BLOC, SCARA,",
                           "ETAJ, APT, OFPOST, CODPOST, LOCALIT, STARE, L416, TSG, TEL, CAST(CERENR AS FLOAT) AS "
                           "CERENRX, CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG",
                           "FROM \"/srv/date/Cereri.dbf\"", "ORDER BY CEREDATA, CERENRX"}));
    EXPECT_EQ(inquiriesStatement(d),
              (QStringList{"SELECT * FROM \"/srv/date/Anchete.dbf\"", "ORDER BY IDCERERE,LADATA"}));
    EXPECT_EQ(membersStatement(d),
              (QStringList{"SELECT * FROM \"/srv/date/Oameni.dbf\"", "ORDER BY IDANCHET, RUDACOD"}));
    EXPECT_EQ(decisionsStatement(d),
              (QStringList{"SELECT * FROM \"/srv/date/Decizii.dbf\"", "ORDER BY IDCERERE, DATADEC"}));
}

// SUMA2 counts only when it is set and above zero. So 300/0 gives 300 and 300/350 gives 350, while
// a null SUMA2 or -5 falls back to SUMA, and two nulls give 0.
TEST(CaseScreenStatements, AmountInForce) {
    const struct {
        QVariant suma, suma2;
        qlonglong expected;
    } cases[] = {
        {qlonglong(300), qlonglong(0), 300}, {qlonglong(300), qlonglong(350), 350}, {qlonglong(300), QVariant(), 300},
        {QVariant(), QVariant(), 0},         {qlonglong(197), qlonglong(-5), 197},
    };
    for (const auto &c : cases)
        EXPECT_EQ(amountInForce(c.suma, c.suma2), c.expected)
            << c.suma.toString().toStdString() << " / " << c.suma2.toString().toStdString();
}

// Blank or all-space inputs add nothing. Name and code become prefix matches with a trailing *,
// the conditions join with AND in the order name, code, state, and a single quote is doubled.
TEST(CaseScreenStatements, SearchFilterTexts) {
    const struct {
        const char *name, *cnp;
        bool active;
        const char *expected;
    } cases[] = {
        {"", "", false, ""},
        {"   ", "", false, ""},
        {"POP", "", false, "(NUME='POP*')"},
        {"", "18001", false, "(CNP='18001*')"},
        {"", "", true, "(STARE='ACTIVA')"},
        {"POP", "2", true, "(NUME='POP*') AND (CNP='2*') AND (STARE='ACTIVA')"},
        {"O'NEIL", "", false, "(NUME='O''NEIL*')"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(searchFilter(QString::fromLatin1(c.name), QString::fromLatin1(c.cnp), c.active),
                  QString::fromLatin1(c.expected))
            << c.name << "|" << c.cnp << "|" << c.active;
}

// Five applications, two of them sharing 10.01.2020 with numbers "9" and "10". Application 1 has
// two inquiries with 3 and 2 members and two decisions; application 4 has one inquiry.
class CaseScreenTest : public CaseFolder {
protected:
    void SetUp() override {
        CaseFolder::SetUp();
        storeApplication(1, "9", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA");
        storeApplication(2, "10", day("10.01.2020"), "IONESCU MARIA", cnp("280020203002"), "IN ASTEPTARE");
        storeApplication(3, "3", day("05.01.2020"), "POPA ANA", cnp("285030304003"), "INCETATA");
        storeApplication(4, "4", day("20.02.2020"), "MARIN POP", cnp("180040405004"), "ACTIVA");
        storeApplication(5, "5", day("01.03.2020"), "O'NEIL JOHN", cnp("190050506005"), "IN ASTEPTARE");
        // Application 1: two inquiries (the later one has the lower identifier) and two decisions.
        storeInquiry(11, 1, day("01.03.2020"), 3, 1, day("01.09.2020"));
        storeInquiry(10, 1, day("01.02.2020"), 2, 0, day("01.08.2020"));
        storeMember(11, 1, 1, "POPESCU ION", "1");
        storeMember(11, 1, 2, "POPESCU ELENA", "2");
        storeMember(11, 1, 3, "POPESCU DAN", "4");
        storeMember(10, 1, 1, "POPESCU ION", "1");
        storeMember(10, 1, 2, "POPESCU ELENA", "2");
        // Decision 21 is stored before 20 although its date is later, so the selected decision
        // does not follow insertion order.
        storeDecision(21, 1, day("01.04.2020"), "modificarea alocatiei", 300, 350);
        storeDecision(20, 1, day("15.02.2020"), "stabilirea alocatiei", 300, 0);
        storeInquiry(12, 4, day("05.03.2020"), 1, 0, day("05.09.2020"));
        storeMember(12, 4, 1, "MARIN POP", "1");
    }

    // Walks Cx from first to eof and leaves the cursor past the last row. Callers that need a
    // current row must move it again.
    QStringList visibleNames() {
        QStringList names;
        for (screen.Cx.first(); !screen.Cx.eof(); screen.Cx.next())
            names << screen.Cx.text("NUME");
        return names;
    }

    CaseScreen screen;
};

// With no applications, every detail set is filtered by -1, an identifier no row has, so they all
// open empty.
TEST_F(CaseFolder, EmptyFolderFiltersEverythingByMinusOne) {
    CaseScreen screen;
    screen.open();
    EXPECT_EQ(screen.totalDosare(), 0);
    EXPECT_EQ(screen.Ax.filter(), "IDCERERE=-1");
    EXPECT_EQ(screen.Dx.filter(), "IDCERERE=-1");
    EXPECT_EQ(screen.Fx.filter(), "IDANCHET=-1");
    EXPECT_TRUE(screen.Ax.filtered() && screen.Dx.filtered() && screen.Fx.filtered());
    EXPECT_TRUE(screen.Ax.isEmpty() && screen.Dx.isEmpty() && screen.Fx.isEmpty());
    EXPECT_EQ(screen.inquirySummary().membri, QString());
}

TEST_F(CaseScreenTest, OpensSortedByDateAndNumberWithLatestInquiryAndDecisionSelected) {
    screen.open();
    // Date first, then number as a number: 05.01 comes first, and on 10.01 number 9 precedes 10.
    EXPECT_EQ(visibleNames(), (QStringList{"POPA ANA", "POPESCU ION", "IONESCU MARIA", "MARIN POP", "O'NEIL JOHN"}));
    EXPECT_EQ(screen.totalDosare(), 5);

    // Rows are counted from 1, so row 2 is the second name in the order above.
    screen.goToApplicationRow(2); // POPESCU ION: "9" before "10" on the same date
    EXPECT_EQ(screen.applicationId(), 1);
    EXPECT_EQ(screen.Ax.filter(), "IDCERERE=1");
    EXPECT_EQ(screen.Ax.recordCount(), 2);
    // Inquiries are ordered by date and the last one is selected. The same holds for decisions,
    // which gives 21 with 350 in force.
    EXPECT_EQ(screen.inquiryId(), 11); // the latest date, not the highest identifier
    EXPECT_EQ(screen.Fx.filter(), "IDANCHET=11");
    EXPECT_EQ(screen.Fx.recordCount(), 3);
    EXPECT_EQ(screen.decisionId(), 21);
    EXPECT_EQ(amountInForce(screen.Dx.field("SUMA"), screen.Dx.field("SUMA2")), 350);
    const CaseScreen::InquirySummary s = screen.inquirySummary();
    EXPECT_EQ(s.expira, "01.09.2020");
    EXPECT_EQ(s.membri, "3");
    EXPECT_EQ(s.copii, "1");

    // Row 1 is the earlier inquiry, and its member set has two rows.
    screen.goToInquiryRow(1); // the earlier inquiry
    EXPECT_EQ(screen.Fx.filter(), "IDANCHET=10");
    EXPECT_EQ(screen.Fx.recordCount(), 2);
    // Row 1 of the decisions is the earlier one, whose SUMA2 is 0, so SUMA 300 is in force.
    screen.goToDecisionRow(1);
    EXPECT_EQ(amountInForce(screen.Dx.field("SUMA"), screen.Dx.field("SUMA2")), 300);

    // Row 3 is application 2. With no inquiry to select, the member set falls back to -1.
    screen.goToApplicationRow(3); // no inquiries, no decisions
    EXPECT_EQ(screen.Ax.filter(), "IDCERERE=2");
    EXPECT_TRUE(screen.Ax.isEmpty());
    EXPECT_TRUE(screen.Dx.isEmpty());
    EXPECT_EQ(screen.Fx.filter(), "IDANCHET=-1");
}

TEST_F(CaseScreenTest, OpensOnTheStartApplication) {
    // Opening with "4" places the screen on application 4 and its single inquiry, which has one
    // member.
    screen.open(QStringLiteral("4"));
    EXPECT_EQ(screen.applicationId(), 4);
    EXPECT_EQ(screen.inquiryId(), 12);
    EXPECT_EQ(screen.Fx.recordCount(), 1);
}

TEST_F(CaseScreenTest, SearchFiltersTheApplications) {
    const struct {
        const char *name, *code;
        bool active;
        QStringList expected;
    } cases[] = {
        {"POP", "", false, {"POPA ANA", "POPESCU ION"}}, // not MARIN POP
        {"POPE", "", false, {"POPESCU ION"}},
        {"", "1800", false, {"POPESCU ION", "MARIN POP"}},
        {"", "", true, {"POPESCU ION", "MARIN POP"}},
        {"POP", "", true, {"POPESCU ION"}},
        {"O'N", "", false, {"O'NEIL JOHN"}},
        {"ZZ", "", false, {}},
        {"", "", false, {"POPA ANA", "POPESCU ION", "IONESCU MARIA", "MARIN POP", "O'NEIL JOHN"}},
    };
    screen.open();
    // Each search replaces the previous one rather than narrowing it. "POP" matches only the start
    // of a name, and the last case clears everything.
    for (const auto &c : cases) {
        screen.search(QString::fromLatin1(c.name), QString::fromLatin1(c.code), c.active);
        EXPECT_EQ(visibleNames(), c.expected) << c.name << "|" << c.code << "|" << c.active;
        EXPECT_EQ(screen.totalDosare(), c.expected.size());
        // The selection follows the first row found.
        screen.Cx.first();
        EXPECT_EQ(screen.Ax.filter(), QStringLiteral("IDCERERE=%1").arg(screen.applicationId()));
    }
    // After the final empty search, no filter remains on the set.
    EXPECT_FALSE(screen.Cx.filtered());
    EXPECT_EQ(screen.Cx.filter(), QString());
}

TEST_F(CaseScreenTest, SearchDoesNothingWhileClosed) {
    // Without open() the set stays inactive, and search leaves it inactive and unfiltered.
    screen.search("POP", "", true);
    EXPECT_FALSE(screen.Cx.active());
    EXPECT_FALSE(screen.Cx.filtered());
}

TEST_F(CaseScreenTest, SortByColumnKeepsSelectionAndSearch) {
    screen.open();
    screen.goToApplication(4);
    // sortBy replaces only the fourth statement line. It keeps the statement at four lines, the
    // current application and its inquiry filter.
    screen.sortBy("NUME");
    EXPECT_EQ(screen.Cx.sql().size(), 4);
    EXPECT_EQ(screen.Cx.sql()[3], "ORDER BY NUME");
    EXPECT_EQ(screen.applicationId(), 4);
    EXPECT_EQ(screen.Ax.filter(), "IDCERERE=4");
    EXPECT_EQ(visibleNames(), (QStringList{"IONESCU MARIA", "MARIN POP", "O'NEIL JOHN", "POPA ANA", "POPESCU ION"}));

    screen.search("POP", "", false); // the sort stays
    EXPECT_EQ(visibleNames(), (QStringList{"POPA ANA", "POPESCU ION"}));
    // CERENR is mapped to the CERENRX alias.
    screen.sortBy("CERENR"); // the number read as a number; the search stays
    EXPECT_EQ(screen.Cx.sql()[3], "ORDER BY CERENRX");
    EXPECT_EQ(visibleNames(), (QStringList{"POPA ANA", "POPESCU ION"}));
    screen.search("", "", false);
    // With the search cleared, the numeric order shows as numbers 3, 4, 5, 9, 10.
    EXPECT_EQ(visibleNames(), (QStringList{"POPA ANA", "MARIN POP", "O'NEIL JOHN", "POPESCU ION", "IONESCU MARIA"}));

    screen.close();
    // open rebuilds the default ORDER BY and starts again on the first row.
    screen.open(); // re-opening restores the order by date and number
    EXPECT_EQ(screen.Cx.sql()[3], "ORDER BY CEREDATA, CERENRX");
    EXPECT_EQ(screen.Cx.text("NUME"), "POPA ANA");
}

// On an empty set, sortBy leaves the statement untouched.
TEST_F(CaseFolder, SortOnEmptySetChangesNothing) {
    CaseScreen screen;
    screen.open();
    screen.sortBy("NUME");
    EXPECT_EQ(screen.Cx.sql()[3], "ORDER BY CEREDATA, CERENRX");
}

// open runs as one rerun and calls each hook once.
TEST_F(CaseScreenTest, RerunBracketsCallTheHooksOnce) {
    int begins = 0, ends = 0;
    screen.onRerunBegin = [&] { ++begins; };
    screen.onRerunEnd = [&] { ++ends; };
    screen.open();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    {
        // While a Rerun bracket is held, nested reruns do not call the end hook. Both hooks run
        // once more for the whole bracket, and the end hook fires when it goes out of scope.
        CaseScreen::Rerun outer(screen);
        screen.rerunDecisions();
        screen.rerunApplications(4);
        EXPECT_EQ(ends, 1);
    }
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(screen.applicationId(), 4);
}

} // namespace
} // namespace kvt::test
