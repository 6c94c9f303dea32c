// Through the program's windows: the report menu's entries are enabled; "Raport
// Directia Muncii" asks its period in the real dialog and leaves the four
// workbooks in the folder; "Acte expirate > Anchete Expirate" asks the expiry
// period dialog and shows the list.
#include "ReportsFixture.h"

#include "reports/forms/ReportForms.h"
#include "shell/forms/ReportActions.h"
#include "shell/forms/ReportMenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace kvt::test {
namespace {

// Looks for the entry by the text kept in each action's data(), not by its caption. findChildren
// goes through all descendants of the menu, so an action under a submenu (such as "Acte expirate >
// Anchete Expirate") is found too. It returns null when no action carries that text, and the
// callers assert against that.
QAction *entryAction(QMenu *menu, const QString &entry) {
    for (QAction *a : menu->findChildren<QAction *>())
        if (a->data().toString() == entry)
            return a;
    return nullptr;
}

// Fills the dialog shown modally next and presses its confirm button.
void answerDialog(const QString &title, const QDate &start, const QDate &end, const QString &month = QString()) {
    // The timer is armed before the entry is triggered, because trigger() does not return while
    // the modal dialog is open. The zero-delay shot runs inside the dialog's own event loop. The
    // lambda captures by value because it runs after answerDialog has returned.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda only leaves the lambda, not the test; the test itself still
        // waits in trigger().
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), title);
        // The dialog's fields are found by object name, so the same helper serves every dialog
        // that uses these names.
        dialog->findChild<QDateEdit *>("Data0")->setDate(start);
        dialog->findChild<QDateEdit *>("Data1")->setDate(end);
        // The month list is touched only when a month is given; the expiry-period dialog is
        // answered without one.
        if (!month.isEmpty())
            dialog->findChild<QComboBox *>("LunaR")->setCurrentText(month);
        // Confirming closes the modal loop, so the pending trigger() returns and the test goes on
        // to check the files.
        dialog->findChild<QPushButton *>("AmAlesB")->click();
    });
}

// The report actions are registered in a store outside the fixture, so TearDown sets every entry
// to null and destroys the report forms. This keeps the next test from seeing this test's actions
// or forms. It runs before ReportsFolder::TearDown resets the folders.
class ReportMenuEntries : public ReportsFolder {
protected:
    void TearDown() override {
        for (const QString &entry : {kExpiredApplicationsMenuEntry, kExpiringInquiriesMenuEntry,
                                     kExpiringCardsMenuEntry, kMonthlyReportMenuEntry, kF2201MenuEntry})
            setReportAction(entry, nullptr);
        for (const QString &entry :
             {kBorderouMenuEntry, kBeneficiariesMenuEntry, kBirthDatesMenuEntry, kAllStudentsMenuEntry,
              kStudentsTurning18MenuEntry, kTsgMenuEntry, kFood2021MenuEntry, kHygiene2021MenuEntry,
              kPackages2020MenuEntry, kBorderou2020MenuEntry})
            setReportAction(entry, nullptr);
        reports::destroyReportForms();
        ReportsFolder::TearDown();
    }
};

TEST_F(ReportMenuEntries, EntriesRunTheirReportsThroughTheDialogs) {
    // One application with one inquiry that expires on 20.03.2024, one member, and one decision
    // dated in March 2024. The March decision is what the monthly report picks up.
    add(Application{1, "3", QDate(2023, 4, 5), "POPESCU ION"});
    add(Inquiry{1, 1, QDate(2024, 1, 10), 1, QDate(2024, 3, 20), "VENIT"});
    add(Member{1, 1, 1, "POPESCU ION", 400, 0, "", "", QDate()});
    add(Decision{1, 1, "stabilirea alocatiei", QDate(2024, 3, 12), "9", 300, 0, 2});

    // The actions are registered before the menu is built, and the test checks that each listed
    // entry exists and is enabled.
    registerReportActions();
    QWidget owner;
    QMenu *menu = buildReportMenu(&owner);
    for (const QString &entry : {kExpiredApplicationsMenuEntry, kExpiringInquiriesMenuEntry, kExpiringCardsMenuEntry,
                                 kMonthlyReportMenuEntry}) {
        QAction *action = entryAction(menu, entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        EXPECT_TRUE(action->isEnabled()) << entry.toStdString();
    }

    // The monthly report.
    ui.folders << out;
    // The folder queued on ui.folders just above is the one the report is given; the dialog is
    // answered with March 2024 and the month "martie".
    answerDialog("Raport Directia Muncii", QDate(2024, 3, 1), QDate(2024, 3, 31), "martie");
    entryAction(menu, kMonthlyReportMenuEntry)->trigger();
    // The four workbooks go into SUSTINERE_RAPORT under the chosen folder, and that folder is the
    // only thing opened. entryList sorts by name, which gives the order in the expected list.
    const QString folder = out + "/SUSTINERE_RAPORT";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"Anexa3.xls", "Anexa3A.xls", "Modificare.xls", "Plati.xls"}));
    EXPECT_EQ(ui.opened, QStringList{folder});
    const QList<QStringList> sheets = csvOf({folder + "/Anexa3.xls"});
    // In the expected row, "3/05.04.2023" comes from the application's number and date, and
    // "9,300.00" from the decision's number and amount. The CNP, street and number come from the
    // Application defaults.
    EXPECT_EQ(dataRows(sheets[0]), QStringList{"1,POPESCU,ION,1800101123456,MORII,7,,,,,,LUGOJ,,,2,2,400.00,"
                                               "3/05.04.2023,9,300.00,X,X"});

    // The expiring inquiries: a one-day period is accepted.
    ui.opened.clear();
    // A period whose start and end are both 20.03.2024, the inquiry's expiry day, must be accepted
    // by this dialog.
    answerDialog("Alegere perioada", QDate(2024, 3, 20), QDate(2024, 3, 20));
    entryAction(menu, kExpiringInquiriesMenuEntry)->trigger();
    ASSERT_EQ(ui.opened.size(), 1);
    // Expected columns: running number, application number and date, name, state, and the
    // inquiry's date and expiry.
    EXPECT_EQ(dataRows(csvOf(ui.opened)[0]), QStringList{"1,3,05.04.2023,POPESCU ION,ACTIVA,10.01.2024,20.03.2024"});
    EXPECT_TRUE(ui.balloons.isEmpty());
}

TEST_F(ReportMenuEntries, EveryEntryIsEnabledAndTheBorderouAsksItsChoices) {
    add(Application{1, "3", QDate(2023, 4, 5), "POPESCU ION"});
    // The second application sits in BOLDUR, so the locality list holds two real places besides
    // the "all" entry.
    Application other{2, "4", QDate(2023, 4, 6), "ALBU ANA"};
    other.localit = "BOLDUR";
    add(other);
    // Both decisions are modifications. Only the first has a reason, so the reason list gets VENIT
    // and nothing for the empty reason of the second.
    Decision changed{1, 1, "modificarea alocatiei", QDate(2024, 3, 12), "9", 300, 350, 2};
    changed.motiv = "VENIT";
    add(changed);
    add(Decision{2, 2, "modificarea alocatiei", QDate(2024, 3, 13), "10", 100, 150, 1});

    registerReportActions();
    QWidget owner;
    QMenu *menu = buildReportMenu(&owner);
    // This time every entry from reportMenuEntries() must exist and be enabled, not only the four
    // checked in the first test.
    for (const QString &entry : reportMenuEntries()) {
        QAction *action = entryAction(menu, entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        EXPECT_TRUE(action->isEnabled()) << entry.toStdString();
    }

    // The lists are filled at every opening, each at its first entry; the
    // choices reach the borderou.
    QStringList localities, reasons;
    // Capturing by reference works here: the lambda runs during trigger() below, while localities
    // and reasons are still alive.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Vuzudadev");
        auto *localit = dialog->findChild<QComboBox *>("Localit");
        auto *motiv = dialog->findChild<QComboBox *>("Motiv");
        for (int i = 0; i < localit->count(); ++i)
            localities << localit->itemText(i);
        for (int i = 0; i < motiv->count(); ++i)
            reasons << motiv->itemText(i);
        EXPECT_EQ(localit->currentIndex(), 0);
        // Choosing modifications in LUGOJ for March leaves only decision 1, because decision 2
        // belongs to the BOLDUR application.
        dialog->findChild<QComboBox *>("TipDec")->setCurrentText("modificarea");
        localit->setCurrentText("LUGOJ");
        dialog->findChild<QDateEdit *>("DeLa")->setDate(QDate(2024, 3, 1));
        dialog->findChild<QDateEdit *>("PanaLa")->setDate(QDate(2024, 3, 31));
        dialog->findChild<QPushButton *>("CreazaB")->click();
    });
    entryAction(menu, kBorderouMenuEntry)->trigger();
    // The applications were added LUGOJ first, yet BOLDUR is listed before LUGOJ: the list is
    // sorted, not kept in insertion order.
    EXPECT_EQ(localities, (QStringList{" * toate *", "BOLDUR", "LUGOJ"}));
    EXPECT_EQ(reasons, (QStringList{" * indiferent *", "VENIT"}));
    ASSERT_EQ(ui.opened.size(), 1);
    const QStringList lines = csvOf(ui.opened)[0];
    ASSERT_EQ(dataRows(lines).size(), 1) << lines.join("\n").toStdString();
    // In the expected start, 2 is the decision's number of children and 350 is its second amount
    // (SUMA2), not the first.
    EXPECT_TRUE(dataRows(lines)[0].startsWith("1,POPESCU ION,1800101123456,LUGOJ,2,350"))
        << lines.join("\n").toStdString();

    // Cancelled: nothing is made.
    ui.opened.clear();
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // reject() closes the dialog as cancelled, so the borderou must open nothing.
        dialog->reject();
    });
    entryAction(menu, kBorderouMenuEntry)->trigger();
    EXPECT_TRUE(ui.opened.isEmpty());
    // A cancelled run also leaves no work tables or work files in the program folder.
    EXPECT_EQ(workFilesLeft(), QStringList());
}

} // namespace
} // namespace kvt::test
