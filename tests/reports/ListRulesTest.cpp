// The rules of the nominal and aid-package lists on their own: the borderou's
// condition and subtitle, the reporting categories by birthday in whole days,
// the start of the right.
#include "reports/AidPackageLists.h"
#include "reports/NominalLists.h"

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace reports;

// Every age below is counted against this fixed day, so the birthday boundaries never move.
const QDate kToday(2024, 6, 1);

// The first digit follows century and sex (a woman born 1984 gives 2, a man born 2009 gives 5),
// then yyMMdd; the last six digits are fixed, with no computed check digit.
QString codeBornOn(const QDate &born, bool woman) {
    const int century = born.year() >= 2000 ? (woman ? 6 : 5) : (woman ? 2 : 1);
    return QString::number(century) + born.toString("yyMMdd") + "350001";
}

// An empty choice leaves only the date range; a type becomes "<type> alocatiei" in D.TIPDEC, and
// locality and reason go in as typed.
TEST(BorderouRules, ConditionAndSubject) {
    const QDate from(2024, 3, 1), until(2024, 3, 31);
    const struct {
        BorderouChoice choice;
        const char *condition;
    } cases[] = {
        {{{}, {}, {}, from, until}, R"((D.DATADEC>="01.03.2024") AND (D.DATADEC<="31.03.2024"))"},
        {{"incetarea", "LUGOJ", "VENIT", from, until},
         R"((D.DATADEC>="01.03.2024") AND (D.DATADEC<="31.03.2024") AND (D.TIPDEC="incetarea alocatiei") AND )"
         R"((C.LOCALIT="LUGOJ") AND (D.MOTIV="VENIT"))"},
        // Typed values stay as typed: quotes doubled, ")(" untouched.
        {{{}, "SAT \"NOU\"", "A)(B", from, until},
         R"((D.DATADEC>="01.03.2024") AND (D.DATADEC<="31.03.2024") AND (C.LOCALIT="SAT ""NOU""") AND )"
         R"((D.MOTIV="A)(B"))"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(borderouCondition(c.choice), QString::fromUtf8(c.condition));
    // With a type the subject names "<type> alocatiei"; without one it falls back to the general
    // wording.
    EXPECT_EQ(borderouSubject("modificarea"), "cu dispozitiile privind modificarea alocatiei de sustinere a familiei");
    EXPECT_EQ(borderouSubject(QString()), "cu dispozitiile eliberate");
    EXPECT_EQ(borderouTypes(),
              (QStringList{" * toate *", "incetarea", "stabilirea", "modificarea", "reluarea", "suspendarea"}));
}

// At exactly 15 today a woman is still C, one day past it she is F; a man is nothing until his
// 65th birthday, when both sexes become V.
TEST(AidPackageRules, CategoriesAndStartOfTheRight) {
    const struct {
        QString cnp;
        const char *category;
    } cases[] = {
        {codeBornOn(kToday.addYears(-15), true), "C"},             // 15 today
        {codeBornOn(kToday.addYears(-15).addDays(-1), true), "F"}, // 15 yesterday
        {codeBornOn(kToday.addYears(-40), true), "F"},
        {codeBornOn(kToday.addYears(-40), false), ""},
        {codeBornOn(kToday.addYears(-65).addDays(1), false), ""}, // 65 tomorrow
        {codeBornOn(kToday.addYears(-65), false), "V"},           // 65 today
        {codeBornOn(kToday.addYears(-65), true), "V"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aidCategory(c.cnp, kToday), QLatin1String(c.category)) << c.cnp.toStdString();
    // The right starts on the first of the next month unless the date already is a first; 31
    // December rolls into the next year.
    EXPECT_EQ(rightStart(QDate(2021, 3, 15)), QDate(2021, 4, 1));
    EXPECT_EQ(rightStart(QDate(2021, 3, 1)), QDate(2021, 3, 1));
    EXPECT_EQ(rightStart(QDate(2021, 12, 31)), QDate(2022, 1, 1));
}

} // namespace
} // namespace kvt::test
