// The monthly report to the county agency, written and read back by
// LibreOffice: the four workbooks with their rows, amounts, letters, totals
// and headers; the folder question, a failure that leaves nothing behind.
#include "ReportsFixture.h"

#include "reports/MonthlyReport.h"

namespace kvt::test {
namespace {

using namespace reports;

const ReportPeriod kMarch{QDate(2024, 3, 1), QDate(2024, 3, 31), "martie"};

struct FixedPeriod : ReportPeriodView {
    std::optional<ReportPeriod> answer;
    int asked = 0;
    explicit FixedPeriod(std::optional<ReportPeriod> p) : answer(std::move(p)) {}
    std::optional<ReportPeriod> ask() override {
        ++asked;
        return answer;
    }
};

class MonthlyReport : public ReportsFolder {
protected:
    QString folder() const { return out + "/SUSTINERE_RAPORT"; }

    void addFamily(const Application &a, int members, const QList<int> &incomes, const QDate &inquiryDate) {
        add(a);
        addInquiry(a, members, incomes, inquiryDate);
    }
    void addInquiry(const Application &a, int members, const QList<int> &incomes, const QDate &inquiryDate) {
        const qlonglong inquiry = a.id * 10 + (m_inquiries[a.id]++);
        add(Inquiry{inquiry, a.id, inquiryDate, members, inquiryDate.addMonths(6), "VENIT"});
        int nr = 1;
        for (int income : incomes)
            add(Member{inquiry, a.id, nr++, a.nume, income, 0, "", "", QDate()});
    }

    // The families of the month (see the expectations below).
    void addCases() {
        Application popescu{1, "12A", QDate(2022, 5, 2), "POPESCU ION VASILE"};
        popescu.tip = "FAMILIE MONOPARENTALA";
        addFamily(popescu, 2, {100}, QDate(2023, 1, 5));            // an older inquiry
        addInquiry(popescu, 4, {1000, 200, 50}, QDate(2024, 2, 1)); // the latest: 1250 for 4
        add(Decision{1, 1, "stabilirea alocatiei", QDate(2024, 3, 5), "101", 250, 0, 2});

        addFamily({2, "7", QDate(2021, 2, 3), "ALBU ANA"}, 4, {1350}, QDate(2024, 1, 20)); // 1350 for 4
        add(Decision{2, 2, "stabilirea alocatiei", QDate(2023, 1, 10), "50", 300, 0, 3});
        add(Decision{3, 2, "modificarea alocatiei", QDate(2024, 3, 10), "102", 300, 420, 3});

        add(Application{3, "8", QDate(2020, 4, 4), "BARBU DAN"});
        add(Decision{4, 3, "stabilirea alocatiei", QDate(2022, 6, 1), "20", 150, 0, 1});
        add(Decision{5, 3, "modificarea alocatiei", QDate(2024, 2, 1), "90", 150, 180, 1});
        add(Decision{6, 3, "incetarea alocatiei", QDate(2024, 3, 15), "103", 200, 0, 1});

        Application oneil{4, "9", QDate(2024, 2, 20), "O\"NEIL ŞTEFĂNIA"};
        oneil.strada = "ŞTEFAN CEL MARE";
        addFamily(oneil, 0, {500}, QDate(2024, 2, 21)); // no members recorded: 0
        add(Decision{7, 4, "stabilirea alocatiei", QDate(2024, 3, 20), "104", 380, 0, 2});

        add(Application{5, "10", QDate(2019, 1, 1), "DRAGAN"});
        add(Decision{8, 5, "stabilirea alocatiei", QDate(2023, 5, 1), "30", 0, 0, 1}); // pays 0
        add(Decision{9, 5, "suspendarea alocatiei", QDate(2024, 3, 25), "105", 100, 0, 1});

        add(Application{6, "11", QDate(2019, 2, 2), "ENE MARIA"});
        add(Decision{10, 6, "stabilirea alocatiei", QDate(2022, 1, 1), "10", 350, 0, 2});
        add(Decision{11, 6, "modificarea alocatiei", QDate(2024, 3, 1), "100", 350, 390,
                     2}); // on the start day: in both
        add(Decision{12, 6, "reluarea alocatiei", QDate(2024, 3, 28), "106", 350, 0, 2});
        add(Decision{13, 6, "stabilirea alocatiei", QDate(2024, 4, 1), "107", 400, 0, 2}); // after the period

        add(Application{7, "12", QDate(2018, 3, 3), "FLOREA GHEORGHE", "INCETATA"});
        add(Decision{14, 7, "stabilirea alocatiei", QDate(2023, 1, 1), "5", 500, 0, 1}); // not active: not paid
    }

    QMap<qlonglong, int> m_inquiries;
};

TEST_F(MonthlyReport, WritesTheFourWorkbooksOfTheMonth) {
    addCases();
    ui.folders << out;
    FixedPeriod period(kMarch);
    const MonthlyReportOutcome outcome = writeMonthlyReport(period);
    ASSERT_EQ(outcome.status, MonthlyReportOutcome::Status::Written);
    EXPECT_EQ(outcome.files, (QStringList{folder() + "/Anexa3A.xls", folder() + "/Anexa3.xls",
                                          folder() + "/Modificare.xls", folder() + "/Plati.xls"}));
    EXPECT_EQ(outcome.establishments, 4);
    EXPECT_EQ(outcome.changes, 5);
    EXPECT_EQ(outcome.payments, 3);
    EXPECT_EQ(outcome.paymentsTotal, 870);
    EXPECT_EQ(workFilesLeft(), QStringList());

    // The progress captions, the final warning, the folder opened.
    EXPECT_EQ(ui.progressLog.filter("show:"),
              (QStringList{"show:Creez Borderou Stabilire...:4", "show:Creez Borderou Incetare...:5",
                           "show:Creez Borderou Plati...:6"}));
    EXPECT_EQ(ui.progressLog.last(), "hide");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Raport Directia Muncii");
    EXPECT_EQ(ui.messages[0].text, "Completati celulele ramase goale!");
    EXPECT_EQ(ui.messages[0].kind, KindAtentie);
    EXPECT_EQ(ui.opened, QStringList{folder()});

    const QList<QStringList> sheets = csvOf(outcome.files);
    ASSERT_EQ(sheets.size(), 4);
    // Anexa3A: establishments and modifications, the new amount and "M" for a
    // modification, VENITN from the latest inquiry (halves to even), 0 without members.
    EXPECT_EQ(
        dataRows(sheets[0]),
        (QStringList{"1,ALBU,ANA,1800101123456,MORII,7,,,,,,LUGOJ,,,3,2,338.00,7/03.02.2021,102,420.00,0.00,420.00,X,X",
                     "2,ENE,MARIA,1800101123456,MORII,7,,,,,,LUGOJ,,,2,2,0.00,11/02.02.2019,100,390.00,0.00,390.00,X,X",
                     "3,\"O\"\"NEIL\",ŞTEFĂNIA,1800101123456,ŞTEFAN CEL MARE,7,,,,,,LUGOJ,,,2,2,0.00,9/20.02.2024,104,"
                     "380.00,0.00,380.00,X,X",
                     "4,POPESCU,ION VASILE,1800101123456,MORII,7,,,,,,LUGOJ,,,2,1,312.00,0/02.05.2022,101,250.00,0.00,"
                     "250.00,X,X"}));
    // The headers; the prepared-by name "POPA   MARIA  ELENA" is tidied
    // before it is split, except in Modificare.xls.
    for (const QStringList &sheet : sheets) {
        EXPECT_NE(lineWith(sheet, "PRIMARIA COMUNEI BOLDUR"), QString());
        EXPECT_NE(lineWith(sheet, "TIMIS"), QString());
        EXPECT_NE(lineWith(sheet, "POPA"), QString());
        EXPECT_NE(lineWith(sheet, &sheet == &sheets[2] ? "MARIA  ELENA" : "MARIA ELENA"), QString());
        EXPECT_EQ(lineWith(sheet, "#DBF"), QString());
    }
    // Anexa3: establishments only.
    EXPECT_EQ(dataRows(sheets[1]),
              (QStringList{"1,\"O\"\"NEIL\",ŞTEFĂNIA,1800101123456,ŞTEFAN CEL MARE,7,,,,,,LUGOJ,,,2,2,0.00,"
                           "9/20.02.2024,104,380.00,X,X",
                           "2,POPESCU,ION VASILE,1800101123456,MORII,7,,,,,,LUGOJ,,,2,1,312.00,0/02.05.2022,101,"
                           "250.00,X,X"}));
    // Modificare: both amounts of a modification, X for cessation, suspension, resumption.
    EXPECT_EQ(dataRows(sheets[2]),
              (QStringList{"1,ALBU,ANA,1800101123456,MORII,7,,,,,,LUGOJ,,,3,2,102,300.00,420.00,,",
                           "2,BARBU,DAN,1800101123456,MORII,7,,,,,,LUGOJ,,,1,2,103,200.00,0.00,X,",
                           "3,DRAGAN,,1800101123456,MORII,7,,,,,,LUGOJ,,,1,2,105,100.00,0.00,X,",
                           "4,ENE,MARIA,1800101123456,MORII,7,,,,,,LUGOJ,,,2,2,100,350.00,390.00,,",
                           "5,ENE,MARIA,1800101123456,MORII,7,,,,,,LUGOJ,,,2,2,106,350.00,0.00,,X"}));
    EXPECT_TRUE(lineWith(sheets[2], "TOTAL").contains("1300.00,810.00")) << lineWith(sheets[2], "TOTAL").toStdString();
    // Plati: the latest decision on or before the start (SUMA2 of a
    // modification), nothing for 0 or a later decision; the total.
    EXPECT_EQ(dataRows(sheets[3]),
              (QStringList{"1,ALBU,ANA,1800101123456,MORII,7,,,,,,LUGOJ,,,300.00,0.00,300.00,F",
                           "2,BARBU,DAN,1800101123456,MORII,7,,,,,,LUGOJ,,,180.00,0.00,180.00,F",
                           "3,ENE,MARIA,1800101123456,MORII,7,,,,,,LUGOJ,,,390.00,0.00,390.00,F"}));
    EXPECT_TRUE(lineWith(sheets[3], "TOTAL").contains("870.00")) << lineWith(sheets[3], "TOTAL").toStdString();
    EXPECT_NE(lineWith(sheets[3], "martie"), QString());
    EXPECT_NE(lineWith(sheets[3], "2024"), QString());
}

TEST_F(MonthlyReport, APeriodWithoutDecisionsRemovesTheTemplateRows) {
    addCases();
    ui.folders << out;
    FixedPeriod period(ReportPeriod{QDate(2010, 1, 1), QDate(2010, 1, 31), "ianuarie"});
    const MonthlyReportOutcome outcome = writeMonthlyReport(period);
    ASSERT_EQ(outcome.status, MonthlyReportOutcome::Status::Written);
    EXPECT_EQ(outcome.establishments, 0);
    EXPECT_EQ(outcome.payments, 0);
    const QList<QStringList> sheets = csvOf(outcome.files);
    for (const QStringList &sheet : sheets) {
        EXPECT_EQ(dataRows(sheet), QStringList());
        EXPECT_EQ(lineWith(sheet, "#NUME"), QString()); // the data row is gone
    }
    EXPECT_TRUE(lineWith(sheets[3], "TOTAL").contains("0.00")) << lineWith(sheets[3], "TOTAL").toStdString();
}

TEST_F(MonthlyReport, TheFolderQuestion) {
    addCases();
    QDir().mkpath(folder());
    writeBytes(folder() + "/old.txt", "luna trecuta");

    // Cancelled period or folder choice: nothing asked further.
    FixedPeriod cancelled(std::nullopt);
    EXPECT_EQ(writeMonthlyReport(cancelled).status, MonthlyReportOutcome::Status::Cancelled);
    FixedPeriod period(kMarch);
    ui.folders << std::nullopt;
    EXPECT_EQ(writeMonthlyReport(period).status, MonthlyReportOutcome::Status::Cancelled);
    EXPECT_TRUE(ui.messages.isEmpty());

    // "NU": the folder stays as it was, nothing is made.
    ui.folders << out;
    ui.answers << ResultNU;
    EXPECT_EQ(writeMonthlyReport(period).status, MonthlyReportOutcome::Status::KeptExisting);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Raport AJPIS");
    EXPECT_EQ(ui.messages[0].text, "\rDirectorul " + folder() + " exista!\rIl stergem?");
    EXPECT_EQ(ui.messages[0].buttons, ButtonDA | ButtonNU);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{"old.txt"});
    EXPECT_TRUE(ui.progressLog.isEmpty());
    EXPECT_TRUE(ui.opened.isEmpty());

    // Esc counts as "NU" too.
    ui.folders << out;
    ui.answers << ResultRENUNT;
    EXPECT_EQ(writeMonthlyReport(period).status, MonthlyReportOutcome::Status::KeptExisting);

    // "DA": the old folder goes, the new one holds the four workbooks.
    ui.folders << out;
    ui.answers << ResultDA;
    EXPECT_EQ(writeMonthlyReport(period).status, MonthlyReportOutcome::Status::Written);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Anexa3.xls", "Anexa3A.xls", "Modificare.xls", "Plati.xls"}));
}

TEST_F(MonthlyReport, AFolderThatCannotBeMadeOrFilledLeavesNothing) {
    addCases();
    // A parent that is a file: the folder cannot be made.
    writeBytes(out + "/fisier", "x");
    ui.folders << out + "/fisier";
    FixedPeriod period(kMarch);
    EXPECT_EQ(writeMonthlyReport(period).status, MonthlyReportOutcome::Status::FolderNotCreated);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.startsWith("\rNU pot crea Directorul " + out + "/fisier/SUSTINERE_RAPORT !\r"))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[0].kind, KindEroare);

    // A template missing at the last workbook: the three made before go with the folder.
    QFile::remove(data + "/BPlati.xls");
    ui.messages.clear();
    ui.folders << out;
    const MonthlyReportOutcome failed = writeMonthlyReport(period);
    EXPECT_EQ(failed.status, MonthlyReportOutcome::Status::Failed);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, "Raport AJPIS");
    EXPECT_TRUE(ui.messages[0].text.contains("There is no open file")) << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.progressLog.last(), "hide");
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_TRUE(ui.opened.isEmpty());
}

} // namespace
} // namespace kvt::test
