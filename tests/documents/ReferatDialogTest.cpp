// The referat form: what it shows when it opens and what "Listeaza referat" does.
#include "DocumentsFixture.h"

#include "documents/forms/ReferatDialog.h"
#include "tests/WidgetLookup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kvt::test {
using namespace kvt::documents;
namespace {

class ReferatForm : public DocumentsFolder {};

TEST_F(ReferatForm, OpensWithCounterAndReasonAndPrints) {
    // The referat counter is stored as 41 so that the number shown on opening, and its increase
    // after printing, can both be checked.
    settings::writeSetting("VAR", "NRREF", "41");
    // The reason comes from Motiv.txt in the data folder; the form is expected to show it without
    // the trailing CR LF.
    QFile reason(data + "/Motiv.txt");
    ASSERT_TRUE(reason.open(QIODevice::WriteOnly));
    reason.write("Venit peste limita\r\n");
    reason.close();
    screen.open();
    ASSERT_TRUE(screen.goToApplication(1));

    ReferatDialog form;
    EXPECT_EQ(form.windowTitle(), "Vuzudadev");
    ReferatValues start;
    referatStart(screen, start);
    form.applicant = selectedApplicant(screen);
    // The applicant is set before prepare, which fills the form from the values referatStart read
    // off the screen.
    form.prepare(start);
    EXPECT_EQ(child<QSpinBox>(&form, "Nr")->value(), 41);
    EXPECT_EQ(child<QPlainTextEdit>(&form, "Motiv")->toPlainText(), "Venit peste limita");
    EXPECT_EQ(child<QSpinBox>(&form, "Cop1")->value(), 2);
    EXPECT_EQ(child<QDateEdit>(&form, "Azi")->date(), QDate::currentDate());
    // "DeLa" is expected to be one week after today.
    EXPECT_EQ(child<QDateEdit>(&form, "DeLa")->date(), QDate::currentDate().addDays(7));
    EXPECT_EQ(child<QComboBox>(&form, "TipRef")->count(), 5);

    child<QComboBox>(&form, "TipRef")->setCurrentText("suspendare");
    // Printing is expected to raise the stored counter and the spin box to 42, while the opened
    // document still carries 41, the number it was printed with.
    child<QPushButton>(&form, "LbButton1")->click();
    EXPECT_EQ(settings::readSetting("VAR", "NRREF"), "42");
    EXPECT_EQ(child<QSpinBox>(&form, "Nr")->value(), 42);
    ASSERT_EQ(ui.opened.size(), 1);
    const QString doc = document(ui.opened[0]);
    EXPECT_TRUE(doc.contains("suspendarea cuantumului"));
    EXPECT_TRUE(doc.contains("41"));
    // The printed file is removed so it does not stay in the data folder.
    QFile::remove(ui.opened[0]);
}

} // namespace
} // namespace kvt::test
