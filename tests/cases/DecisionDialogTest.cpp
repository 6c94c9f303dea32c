// The decision dialog DecisionDialog as a widget: what each type shows, the
// amounts the arrangement puts in, hidden values kept, the trace of a type
// change, and "Adauga dispozitie" pressed on the case screen through the real
// dialog. With $KVT_DECISION_SCREENS set to a folder the test also saves a
// picture of the dialog there.
#include "DecisionFixture.h"

#include "cases/forms/CaseForms.h"
#include "cases/forms/CaseScreenWindow.h"
#include "cases/forms/DecisionDialog.h"
#include "cases/forms/DecisionOperations.h"
#include "platform/Trace.h"
#include "settings/Settings.h"
#include "tests/WidgetLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace kvt::test {
using namespace kvt::cases;
namespace {

// The start values of the view tests: decision number "120", 15 March 2021 and the name that
// prepare puts in PrimarE. prepare derives the year "2021" and the month "martie" from the date.
DecisionStart start() { return {"120", QDate(2021, 3, 15), "IONESCU VASILE"}; }

// The caption is set before prepare. prepare fills number, date, year, month and name, and sets
// both amounts to "0"; TipC offers eight types and LunaCB twelve months.
TEST(DecisionView, CaptionAndPreparedFields) {
    DecisionDialog d;
    EXPECT_EQ(d.windowTitle(), "Vozadazuv Familiala");
    d.prepare(start());
    EXPECT_EQ(child<QLineEdit>(&d, "NrDecE")->text(), "120");
    EXPECT_EQ(child<QDateEdit>(&d, "DataDecDT")->date(), QDate(2021, 3, 15));
    EXPECT_EQ(child<QLineEdit>(&d, "AnulE")->text(), "2021");
    EXPECT_EQ(child<QComboBox>(&d, "LunaCB")->currentText(), "martie");
    EXPECT_EQ(child<QLineEdit>(&d, "SumaE")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(&d, "Suma2E")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(&d, "PrimarE")->text(), "IONESCU VASILE");
    EXPECT_EQ(child<QComboBox>(&d, "TipC")->count(), 8);
    EXPECT_EQ(child<QComboBox>(&d, "LunaCB")->count(), 12);
}

// Walks every TipC position, starting at 1 so that position 0 is also reached by a real index
// change (setting the index a combo already has emits no change). Each position's visibility and
// captions are compared with decisionArrangement for that position.
TEST(DecisionView, EachTypeShowsItsFieldsAndAmounts) {
    DecisionDialog d;
    d.prepare(start());
    // Proposed 158, previous 180. A two-amount type shows the previous amount 180 first and the
    // proposed 158 second; a one-amount type shows 158 in SumaE.
    d.setWorkingAmounts(158, 180);
    for (int position : {1, 0, 2, 3, 4, 5, 6, 7}) {
        child<QComboBox>(&d, "TipC")->setCurrentIndex(position);
        const DecisionArrangement a = decisionArrangement(position);
        // isVisibleTo(&d) is used because the dialog is never shown, so isVisible would be false
        // for every child.
        EXPECT_EQ(child<QLineEdit>(&d, "SumaE")->isVisibleTo(&d), a.firstAmount) << position;
        EXPECT_EQ(child<QLineEdit>(&d, "Suma2E")->isVisibleTo(&d), a.secondAmount) << position;
        EXPECT_EQ(child<QPlainTextEdit>(&d, "MotivM")->isVisibleTo(&d), !a.reasonCaption.isEmpty()) << position;
        EXPECT_EQ(child<QPlainTextEdit>(&d, "CopiiM")->isVisibleTo(&d), a.children) << position;
        if (a.firstAmount) {
            EXPECT_EQ(child<QLabel>(&d, "SumaL")->text(), a.firstCaption);
        }
        if (!a.reasonCaption.isEmpty()) {
            EXPECT_EQ(child<QLabel>(&d, "MotivL")->text(), a.reasonCaption);
        }
        if (a.secondAmount) {
            EXPECT_EQ(child<QLabel>(&d, "Suma2L")->text(), "in suma de");
            EXPECT_EQ(child<QLineEdit>(&d, "SumaE")->text(), "180") << position;
            EXPECT_EQ(child<QLineEdit>(&d, "Suma2E")->text(), "158") << position;
        } else if (a.firstAmount) {
            EXPECT_EQ(child<QLineEdit>(&d, "SumaE")->text(), "158") << position;
        }
    }
}

// Values typed into fields that a later type hides still come out of values(). The reason and the
// amount 77 typed under DecStabilire, and the children typed under DecSuspendare, survive the
// switch to DecIncetare.
TEST(DecisionView, HiddenFieldsKeepTheirValues) {
    DecisionDialog d;
    d.prepare(start());
    child<QComboBox>(&d, "TipC")->setCurrentIndex(DecStabilire);
    child<QPlainTextEdit>(&d, "MotivM")->setPlainText("ramane");
    child<QLineEdit>(&d, "SumaE")->setText("77");
    child<QComboBox>(&d, "TipC")->setCurrentIndex(DecSuspendare);
    child<QPlainTextEdit>(&d, "CopiiM")->setPlainText("1. ANA");
    child<QComboBox>(&d, "TipC")->setCurrentIndex(DecIncetare);
    const DecisionRecord r = d.values();
    EXPECT_EQ(r.tipdec, "incetarea alocatiei");
    EXPECT_EQ(r.suma, 77);
    EXPECT_EQ(r.motivLines, QStringList{"ramane"});
    EXPECT_EQ(r.copiiLines, QStringList{"1. ANA"});
}

// The reason editor caps its text at 160 characters. Of 20 'b' inserted after 150 'a', the first
// 10 are kept, so an insert that would go past the cap is cut, not refused.
TEST(DecisionView, ReasonStopsAt160Characters) {
    DecisionDialog d;
    child<QPlainTextEdit>(&d, "MotivM")->setFocus();
    child<QPlainTextEdit>(&d, "MotivM")->insertPlainText(QString(150, u'a'));
    child<QPlainTextEdit>(&d, "MotivM")->insertPlainText(QString(20, u'b'));
    EXPECT_EQ(child<QPlainTextEdit>(&d, "MotivM")->toPlainText(), QString(150, u'a') + QString(10, u'b'));
}

// A stored type that is not in the list leaves TipC with no current item (-1), yet values() still
// returns that type and the stored month spelling "Martie". A later prepare resets the combo to
// index 0 and the month to the one from the start date.
TEST(DecisionView, StoredTypeOutsideTheListIsKept) {
    DecisionDialog d;
    d.prepare(start());
    DecisionRecord r;
    r.tipdec = "acordarea alocatiei";
    r.luna0 = "Martie";
    r.anul0 = "2020";
    d.load(r);
    EXPECT_EQ(child<QComboBox>(&d, "TipC")->currentIndex(), -1);
    EXPECT_EQ(d.values().tipdec, "acordarea alocatiei");
    EXPECT_EQ(d.values().luna0, "Martie");
    d.prepare(start()); // the next use starts from a type of the list
    EXPECT_EQ(child<QComboBox>(&d, "TipC")->currentIndex(), 0);
    EXPECT_EQ(d.values().luna0, "martie");
}

// Adds no members: the screen tests use DecisionFolder's data folder and store helpers as they
// are.
class DecisionScreen : public DecisionFolder {};

// With tracing on, a TipC index change writes the line "TipCChange.   : OK." with a CRLF ending to
// the trace file in the program folder. The inner block destroys the dialog before tracing is
// switched off and the file is read.
TEST_F(DecisionScreen, TypeChangeIsTraced) {
    platform::setTraceEnabled(true);
    {
        DecisionDialog d;
        child<QComboBox>(&d, "TipC")->setCurrentIndex(3);
    }
    platform::setTraceEnabled(false);
    QFile trace(platform::Folders::programFolder() + "/Vuzudadev.txt");
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("TipCChange.   : OK.\r\n"));
}

TEST_F(DecisionScreen, AddThroughTheCaseScreenButton) {
    storeApplication(1, "57", day("03.02.2021"), "POPESCU ION", cnp("180010102001"));
    storeInquiry(10, 1, day("10.02.2021"), 4, 2, day("10.08.2021"));
    storeFamily(10, 1, exampleFamily());
    store::seedIdentifierCounters(data, db());
    settings::counterSet("NRDEC", "120");

    CaseForms forms;
    // The case screen is created before createDecisionForms, which the test then expects to have
    // set forms.AddDispozitie to the dialog the screen's buttons open.
    forms.AnchetaF = new CaseScreenWindow();
    createDecisionForms(forms);
    CaseScreenWindow *screen = forms.AnchetaF;
    DecisionDialog *dialog = forms.AddDispozitie;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(child<QPushButton>(screen, "AddDispB")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen, "ModiDispB")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen, "DelDispB")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(screen, "ListDispB")->isEnabled()); // printing is the documents' step
    screen->openSets();

    QString heading, amount, children;
    // The button's click returns only after the dialog closes. The reads and the MemoreazaB press
    // are therefore queued with a zero timer, so they run inside the dialog's own event loop.
    QTimer::singleShot(0, dialog, [&] {
        heading = child<QLabel>(dialog, "Titlu")->text();
        amount = child<QLineEdit>(dialog, "SumaE")->text();
        children = child<QPlainTextEdit>(dialog, "CopiiM")->toPlainText();
        child<QPushButton>(dialog, "MemoreazaB")->click();
    });
    child<QPushButton>(screen, "AddDispB")->click();
    EXPECT_EQ(heading, "Adaugare dispozitie");
    EXPECT_EQ(amount, "158");
    // The dialog lists the example family's two children: DAN with his CNP and ANA with her birth
    // date.
    EXPECT_EQ(children, "1. POPESCU DAN   C.N.P.: " + cnp("512050512345") + "\n2. POPESCU ANA  data n.: 12.03.2015");
    // 158 is the proposed amount for the example family, stored as SUMA. The decision takes NRDEC
    // 120 from the counter, and the application becomes ACTIVA.
    EXPECT_EQ(decisionField(1, "SUMA").toLongLong(), 158);
    EXPECT_EQ(decisionField(1, "NRDEC").toString(), "120");
    EXPECT_EQ(stateOf(1), "ACTIVA");
    EXPECT_EQ(screen->screen().decisionId(), 1);

    // Modify through Enter in the decisions grid's place: the button.
    QTimer::singleShot(0, dialog, [&] {
        heading = child<QLabel>(dialog, "Titlu")->text();
        child<QComboBox>(dialog, "TipC")->setCurrentIndex(DecSuspendare);
        child<QPlainTextEdit>(dialog, "MotivM")->setPlainText("lipsa acte");
        child<QPushButton>(dialog, "MemoreazaB")->click();
    });
    // The same dialog object is reused for the change. Switching to DecSuspendare with a reason
    // stores MOTIV and sets the application to SUSPENDATA.
    child<QPushButton>(screen, "ModiDispB")->click();
    EXPECT_EQ(heading, "Modificare dispozitie");
    EXPECT_EQ(stateOf(1), "SUSPENDATA");
    EXPECT_EQ(decisionField(1, "MOTIV").toString(), "lipsa acte");

    // Only when KVT_DECISION_SCREENS is set: the add dialog is shown as a two-amount modification
    // with a reason, its picture is saved, and RenuntB closes it so nothing is stored.
    const QString folder = qEnvironmentVariable("KVT_DECISION_SCREENS");
    if (!folder.isEmpty()) {
        settings::writeSetting("SETARI", "PRIMAR", "IONESCU VASILE");
        QTimer::singleShot(0, dialog, [&] {
            dialog->setWorkingAmounts(158, 197); // as after an earlier decision of 197 lei
            child<QComboBox>(dialog, "TipC")->setCurrentIndex(DecModificare);
            child<QPlainTextEdit>(dialog, "MotivM")->setPlainText("Venitul familiei s-a modificat.");
            // Processes pending events so the layout follows the type change before grab paints
            // the dialog.
            QApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(folder + "/decision-dialog.png"));
            child<QPushButton>(dialog, "RenuntB")->click();
        });
        child<QPushButton>(screen, "AddDispB")->click();
    }
    // Closes the screen's sets before deleting the screen, in the reverse order of openSets.
    screen->closeSets();
    delete screen;
}

} // namespace
} // namespace kvt::test
