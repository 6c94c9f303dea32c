// The nominal lists written into workbooks and read back by LibreOffice: the
// borderou of decisions with its filters, the beneficiaries with partner and
// children, the birth dates, the pupils in two sections, the TSG centraliser
// with its continuation rows, and the export of every application; then the
// same lists from kvtctl report and the menu's borderou dialog.
#include "ReportsFixture.h"

#include "reports/NominalLists.h"

namespace kvt::test {
namespace {

using namespace reports;

const QDate kToday(2024, 6, 1);

class NominalLists : public ReportsFolder {
protected:
    NominalListOptions to(const char *name) const {
        NominalListOptions o;
        o.outputPath = out + u'/' + QLatin1String(name);
        o.today = kToday;
        return o;
    }

    // A married family with three children (one suspended member besides),
    // a single parent with a pupil turning 18 this year, an ended case, and
    // two active ones without decisions.
    void addCases() {
        Application albu{1, "21", QDate(2023, 1, 5), "ALBU ION"};
        albu.tip = "cu sot, sotie si copii";
        albu.tsg = 2;
        albu.bloc = "A2";
        add(albu);
        add(Inquiry{1, 1, QDate(2023, 1, 10), 5});
        Member old{1, 1, 1, "ALBU VECHI"};
        old.rudacod = "4";
        add(old); // an older inquiry: not listed
        add(Inquiry{2, 1, QDate(2024, 2, 10), 5});
        Member holder{2, 1, 1, "ALBU ION", 100, 0, "TM", "123456"};
        holder.rudacod = "1";
        holder.cnpdata = "1800101350001";
        add(holder);
        Member wife{2, 1, 2, "ALBU ANA", 0, 50};
        wife.rudacod = "2";
        wife.cnpdata = "2820202350002";
        add(wife);
        const auto child = [](int nrcrt, const char *name, const char *cnp, QDate born, const char *tsg,
                              const char *clasa) {
            Member m{2, 1, nrcrt, name};
            m.rudacod = "4";
            m.cnpdata = cnp;
            m.datan = born;
            m.tsg = tsg;
            m.ocupcod = "9";
            m.gradinita = "SCOALA 1";
            m.clasa = clasa;
            return m;
        };
        add(child(3, "ALBU DAN", "5100505350003", QDate(2010, 5, 5), "X", "a V-a"));
        add(child(4, "ALBU EVA", "6120606350004", QDate(2012, 6, 6), "X", "a II-a"));
        Member radu = child(5, "ALBU RADU", "5150707350005", QDate(2015, 7, 7), "", "");
        radu.ocupcod = "";
        add(radu);
        Member gone = child(6, "ALBU PLECAT", "5110808350006", QDate(2011, 8, 8), "X", "a IV-a");
        gone.suspendat = "X";
        add(gone); // suspended: left out of the beneficiaries and birth dates, still a pupil with TSG

        Application barbu{2, "22", QDate(2023, 2, 6), "BARBU DAN"};
        barbu.tip = "monoparentala";
        barbu.localit = "BOLDUR";
        add(barbu);
        add(Inquiry{3, 2, QDate(2024, 1, 3), 2});
        Member b1{3, 2, 1, "BARBU DAN"};
        b1.rudacod = "1";
        add(b1);
        Member ioana{3, 2, 2, "BARBU IOANA"};
        ioana.rudacod = "4";
        ioana.cnpdata = "6060303350007";
        ioana.datan = QDate(2006, 3, 3);
        ioana.ocupcod = "9";
        ioana.gradinita = "LICEUL 2";
        ioana.clasa = "a XII-a";
        add(ioana);

        add(Application{3, "23", QDate(2022, 3, 7), "CIOBANU O\"NEIL", "INCETATA"});
        add(Application{4, "24", QDate(2024, 4, 8), "DOBRE MIHAI"});
        add(Application{5, "25", QDate(2024, 4, 9), "ENE VASILE"});
        add(Inquiry{4, 5, QDate(2024, 4, 10), 1});
        Member ene{4, 5, 1, "ENE VASILE"};
        ene.rudacod = "1";
        add(ene);

        add(Decision{1, 1, "stabilirea alocatiei", QDate(2024, 3, 5), "10", 300, 0, 3, "CERERE"});
        add(Decision{2, 1, "modificarea alocatiei", QDate(2024, 3, 20), "11", 300, 450, 3, "VENIT"});
        add(Decision{3, 2, "incetarea alocatiei", QDate(2024, 3, 10), "12", 200, 0, 1, "PLECAT"});
        add(Decision{4, 3, "stabilirea alocatiei", QDate(2023, 1, 1), "5", 150, 0, 1});
    }
};

TEST_F(NominalLists, BorderouFiltersAndSubtitle) {
    addCases();
    const QDate from(2024, 3, 1), until(2024, 3, 31);
    const QString changes = decisionBorderou({"modificarea", {}, {}, from, until}, to("modif.xls"));
    const QString all = decisionBorderou({{}, {}, {}, from, until}, to("all.xls"));
    const QString reversed = decisionBorderou({{}, {}, {}, until, from}, to("reversed.xls"));
    const QString boldur = decisionBorderou({{}, "BOLDUR", "PLECAT", from, until}, to("boldur.xls"));
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_TRUE(ui.opened.isEmpty());

    const QList<QStringList> sheets = csvOf({changes, all, reversed, boldur});
    ASSERT_EQ(sheets.size(), 4);
    // A modification is listed with its new amount.
    EXPECT_EQ(dataRows(sheets[0]), QStringList{"1,ALBU ION,1800101123456,LUGOJ,3,450.00"});
    EXPECT_NE(lineWith(sheets[0], "cu dispozitiile privind modificarea alocatiei de sustinere a familiei"), QString());
    EXPECT_NE(lineWith(sheets[0], "in perioada 01.03.2024 - 31.03.2024"), QString());
    EXPECT_NE(lineWith(sheets[0], "JUDETUL TIMIS"), QString());
    EXPECT_NE(lineWith(sheets[0], "U.A.T. BOLDUR"), QString());
    // All types, by locality and name.
    EXPECT_EQ(dataRows(sheets[1]),
              (QStringList{"1,BARBU DAN,1800101123456,BOLDUR,1,200.00", "2,ALBU ION,1800101123456,LUGOJ,3,300.00",
                           "3,ALBU ION,1800101123456,LUGOJ,3,450.00"}));
    EXPECT_NE(lineWith(sheets[1], "cu dispozitiile eliberate"), QString());
    // A reversed period: an empty list, nothing refused.
    EXPECT_EQ(dataRows(sheets[2]), QStringList());
    // Locality and reason.
    EXPECT_EQ(dataRows(sheets[3]), QStringList{"1,BARBU DAN,1800101123456,BOLDUR,1,200.00"});
}

TEST_F(NominalLists, BeneficiariesAndBirthDates) {
    addCases();
    const QString beneficiaries = beneficiaryList(to("benef.xls"));
    const QString born = birthDateList({QDate(2010, 1, 1), QDate(2012, 12, 31)}, to("born.xls"));
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_EQ(ui.progressLog.first(), "show:Creez raportul:4");

    const QList<QStringList> sheets = csvOf({beneficiaries, born});
    // Three children: three numbered rows, holder and partner on the first;
    // the suspended child is left out; a holder alone gives one row.
    EXPECT_EQ(dataRows(sheets[0]),
              (QStringList{"1,ALBU ION,1800101123456,ALBU ANA,2820202350002,ALBU DAN,5100505350003",
                           "2,,,,,ALBU EVA,6120606350004", "3,,,,,ALBU RADU,5150707350005",
                           "4,BARBU DAN,1800101123456,,,BARBU IOANA,6060303350007", "5,DOBRE MIHAI,1800101123456,,,,",
                           "6,ENE VASILE,1800101123456,,,,"}));
    EXPECT_NE(lineWith(sheets[0], "la data de 01.06.2024"), QString());
    EXPECT_NE(lineWith(sheets[0], "POPA"), QString());
    // Birth dates in the period, the suspended child left out.
    EXPECT_EQ(dataRows(sheets[1]), (QStringList{"1,21,05.01.2023,ALBU DAN,5100505350003,LUGOJ MORII 7,05.05.2010",
                                                "2,21,05.01.2023,ALBU EVA,6120606350004,LUGOJ MORII 7,06.06.2012"}));
    EXPECT_NE(lineWith(sheets[1], "nascute in perioada 01.01.2010 - 31.12.2012"), QString());
    EXPECT_NE(lineWith(sheets[1], "CU PERSOANELE BENEFICIARE DE AJUTOR DE SUSTINERE A FAMILIEI"), QString());
}

TEST_F(NominalLists, PupilsInTwoSections) {
    addCases();
    const QString all = studentsList(StudentsSelection::All, to("elevi.xls"));
    const QString adults = studentsList(StudentsSelection::Turning18, to("elevi18.xls"));
    EXPECT_EQ(workFilesLeft(), QStringList());

    const QList<QStringList> sheets = csvOf({all, adults});
    const QStringList rows = dataRows(sheets[0]);
    EXPECT_EQ(rows, (QStringList{"1,LUGOJ,,ALBU DAN,ALBU ION,05.05.2010,SCOALA 1,a V-a",
                                 "2,LUGOJ,,ALBU EVA,ALBU ION,06.06.2012,SCOALA 1,a II-a",
                                 "3,LUGOJ,,ALBU PLECAT,ALBU ION,08.08.2011,SCOALA 1,a IV-a",
                                 // the second section numbers from 1 again
                                 "1,BOLDUR,,BARBU IOANA,BARBU DAN,03.03.2006,LICEUL 2,a XII-a"}));
    EXPECT_NE(lineWith(sheets[0], "la data de 01.06.2024"), QString());
    EXPECT_NE(lineWith(sheets[0], "PRIMARIA BOLDUR"), QString());

    // Turning 18 in 2024: only the single parent's pupil; the first section
    // keeps its template row with the markers.
    const QStringList adultRows = dataRows(sheets[1]);
    ASSERT_EQ(adultRows.size(), 1) << sheets[1].join("\n").toStdString();
    EXPECT_TRUE(adultRows[0].contains("BARBU IOANA"));
    EXPECT_NE(lineWith(sheets[1], "#GRADINITA"), QString());
    EXPECT_NE(lineWith(sheets[1], "si implinesc 18 ani in anul 2024"), QString());
}

TEST_F(NominalLists, TsgCentraliserAndExport) {
    addCases();
    const QString tsg = tsgCentraliser(to("tsg.xls"));
    const QString all = exportAllApplications(to("export.xls"));
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_TRUE(ui.progressLog.contains("show:Fac Exportul...:3"));

    const QList<QStringList> sheets = csvOf({tsg, all});
    // The second TSG child: no holder data, blank counts, its class shown.
    const QStringList tsgRows = dataRows(sheets[0]);
    EXPECT_EQ(tsgRows, (QStringList{"1,ALBU ION,1800101123456,TM,123456,loc.LUGOJ str. MORII nr.7 bl.A2,ALBU DAN,"
                                    "5100505350003,SCOALA 1,a V-a,5,2,150.00",
                                    "2,,,,,,ALBU EVA,6120606350004,SCOALA 1,a II-a, , , ",
                                    "3,,,,,,ALBU PLECAT,5110808350006,SCOALA 1,a IV-a, , , "}));
    EXPECT_NE(lineWith(sheets[0], "MARIA"), QString()); // the signature under the list stays
    EXPECT_NE(lineWith(sheets[0], "la data de 01.06.2024"), QString());

    // Every application by name, its latest decision (the new amount of a
    // modification); without a decision the decision columns stay empty.
    const QStringList rows = dataRows(sheets[1]);
    ASSERT_EQ(rows.size(), 5) << sheets[1].join("\n").toStdString();
    EXPECT_TRUE(
        rows[0].startsWith("1,21,05.01.2023,\"cu sot, sotie si copii\",ALBU ION,1800101123456,ACTIVA,modificarea "
                           "alocatiei,20.03.2024,11,450.00,LUGOJ,MORII,7,A2,"))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains("BARBU DAN,1800101123456,ACTIVA,incetarea alocatiei,10.03.2024,12,200.00,BOLDUR"));
    EXPECT_TRUE(
        rows[2].contains("\"CIOBANU O\"\"NEIL\",1800101123456,INCETATA,stabilirea alocatiei,01.01.2023,5,150.00"));
    EXPECT_TRUE(rows[3].contains("DOBRE MIHAI,1800101123456,ACTIVA,,,,,LUGOJ")) << rows[3].toStdString();
    // TSG 0, no count of children, 0 rooms.
    EXPECT_TRUE(rows[3].endsWith(",,,0,,,,0,,")) << rows[3].toStdString();
}

TEST_F(NominalLists, KvtctlWritesTheSameLists) {
    addCases();
    const ToolRun borderou = kvtctl({"report", "borderou", "--data", data, "--from", "01.03.2024", "--to", "31.03.2024",
                                     "--type", "modificarea", "--out", out + "/b.xls"});
    ASSERT_EQ(borderou.code, 0) << borderou.err.toStdString();
    EXPECT_EQ(borderou.out, out + "/b.xls\n");
    const ToolRun beneficiaries = kvtctl({"report", "beneficiaries", "--data", data, "--out", out + "/l.xls"});
    ASSERT_EQ(beneficiaries.code, 0) << beneficiaries.err.toStdString();
    EXPECT_TRUE(beneficiaries.err.contains("Creez raportul 4/4")) << beneficiaries.err.toStdString();
    for (const QStringList &more :
         {QStringList{"birthdays", "--from", "01.01.2010", "--to", "31.12.2012"},
          QStringList{"students", "--select", "18"}, QStringList{"tsg"}, QStringList{"export"}}) {
        const ToolRun run = kvtctl(QStringList{"report"} + more + QStringList{"--data", data, "--out", out + "/x.xls"});
        EXPECT_EQ(run.code, 0) << more.join(' ').toStdString() << run.err.toStdString();
    }
    EXPECT_EQ(workFilesLeft(), QStringList());
    const QList<QStringList> sheets = csvOf({out + "/b.xls", out + "/l.xls"});
    EXPECT_EQ(dataRows(sheets[0]), QStringList{"1,ALBU ION,1800101123456,LUGOJ,3,450.00"});
    EXPECT_EQ(dataRows(sheets[1]).size(), 6);

    // Bad usage is refused.
    for (const QStringList &bad :
         {QStringList{"borderou", "--out", out + "/y.xls"},
          QStringList{"borderou", "--from", "01.03.2024", "--to", "31.03.2024", "--type", "toate", "--out",
                      out + "/y.xls"},
          QStringList{"students", "--select", "17", "--out", out + "/y.xls"},
          QStringList{"tsg", "--from", "01.03.2024", "--out", out + "/y.xls"}, QStringList{"export"}}) {
        const ToolRun run = kvtctl(QStringList{"report"} + bad + QStringList{"--data", data});
        EXPECT_EQ(run.code, 2) << bad.join(' ').toStdString();
    }
}

} // namespace
} // namespace kvt::test
