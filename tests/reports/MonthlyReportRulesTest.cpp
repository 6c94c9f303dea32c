// The rules of the monthly report's rows, one by one: the name split, the
// application number, the income per member with halves to even, the amount
// in force.
#include "reports/MonthlyReport.h"

#include <QDate>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace reports;

TEST(MonthlyReportRules, NameSplitAtTheFirstBlank) {
    const struct {
        const char *name, *first, *rest;
    } cases[] = {
        {"POPESCU ION VASILE", "POPESCU", "ION VASILE"},
        {"POPESCU", "POPESCU", ""},
        {"O\"NEIL ŞTEFAN", "O\"NEIL", "ŞTEFAN"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const auto [first, rest] = splitName(QString::fromUtf8(c.name));
        EXPECT_EQ(first, QString::fromUtf8(c.first)) << c.name;
        EXPECT_EQ(rest, QString::fromUtf8(c.rest)) << c.name;
    }
}

TEST(MonthlyReportRules, ApplicationNumberAndDate) {
    const QDate date(2024, 2, 1);
    const struct {
        const char *cerenr, *expected;
    } cases[] = {
        {"125", "125/01.02.2024"}, {" 7 ", "7/01.02.2024"}, {"12A", "0/01.02.2024"},
        {"", "0/01.02.2024"},      {"1.5", "0/01.02.2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applicationNumberAndDate(QLatin1String(c.cerenr), date), QLatin1String(c.expected)) << c.cerenr;
    EXPECT_EQ(wholeNumber("99999999999"), 0); // too wide for the decision number's column
}

TEST(MonthlyReportRules, IncomePerMemberRoundsHalvesToEven) {
    const struct {
        qint64 income, members, expected;
    } cases[] = {
        {1250, 4, 312},                                          // 312.5 -> the even 312
        {1350, 4, 338},                                          // 337.5 -> the even 338
        {1000, 3, 333}, {2000, 3, 667}, {0, 4, 0}, {1250, 0, 0}, // no members: 0, never a division by zero
        {5, 2, 2},      {7, 2, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(incomePerMember(c.income, c.members), c.expected) << c.income << "/" << c.members;
}

TEST(MonthlyReportRules, AmountInForce) {
    EXPECT_EQ(amountInForce("modificarea alocatiei", 300, 420), 420);
    EXPECT_EQ(amountInForce("stabilirea alocatiei", 300, 0), 300);
    EXPECT_EQ(amountInForce("reluarea alocatiei", 250, 0), 250);
    EXPECT_EQ(amountInForce("incetarea alocatiei", 0, 0), 0);
}

} // namespace
} // namespace kvt::test
