// The case screen and the application dialog as widgets: columns, bands,
// buttons, the search boxes and the dialog's controls. With $KVT_CASE_SCREENS
// set to a folder the test also saves pictures of both windows there.
#include "CaseFixture.h"

#include "cases/Applications.h"
#include "cases/forms/ApplicationDialog.h"
#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseGrid.h"
#include "cases/forms/CaseScreenWindow.h"
#include "platform/Error.h"
#include "store/engine/CaseTables.h"
#include "tests/WidgetLookup.h"
#include "widgets/BandedHeader.h"
#include "widgets/MainWindowHooks.h"
#include "widgets/PersonalCodeEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kvt::test {
using namespace kvt::cases;
namespace {

// Collects the caption of every column the grid's query model defines, in model order, so tests
// compare the column set without going through the header widget.
QStringList captions(const CaseGrid *grid) {
    QStringList out;
    for (const GridColumn &c : grid->queryModel()->columns())
        out << c.caption;
    return out;
}

// Returns the display text of every model column in one row, as the user would read it in the
// grid.
QStringList cells(const CaseGrid *grid, int row) {
    QStringList out;
    const QAbstractItemModel *m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->data(m->index(row, c)).toString();
    return out;
}

// Fixture with three applications in three localities. The first application has one inquiry with
// three members and two decisions. The case forms are created after all rows exist and destroyed
// before the folder is torn down.
class CaseFormsTest : public CaseFolder {
protected:
    void SetUp() override {
        CaseFolder::SetUp();
        storeApplication(1, "9", day("10.01.2020"), "POPESCU ION", cnp("180010102001"), "ACTIVA", "ARAD");
        storeApplication(2, "10", day("10.01.2020"), "IONESCU MARIA", cnp("280020203002"), "IN ASTEPTARE", "LIPOVA");
        storeApplication(3, "11", day("14.02.2020"), "O\"NEIL ANA", cnp("285030304003"), "SUSPENDATA", "PECICA");
        storeInquiry(10, 1, day("01.02.2020"), 3, 1, day("01.08.2020"));
        // The member row is written by SQL so that every column is filled, including the identity
        // card and school fields that storeMember takes no arguments for. Selecting constants from
        // Cereri restricted to application 1 yields exactly one row, so exactly one member is
        // inserted.
        db().execute({"INSERT INTO " + quoted(table("Oameni.dbf")),
                      "(IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, DATAN, RUDACLAR, RUDACOD, OCUPCLAR, OCUPCOD, "
                      "CUANTUMV, CUANTUMA, TSG, SUSPENDAT, ABSENTE, DIMINUARE, EXPIRA, MOTIV, CISERIA, CINR, CIDATA, "
                      "CIELIB, CIDATAEXP, GRADINITA, CLASA)",
                      "SELECT 10, 1, 1, \"POPESCU ION\", \"1800101020013\", \"01.01.1980\", \"titularul\", \"1\", "
                      "\"salariat\", \"1\", 1500, 0, \"\", \"\", 0, 0, \"01.08.2020\", \"CERTIFICAT\", \"AR\", "
                      "\"123456\", \"10.05.2015\", \"SPCLEP ARAD\", \"10.05.2025\", \"\", \"\" FROM " +
                          quoted(table("Cereri.dbf")) + " WHERE IDCERERE=1"});
        // Together with the SQL row, these give inquiry 10 three members with kinship codes 1, 2
        // and 4. The screen later reports 3 members, of whom 1 counts as a child.
        storeMember(10, 1, 2, "POPESCU ELENA", "2");
        storeMember(10, 1, 3, "POPESCU DAN", "4");
        // Both decisions carry SUMA 197, and only the later one has a second amount, 350. The grid
        // shows the amount in force in its last column.
        storeDecision(20, 1, day("15.02.2020"), "stabilirea alocatiei", 197, 0);
        storeDecision(21, 1, day("01.04.2020"), "modificarea alocatiei", 197, 350);
        store::seedIdentifierCounters(data, db());
        // The two windows are taken from the created set of forms rather than built here, so the
        // tests see them as the forms set them up.
        createCaseForms();
        screen = caseForms().AnchetaF;
        dialog = caseForms().AddCerere;
    }
    // Tears down in the reverse order of SetUp, so the forms are gone before the folder they read
    // from.
    void TearDown() override {
        destroyCaseForms();
        CaseFolder::TearDown();
    }

    CaseScreenWindow *screen = nullptr;
    ApplicationDialog *dialog = nullptr;
};

TEST_F(CaseFormsTest, ScreenShowsTheSetsWithTheirColumnsAndBands) {
    // Creating the forms is expected to have set the hook used to open this screen.
    EXPECT_TRUE(mainWindowHooks().openCaseScreen);
    screen->openSets();
    EXPECT_EQ(screen->windowTitle(), "Sustinerea Familiei");
    EXPECT_EQ(child<QLabel>(screen, "Titlu")->text(), "Cereri / Anchete / Dispozitii");
    EXPECT_EQ(child<QLabel>(screen, "TotalDosare")->text(), "Total dosare: 3");

    // Twelve columns. The second "Nr." sits under the Adresa band, apart from the first.
    EXPECT_EQ(captions(child<CaseGrid>(screen, "SMDBGrid3")),
              (QStringList{"Nr.", "Din data", "Solicitant", "CNP", "Telefon", "Stare", "TSG", "L416", "Caldura",
                           "Localitatea", "Strada", "Nr."}));
    // bands() holds one entry per column, with an empty string where a column has no band. So the
    // six leading columns stand alone and the last six form two bands of three.
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid3")->bandedHeader()->bands(),
              (QStringList{"", "", "", "", "", "", "Alte ajutoare", "Alte ajutoare", "Alte ajutoare", "Adresa",
                           "Adresa", "Adresa"}));
    EXPECT_EQ(captions(child<CaseGrid>(screen, "SMDBGrid1")), QStringList{"Data anchetei"});
    EXPECT_EQ(captions(child<CaseGrid>(screen, "SMDBGrid2")),
              (QStringList{"Data", "Nr.", "Tip dispozitie", "Luna", "Anul", "Cuantum"}));
    EXPECT_EQ(
        captions(child<CaseGrid>(screen, "SMDBGrid4")),
        (QStringList{"Nume si prenume",   "CNP",      "Data nasterii", "Rel. de rudenie", "Suspen- dat", "Abs.",
                     "Diminuare %",       "Ocupatia", "Venit",         "Alte venituri",   "TSG",         "Expira la",
                     "Motivul expirarii", "Seria",    "Nr.",           "Data eliberarii", "Eliberat de", "Expira la",
                     "Gradinita/Scoala",  "Clasa"}));
    // Because bands are listed per column, counting a band name gives the number of columns it
    // spans.
    const QStringList memberBands = child<CaseGrid>(screen, "SMDBGrid4")->bandedHeader()->bands();
    EXPECT_EQ(memberBands.count("Situatie scolara"), 3);
    EXPECT_EQ(memberBands.count("C.I."), 5);

    // One row per stored application, and the screen opens with row 0 selected.
    ASSERT_EQ(child<CaseGrid>(screen, "SMDBGrid3")->model()->rowCount(), 3);
    EXPECT_EQ(cells(child<CaseGrid>(screen, "SMDBGrid3"), 0).mid(0, 3),
              (QStringList{"9", "10.01.2020", "POPESCU ION"}));
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid3")->currentIndex().row(), 0);
    // The first application's two decisions in date order, with the later decision selected on
    // open.
    ASSERT_EQ(child<CaseGrid>(screen, "SMDBGrid2")->model()->rowCount(), 2);
    EXPECT_EQ(cells(child<CaseGrid>(screen, "SMDBGrid2"), 0).last(), "197"); // SUMA2 0: SUMA
    EXPECT_EQ(cells(child<CaseGrid>(screen, "SMDBGrid2"), 1).last(), "350");
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid2")->currentIndex().row(), 1); // the latest decision
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid4")->model()->rowCount(), 3);
    // The first member row is the one written by SQL, showing its code and birth date text.
    EXPECT_EQ(cells(child<CaseGrid>(screen, "SMDBGrid4"), 0).mid(0, 3),
              (QStringList{"POPESCU ION", "1800101020013", "01.01.1980"}));
    EXPECT_EQ(child<QLabel>(screen, "ExpiraL")->text(), "01.08.2020");
    EXPECT_EQ(child<QLabel>(screen, "TMembriL")->text(), "3");
    EXPECT_EQ(child<QLabel>(screen, "TCopiiL")->text(), "1");

    // Moving in the applications grid moves the sets under it.
    child<CaseGrid>(screen, "SMDBGrid3")->setCurrentIndex(child<CaseGrid>(screen, "SMDBGrid3")->model()->index(1, 2));
    // Selecting a cell in row 1 is enough to switch to application 2. That application has no
    // inquiry, so inquiries, members and the member count all empty out.
    EXPECT_EQ(screen->screen().applicationId(), 2);
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid1")->model()->rowCount(), 0);
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid4")->model()->rowCount(), 0);
    EXPECT_EQ(child<QLabel>(screen, "TMembriL")->text(), QString());

    // Closing the sets empties the grid models as well.
    screen->closeSets();
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid3")->model()->rowCount(), 0);
}

TEST_F(CaseFormsTest, TitleClickSortsAndEscCloses) {
    screen->openSets();
    // Emitting the header signal runs the same path as a click on that column title.
    emit child<CaseGrid>(screen, "SMDBGrid3")->horizontalHeader()->sectionClicked(2); // "Solicitant"
    EXPECT_EQ(screen->screen().Cx.sql()[3], "ORDER BY NUME");
    EXPECT_EQ(cells(child<CaseGrid>(screen, "SMDBGrid3"), 0)[2], "IONESCU MARIA");
    // In name order the application that sat at row 0 moves to row 2, and the selection moves with
    // it instead of staying on row 0.
    EXPECT_EQ(screen->screen().applicationId(), 1); // still the application that was selected
    EXPECT_EQ(child<CaseGrid>(screen, "SMDBGrid3")->currentIndex().row(), 2);
    // The "Nr." column sorts by CERENRX, the number cast to float, rather than by its text.
    emit child<CaseGrid>(screen, "SMDBGrid3")->horizontalHeader()->sectionClicked(0); // "Nr."
    EXPECT_EQ(screen->screen().Cx.sql()[3], "ORDER BY CERENRX");

    screen->show();
    screen->activateWindow();
    // Key events go to the focused widget of the active window, so the test waits for activation
    // before pressing Esc.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    child<QLineEdit>(screen, "CautaNumeE")->setFocus();
    // Esc typed in the name search box hides the whole screen, not just the box.
    QTest::keyClick(child<QLineEdit>(screen, "CautaNumeE"), Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    screen->closeSets();
}

TEST_F(CaseFormsTest, ButtonsOfLaterStepsStayDisabledUntilGivenTheirOperation) {
    // Buttons the created forms are expected to enable from the start.
    const QStringList now{"AddCereB",   "ModiCereB", "DelCereB",   "AddAncheB",   "ModiAncheB", "DelAncheB",
                          "AddDispB",   "ModiDispB", "DelDispB",   "ListCereB",   "ReferatB",   "AdeverintaB",
                          "ListAncheB", "ListDispB", "DispModifB", "FisaCalculB", "ExportXLSB"};
    const QStringList later;
    // Each name must exist as a button, and its enabled state must match whether the name is in
    // now.
    for (const QString &name : now + later) {
        auto *b = screen->findChild<QPushButton *>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        EXPECT_EQ(b->isEnabled(), now.contains(name)) << name.toStdString();
    }
    int runs = 0;
    // The probe lives on the stack and is no child of the screen, so this overload takes the
    // widget itself rather than a name.
    QPushButton probe; // a button of no step: giving it an operation enables and connects it
    probe.setEnabled(false);
    screen->setOperation(&probe, [&] { ++runs; });
    EXPECT_TRUE(probe.isEnabled());
    probe.click();
    EXPECT_EQ(runs, 1);
    // Giving an operation to a menu action also enables the button that opens that menu.
    screen->setOperation(child<QAction>(screen, "ListCereAnexa2"), [&] { ++runs; });
    EXPECT_TRUE(child<QPushButton>(screen, "ListCereB")->isEnabled());
}

TEST_F(CaseFormsTest, AnOperationIsGivenToTheControlOfThatName) {
    // Built directly rather than through createCaseForms, so its controls start without
    // operations.
    CaseScreenWindow fresh; // no step has given it an operation yet
    int runs = 0;
    // The string overload finds the control by object name, here a menu action. Only that action
    // gains the operation; its sibling action stays disabled.
    fresh.setOperation("ListCereAnexa1", [&] { ++runs; });
    EXPECT_TRUE(child<QAction>(&fresh, "ListCereAnexa1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&fresh, "ListCereB")->isEnabled()) << "the menu's button opens with an item";
    EXPECT_FALSE(child<QAction>(&fresh, "ListCereAnexa2")->isEnabled());
    child<QAction>(&fresh, "ListCereAnexa1")->trigger();
    EXPECT_EQ(runs, 1);

    auto *list = child<QPushButton>(&fresh, "ListAncheB");
    // Without the third argument the button stays enabled while the operation runs, as the check
    // inside the operation shows.
    fresh.setOperation("ListAncheB", [&] {
        EXPECT_TRUE(list->isEnabled()) << "a plain operation leaves its button alone";
        ++runs;
    });
    list->click();
    EXPECT_EQ(runs, 2);

    auto *export_ = child<QPushButton>(&fresh, "ExportXLSB");
    // With true, the button is disabled for the duration of the call and enabled again once it
    // returns. The checks inside and after the click cover both states.
    fresh.setOperation(
        "ExportXLSB",
        [&] {
            EXPECT_FALSE(export_->isEnabled()) << "disabled while it runs";
            ++runs;
        },
        true);
    EXPECT_TRUE(export_->isEnabled());
    export_->click();
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(export_->isEnabled()) << "enabled again once it returned";

    // A name that no control carries throws Error instead of being ignored.
    EXPECT_THROW(fresh.setOperation("NoSuchB", [] {}), Error);
}

TEST_F(CaseFormsTest, SearchBoxesFilterAsTheyAreTyped) {
    screen->openSets();
    // Typed letters are upper-cased and each keystroke refilters the set. Only one stored name
    // begins with POP.
    QTest::keyClicks(child<QLineEdit>(screen, "CautaNumeE"), "pop");
    EXPECT_EQ(child<QLineEdit>(screen, "CautaNumeE")->text(), "POP");
    EXPECT_EQ(child<QLabel>(screen, "TotalDosare")->text(), "Total dosare: 1");
    child<QLineEdit>(screen, "CautaNumeE")->clear();
    // The name box is cleared first so the state filter is checked alone. One of the three
    // applications is ACTIVA, hence the count of 1.
    child<QCheckBox>(screen, "ActiveCB")->click();
    EXPECT_EQ(screen->screen().Cx.filter(), "(STARE='ACTIVA')");
    EXPECT_EQ(child<QLabel>(screen, "TotalDosare")->text(), "Total dosare: 1");
    // Unchecking removes the only condition, leaving the set unfiltered.
    child<QCheckBox>(screen, "ActiveCB")->click();
    EXPECT_FALSE(screen->screen().Cx.filtered());
    // The code box drops the letter and keeps "28". Two stored codes begin with 28.
    QTest::keyClicks(child<PersonalCodeEdit>(screen, "CautaCNPE"), "2x8");
    EXPECT_EQ(child<PersonalCodeEdit>(screen, "CautaCNPE")->text(), "28");
    EXPECT_EQ(child<QLabel>(screen, "TotalDosare")->text(), "Total dosare: 2");
    screen->closeSets();
}

TEST_F(CaseFormsTest, DialogHasTheControlsTheBalloonsPointAt) {
    // Each constant must be the object name of a widget in the dialog, and the grid and delete
    // button constants must name widgets on the screen.
    for (const QString &name : {NumberControl, NameControl, CnpControl, LocalityControl})
        EXPECT_NE(dialog->findChild<QWidget *>(name), nullptr) << name.toStdString();
    EXPECT_NE(screen->findChild<CaseGrid *>(ApplicationsGrid), nullptr);
    EXPECT_NE(screen->findChild<QPushButton *>(DeleteApplicationButton), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "K.V.T.");

    // Loading a stored application and taking it back gives the same values.
    screen->openSets();
    // Starts from the selected application and sets each coded field, so the round trip covers
    // combo boxes, a check box and numbers.
    ApplicationRecord stored = currentApplication(screen->screen());
    stored.stciv = "UC";
    stored.sitscol = "S";
    stored.caldura = "E";
    stored.asig = true;
    stored.nrcamere = 3;
    stored.tsg = 2;
    // prepare fills the lists. The locality list holds the three stored localities and shows ARAD
    // before anything is loaded.
    dialog->prepare(applicationLists(screen->screen()));
    EXPECT_EQ(child<QComboBox>(dialog, "LocalitCB")->count(), 3);
    EXPECT_EQ(child<QComboBox>(dialog, "LocalitCB")->currentText(), "ARAD");
    dialog->load(stored);
    // load shows each stored code by its list text, including the trailing space of this civil
    // state text. values() then maps the texts back to the codes.
    EXPECT_EQ(child<QComboBox>(dialog, "StCivCB")->currentText(), "Uniune consensuala ");
    EXPECT_EQ(child<QComboBox>(dialog, "SitScolCB")->currentText(), "Studii superioare");
    const ApplicationRecord back = dialog->values();
    EXPECT_EQ(back.nume, stored.nume);
    EXPECT_EQ(back.cnp, stored.cnp);
    EXPECT_EQ(back.tip, stored.tip);
    EXPECT_EQ(back.stciv, "UC");
    EXPECT_EQ(back.sitscol, "S");
    EXPECT_EQ(back.caldura, "E");
    EXPECT_TRUE(back.asig);
    EXPECT_EQ(back.nrcamere, 3);
    EXPECT_EQ(back.tsg, 2);
    EXPECT_EQ(back.localit, "ARAD");

    // Preparing again empties the applicant and the address but keeps the choices.
    dialog->prepare(applicationLists(screen->screen()));
    EXPECT_EQ(child<QLineEdit>(dialog, "NumeE")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(dialog, "StradaE")->text(), QString());
    EXPECT_EQ(child<QComboBox>(dialog, "OfPostCB")->currentText(), QString());
    EXPECT_EQ(child<QComboBox>(dialog, "StCivCB")->currentText(), "Uniune consensuala ");
    // The name box upper-cases as it is typed and keeps the double quote.
    QTest::keyClicks(child<QLineEdit>(dialog, "NumeE"), "o\"neil");
    EXPECT_EQ(child<QLineEdit>(dialog, "NumeE")->text(), "O\"NEIL");
    screen->closeSets();
}

// A family type the list does not know, kept from "Modifica cerere", does not
// reach the next "Adauga cerere".
TEST_F(CaseFormsTest, AStoredUnknownFamilyTypeIsNotKeptForTheNextApplication) {
    screen->openSets();
    ApplicationRecord stored = currentApplication(screen->screen());
    // A family type absent from the list. load keeps it, so values() returns it unchanged.
    stored.tip = "FAMILIE DIN ALTA VERSIUNE";
    dialog->prepare(applicationLists(screen->screen()));
    dialog->load(stored);
    EXPECT_EQ(dialog->values().tip, stored.tip); // a change keeps what is stored
    // After prepare and loadNew, the unknown type must not carry over into the new application.
    dialog->prepare(applicationLists(screen->screen()));
    dialog->loadNew("POPA ION", QString(), "12", QDate(2021, 3, 1));
    EXPECT_NE(dialog->values().tip, stored.tip);
    screen->closeSets();
}

// Pictures for the documentation, only when asked for.
TEST_F(CaseFormsTest, Pictures) {
    // Skips unless the folder is set, so ordinary runs save nothing.
    const QString folder = qEnvironmentVariable("KVT_CASE_SCREENS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KVT_CASE_SCREENS to a folder to save pictures";
    const struct {
        const char *name, *code, *state, *locality;
    } more[] = {
        {"VASILE GHEORGHE", "170061506007", "ACTIVA", "ARAD"},
        {"MUNTEANU ELENA", "276072107008", "INCETATA", "LIPOVA"},
        {"STAN ANDREI", "182081008009", "ACTIVA", "PECICA"},
        {"DUMITRU IOANA", "291120309010", "RESPINSA", "ARAD"},
        {"RUSU CRISTINA", "288040410011", "ACTIVA", "NADLAC"},
        {"CONSTANTIN MIHAI", "175101111012", "IN ASTEPTARE", "ARAD"},
    };
    // Six more applications get identifiers 4 to 9, numbers id+8 ("12" to "17") and dates 9*id
    // days after 03.03.2020; for example, id 4 falls on 08.04.2020. The grid then shows nine rows
    // in several states and localities.
    int id = 4;
    for (const auto &m : more) {
        storeApplication(id, QString::number(id + 8), day("03.03.2020").addDays(9 * id), m.name, cnp(m.code), m.state,
                         m.locality);
        ++id;
    }
    screen->openSets();
    screen->showMaximized();
    // The waits let the maximized window lay out and paint before grab() renders it into a pixmap
    // saved as PNG.
    QTest::qWait(400);
    child<CaseGrid>(screen, "SMDBGrid3")->setFocus();
    QTest::qWait(200);
    EXPECT_TRUE(screen->grab().save(folder + "/case-screen.png"));

    dialog->prepare(applicationLists(screen->screen()));
    dialog->load(currentApplication(screen->screen()));
    // Only the title label changes for the picture. The values shown come from the selected
    // application.
    child<QLabel>(dialog, "Titlu")->setText("MODIFICARE CERERE");
    dialog->show();
    QTest::qWait(300);
    EXPECT_TRUE(dialog->grab().save(folder + "/application-dialog.png"));
    // Hides both windows and closes the sets, so TearDown starts from closed forms as in the other
    // tests.
    dialog->hide();
    screen->hide();
    screen->closeSets();
}

} // namespace
} // namespace kvt::test
