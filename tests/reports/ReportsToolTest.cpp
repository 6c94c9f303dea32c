// kvtctl report: the monthly report and the expiry lists written headless,
// the same rows as the program's; an existing report folder replaced only
// with --force; progress on stderr; bad usage refused.
#include "ReportsFixture.h"

namespace kvt::test {
namespace {

// Adds the cases and monthly-report arguments shared by the command-line tests.
class ReportsTool : public ReportsFolder {
protected:
    // One single-parent application and one inquiry with 2 members that expires on 01.03.2024. The
    // member has amounts 500 and 101 and an identity card TM 123456 that expires on 15.04.2024.
    // There are two decisions: one in 2023, outside March, and a modification on 12.03.2024 from
    // 200 to 260.
    void addCases() {
        Application a{1, "5", QDate(2023, 1, 9), "POPESCU ION"};
        a.tip = "FAMILIE MONOPARENTALA";
        add(a);
        add(Inquiry{1, 1, QDate(2024, 1, 10), 2, QDate(2024, 3, 1), "VENIT"});
        add(Member{1, 1, 1, "POPESCU ION", 500, 101, "TM", "123456", QDate(2024, 4, 15)});
        add(Decision{1, 1, "stabilirea alocatiei", QDate(2023, 2, 1), "40", 200, 0, 1});
        add(Decision{2, 1, "modificarea alocatiei", QDate(2024, 3, 12), "77", 200, 260, 1});
    }
    // extra is appended after the fixed arguments, so --force goes at the end.
    QStringList monthlyArgs(const QStringList &extra = {}) const {
        return QStringList{"report", "monthly",    "--data",  data,     "--from", "01.03.2024",
                           "--to",   "31.03.2024", "--month", "martie", "--out",  out} +
               extra;
    }
    QString folder() const { return out + "/SUSTINERE_RAPORT"; }
};

TEST_F(ReportsTool, MonthlyReportReplacesAFolderOnlyWithForce) {
    addCases();
    // The first run finds no SUSTINERE_RAPORT folder and needs no --force.
    const ToolRun first = kvtctl(monthlyArgs());
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // stdout lists the files in the order they were written (Anexa3A first), not sorted by name as
    // in the menu test.
    EXPECT_EQ(first.out, folder() + "/Anexa3A.xls\n" + folder() + "/Anexa3.xls\n" + folder() + "/Modificare.xls\n" +
                             folder() + "/Plati.xls\n");
    for (const char *caption :
         {"Creez Borderou Stabilire... 1/1", "Creez Borderou Incetare... 1/1", "Creez Borderou Plati... 1/1"})
        EXPECT_TRUE(first.err.contains(caption)) << first.err.toStdString();
    EXPECT_EQ(workFilesLeft(), QStringList());

    // The folder exists: kept without --force, replaced with it.
    writeBytes(folder() + "/nota.txt", "x");
    const ToolRun refused = kvtctl(monthlyArgs());
    // An existing folder gives exit code 1, while the bad-usage cases below give 2.
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("exists; give --force to replace it")) << refused.err.toStdString();
    EXPECT_EQ(refused.out, QString());
    EXPECT_TRUE(QFileInfo::exists(folder() + "/nota.txt"));

    const ToolRun replaced = kvtctl(monthlyArgs({"--force"}));
    ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
    // With --force the folder is replaced as a whole, so the marker file is gone.
    EXPECT_FALSE(QFileInfo::exists(folder() + "/nota.txt"));

    const QList<QStringList> sheets = csvOf({folder() + "/Anexa3A.xls", folder() + "/Plati.xls"});
    // 601 for 2 members: 300.5 rounds to the even 300.
    EXPECT_EQ(dataRows(sheets[0]), QStringList{"1,POPESCU,ION,1800101123456,MORII,7,,,,,,LUGOJ,,,1,1,300.00,"
                                               "5/09.01.2023,77,260.00,0.00,260.00,X,X"});
    EXPECT_EQ(dataRows(sheets[1]),
              QStringList{"1,POPESCU,ION,1800101123456,MORII,7,,,,,,LUGOJ,,,200.00,0.00,200.00,M"});
}

TEST_F(ReportsTool, ExpiryListsFromTheCommandLine) {
    addCases();
    // Each list is run on a date or one-day period that matches the cases: the expiry with reason
    // VENIT, the inquiry expiring on 01.03.2024, and the card expiring on 15.04.2024.
    const ToolRun expired = kvtctl({"report", "expired-applications", "--data", data, "--date", "31.03.2024",
                                    "--reason", "VENIT", "--out", out + "/expirate.xls"});
    ASSERT_EQ(expired.code, 0) << expired.err.toStdString();
    EXPECT_EQ(expired.out, out + "/expirate.xls\n");
    const ToolRun inquiries = kvtctl({"report", "expiring-inquiries", "--data", data, "--from", "01.03.2024", "--to",
                                      "01.03.2024", "--out", out + "/anchete.xls"});
    ASSERT_EQ(inquiries.code, 0) << inquiries.err.toStdString();
    const ToolRun cards = kvtctl({"report", "expiring-cards", "--data", data, "--from", "15.04.2024", "--to",
                                  "15.04.2024", "--out", out + "/ci.xls"});
    ASSERT_EQ(cards.code, 0) << cards.err.toStdString();
    EXPECT_EQ(workFilesLeft(), QStringList());

    const QList<QStringList> sheets = csvOf({out + "/expirate.xls", out + "/anchete.xls", out + "/ci.xls"});
    EXPECT_EQ(dataRows(sheets[0]), QStringList{"1,5,09.01.2023,POPESCU ION,1800101123456,01.03.2024,VENIT"});
    EXPECT_EQ(dataRows(sheets[1]), QStringList{"1,5,09.01.2023,POPESCU ION,ACTIVA,10.01.2024,01.03.2024"});
    // The card row carries the series and number from the member and the card's expiry,
    // 15.04.2024.
    EXPECT_EQ(dataRows(sheets[2]), QStringList{"1,5,09.01.2023,POPESCU ION,TM,123456,15.04.2024,ACTIVA,15.04.2024"});
}

TEST_F(ReportsTool, BadUsageIsRefused) {
    // Refused cases, in order: no report named, an unknown report, no month, a capitalised month,
    // the same date for start and end, a date without leading zeros, a missing --date, --force
    // where it does not apply, an end before the start, and a data folder that does not exist.
    const QList<QStringList> cases = {
        {"report"},
        {"report", "yearly", "--data", data, "--out", out},
        {"report", "monthly", "--data", data, "--from", "01.03.2024", "--to", "31.03.2024", "--out", out},
        {"report", "monthly", "--data", data, "--from", "01.03.2024", "--to", "31.03.2024", "--month", "Martie",
         "--out", out},
        {"report", "monthly", "--data", data, "--from", "31.03.2024", "--to", "31.03.2024", "--month", "martie",
         "--out", out}, // the same date twice
        {"report", "monthly", "--data", data, "--from", "1.3.2024", "--to", "31.03.2024", "--month", "martie", "--out",
         out},
        {"report", "expired-applications", "--data", data, "--out", out + "/x.xls"},
        {"report", "expired-applications", "--data", data, "--date", "31.03.2024", "--out", out + "/x.xls", "--force"},
        {"report", "expiring-cards", "--data", data, "--from", "02.03.2024", "--to", "01.03.2024", "--out",
         out + "/x.xls"},
        {"report", "expiring-inquiries", "--data", data + "/nu-exista", "--from", "01.03.2024", "--to", "02.03.2024",
         "--out", out + "/x.xls"},
    };
    for (const QStringList &args : cases) {
        const ToolRun r = kvtctl(args);
        // Every refusal must exit with 2 and print nothing on stdout.
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
    }
    // No refused run may leave anything in the out folder.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
} // namespace kvt::test
