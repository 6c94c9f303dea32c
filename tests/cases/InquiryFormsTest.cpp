// The inquiry dialog InquiryDialog and the member dialog MemberDialog as widgets:
// the case screen's inquiry buttons, the members grid, the panels that follow
// the choices, the code's reaction, "&Sterge formular", Enter. With
// $KVT_INQUIRY_SCREENS set to a folder the test also saves pictures of both.
#include "InquiryFixture.h"
#include "cases/MemberChecks.h"

#include "cases/Inquiries.h"
#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseGrid.h"
#include "cases/forms/CaseScreenWindow.h"
#include "cases/forms/InquiryDialog.h"
#include "cases/forms/MemberDialog.h"
#include "tests/WidgetLookup.h"
#include "widgets/EditHelpers.h"
#include "widgets/PersonalCodeEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kvt::test {
using namespace kvt::cases;
namespace {

class InquiryFormsTest : public InquiryFolder {
protected:
    void SetUp() override {
        InquiryFolder::SetUp();
        storeApplication(1, "5", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA");
        storeApplication(2, "6", day("11.01.2020"), "IONESCU MARIA", cnp("280020203002"), "ACTIVA");
        storeInquiry(10, 1, day("01.02.2020"), 3, 1, day("01.08.2030"));
        storeFullMember(10, 1, 1, "POPESCU ION", cnp("180010102001"), "1");
        storeFullMember(10, 1, 2, "POPESCU ELENA", cnp("280020202001"), "2");
        storeFullMember(10, 1, 3, "POPESCU DAN", cnp("516030402001"), "4", true, false, day("04.03.2034"),
                        "implinirea varstei de 18 ani");
        store::seedIdentifierCounters(data, db());
        createCaseForms();
        screen = caseForms().AnchetaF;
        anche = caseForms().AddAnche;
        membru = caseForms().AddMembru;
    }
    void TearDown() override {
        destroyCaseForms();
        InquiryFolder::TearDown();
    }

    // Runs action once the next modal dialog is up (the timer fires in its event loop).
    static void whenShown(std::function<void()> action) {
        QTimer::singleShot(0, [action] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                dialog->activateWindow();
                [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(dialog);
            }
            action();
        });
    }

    CaseScreenWindow *screen = nullptr;
    InquiryDialog *anche = nullptr;
    MemberDialog *membru = nullptr;
};

TEST_F(InquiryFormsTest, CaseScreenButtonsOpenTheInquiryDialog) {
    for (QPushButton *b : {child<QPushButton>(screen, "AddAncheB"), child<QPushButton>(screen, "ModiAncheB"),
                           child<QPushButton>(screen, "DelAncheB")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(child<QPushButton>(screen, "ListAncheB")->isEnabled()); // "Listeaza ancheta", given by the documents
    screen->openSets();

    int rows = -1;
    QString heading, members;
    whenShown([&] {
        heading = child<QLabel>(anche, "Titlu")->text();
        rows = child<CaseGrid>(anche, "MembriG")->model()->rowCount();
        members = child<QLabel>(anche, "TMembriL")->text();
        child<QPushButton>(anche, "RenuntB")->click();
    });
    child<QPushButton>(screen, "AddAncheB")->click();
    EXPECT_EQ(heading, "Adaugare ancheta");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(members, "3");
    EXPECT_FALSE(QFile::exists(asPath));

    // A new inquiry for the second application, saved with its date.
    screen->screen().goToApplication(2);
    screen->refreshAll();
    whenShown([&] {
        child<QDateEdit>(anche, "LaDataDT")->setDate(day("15.03.2021"));
        child<QPushButton>(anche, "MemoreazaB")->click();
    });
    child<QPushButton>(screen, "AddAncheB")->click();
    EXPECT_EQ(rowsOf("Anchete.dbf", 2), 1);
    EXPECT_EQ(screen->screen().Ax.date("LADATA"), day("15.03.2021"));
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid1")->model()->rowCount(), 1);
    // The new inquiry is printed at once.
    ASSERT_FALSE(ui.opened.isEmpty());
    EXPECT_EQ(ui.opened.last(), inquiryDocumentPath(screen->screen().inquiryId()));
    EXPECT_TRUE(QFile::exists(ui.opened.last()));
    screen->closeSets();
}

TEST_F(InquiryFormsTest, InquiryDialogShowsTheMembersWithEveryColumn) {
    QStringList captions;
    for (const GridColumn &c : child<CaseGrid>(anche, "MembriG")->queryModel()->columns())
        captions << c.caption;
    EXPECT_EQ(captions, (QStringList{"Nr. crt.", "Nume si prenume", "CNP", "Suspen- dat", "Abs.", "Diminuare %", "TSG",
                                     "Gradinita", "Clasa", "Grad de rudenie", "Ocupatie", "Cuantum", "Alte venituri",
                                     "Cuantum", "Seria", "Numar", "Data eliberarii", "Expira la", "Eliberat de"}));
    EXPECT_EQ(anche->windowTitle(), "Sustinerea Familiei");
    InquiryEditor &ed = anche->editor();
    ed.prepare();
    ed.copyMembersFrom(table("Oameni.dbf"), 10);
    ed.setDate(day("01.02.2020"));
    anche->showValues();
    EXPECT_EQ(child<CaseGrid>(anche, "MembriG")->model()->rowCount(), 3);
    EXPECT_EQ(child<QLabel>(anche, "TCopiiL")->text(), "1");
    EXPECT_EQ(child<QLabel>(anche, "TSGL")->text(), "1");
    EXPECT_EQ(child<QDateEdit>(anche, "LaDataDT")->date(), day("01.02.2020"));
    ed.finish();
}

TEST_F(InquiryFormsTest, MemberPanelsFollowTheChoices) {
    EXPECT_EQ(membru->windowTitle(), "Vuzudadev");
    for (const QString &name :
         {MemberNameControl, MemberCnpControl, MemberVoucherControl, MemberCardExpiryControl, MemberSuspendedControl})
        EXPECT_NE(membru->findChild<QWidget *>(name), nullptr) << name.toStdString();
    membru->reset(newMemberRecord(QDate::currentDate()), {{"SPCLEP ARAD"}, {"GRADINITA 3"}, {"mare"}, {"motiv"}});
    EXPECT_EQ(child<QComboBox>(membru, "RudaCB")->currentText(), "titularul");
    EXPECT_EQ(child<QComboBox>(membru, "OcupCB")->currentText(), "salariat");
    EXPECT_EQ(child<QLineEdit>(membru, "CuantumVE")->text(), "0");
    EXPECT_EQ(child<QComboBox>(membru, "CIElibCB")->count(), 1);
    EXPECT_EQ(child<QComboBox>(membru, "CIElibCB")->currentText(), QString());
    EXPECT_EQ(child<QDateEdit>(membru, "CIDataDT")->date(), QDate::currentDate().addDays(-30));
    EXPECT_EQ(child<QDateEdit>(membru, "CIDataExpDT")->date(), QDate::currentDate().addDays(365));
    EXPECT_TRUE(child<QGroupBox>(membru, "SitScolP")->isHidden());
    EXPECT_TRUE(child<QGroupBox>(membru, "TSGP")->isHidden());

    child<QComboBox>(membru, "RudaCB")->setCurrentIndex(3);
    EXPECT_FALSE(child<QGroupBox>(membru, "SitScolP")->isHidden());
    EXPECT_FALSE(child<QLineEdit>(membru, "AbsenteE")->isHidden());
    child<QCheckBox>(membru, "SuspendatCB")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>(membru, "AbsenteE")->isHidden());
    for (int occupation = 0; occupation < 11; ++occupation) {
        child<QComboBox>(membru, "OcupCB")->setCurrentIndex(occupation);
        EXPECT_EQ(!child<QGroupBox>(membru, "TSGP")->isHidden(), occupation >= 8) << occupation;
    }
    const MemberRecord v = membru->values();
    EXPECT_EQ(v.rudacod, "4");
    EXPECT_EQ(v.rudaclar, "copil (inclusiv ");
    EXPECT_EQ(v.ocupcod, "11");
    EXPECT_TRUE(v.suspendat);

    // "&Sterge formular": back to a new member.
    child<QLineEdit>(membru, "NumeE")->setText("X");
    child<QPushButton>(membru, "StergeFormularB")->click();
    EXPECT_EQ(child<QLineEdit>(membru, "NumeE")->text(), QString());
    EXPECT_EQ(child<QComboBox>(membru, "RudaCB")->currentIndex(), 0);
    EXPECT_FALSE(child<QCheckBox>(membru, "SuspendatCB")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(membru, "SitScolP")->isHidden());
}

// "Cuantum (lei)" holds whole lei: "5,00" stays on screen with a balloon and
// the member is not saved as 500.
TEST_F(InquiryFormsTest, WholeLeiRefuseASeparator) {
    membru->reset(newMemberRecord(QDate::currentDate()), {});
    membru->show();
    child<QLineEdit>(membru, "CuantumVE")->clear();
    QTest::keyClicks(child<QLineEdit>(membru, "CuantumVE"), "5,00");
    EXPECT_EQ(child<QLineEdit>(membru, "CuantumVE")->text(), "5,00");
    ui.balloons.clear();
    child<QPushButton>(membru, "MemoreazaB")->click();
    EXPECT_NE(membru->result(), QDialog::Accepted);
    ASSERT_FALSE(ui.balloons.isEmpty());
    EXPECT_EQ(ui.balloons.last().control, "CuantumVE");
    EXPECT_EQ(ui.balloons.last().text, QString::fromLatin1(kWholeNumberOnly));
    EXPECT_EQ(child<QLineEdit>(membru, "CuantumVE")->text(), "5,00");
    membru->hide();
}

TEST_F(InquiryFormsTest, CodeSetsTheExpiryUnlessTheStoredOneIsLoaded) {
    membru->reset(newMemberRecord(QDate::currentDate()), {});
    const QDate born = QDate::currentDate().addYears(-17);
    const QString code = cnp("5" + born.toString("yyMMdd") + "02001");
    QTest::keyClicks(child<PersonalCodeEdit>(membru, "CNPE"), code);
    EXPECT_EQ(child<PersonalCodeEdit>(membru, "CNPE")->text(), code);
    EXPECT_EQ(child<QDateEdit>(membru, "ExpiraDT")->date(), born.addYears(18));
    EXPECT_EQ(child<QComboBox>(membru, "MotivCB")->currentText(), "implinirea varstei de 18 ani");
    QTest::keyClick(child<PersonalCodeEdit>(membru, "CNPE"), Qt::Key_Backspace);
    EXPECT_EQ(child<QDateEdit>(membru, "ExpiraDT")->date(), QDate::currentDate().addMonths(3));
    EXPECT_EQ(child<QComboBox>(membru, "MotivCB")->currentText(), QString());

    MemberRecord stored = member("POPESCU DAN", code, 3, 8);
    stored.expira = day("01.09.2026");
    stored.motiv = "schimbare domiciliu";
    membru->load(stored);
    EXPECT_EQ(child<QDateEdit>(membru, "ExpiraDT")->date(), day("01.09.2026"));
    EXPECT_EQ(child<QComboBox>(membru, "MotivCB")->currentText(), "schimbare domiciliu");
    EXPECT_FALSE(child<QGroupBox>(membru, "SitScolP")->isHidden());
    EXPECT_FALSE(child<QGroupBox>(membru, "TSGP")->isHidden());
}

TEST_F(InquiryFormsTest, EnterMovesOnAndEnterInTheReasonSaves) {
    membru->reset(newMemberRecord(QDate::currentDate()), {});
    MemberRecord saved;
    bool nameToCode = false;
    int checks = 0;
    whenShown([&] {
        child<QLineEdit>(membru, "NumeE")->setFocus();
        QTest::keyClicks(child<QLineEdit>(membru, "NumeE"), "o\"neil ana");
        QTest::keyClick(child<QLineEdit>(membru, "NumeE"), Qt::Key_Return);
        nameToCode = child<PersonalCodeEdit>(membru, "CNPE")->hasFocus();
        QTest::keyClicks(child<PersonalCodeEdit>(membru, "CNPE"), cnp("290010102001"));
        child<QComboBox>(membru, "MotivCB")->setFocus();
        QTest::keyClick(child<QComboBox>(membru, "MotivCB")->lineEdit(), Qt::Key_Return);
    });
    const bool ok = membru->execute(
        "Adauga membru",
        [&](MemberRecord &r) {
            ++checks;
            return checkMemberForSave(anche->editor().scratch, r, 2);
        },
        saved);
    EXPECT_TRUE(nameToCode);
    EXPECT_TRUE(ok);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(saved.nume, "O\"NEIL ANA");
    EXPECT_EQ(saved.cnpdata, cnp("290010102001"));
}

// Pictures for the documentation, only when asked for.
TEST_F(InquiryFormsTest, Pictures) {
    const QString folder = qEnvironmentVariable("KVT_INQUIRY_SCREENS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KVT_INQUIRY_SCREENS to a folder to save pictures";
    storeFullMember(10, 1, 4, "POPESCU ANA", cnp("618090902001"), "4", true, false, day("09.09.2036"),
                    "implinirea varstei de 18 ani");
    InquiryEditor &ed = anche->editor();
    ed.prepare();
    ed.copyMembersFrom(table("Oameni.dbf"), 10);
    ed.setDate(QDate::currentDate());
    ed.recount();
    child<QLabel>(anche, "Titlu")->setText("Adaugare ancheta");
    anche->showValues();
    anche->show();
    QTest::qWait(400);
    EXPECT_TRUE(anche->grab().save(folder + "/inquiry-dialog.png"));

    membru->reset(newMemberRecord(QDate::currentDate()), memberLists(ed.scratch, table("Oameni.dbf")));
    ASSERT_TRUE(ed.selectMember(3));
    MemberRecord child = memberFromRow(ed.view);
    child.absente = 12;
    child.gradinita = "GRADINITA NR. 3 ARAD";
    child.clasa = "grupa mare";
    child.vencodv = "71";
    membru->load(child);
    test::child<QLabel>(membru, "Titlu")->setText("Modificare membru");
    membru->show();
    QTest::qWait(400);
    EXPECT_TRUE(membru->grab().save(folder + "/member-dialog.png"));
    membru->hide();
    anche->hide();
    ed.finish();
}

} // namespace
} // namespace kvt::test
