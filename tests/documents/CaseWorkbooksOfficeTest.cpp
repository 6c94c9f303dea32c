// The two workbooks the case screen prints, filled by LibreOffice: the single
// decision for several changes of amount under one decision, and the income
// calculation sheet. The saved files are read back through the engine.
#include "DocumentsFixture.h"

#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseScreenWindow.h"
#include "documents/CalculationSheet.h"
#include "documents/IncomeSources.h"
#include "documents/SingleDecision.h"
#include "platform/Folders.h"
#include "tests/WidgetLookup.h"
#include "workbook/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace kvt::test {
using namespace kvt::documents;
namespace {

class CaseWorkbooks : public DocumentsFolder {
protected:
    // The cell's text as the sheet shows it (numbers without a fraction as whole numbers).
    static QString text(const QVariant &v) {
        if (v.typeId() == QMetaType::Double && v.toDouble() == std::floor(v.toDouble()))
            return QString::number(qint64(v.toDouble()));
        return v.toString();
    }
    QList<QStringList> sheet(const QString &path) {
        workbook::Workbook book;
        book.open(path);
        QList<QStringList> rows;
        for (const workbook::Row &row : book.readBlock(1, 1, book.lastRow(), book.lastColumn())) {
            QStringList cells;
            for (const QVariant &v : row)
                cells.append(text(v));
            rows.append(cells);
        }
        return rows;
    }
    void storeChange(qlonglong id, qlonglong idCerere, const QString &nrdec, int suma2) {
        storeDecision(id, idCerere, day("15.02.2021"), QStringLiteral("modificarea alocatiei"), 300, suma2);
        db().execute({"UPDATE " + quoted(table("Decizii.dbf")),
                      QStringLiteral("SET NRDEC=%1, LUNA0=\"03\", ANUL0=\"2021\", CERENR=\"57\", CEREDATA=%2, "
                                     "PRIMAR=\"POPA MIHAI\"")
                          .arg(quoted(nrdec), store::quotedDate(day("03.02.2021"))),
                      QStringLiteral("WHERE IDDEC=%1").arg(id)});
    }
    // The cells of the rows as one text, "|" between cells.
    static QString joined(const QList<QStringList> &rows) {
        QStringList cells;
        for (const QStringList &row : rows)
            cells += row;
        return cells.join(u'|');
    }
    QStringList filesNamed(const QString &pattern) const {
        return QDir(platform::Folders::programFolder()).entryList({pattern}, QDir::Files);
    }
};

TEST_F(CaseWorkbooks, SingleDecisionListsEveryFamilyOfTheNumberAndDate) {
    storeApplication(2, "58", day("04.02.2021"), "ANDREI MARIA", cnp("285010102001"), "ACTIVA", "FOCSANI");
    storeApplication(3, "59", day("05.02.2021"), "BARBU DAN", cnp("180020202002"), "ACTIVA", "FOCSANI");
    storeChange(20, 1, "12", 450);
    storeChange(21, 2, "12", 500);
    storeChange(22, 3, "13", 600); // another decision number: not on this one
    screen.close();
    screen.open();
    ASSERT_TRUE(screen.goToApplication(1));

    // Closing the question prints nothing; "Nu" prints the family's own RTF decision.
    ui.answers = {ResultRENUNT, ResultNU};
    EXPECT_FALSE(DListClick(screen, rtf));
    EXPECT_TRUE(ui.opened.isEmpty());
    ASSERT_TRUE(DListClick(screen, rtf));
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_TRUE(ui.opened[0].endsWith(".rtf"));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[0].title, "Listare Dispozitie");
    EXPECT_EQ(ui.messages[0].text, "Listam Dispozitie Unica ?");

    ui.answers = {ResultDA};
    ASSERT_TRUE(DListClick(screen, rtf));
    ASSERT_EQ(ui.opened.size(), 2);
    const QString saved = ui.opened[1];
    EXPECT_EQ(QFileInfo(saved).fileName(), "RapXLS0.xls");
    const QList<QStringList> rows = sheet(saved);
    ASSERT_GE(rows.size(), 26);
    const QString header = joined(rows.mid(0, 24));
    for (const char *value : {"VRANCEA", "CONSILIUL LOCAL FOCSANI", "POPA MIHAI", "15.02.2021", "februarie", "2021",
                              "01.03.2021", "MARIN ELENA"})
        EXPECT_TRUE(header.contains(QLatin1String(value))) << value;
    EXPECT_FALSE(header.contains(u'[')) << header.toStdString();
    // data rows at 25 and 26, by name: number, name, CNP, street, number, application, date, amount
    EXPECT_EQ(rows[24].mid(0, 3), QStringList({"1", "ANDREI MARIA", cnp("285010102001")}));
    EXPECT_EQ(rows[25].mid(0, 3), QStringList({"2", "POPESCU ION VASILE", applicantCnp}));
    EXPECT_EQ(rows[24][7], "500");
    EXPECT_EQ(rows[25][7], "450");
    const QString rest = joined(rows.mid(26));
    EXPECT_FALSE(rest.contains("BARBU")) << rest.toStdString();
}

TEST_F(CaseWorkbooks, CalculationSheetSumsIncomesBySource) {
    // Two members with the salary code 4 are summed into one row; a code that
    // is not a number is printed as its text, in upper case.
    db().execute(
        {"UPDATE " + quoted(table("Oameni.dbf")), "SET VENCODV=\"4\", CUANTUMV=200", "WHERE IDANCHET=10 AND NRCRT=2"});
    db().execute({"UPDATE " + quoted(table("Oameni.dbf")), "SET VENCODV=\"4\"", "WHERE IDANCHET=10 AND NRCRT=1"});
    db().execute({"UPDATE " + quoted(table("Oameni.dbf")), "SET VENCODA=\"alocatie\", CUANTUMA=50",
                  "WHERE IDANCHET=10 AND NRCRT=4"});
    screen.close();
    screen.open();
    ASSERT_TRUE(screen.goToApplication(1));

    ASSERT_TRUE(printCalculationSheet(screen));
    ASSERT_EQ(ui.opened.size(), 1);
    const QList<QStringList> rows = sheet(ui.opened[0]);
    ASSERT_GE(rows.size(), 15);
    EXPECT_EQ(rows[3][1], "POPESCU ION VASILE");
    EXPECT_EQ(rows[4][1], applicantCnp);
    EXPECT_EQ(rows[10].mid(0, 3), QStringList({"a", "Salariu cu contract\t", "301"}));
    EXPECT_EQ(rows[11].mid(0, 3), QStringList({"b", "ALOCATIE", "50"}));
    EXPECT_EQ(rows[12][2], "351"); // the total grew over both groups
    EXPECT_EQ(rows[13][2], "5");   // the members of the inquiry
    EXPECT_TRUE(joined(rows).contains("DOBRE ANA"));
    // the copy of the template and the scratch table are gone
    EXPECT_TRUE(filesNamed("FC*").isEmpty()) << filesNamed("FC*").join(u' ').toStdString();

    // Without an inquiry: a balloon, nothing printed.
    storeApplication(2, "58", day("04.02.2021"), "ANDREI MARIA", cnp("285010102001"), "ACTIVA", "FOCSANI");
    screen.close();
    screen.open();
    ASSERT_TRUE(screen.goToApplication(2));
    EXPECT_FALSE(printCalculationSheet(screen));
    ASSERT_FALSE(ui.balloons.isEmpty());
    EXPECT_EQ(ui.balloons.last().text, "Adaugati mai intai o ancheta!");
}

// The case screen's own buttons, as the user presses them.
TEST_F(CaseWorkbooks, TheScreensButtonsPrintTheWorkbooks) {
    storeApplication(2, "58", day("04.02.2021"), "ANDREI MARIA", cnp("285010102001"), "ACTIVA", "FOCSANI");
    storeChange(20, 1, "12", 450);
    storeChange(21, 2, "12", 500);
    cases::createCaseForms();
    cases::CaseScreenWindow *form = cases::caseForms().AnchetaF;
    form->openSets();
    ASSERT_TRUE(form->screen().goToApplication(1));

    ASSERT_TRUE(child<QPushButton>(form, "FisaCalculB")->isEnabled());
    child<QPushButton>(form, "FisaCalculB")->click();
    ASSERT_EQ(ui.opened.size(), 1);
    EXPECT_EQ(QFileInfo(ui.opened[0]).fileName(), "XLSTmp0.xls");

    ui.answers = {ResultDA};
    child<QPushButton>(form, "ListDispB")->click();
    ASSERT_EQ(ui.opened.size(), 2);
    EXPECT_EQ(QFileInfo(ui.opened[1]).fileName(), "RapXLS0.xls");
    EXPECT_EQ(sheet(ui.opened[1])[25][1], "POPESCU ION VASILE");
    form->closeSets();
    cases::destroyCaseForms();
}

TEST(IncomeSources, NamesByCode) {
    EXPECT_EQ(incomeSourceText("4"), "Salariu cu contract\t");
    EXPECT_EQ(incomeSourceText("15"), "Remuneratia primita de presedintele asociatiei de proprietari");
    EXPECT_EQ(incomeSourceText("80"), "Sume primite din proiecte cu finantare internationala nerambursabila");
    EXPECT_EQ(incomeSourceText("81"), "81");
    EXPECT_EQ(incomeSourceText("0"), "0");
    EXPECT_EQ(incomeSourceText("ALOCATIE"), "ALOCATIE");
    EXPECT_EQ(incomeSourceName(0), " ??");
}

} // namespace
} // namespace kvt::test
