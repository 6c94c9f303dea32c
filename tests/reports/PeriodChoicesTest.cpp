// The period dialogs as the reports see them: starting values, the checks on
// confirmation (whole days in the expiry period, strictly increasing dates in
// the report periods, the voucher period only when chosen) and the reason list.
#include "ReportsFixture.h"

#include "reports/PeriodChoices.h"

namespace kvt::test {
namespace {

using namespace reports;

const QDate kToday(2024, 3, 31);

TEST(PeriodChoices, StartingValues) {
    EXPECT_EQ(expiryPeriodStart(kToday).start, QDate(2024, 3, 30));
    EXPECT_EQ(expiryPeriodStart(kToday).end, QDate(2024, 4, 30)); // the same day next month, as far as it goes
    EXPECT_EQ(reportPeriodStart(kToday).start, QDate(2024, 2, 29));
    EXPECT_EQ(reportPeriodStart(kToday).end, kToday);
    EXPECT_EQ(reportPeriodStart(kToday).month, QStringLiteral("ianuarie"));
    EXPECT_EQ(periodStart(kToday).start, QDate(2024, 2, 29));
    const VoucherListChoice v = voucherListStart(kToday);
    EXPECT_EQ(v.who, VoucherListChoice::WithoutVmg);
    EXPECT_FALSE(v.periodChosen);
    EXPECT_EQ(v.start, QDate(2024, 2, 29));
    EXPECT_EQ(v.end, kToday);
    EXPECT_EQ(monthNames().size(), 12);
    EXPECT_EQ(monthNames().last(), QStringLiteral("decembrie"));
}

// start, end, expiry period passes, report period passes, voucher period passes
struct PeriodCase {
    QDate start, end;
    bool expiry, report, voucher;
};

TEST(PeriodChoices, ChecksOfEachDialog) {
    const QDate d(2024, 5, 10);
    const PeriodCase cases[] = {
        {d, d, true, false, true},              // one day: whole days pass, date-time comparison refuses
        {d, d.addDays(1), true, true, true},    // two days
        {d.addDays(1), d, false, false, false}, // end before start
        {d.addYears(-1), d, true, true, true},  // a long period
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE((c.start.toString() + " - " + c.end.toString()).toStdString());
        ScriptedInteraction ui;
        EXPECT_EQ(checkExpiryPeriod({c.start, c.end}), c.expiry);
        EXPECT_EQ(checkReportPeriod(c.start, c.end), c.report);
        VoucherListChoice v;
        v.periodChosen = true;
        v.start = c.start;
        v.end = c.end;
        EXPECT_EQ(checkVoucherList(v), c.voucher);
        // Without a period the hidden dates are never looked at.
        v.periodChosen = false;
        EXPECT_TRUE(checkVoucherList(v));

        QList<ScriptedInteraction::Balloon> expected;
        if (!c.expiry)
            expected.append(ScriptedInteraction::Balloon{"Interval de timp incorect!", "Data0"});
        if (!c.report)
            expected.append(ScriptedInteraction::Balloon{"Interval ales aiurea!", "Data1"});
        if (!c.voucher)
            expected.append(ScriptedInteraction::Balloon{"Interval incorect!", "Data0"});
        ASSERT_EQ(ui.balloons.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(ui.balloons[i].text, expected[i].text);
            EXPECT_EQ(ui.balloons[i].control, expected[i].control);
        }
        EXPECT_TRUE(ui.messages.isEmpty());
    }
}

TEST_F(ReportsFolder, ReasonListHasAnyReasonThenTheDistinctReasonsSorted) {
    add(Inquiry{1, 1, QDate(2024, 1, 5), 2, QDate(2024, 7, 5), "VENIT"});
    add(Inquiry{2, 1, QDate(2024, 2, 5), 2, QDate(2024, 8, 5), "ADEVERINTA SCOALA"});
    add(Inquiry{3, 2, QDate(2024, 2, 6), 2, QDate(2024, 8, 6), ""});
    add(Inquiry{4, 3, QDate(2024, 2, 7), 2, QDate(2024, 8, 7), "VENIT"});
    add(Inquiry{5, 4, QDate(2024, 2, 8), 2, QDate(2024, 8, 8), "O\"NEIL ŞCOALĂ"});
    EXPECT_EQ(expiryReasons(data), (QStringList{" * indiferent *", "ADEVERINTA SCOALA", "O\"NEIL ŞCOALĂ", "VENIT"}));
}

} // namespace
} // namespace kvt::test
