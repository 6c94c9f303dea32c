// The report dialogs as windows: captions, starting values, the checks behind
// the confirm button (the balloon keeps the dialog open), Escape and
// "&Renunt", Enter, and the values kept between openings.
#include "platform/Interaction.h"
#include "reports/forms/BorderouDialog.h"
#include "reports/forms/ExpiredApplicationsDialog.h"
#include "reports/forms/ExpiryPeriodDialog.h"
#include "reports/forms/PeriodDialog.h"
#include "reports/forms/ReportPeriodDialog.h"
#include "reports/forms/VoucherListDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace reports;

// Drives each report dialog through its modal ask() by queuing scripted steps with whenShown, then
// checks the returned optional and the balloons that ScriptedInteraction records. The step helpers
// find widgets by object name ("Data0", "AmAlesB", "MotivC" and so on), so those names must match
// the ones the dialogs give their children. whenShown must be called before ask(), because its
// timer only fires once the modal loop is running. Each test keeps one dialog object across
// several asks to check the values kept between openings. kToday is read once, and the starting
// dates are compared against it.
const QDate kToday = QDate::currentDate();

// Runs the steps on the dialog once it is shown modally (each step after the
// previous one, with the event loop turning in between).
void whenShown(QList<std::function<void(QDialog *)>> steps) {
    // The zero-delay timer fires inside the modal event loop that ask() starts, so
    // activeModalWidget is the dialog by then. The steps are captured by value because the
    // caller's list is gone by the time the timer fires.
    QTimer::singleShot(0, [steps]() mutable {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (auto &step : steps) {
            // A step that confirms or cancels hides the dialog. Any remaining steps are skipped
            // rather than run against a closed window.
            if (!dialog->isVisible())
                break;
            step(dialog);
            // Lets queued signals and the confirm-time check settle before the next step inspects
            // the dialog or its balloons.
            QApplication::processEvents();
        }
        // Every script must end by closing the dialog. Otherwise the failure is reported and the
        // dialog rejected, so ask() returns and the test does not hang.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    });
}

// Four of the dialogs name their start and end editors "Data0" and "Data1". The borderou dialog
// uses "DeLa" and "PanaLa" instead, so this helper is not used there.
void setDates(QDialog *d, const QDate &start, const QDate &end) {
    d->findChild<QDateEdit *>("Data0")->setDate(start);
    d->findChild<QDateEdit *>("Data1")->setDate(end);
}
// The button is looked up by name when the step runs, not when the step is built.
std::function<void(QDialog *)> click(const char *button) {
    return [button](QDialog *d) { d->findChild<QPushButton *>(button)->click(); };
}
std::function<void(QDialog *)> dates(const QDate &start, const QDate &end) {
    return [start, end](QDialog *d) { setDates(d, start, end); };
}
// ui is held by reference and must outlive the ask() call. This checks that the refused
// confirmation left the dialog open, and that the latest balloon has the expected text and points
// at the expected control.
std::function<void(QDialog *)> stillOpenWith(ScriptedInteraction &ui, const QString &balloon, const QString &at) {
    return [&ui, balloon, at](QDialog *d) {
        EXPECT_TRUE(d->isVisible());
        ASSERT_FALSE(ui.balloons.isEmpty());
        EXPECT_EQ(ui.balloons.last().text, balloon);
        EXPECT_EQ(ui.balloons.last().control, at);
    };
}

TEST(PeriodDialogs, ExpiryPeriodTakesOneDayAndKeepsItsValues) {
    ScriptedInteraction ui;
    ExpiryPeriodDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alegere perioada"));
    EXPECT_EQ(dialog.findChild<QLabel *>("Titlu")->text(), QStringLiteral("ALEGERE PERIOADA"));
    // The starting values run from yesterday to the same day next month.
    EXPECT_EQ(dialog.values().start, kToday.addDays(-1));
    EXPECT_EQ(dialog.values().end, kToday.addMonths(1));

    // An end before the start: the balloon, the dialog stays; then one day passes.
    const QDate d(2024, 5, 10);
    // Runs from 10.05.2024 to 09.05.2024 and gets a balloon at Data0 with the dialog kept open.
    // Then 10.05.2024 to 10.05.2024 passes, since a single whole day is enough here.
    whenShown({[](QDialog *d) { EXPECT_EQ(d->findChild<QLabel *>("Titlu")->text(), "Anchete care expira"); },
               dates(d, d.addDays(-1)), click("AmAlesB"), stillOpenWith(ui, "Interval de timp incorect!", "Data0"),
               dates(d, d), click("AmAlesB")});
    // A confirmed dialog yields the period; a cancelled one yields an empty optional.
    const std::optional<Period> one = dialog.ask("Anchete care expira");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->start, d);
    EXPECT_EQ(one->end, d);

    // Kept for the next opening; Enter on the end date confirms; the heading is the caller's.
    whenShown({[d](QDialog *dlg) {
        EXPECT_EQ(dlg->findChild<QLabel *>("Titlu")->text(), "C.I. care expira");
        EXPECT_EQ(dlg->findChild<QDateEdit *>("Data0")->date(), d);
        auto *end = dlg->findChild<QDateEdit *>("Data1");
        end->setDate(d.addDays(3));
        QTest::keyClick(end, Qt::Key_Return);
    }});
    const std::optional<Period> again = dialog.ask("C.I. care expira");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->end, d.addDays(3));

    // Escape and "&Renunt" close it unconfirmed.
    whenShown({[](QDialog *dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }});
    EXPECT_FALSE(dialog.ask("C.I. care expira"));
    whenShown({click("RenuntB")});
    EXPECT_FALSE(dialog.ask("C.I. care expira"));
}

// Unlike the expiry dialog, the report period needs the end strictly after the start. Equal dates
// are refused, with the balloon at Data1.
TEST(PeriodDialogs, ReportPeriodRefusesTheSameDateTwice) {
    ScriptedInteraction ui;
    ReportPeriodDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Raport Directia Muncii"));
    EXPECT_EQ(dialog.findChild<QLabel *>("Titlu")->text(), QStringLiteral("Perioada raportata"));
    EXPECT_EQ(dialog.values().start, kToday.addMonths(-1));
    EXPECT_EQ(dialog.values().end, kToday);
    // The month combo starts at "ianuarie" regardless of today's month.
    EXPECT_EQ(dialog.values().month, QStringLiteral("ianuarie"));
    EXPECT_EQ(dialog.findChild<QComboBox *>("LunaR")->count(), 12);

    const QDate d(2024, 3, 1);
    // Trace: 01.03.2024 for both dates is refused. Then 01.03.2024 to 31.03.2024 (addDays(30))
    // with month "martie" is accepted.
    whenShown({dates(d, d), click("AmAlesB"), stillOpenWith(ui, "Interval ales aiurea!", "Data1"),
               dates(d, d.addDays(30)),
               [](QDialog *dlg) { dlg->findChild<QComboBox *>("LunaR")->setCurrentText("martie"); }, click("AmAlesB")});
    const std::optional<ReportPeriod> period = dialog.ask();
    ASSERT_TRUE(period);
    EXPECT_EQ(period->start, d);
    EXPECT_EQ(period->end, d.addDays(30));
    EXPECT_EQ(period->month, QStringLiteral("martie"));

    // Enter moves from field to field; the values of the last opening stay.
    whenShown({[](QDialog *dlg) {
                   auto *start = dlg->findChild<QDateEdit *>("Data0");
                   start->setFocus();
                   // In this dialog Enter moves focus to the end date instead of confirming, so
                   // the dialog stays visible and the confirm button is still needed.
                   QTest::keyClick(start, Qt::Key_Return);
                   EXPECT_EQ(dlg->focusWidget(), dlg->findChild<QDateEdit *>("Data1"));
                   EXPECT_TRUE(dlg->isVisible());
               },
               click("AmAlesB")});
    const std::optional<ReportPeriod> kept = dialog.ask();
    ASSERT_TRUE(kept);
    // Start and month come back from the previous ask, not from the starting values.
    EXPECT_EQ(kept->start, d);
    EXPECT_EQ(kept->month, QStringLiteral("martie"));
}

// Uses the same strictly-increasing check as the report period, with the heading given to ask().
TEST(PeriodDialogs, PeriodDialogTakesTheCallersHeading) {
    ScriptedInteraction ui;
    PeriodDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Perioada"));
    const QDate d(2010, 1, 1);
    whenShown({[](QDialog *dlg) { EXPECT_EQ(dlg->findChild<QLabel *>("Titlu")->text(), "Alegeti Data nasterii"); },
               dates(d, d), click("AmAlesB"), stillOpenWith(ui, "Interval ales aiurea!", "Data1"),
               dates(d, d.addDays(1)), click("AmAlesB")});
    const std::optional<Period> period = dialog.ask("Alegeti Data nasterii");
    ASSERT_TRUE(period);
    EXPECT_EQ(period->end, d.addDays(1));
}

TEST(PeriodDialogs, ExpiredApplicationsRefillsTheReasonsAndKeepsTheChoice) {
    ScriptedInteraction ui;
    ExpiredApplicationsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("K.V.T."));
    EXPECT_EQ(dialog.findChild<QLabel *>("Titlu")->text(), QStringLiteral("Cereri expirate"));
    auto *laData = dialog.findChild<QDateEdit *>("LaData");
    EXPECT_EQ(laData->date(), kToday);
    // The minimum date is today, so setting a date five days back is clamped by QDateEdit to
    // today. That is why the returned date equals kToday.
    EXPECT_EQ(laData->minimumDate(), kToday); // no day before the program started

    const QStringList reasons{" * indiferent *", "ADEVERINTA", "VENIT"};
    whenShown({[](QDialog *dlg) {
                   auto *motiv = dlg->findChild<QComboBox *>("MotivC");
                   EXPECT_EQ(motiv->count(), 3);
                   EXPECT_EQ(motiv->currentIndex(), 0);
                   dlg->findChild<QDateEdit *>("LaData")->setDate(QDate::currentDate().addDays(-5));
                   motiv->setCurrentText("VENIT");
               },
               click("AratalistaB")});
    // The reason combo is filled from the list given to ask(), starting at its first entry.
    const std::optional<ExpiredApplicationsChoice> choice = dialog.ask(reasons);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->date, kToday); // an earlier day cannot be chosen
    EXPECT_EQ(choice->reason, QStringLiteral("VENIT"));

    // Refilled at the next opening, the reason chosen stays while it is listed.
    whenShown({[](QDialog *dlg) {
                   auto *motiv = dlg->findChild<QComboBox *>("MotivC");
                   // The refilled list has four entries. "VENIT" is still among them, so it stays
                   // selected.
                   EXPECT_EQ(motiv->count(), 4);
                   EXPECT_EQ(motiv->currentText(), "VENIT");
                   motiv->setCurrentIndex(0);
               },
               click("AratalistaB")});
    const std::optional<ExpiredApplicationsChoice> any =
        dialog.ask({" * indiferent *", "ABSENTE", "ADEVERINTA", "VENIT"});
    ASSERT_TRUE(any);
    // The first entry is mapped to an empty reason, meaning any reason.
    EXPECT_EQ(any->reason, QString()); // " * indiferent *": any reason
}

TEST(PeriodDialogs, VoucherListChecksThePeriodOnlyWhenChosen) {
    ScriptedInteraction ui;
    VoucherListDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("K.V.T."));
    EXPECT_EQ(dialog.findChild<QLabel *>("Titlu")->text(), QStringLiteral("Ce punem in lista ?"));
    // The defaults are FaraVMG for who is listed and OriceData for the period choice.
    EXPECT_TRUE(dialog.findChild<QRadioButton *>("FaraVMG")->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton *>("OriceData")->isChecked());

    const QDate d(2024, 6, 1);
    // Any application date: the hidden dates are not checked, even turned round.
    whenShown({[d](QDialog *dlg) {
                   // With OriceData checked the date editors are hidden. The reversed dates typed
                   // into them (01.06.2024 to 22.05.2024) are not checked.
                   EXPECT_FALSE(dlg->findChild<QDateEdit *>("Data0")->isVisible());
                   setDates(dlg, d, d.addDays(-10));
                   dlg->findChild<QRadioButton *>("TotiVMG")->setChecked(true);
               },
               click("ArataB")});
    std::optional<VoucherListChoice> choice = dialog.ask();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->who, VoucherListChoice::Everyone);
    EXPECT_FALSE(choice->periodChosen);
    EXPECT_TRUE(ui.balloons.isEmpty());

    // A period: an end before the start is refused; one day is accepted.
    whenShown({[](QDialog *dlg) {
                   // The reversed dates from the previous opening are still in the editors.
                   // Choosing InPerioada makes the first click refused, with the balloon at Data0;
                   // 01.06.2024 for both dates then passes.
                   dlg->findChild<QRadioButton *>("InPerioada")->setChecked(true);
                   EXPECT_TRUE(dlg->findChild<QDateEdit *>("Data0")->isVisible());
               },
               click("ArataB"), stillOpenWith(ui, "Interval incorect!", "Data0"), dates(d, d), click("ArataB")});
    choice = dialog.ask();
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->periodChosen);
    // TotiVMG, picked in the previous opening, was not touched this time.
    EXPECT_EQ(choice->who, VoucherListChoice::Everyone); // kept from the last opening
    EXPECT_EQ(choice->start, d);
    EXPECT_EQ(choice->end, d);
}

// The borderou dialog has no period check: a reversed range comes back as typed.
TEST(PeriodDialogs, BorderouRefillsItsListsAndRunsOnEnterAtTheEnd) {
    ScriptedInteraction ui;
    BorderouDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vuzudadev"));
    // The starting period: the same day last month .. today; a reversed one is
    // not refused; Enter on the end date runs the borderou.
    whenShown({[](QDialog *d) {
                   EXPECT_EQ(d->findChild<QLabel *>("Titlu")->text(), "Borderouri");
                   EXPECT_EQ(d->findChild<QDateEdit *>("DeLa")->date(), kToday.addMonths(-1));
                   EXPECT_EQ(d->findChild<QDateEdit *>("PanaLa")->date(), kToday);
                   // Index 3 of TipDec gives the type "modificarea", and index 1 of Motiv gives
                   // "VENIT" from the list passed to ask().
                   d->findChild<QComboBox *>("TipDec")->setCurrentIndex(3);
                   d->findChild<QComboBox *>("Motiv")->setCurrentIndex(1);
                   d->findChild<QDateEdit *>("DeLa")->setDate(QDate(2024, 3, 31));
                   d->findChild<QDateEdit *>("PanaLa")->setDate(QDate(2024, 3, 1));
               },
               [](QDialog *d) { QTest::keyClick(d->findChild<QDateEdit *>("PanaLa"), Qt::Key_Return); }});
    const std::optional<BorderouChoice> choice = dialog.ask({" * toate *", "LUGOJ"}, {" * indiferent *", "VENIT"});
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->type, "modificarea");
    // The first entry of the locality list maps to an empty string, meaning every locality.
    EXPECT_EQ(choice->locality, QString()); // the first entry: all
    EXPECT_EQ(choice->reason, "VENIT");
    EXPECT_EQ(choice->start, QDate(2024, 3, 31));
    EXPECT_EQ(choice->end, QDate(2024, 3, 1));

    // Opened again: the lists are refilled, each at its first entry; Escape cancels.
    whenShown({[](QDialog *d) {
                   auto *localit = d->findChild<QComboBox *>("Localit");
                   // The three entries are the list given to this ask(). Unlike the
                   // expired-applications dialog, both lists go back to their first entry at each
                   // opening.
                   EXPECT_EQ(localit->count(), 3);
                   EXPECT_EQ(localit->currentIndex(), 0);
                   EXPECT_EQ(d->findChild<QComboBox *>("Motiv")->currentIndex(), 0);
               },
               [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }});
    // Escape cancels, so ask() returns an empty optional.
    EXPECT_FALSE(dialog.ask({" * toate *", "BOLDUR", "LUGOJ"}, {" * indiferent *", "VENIT"}));
}

} // namespace
} // namespace kvt::test
