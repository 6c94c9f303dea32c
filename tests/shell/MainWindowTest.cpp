// The shell's widgets: message dialog layout and results, progress window,
// balloon, main window lock and closing, settings and password forms.
#include "TempHome.h"

#include "settings/Settings.h"
#include "settings/forms/EditPassU.h"
#include "settings/forms/Unit4.h"
#include "settings/forms/Unit5.h"
#include "shell/AppState.h"
#include "shell/Interaction.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/Balloon.h"
#include "shell/forms/ErrorUnit.h"
#include "shell/forms/MainHooks.h"
#include "shell/forms/ReportMenu.h"
#include "shell/forms/Unit1.h"
#include "shell/forms/Unit2.h"
#include "shell/forms/Unit3.h"
#include "shell/forms/Unit7.h"
#include "store/DbfFile.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kvt;
using kvt::testing::TempHome;

namespace {

// Runs action once the next modal loop is running.
void whenModal(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

void pressKey(QWidget *target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

QList<QPushButton *> visibleButtons(TErori &dialog) {
    QList<QPushButton *> shown;
    for (QPushButton *b : {dialog.BE1, dialog.BE2, dialog.BE3, dialog.BE4})
        if (!b->isHidden())
            shown << b;
    return shown;
}

// Leaves the "program ended" state endProgram() puts the event loops in.
void afterProgramEnd() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

TEST(MessageDialog, ButtonsSpreadOverTheBand) {
    TErori dialog;
    const struct {
        int set;
        QStringList captions;
        QList<int> lefts;
    } cases[] = {
        {ButtonOK, {"OK"}, {134}},
        {ButtonDA | ButtonNU, {"DA", "NU"}, {65, 203}},
        {ButtonDA | ButtonNU | ButtonRENUNT, {"DA", "NU", "RENUNT"}, {30, 133, 236}},
        {ButtonDA | ButtonNU | ButtonRENUNT | ButtonOK, {"DA", "NU", "RENUNT", "OK"}, {10, 93, 176, 259}},
    };
    for (const auto &c : cases) {
        dialog.prepare("Titlu", "Text", KindInformatie, c.set);
        const auto shown = visibleButtons(dialog);
        ASSERT_EQ(shown.size(), c.captions.size()) << c.set;
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->text(), c.captions[i]) << c.set;
            EXPECT_EQ(shown[i]->x(), c.lefts[i]) << c.set;
            EXPECT_EQ(shown[i]->width(), TErori::kButtonWidth);
        }
    }
    EXPECT_EQ(dialog.width(), TErori::kBandWidth);
}

TEST(MessageDialog, CaptionAndColoursFollowTheKind) {
    TErori dialog;
    const struct {
        int kind;
        const char *caption;
        QRgb from, to, face;
    } cases[] = {
        {0, "Atentie !", 0xB7B18A, 0x383623, 0x2C291B}, {1, "Eroare", 0xFFD5D5, 0xFF0000, 0xFF0000},
        {2, "Informatie", 0xE1DEFA, 0x0000BB, 0x0000FF}, {3, "Confirmare", 0x81A2D3, 0x365F9C, 0x3966A8},
        {9, "Eroare", 0xFFD5D5, 0xFF0000, 0xFF0000},
    };
    for (const auto &c : cases) {
        dialog.prepare("T", "X", c.kind, ButtonOK);
        EXPECT_EQ(dialog.windowTitle(), c.caption) << c.kind;
        EXPECT_EQ(TErori::kindGradient(c.kind).first.rgb() & 0xFFFFFF, c.from) << c.kind;
        EXPECT_EQ(TErori::kindGradient(c.kind).second.rgb() & 0xFFFFFF, c.to) << c.kind;
        EXPECT_EQ(TErori::kindFace(c.kind).rgb() & 0xFFFFFF, c.face) << c.kind;
    }
}

TEST(MessageDialog, CarriageReturnBreaksTheLine) {
    TErori dialog;
    dialog.prepare("T", "unu\rdoi\r\ntrei", KindEroare, ButtonOK);
    auto *text = dialog.findChild<QLabel *>("Mesaj");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "unu\ndoi\ntrei");
}

TEST(MessageDialog, EmptySetShowsNothingAndGivesTwo) {
    TErori dialog;
    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            shows += e->type() == QEvent::Show;
            return false;
        }
    } counter;
    dialog.installEventFilter(&counter);
    EXPECT_EQ(dialog.message("T", "X", KindConfirmare, 0), ResultRENUNT);
    EXPECT_EQ(counter.shows, 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(MessageDialog, Results) {
    TErori dialog;
    whenModal([&] { pressKey(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultRENUNT);
    whenModal([&] { dialog.close(); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultRENUNT);
    whenModal([&] { dialog.BE1->click(); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultDA);
    whenModal([&] { dialog.BE2->click(); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultNU);
    whenModal([&] { dialog.BE4->click(); });
    EXPECT_EQ(dialog.message("Info", "Gata", KindInformatie, ButtonOK), ResultOK);
    whenModal([&] { dialog.BE3->click(); });
    EXPECT_EQ(dialog.message("Info", "Gata", KindInformatie, ButtonRENUNT), ResultRENUNT);
}

TEST(ProgressWindow, StepStopsAtTheMaximum) {
    TContor contor;
    contor.Bar->setMaximum(3);
    contor.showProgress();
    EXPECT_TRUE(contor.isVisible());
    for (int i = 0; i < 5; ++i)
        contor.step();
    EXPECT_EQ(contor.Bar->value(), 3);
    contor.showProgress(); // shown again: back to 0
    EXPECT_EQ(contor.Bar->value(), 0);
    contor.hideProgress();
    EXPECT_FALSE(contor.isVisible());
    contor.hideProgress(); // hidden already: nothing happens
}

TEST(ProgressWindow, RemembersAndGivesBackTheActiveWindow) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    TContor contor;
    contor.showProgress();
    if (contor.rememberedWindow() != &window)
        GTEST_SKIP() << "the platform gives no active window";
    EXPECT_FALSE(window.isEnabled());
    contor.hideProgress();
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(contor.rememberedWindow(), nullptr);
}

TEST(BalloonMessage, PointsAtTheNamedControl) {
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setObjectName("V2");
    window.show();
    Balloon balloon;
    QWidget *control = Balloon::findControl("V2");
    EXPECT_EQ(control, edit);
    balloon.showAt(control, "Valoare incorecta!");
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.text(), "Valoare incorecta!");
    EXPECT_EQ(balloon.control(), edit);
    EXPECT_EQ(Balloon::findControl("Nimic"), nullptr);
}

class MainWindowTest : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;
    TForm3 main;

    void TearDown() override { mainWindowHooks() = MainWindowHooks(); }
    QList<bool> lockedButtons() {
        return {main.MBut1->isEnabled(), main.MBut2->isEnabled(), main.MBut3->isEnabled()};
    }
};

TEST_F(MainWindowTest, StripShowsTheSixButtons) {
    const struct {
        QToolButton *button;
        const char *caption, *hint;
    } buttons[] = {
        {main.MBut1, "Cereri/Anchete", "Cereri si anchete."},       {main.MBut2, "Liste / Raport", "Diverse rapoarte."},
        {main.MButAdm, "Administrare", "Administrare program."},    {main.MBut3, "Salvare", "Salvare sau restaurare date."},
        {main.ToolButton3, "Despre...", "Date despre program."},     {main.ToolButton1, "Iesire", "Inchide programul."},
    };
    int previousX = -1;
    main.show();
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.hint);
        EXPECT_EQ(b.button->width(), TForm3::kButtonWidth);
        EXPECT_FALSE(b.button->icon().isNull());
        EXPECT_GT(b.button->x(), previousX);
        previousX = b.button->x();
    }
    EXPECT_EQ(main.windowTitle(), shell::versionString());
    EXPECT_EQ(main.Panel1->text(), "ESC - Iesire din program");
    EXPECT_EQ(main.Panel1->width(), 130);
    EXPECT_EQ(main.Panel2->width(), 250);
    EXPECT_EQ(main.DataL->text(), QDate::currentDate().toString("dd.MM.yyyy"));
}

TEST_F(MainWindowTest, UnlockEnablesTheStripThenAdministrareOpensSettings) {
    EXPECT_EQ(lockedButtons(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(main.MButAdm->isEnabled());
    EXPECT_FALSE(main.showsUnlockedPicture());

    main.MButAdmClick(); // no password stored: warning, then unlocked
    EXPECT_EQ(lockedButtons(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(main.showsUnlockedPicture());
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Administrare");

    TForm4 settingsForm;
    appForms().Form4 = &settingsForm;
    QWidget *opened = nullptr;
    whenModal([&] {
        opened = QApplication::activeModalWidget();
        if (opened)
            opened->close();
    });
    main.MButAdmClick();
    appForms().Form4 = nullptr;
    EXPECT_EQ(opened, &settingsForm);
}

TEST_F(MainWindowTest, StartIdentifierLocksAndOpensTheCaseScreen) {
    int opened = 0;
    mainWindowHooks().openCaseScreen = [&] { ++opened; };
    shell::setAdminUnlocked(true);
    main.refreshLock();
    main.Timer1Timer(); // without identifier nothing happens
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(shell::adminUnlocked());

    shell::setStartApplicationId("7");
    main.Timer1Timer();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(shell::adminUnlocked());
    EXPECT_EQ(lockedButtons(), (QList<bool>{false, false, false}));
}

TEST_F(MainWindowTest, ClosingDeletesTheTempFolderUnlessTheBackupFailed) {
    const QString temp = shell::Folders::tempFolder();
    TempHome::writeFile(temp + "/SaveKVT0/x.dbf", "x");
    bool backupOk = false;
    mainWindowHooks().automaticBackupAtClose = [&] { return backupOk; };
    main.show();
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(QFileInfo(temp).isDir());

    backupOk = true;
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(QFileInfo::exists(temp));
    afterProgramEnd();
}

TEST(ReportMenu, EveryEntryInOrderDisabledUntilItHasAnAction) {
    const QStringList expected = {
        "Borderouri Dispozitii",
        "Lista tuturor Beneficiarilor",
        "Lista Beneficiarilor dupa varsta",
        "Elevi in alocatie > Toti elevii",
        "Elevi in alocatie > Elevii care implinesc 18 ani",
        "Lista Beneficiarilor de TSG",
        "Acte expirate > Cereri expirate",
        "Acte expirate > Anchete Expirate",
        "Raport Directia Muncii",
        "Liste POAD > conform Instr.5/2021 > Alimente",
        "Liste POAD > conform Instr.5/2021 > Igiena",
        "Liste POAD > conform OUG 84/2020 > Pachete hrana/igiena",
        "Liste POAD > conform OUG 84/2020 > Borderou",
        "Lista C.I. care expira",
        "Formularul F 2201 ANAF - XML",
    };
    EXPECT_EQ(reportMenuEntries(), expected);

    QWidget owner;
    QMenu *menu = buildReportMenu(&owner);
    QStringList topLevel;
    for (QAction *a : menu->actions())
        topLevel << a->text();
    EXPECT_EQ(topLevel, (QStringList{"Borderouri Dispozitii", "Lista tuturor Beneficiarilor",
                                     "Lista Beneficiarilor dupa varsta", "Elevi in alocatie",
                                     "Lista Beneficiarilor de TSG", "Acte expirate", "Raport Directia Muncii",
                                     "Liste POAD", "Lista C.I. care expira", "Formularul F 2201 ANAF - XML"}));
    QAction *first = menu->actions().first();
    EXPECT_FALSE(first->isEnabled());

    int runs = 0;
    setReportAction("Borderouri Dispozitii", [&] { ++runs; });
    QMenu *fresh = buildReportMenu(&owner);
    QAction *entry = fresh->actions().first();
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(runs, 1);
    setReportAction("Borderouri Dispozitii", nullptr);
}

class SettingsFormWidget : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;

    void SetUp() override {
        shell::Folders::setDataFolder(shell::Folders::localDataFolder());
        TempHome::writeFile(shell::Folders::dataFolder() + "/Vozadazuv.set", "[SETARI]\r\nCONSILIU=ORIGINAL\r\n");
        settings::loadSettings(settings::formFields());
    }
};

TEST_F(SettingsFormWidget, ClosingDropsUnsavedEdits) {
    TForm4 form;
    EXPECT_EQ(form.windowTitle(), "Setari");
    EXPECT_EQ(form.NumeConsiliu->text(), "ORIGINAL");
    EXPECT_EQ(form.V1->text(), "239.21");
    EXPECT_EQ(form.amounts.size(), 16);
    form.NumeConsiliu->setText("SCHIMBAT");
    form.reject();
    EXPECT_EQ(form.NumeConsiliu->text(), "ORIGINAL");
}

TEST_F(SettingsFormWidget, SavingWithV1AboveV2WritesNothing) {
    const QByteArray before = TempHome::readFile(shell::Folders::dataFolder() + "/Vozadazuv.set");
    TForm4 form;
    form.V1->setText("700");
    form.V2->setText("600");
    form.NumeConsiliu->setText("SCHIMBAT");
    form.Salveaza->click();
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].control, "V2");
    EXPECT_EQ(TempHome::readFile(shell::Folders::dataFolder() + "/Vozadazuv.set"), before);
    EXPECT_EQ(form.V1->text(), "700") << "the form stays open with the edits";
}

TEST_F(SettingsFormWidget, SavingWritesTheFieldsAndCloses) {
    TForm4 form;
    form.NumeConsiliu->setText("CONSILIUL LOCAL Y");
    form.amounts["CA11"]->setText("101");
    form.Salveaza->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings::readSetting("SETARI", "CONSILIU"), "CONSILIUL LOCAL Y");
    EXPECT_EQ(settings::readSetting("SETARI", "CA11"), "101");
    EXPECT_EQ(form.NumeConsiliu->text(), "CONSILIUL LOCAL Y");
}

TEST(PasswordPrompt, ConfirmedOnlyByVerifica) {
    TForm5 prompt;
    whenModal([&] {
        prompt.Edit1->setText("parola");
        prompt.Verifica->click();
    });
    EXPECT_EQ(prompt.askPassword("IDENTIFICARE ADMIN", "PAROLA :"), std::optional<QString>("parola"));
    EXPECT_EQ(prompt.windowTitle(), "IDENTIFICARE ADMIN");
    whenModal([&] {
        EXPECT_TRUE(prompt.Edit1->text().isEmpty()) << "the field is emptied";
        prompt.Edit1->setText("x");
        pressKey(&prompt, Qt::Key_Escape);
    });
    EXPECT_EQ(prompt.askPassword("IDENTIFICARE ADMIN", "PAROLA :"), std::nullopt);
    EXPECT_EQ(prompt.Edit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(prompt.Edit1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, prompt.Edit1), '*');
}

TEST(NewPasswordDialog, RefusesBlanksAndReducesSpaces) {
    ScriptedInteraction script;
    TEditPassF dialog;
    whenModal([&] {
        dialog.PassN->setText("   ");
        dialog.Memoreaza->click(); // refused: stays open
        EXPECT_TRUE(dialog.isVisible());
        dialog.PassN->setText("  UNU   DOI ");
        dialog.Memoreaza->click();
    });
    EXPECT_EQ(dialog.newPassword(), std::optional<QString>("UNU DOI"));
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].control, "PassN");
    whenModal([&] { dialog.Renunt->click(); });
    EXPECT_EQ(dialog.newPassword(), std::nullopt);
}

TEST(StartupWindow, RunsTheSequenceAndShowsTheMainWindow) {
    TempHome home;
    ScriptedInteraction script;
    TForm2 about;
    TForm3 main;
    appForms().Form2 = &about;
    appForms().Form3 = &main;
    TForm1 startup;
    EXPECT_EQ(startup.windowTitle(), "KVT - Initializare");
    EXPECT_EQ(startup.Stare->text(), "Incarcare date");
    startup.show();
    startup.Timer1Timer();
    appForms().Form2 = nullptr;
    appForms().Form3 = nullptr;
    EXPECT_TRUE(startup.finished());
    EXPECT_FALSE(startup.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), shell::versionString());
    EXPECT_EQ(startup.Stare->text(), "Refac bazele de date ...");
    EXPECT_EQ(startup.ProgressBar1->value(), 100);
    EXPECT_TRUE(store::fileExistsCaseInsensitive(home.program + "/Data/Cereri.dbf"));
}
