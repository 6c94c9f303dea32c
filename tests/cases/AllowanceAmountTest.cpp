// The amount a new decision proposes: income per member, counted children,
// reductions, the row and column of the amount table, and the same through the
// case screen over a data folder.
#include "DecisionFixture.h"

#include "cases/AllowanceAmount.h"
#include "settings/Settings.h"

namespace kvt::test {
using namespace kvt::cases;
namespace {

// Money is fixed point with four decimals, so 500 * L is 500 lei and a raw 1 is one ten-thousandth
// of a leu.
constexpr qint64 L = 10000; // one leu, fixed point

// Builds one family member. In these tests rudacod "1" and "2" mark the parents and "4" a child.
// The optional code goes into cnpdata, which becomes the child's line.
FamilyMember member(const char *name, const char *rudacod, qint64 income, bool suspended = false, qint64 reduction = 0,
                    const QString &code = QString()) {
    FamilyMember m;
    m.nume = QString::fromLatin1(name);
    m.rudacod = QString::fromLatin1(rudacod);
    m.income = income;
    m.suspendat = suspended;
    m.diminuare = reduction;
    m.cnpdata = code;
    return m;
}

// Parents with the given total income, then the children.
QList<FamilyMember> family(qint64 parentsIncome, int children, QList<qint64> reductions = {}) {
    // All the income sits on the first parent, so the family has 2 + children members and the
    // income per member is parentsIncome / (2 + children).
    QList<FamilyMember> f{member("TATA", "1", parentsIncome), member("MAMA", "2", 0)};
    for (int i = 0; i < children; ++i)
        f << member("COPIL", "4", 0, false, reductions.value(i));
    return f;
}

// The default table. The expected keys and amounts below (197 for CA12, 295 for CA13) come from
// it.
const settings::AmountTable kTable = settings::AmountTable::defaults();

// 800 lei over 4 members is 200 lei per member, not above V1, so row A. With two parents and two
// children the key is CA12, worth 197. DAN's 20 percent takes 39.4, whose whole part 39 leaves
// 158. DAN's 13-digit code is shown as a C.N.P.; ANA has no code, so she gets an empty birth date.
TEST(AllowanceAmount, WorkedExample) {
    const QList<FamilyMember> f{member("TATA", "1", 500 * L), member("MAMA", "2", 300 * L),
                                member("DAN", "4", 0, false, 20, "5120505123453"), member("ANA", "4", 0)};
    const AllowanceProposal p = computeProposal(f, false, kTable, 0);
    EXPECT_EQ(p.familyIncome, 800 * L);
    EXPECT_EQ(p.members, 4);
    EXPECT_EQ(p.incomePerMember, 200 * L);
    EXPECT_EQ(p.children, 2);
    EXPECT_EQ(p.reductionSum, 20);
    EXPECT_EQ(p.key, "CA12");
    EXPECT_EQ(p.baseAmount, 197);
    EXPECT_EQ(p.reduction, 39); // whole part of 39.4
    EXPECT_EQ(p.proposed, 158);
    EXPECT_EQ(p.childrenLines, (QStringList{"1. DAN   C.N.P.: 5120505123453", "2. ANA  data n.: "}));
}

// The quotient is rounded to the nearest ten-thousandth, with halves going away from zero. 10000/3
// = 3333.3 becomes 3333, 20000/3 becomes 6667, 1/2 = 0.5 becomes 1, and -20000/3 becomes -6667.
// Zero members give 0 instead of a division by zero.
TEST(AllowanceAmount, IncomePerMemberToTheNearestTenThousandth) {
    struct Case {
        qint64 income;
        int members;
        qint64 expected;
    };
    const Case cases[] = {{10000, 3, 3333}, {20000, 3, 6667},      {1, 2, 1},          {1, 3, 0},
                          {2, 3, 1},        {800 * L, 4, 200 * L}, {-20000, 3, -6667}, {5, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(incomePerMember(c.income, c.members), c.expected) << c.income << "/" << c.members;
}

// Row A covers incomes up to and including V1. Row B covers incomes above V1 up to and including
// V2. Above V2, or with no counted child, the key is empty and the amount is 0. The key's last
// digit stops at 4 children, and the digit before it is 2 for a single parent.
TEST(AllowanceAmount, RowsColumnsAndLimits) {
    // Four members with two children: the income per member is the parents' income / 4.
    const qint64 v1 = kTable.v1, v2 = kTable.v2; // 239.21 and 633.9
    struct Case {
        const char *what;
        qint64 perMember;
        int children;
        bool single;
        const char *key;
        qint64 proposed;
    };
    const Case cases[] = {
        {"equal to V1: row A", v1, 2, false, "CA12", 197},
        {"one ten-thousandth above V1: row B", v1 + 1, 2, false, "CB12", 180},
        {"equal to V2: still an amount", v2, 2, false, "CB12", 180},
        {"above V2: nothing", v2 + 1, 2, false, "", 0},
        {"five children: the column of four and more", 0, 5, false, "CA14", 393},
        {"single parent", 100 * L, 3, true, "CA23", 384},
        {"no child: nothing", 100 * L, 0, false, "", 0},
    };
    for (const Case &c : cases) {
        // The family income is set to perMember * members, so the division is exact and
        // incomePerMember should come back unchanged.
        const int members = 2 + c.children;
        const AllowanceProposal p = computeProposal(family(c.perMember * members, c.children), c.single, kTable, 0);
        EXPECT_EQ(p.incomePerMember, c.perMember) << c.what;
        EXPECT_EQ(p.key, QString::fromLatin1(c.key)) << c.what;
        EXPECT_EQ(p.proposed, c.proposed) << c.what;
    }
}

// The children's reduction percentages add up. 50 + 50 takes the whole amount, and 200 percent is
// held at 0. For three children (CA13, 295), 20 + 0 + 50 = 70 percent gives 295 * 70 / 100 =
// 206.5, cut to 206.
TEST(AllowanceAmount, ReductionsAddUpOverChildren) {
    EXPECT_EQ(computeProposal(family(0, 2, {50, 50}), false, kTable, 0).proposed, 0);
    EXPECT_EQ(computeProposal(family(0, 2, {100, 100}), false, kTable, 0).proposed, 0); // never below 0
    const AllowanceProposal p = computeProposal(family(0, 3, {20, 0, 50}), false, kTable, 0);
    EXPECT_EQ(p.reductionSum, 70);
    EXPECT_EQ(p.reduction, 295 * 70 / 100); // 206
    EXPECT_EQ(p.proposed, 295 - 206);
}

// ION is suspended. He still counts as a member, so 900 lei is split over 4. He is not a counted
// child: his 100 percent reduction is ignored and he gets no line. The line numbers run over the
// counted children only.
TEST(AllowanceAmount, SuspendedChildIsAMemberButNotACountedChild) {
    QList<FamilyMember> f{member("TATA", "1", 900 * L), member("DAN", "4", 0, false, 0, "5120505123453"),
                          member("ION", "4", 0, true, 100, "5100101123456"), member("ANA", "4", 0)};
    const AllowanceProposal p = computeProposal(f, false, kTable, 0);
    EXPECT_EQ(p.members, 4);
    EXPECT_EQ(p.incomePerMember, 225 * L); // 900 / 4, the suspended child included
    EXPECT_EQ(p.children, 2);
    EXPECT_EQ(p.reductionSum, 0);
    EXPECT_EQ(p.childrenLines, (QStringList{"1. DAN   C.N.P.: 5120505123453", "2. ANA  data n.: "}));
    EXPECT_EQ(p.key, "CA12");
    EXPECT_EQ(p.proposed, 197);
}

// The check matches "monoparentala" anywhere in the text and ignores case. An empty type is not a
// single parent.
TEST(AllowanceAmount, SingleParentFromTheFamilyType) {
    EXPECT_TRUE(isSingleParent("monoparentala"));
    EXPECT_TRUE(isSingleParent("Familie MonoParentala"));
    EXPECT_FALSE(isSingleParent("cu sot, sotie si copii"));
    EXPECT_FALSE(isSingleParent(""));
}

// Only a 13-digit code is shown as "C.N.P.:" after three spaces. Anything else, including the
// 12-digit code here, is shown as a birth date after two spaces.
TEST(AllowanceAmount, ChildLines) {
    EXPECT_EQ(childLine(1, "POP ANA", "2850303040031"), "1. POP ANA   C.N.P.: 2850303040031");
    EXPECT_EQ(childLine(12, "POP ANA", "03.03.2015"), "12. POP ANA  data n.: 03.03.2015");
    EXPECT_EQ(childLine(2, "POP ANA", "285030304003"), "2. POP ANA  data n.: 285030304003");
}

// The same through the case screen: the latest inquiry by date, the family
// type of the application, the amount table of the settings file, the latest
// decision's amount in force.
class ProposalOnScreen : public DecisionFolder {
protected:
    void SetUp() override {
        DecisionFolder::SetUp();
        // The application's family type is the fixture default, not single parent, until a test
        // stores another one.
        storeApplication(1, "5", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA");
        // The later inquiry is stored first: the date decides, not the order.
        storeInquiry(11, 1, day("01.03.2021"), 4, 2, day("01.09.2021"));
        storeInquiry(10, 1, day("01.02.2020"), 2, 1, day("01.08.2020"));
        storeFamily(11, 1, exampleFamily());
        // The earlier inquiry has a different family. A proposal built from it would differ from
        // the worked example, which shows which inquiry was used.
        storeFamily(10, 1, {{"POPESCU ION", "", "1", 100}, {"POPESCU DAN", "", "4"}});
    }
    CaseScreen screen;
};

// proposalOnScreen moves the inquiry selection to the inquiry with the latest date, 11, but leaves
// the decision selection alone. The previous amount comes from the decision with the latest date
// (21), not from the selected one (20).
TEST_F(ProposalOnScreen, WorkedExampleFromTheLatestInquiry) {
    storeDecision(20, 1, day("15.02.2020"), "stabilirea alocatiei", 197, 0);
    storeDecision(21, 1, day("15.03.2021"), "modificarea alocatiei", 197, 180);
    screen.open();
    screen.goToInquiry(10); // another inquiry selected by the user
    screen.goToDecisionRow(1);
    const AllowanceProposal p = proposalOnScreen(screen);
    EXPECT_EQ(screen.inquiryId(), 11);  // the latest one is selected now
    EXPECT_EQ(screen.decisionId(), 20); // the decision selected stays
    EXPECT_EQ(p.proposed, 158);
    EXPECT_EQ(p.previous, 180); // SUMA2 of the latest decision
    EXPECT_EQ(p.members, 4);
    EXPECT_EQ(p.children, 2);
    EXPECT_EQ(p.childrenLines,
              (QStringList{"1. POPESCU DAN   C.N.P.: " + cnp("512050512345"), "2. POPESCU ANA  data n.: 12.03.2015"}));
}

// With no decision the previous amount is 0. With a decision whose SUMA2 is 0, the previous amount
// is SUMA. The screen is reopened so that it reads the decision stored in between.
TEST_F(ProposalOnScreen, PreviousAmountIsSumaWhenSuma2IsZeroAndZeroWithoutDecisions) {
    screen.open();
    EXPECT_EQ(proposalOnScreen(screen).previous, 0);
    screen.close();
    storeDecision(20, 1, day("15.02.2020"), "stabilirea alocatiei", 197, 0);
    screen.open();
    EXPECT_EQ(proposalOnScreen(screen).previous, 197);
}

// Values written to the settings file override the default table. They are read again on each
// proposalOnScreen call without reopening the screen. The uppercase family type still counts as
// single parent. V1 at 200 keeps 200 per member in row A. One ten-thousandth lower moves it to row
// B (250 less 20 percent). V2 below that gives 0.
TEST_F(ProposalOnScreen, LimitsAndSingleParentFromTheSettingsFile) {
    storeFamilyType(1, "MONOPARENTALA");
    settings::writeSetting("SETARI", "V1", "200");
    settings::writeSetting("SETARI", "CA22", "300");
    settings::writeSetting("SETARI", "CB22", "250");
    screen.open();
    AllowanceProposal p = proposalOnScreen(screen);
    EXPECT_EQ(p.key, "CA22"); // 200 per member, equal to V1
    EXPECT_EQ(p.proposed, 300 - 300 * 20 / 100);
    settings::writeSetting("SETARI", "V1", "199.9999");
    p = proposalOnScreen(screen);
    EXPECT_EQ(p.key, "CB22");
    EXPECT_EQ(p.proposed, 250 - 50);
    settings::writeSetting("SETARI", "V2", "199.9999");
    EXPECT_EQ(proposalOnScreen(screen).proposed, 0);
}

} // namespace
} // namespace kvt::test
