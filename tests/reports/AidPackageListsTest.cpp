// The aid-package lists written and read back: the members chosen by the
// income mark, numbered by family, their categories counted on both sheets
// of the 2020 list, the establishment decision with the start of the right,
// and the council and county on every row of the 2021 lists.
#include "ReportsFixture.h"

#include "reports/AidPackageLists.h"
#include "workbook/Workbook.h"

namespace kvt::test {
namespace {

using namespace reports;

const QDate kToday(2024, 6, 1);

// A code of someone born on that day: sex and century digit, yymmdd, six more.
QString codeBornOn(const QDate &born, bool woman) {
    const int century = born.year() >= 2000 ? (woman ? 6 : 5) : (woman ? 2 : 1);
    return QString::number(century) + born.toString("yyMMdd") + "350001";
}

class AidPackageLists : public ReportsFolder {
protected:
    AidPackageOptions to(const char *name) const {
        AidPackageOptions o;
        o.outputPath = out + u'/' + QLatin1String(name);
        o.today = kToday;
        return o;
    }
    void member(qlonglong idanchet, qlonglong idcerere, int nrcrt, const char *name, const char *ruda,
                const QString &cnp, const char *suspendat = "") {
        Member m{idanchet, idcerere, nrcrt, name};
        m.rudacod = ruda;
        m.cnpdata = cnp;
        m.suspendat = suspendat;
        add(m);
    }

    // A family of four without the income mark, a family with it (one member
    // suspended), a family without an establishment decision, an ended case.
    void addFamilies() {
        Application anton{1, "1", QDate(2021, 2, 1), "ANTON ION"};
        anton.bloc = "B1";
        add(anton);
        add(Inquiry{1, 1, QDate(2020, 1, 1), 4});
        member(1, 1, 1, "ANTON VECHI", "1", codeBornOn(QDate(1980, 1, 1), false)); // an older inquiry
        add(Inquiry{2, 1, QDate(2021, 2, 2), 4});
        member(2, 1, 1, "ANTON ION", "1", codeBornOn(QDate(1984, 5, 5), false));      // a man of 40: no letter
        member(2, 1, 2, "ANTON MARIA", "2", codeBornOn(QDate(1984, 5, 6), true));     // a woman of 40: F
        member(2, 1, 3, "ANTON ELENA", "4", codeBornOn(kToday.addYears(-15), true));  // 15 today: C
        member(2, 1, 4, "ANTON BUNIC", "5", codeBornOn(kToday.addYears(-65), false)); // 65 today: V
        add(Decision{1, 1, "stabilirea alocatiei", QDate(2021, 3, 15), "100", 300});
        add(Decision{2, 1, "stabilirea alocatiei", QDate(2022, 1, 1), "180", 300}); // a later one
        add(Decision{3, 1, "modificarea alocatiei", QDate(2021, 2, 1), "90", 300});

        Application brad{2, "2", QDate(2021, 2, 10), "BRAD ANA"};
        brad.l416 = "X";
        add(brad);
        add(Inquiry{3, 2, QDate(2021, 2, 11), 3});
        member(3, 2, 1, "BRAD ANA", "1", codeBornOn(QDate(1974, 2, 2), true));       // F
        member(3, 2, 2, "BRAD TOMA", "3", codeBornOn(QDate(1950, 3, 3), false));     // V, empty mark: listed
        member(3, 2, 3, "BRAD ION", "4", codeBornOn(QDate(2000, 4, 4), false), "X"); // suspended
        add(Decision{4, 2, "stabilirea alocatiei", QDate(2021, 3, 1), "101", 200});

        add(Application{3, "3", QDate(2021, 5, 5), "COSTEA DAN"});
        add(Inquiry{4, 3, QDate(2021, 5, 6), 1});
        member(4, 3, 1, "COSTEA DAN", "1", codeBornOn(QDate(1994, 6, 6), false));

        add(Application{4, "4", QDate(2021, 5, 5), "DINU ION", "INCETATA"});
        add(Inquiry{5, 4, QDate(2021, 5, 6), 1});
        member(5, 4, 1, "DINU ION", "1", codeBornOn(QDate(1994, 6, 6), false));
    }

    static VoucherListChoice who(VoucherListChoice::Who w) {
        VoucherListChoice c;
        c.who = w;
        return c;
    }
};

TEST_F(AidPackageLists, PackagesOnTwoSheetsWithCounts) {
    addFamilies();
    const QString everyone =
        aidPackageList(AidPackageList::Packages2020, who(VoucherListChoice::Everyone), to("p.xls"));
    const QString without =
        aidPackageList(AidPackageList::Packages2020, who(VoucherListChoice::WithoutVmg), to("without.xls"));
    VoucherListChoice period = who(VoucherListChoice::Everyone);
    period.periodChosen = true;
    period.start = QDate(2021, 2, 5);
    period.end = QDate(2021, 5, 5);
    const QString inPeriod = aidPackageList(AidPackageList::Borderou2020, period, to("b.xls"));
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_EQ(ui.progressLog.first(), "show:Creez Tabelul...:1");

    const QList<QStringList> sheets = csvOf({everyone, without, inPeriod});
    // Numbered by family, holder first; the next family's number is 5.
    const QString anton = "loc.LUGOJ str. MORII nr.7 bl.B1";
    const QString lugoj = "loc.LUGOJ str. MORII nr.7";
    const QStringList rows = dataRows(sheets[0]);
    ASSERT_EQ(rows.size(), 3) << sheets[0].join("\n").toStdString();
    EXPECT_EQ(rows[0], "1,ANTON ION," + codeBornOn(QDate(1984, 5, 5), false) + u',' + anton + ",1,");
    EXPECT_EQ(rows[1], "5,BRAD ANA," + codeBornOn(QDate(1974, 2, 2), true) + u',' + lugoj + ",1,F");
    EXPECT_EQ(rows[2], "7,COSTEA DAN," + codeBornOn(QDate(1994, 6, 6), false) + u',' + lugoj + ",1,");
    for (const char *name : {"ANTON MARIA", "ANTON ELENA", "ANTON BUNIC", "BRAD TOMA"})
        EXPECT_NE(lineWith(sheets[0], name), QString()) << name;
    EXPECT_EQ(lineWith(sheets[0], "BRAD ION"), QString());    // suspended
    EXPECT_EQ(lineWith(sheets[0], "ANTON VECHI"), QString()); // an older inquiry
    EXPECT_EQ(lineWith(sheets[0], "DINU ION"), QString());    // ended
    EXPECT_TRUE(lineWith(sheets[0], "ANTON ELENA").endsWith(",1,C"));
    EXPECT_NE(lineWith(sheets[0], "C=1"), QString());
    EXPECT_NE(lineWith(sheets[0], "V=2"), QString());
    EXPECT_NE(lineWith(sheets[0], "F=2"), QString());
    EXPECT_NE(lineWith(sheets[0], "D=0"), QString());
    EXPECT_NE(lineWith(sheets[0], "PRIMARIA COMUNEI BOLDUR"), QString());
    EXPECT_NE(lineWith(sheets[0], "TIMIS"), QString());

    // Without the income mark: the marked family is left out.
    EXPECT_EQ(lineWith(sheets[1], "BRAD"), QString());
    EXPECT_EQ(dataRows(sheets[1]).size(), 2);

    // The borderou of the application dates 05.02-05.05.2021: the first
    // establishment decision and its number; none for COSTEA.
    const QStringList borderou = dataRows(sheets[2]);
    ASSERT_EQ(borderou.size(), 2) << sheets[2].join("\n").toStdString();
    EXPECT_EQ(borderou[0], "1,BRAD ANA," + codeBornOn(QDate(1974, 2, 2), true) + u',' + lugoj + ",101,01.03.2021");
    EXPECT_NE(lineWith(sheets[2], ",BRAD TOMA,"), QString());
    EXPECT_EQ(borderou[1], "3,COSTEA DAN," + codeBornOn(QDate(1994, 6, 6), false) + u',' + lugoj + ",,");

    // Both sheets of the 2020 list carry the same rows and counts; the second
    // the start of the right (15.03.2021 gives 01.04.2021, 01.03.2021 itself).
    workbook::Workbook book;
    book.open(everyone);
    ASSERT_EQ(book.sheetCount(), 2);
    QList<QStringList> lists;
    for (int sheet = 1; sheet <= 2; ++sheet) {
        book.selectSheet(sheet);
        QStringList cells;
        for (int r = 18; r <= book.lastRow(); ++r)
            cells << QStringLiteral("%1|%2|%3|%4")
                         .arg(book.cell(r, 1).toString(), book.cell(r, 2).toString(), book.cell(r, 6).toString(),
                              book.cell(r, 7).toString());
        lists << cells;
    }
    book.close();
    QStringList first = lists[0], second = lists[1];
    ASSERT_GE(first.size(), 7);
    for (QString &line : second)
        line = line.section(u'|', 0, 2); // the start of the right aside
    for (QString &line : first)
        line = line.section(u'|', 0, 2);
    EXPECT_EQ(first.mid(0, 7), second.mid(0, 7));
    EXPECT_TRUE(lists[1].contains("1|ANTON ION||01.04.2021")) << lists[1].join("\n").toStdString();
    EXPECT_TRUE(lists[1].contains("5|BRAD ANA|F|01.03.2021")) << lists[1].join("\n").toStdString();
}

TEST_F(AidPackageLists, Lists2021CarryCouncilAndCounty) {
    addFamilies();
    const QString food = aidPackageList(AidPackageList::Food2021, who(VoucherListChoice::OnlyVmg), to("a.xls"));
    const QString hygiene = aidPackageList(AidPackageList::Hygiene2021, who(VoucherListChoice::Everyone), to("i.xls"));
    EXPECT_EQ(workFilesLeft(), QStringList());
    const QList<QStringList> sheets = csvOf({food, hygiene});
    const QStringList foodRows = dataRows(sheets[0]);
    ASSERT_EQ(foodRows.size(), 2) << sheets[0].join("\n").toStdString();
    EXPECT_EQ(foodRows[0],
              "1,PRIMARIA COMUNEI BOLDUR,TIMIS,BRAD ANA," + codeBornOn(QDate(1974, 2, 2), true) + ",b,1,01.03.2021");
    const QStringList hygieneRows = dataRows(sheets[1]);
    EXPECT_EQ(hygieneRows.size(), 7) << sheets[1].join("\n").toStdString();
    for (const QString &row : hygieneRows)
        EXPECT_TRUE(row.contains(",PRIMARIA COMUNEI BOLDUR,TIMIS,")) << row.toStdString();
    EXPECT_NE(lineWith(sheets[1], "TOTAL GENERAL"), QString());
}

TEST_F(AidPackageLists, KvtctlWritesTheList) {
    addFamilies();
    const ToolRun run =
        kvtctl({"report", "poad", "--data", data, "--list", "packages", "--vmg", "all", "--out", out + "/p.xls"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, out + "/p.xls\n");
    EXPECT_TRUE(run.err.contains("Creez Tabelul...")) << run.err.toStdString();
    const ToolRun reversed = kvtctl({"report", "poad", "--data", data, "--list", "food", "--from", "05.05.2021", "--to",
                                     "01.01.2021", "--out", out + "/r.xls"});
    EXPECT_EQ(reversed.code, 2);
    const ToolRun bad =
        kvtctl({"report", "poad", "--data", data, "--list", "food", "--vmg", "maybe", "--out", out + "/r.xls"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_EQ(dataRows(csvOf({out + "/p.xls"})[0]).size(), 3);
}

} // namespace
} // namespace kvt::test
