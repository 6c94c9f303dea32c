// The three expiry lists written into workbooks and read back by LibreOffice:
// the latest inquiry only, the states each list keeps, the card series, the
// period bounds, the headers, and the menu commands with their dialogs.
#include "ReportsFixture.h"

#include "reports/ExpiryLists.h"

namespace kvt::test {
namespace {

using namespace reports;

const QDate kDay(2024, 3, 31);

class ExpiryLists : public ReportsFolder {
protected:
    // Applications in several states, with old and new inquiries and members.
    void addCases() {
        add(Application{1, "11", QDate(2022, 5, 2), "POPESCU ION"});
        add(Inquiry{1, 1, QDate(2023, 1, 10), 3, QDate(2023, 7, 10), "VENIT"});
        add(Inquiry{2, 1, QDate(2024, 1, 10), 3, QDate(2024, 3, 1), "ADEVERINTA"}); // the latest, expired
        add(Member{2, 1, 1, "POPESCU ION", 0, 0, "TM", "123456", QDate(2024, 4, 15)});
        add(Member{2, 1, 2, "POPESCU ANA", 0, 0, "", "654321", QDate(2024, 4, 16)}); // no series: left out

        add(Application{2, "12", QDate(2022, 6, 3), "ALBU ANA"});
        add(Inquiry{3, 2, QDate(2023, 1, 5), 2, QDate(2023, 6, 1), "VENIT"});        // expired, but older
        add(Inquiry{4, 2, QDate(2024, 2, 5), 2, QDate(2024, 12, 31), "ADEVERINTA"}); // the latest, valid
        add(Member{4, 2, 1, "ALBU ANA", 0, 0, "TZ", "111111", QDate(2024, 5, 1)});   // after the period

        add(Application{3, "13", QDate(2021, 1, 4), "BARBU DAN", "INCETATA"});
        add(Inquiry{5, 3, QDate(2023, 9, 1), 2, QDate(2024, 3, 15), "VENIT"});
        add(Member{5, 3, 1, "BARBU DAN", 0, 0, "TM", "222222", QDate(2024, 4, 2)}); // ended: left out

        add(Application{4, "14", QDate(2023, 2, 1), "O\"NEIL ŞTEFAN"});
        add(Inquiry{6, 4, QDate(2023, 10, 1), 4, kDay, "VENIT"}); // expires on the day itself

        add(Application{5, "15", QDate(2024, 1, 8), "CRISAN IOANA", "IN ASTEPTARE"});
        add(Inquiry{7, 5, QDate(2024, 1, 9), 2, QDate(2024, 3, 20), ""});
        add(Member{7, 5, 1, "CRISAN IOANA", 0, 0, "TM", "333333", QDate(2024, 4, 10)}); // waiting: left out

        add(Application{6, "16", QDate(2020, 3, 3), "DRAGAN VASILE", "SUSPENDATA"});
        add(Inquiry{8, 6, QDate(2023, 4, 4), 2, QDate(2023, 10, 4), ""});
        add(Member{8, 6, 1, "DRAGAN VASILE", 0, 0, "TM", "444444", QDate(2024, 4, 30)}); // the period's last day
    }
};

TEST_F(ExpiryLists, EachListKeepsWhatItShould) {
    addCases();
    const QString any = expiredApplicationsList(QString(), kDay, {QString(), out + "/any.xls"});
    const QString venit = expiredApplicationsList("VENIT", kDay, {QString(), out + "/venit.xls"});
    const QString none = expiredApplicationsList(QString(), QDate(2020, 1, 1), {QString(), out + "/none.xls"});
    const QString inquiries =
        expiringInquiriesList(QDate(2024, 3, 1), QDate(2024, 3, 31), {QString(), out + "/anchete.xls"});
    const QString cards = expiringCardsList(QDate(2024, 4, 1), QDate(2024, 4, 30), {QString(), out + "/ci.xls"});
    EXPECT_EQ(any, out + "/any.xls");
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_TRUE(ui.opened.isEmpty()); // saved where asked, not shown

    const QList<QStringList> sheets = csvOf({any, venit, none, inquiries, cards});
    ASSERT_EQ(sheets.size(), 5);

    // Any reason: the latest inquiry of each active application, expired on
    // or before the day; by name.
    EXPECT_EQ(dataRows(sheets[0]), (QStringList{"1,14,01.02.2023,\"O\"\"NEIL ŞTEFAN\",1800101123456,31.03.2024,VENIT",
                                                "2,11,02.05.2022,POPESCU ION,1800101123456,01.03.2024,ADEVERINTA"}));
    EXPECT_NE(lineWith(sheets[0], "la data de 31.03.2024"), QString());
    EXPECT_NE(lineWith(sheets[0], "LISTA CERERILOR ACTIVE CU ADEVERINTE EXPIRATE"), QString());
    EXPECT_NE(lineWith(sheets[0], "MARIA"), QString()); // the social worker signs
    // One reason: the latest inquiry with that reason.
    EXPECT_EQ(dataRows(sheets[1]), (QStringList{"1,12,03.06.2022,ALBU ANA,1800101123456,01.06.2023,VENIT",
                                                "2,14,01.02.2023,\"O\"\"NEIL ŞTEFAN\",1800101123456,31.03.2024,VENIT",
                                                "3,11,02.05.2022,POPESCU ION,1800101123456,10.07.2023,VENIT"}));
    // Nothing expired: the data row keeps its markers.
    EXPECT_NE(lineWith(sheets[2], "#CERENR"), QString());
    EXPECT_EQ(dataRows(sheets[2]), QStringList());

    // Inquiries: per application in every state its latest expiry, kept in the period.
    EXPECT_EQ(dataRows(sheets[3]), (QStringList{"1,13,04.01.2021,BARBU DAN,INCETATA,01.09.2023,15.03.2024",
                                                "2,15,08.01.2024,CRISAN IOANA,IN ASTEPTARE,09.01.2024,20.03.2024",
                                                "3,14,01.02.2023,\"O\"\"NEIL ŞTEFAN\",ACTIVA,01.10.2023,31.03.2024",
                                                "4,11,02.05.2022,POPESCU ION,ACTIVA,10.01.2024,01.03.2024"}));
    EXPECT_NE(lineWith(sheets[3], "in perioada 01.03.2024 - 31.03.2024"), QString());

    // Cards: neither waiting nor ended, with a series, in the period (both ends).
    EXPECT_EQ(dataRows(sheets[4]),
              (QStringList{"1,16,03.03.2020,DRAGAN VASILE,TM,444444,30.04.2024,SUSPENDATA,30.04.2024",
                           "2,11,02.05.2022,POPESCU ION,TM,123456,15.04.2024,ACTIVA,15.04.2024"}));
    EXPECT_NE(lineWith(sheets[4], "in perioada 01.04.2024 - 30.04.2024"), QString());
}

// The menu commands ask their dialog; cancelling does nothing; confirmed,
// the list is opened for the user.
struct ScriptedExpired : ExpiredApplicationsView {
    std::optional<ExpiredApplicationsChoice> answer;
    QStringList reasonsShown;
    std::optional<ExpiredApplicationsChoice> ask(const QStringList &reasons) override {
        reasonsShown = reasons;
        return answer;
    }
};
struct ScriptedPeriod : ExpiryPeriodView {
    std::optional<Period> answer;
    QStringList headings;
    std::optional<Period> ask(const QString &heading) override {
        headings << heading;
        return answer;
    }
};

TEST_F(ExpiryLists, MenuCommandsAskTheirDialogsAndShowTheList) {
    addCases();
    ScriptedExpired expired;
    runExpiredApplications(expired); // cancelled
    EXPECT_EQ(expired.reasonsShown, (QStringList{" * indiferent *", "ADEVERINTA", "VENIT"}));
    EXPECT_TRUE(ui.opened.isEmpty());

    expired.answer = ExpiredApplicationsChoice{kDay, "ADEVERINTA"};
    runExpiredApplications(expired);
    ASSERT_EQ(ui.opened.size(), 1);
    // The next list may take the same work file name: read this one now.
    EXPECT_EQ(dataRows(csvOf(ui.opened)[0]),
              QStringList{"1,11,02.05.2022,POPESCU ION,1800101123456,01.03.2024,ADEVERINTA"});
    ScriptedPeriod period;
    runExpiringInquiries(period); // cancelled
    period.answer = Period{QDate(2024, 4, 1), QDate(2024, 4, 30)};
    runExpiringCards(period);
    EXPECT_EQ(period.headings, (QStringList{"Anchete care expira", "C.I. care expira"}));
    ASSERT_EQ(ui.opened.size(), 2);
    for (const QString &file : ui.opened)
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith("XLSTmp")) << file.toStdString();
    EXPECT_EQ(workFilesLeft(), QStringList());

    EXPECT_EQ(dataRows(csvOf({ui.opened[1]})[0]).size(), 2);
}

} // namespace
} // namespace kvt::test
