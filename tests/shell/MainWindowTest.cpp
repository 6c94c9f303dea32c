// The main window: the button strip, its lock, the report menu, closing, and
// the start-up window.
#include "tests/TempHome.h"

#include "platform/AppState.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "settings/forms/NewPasswordDialog.h"
#include "settings/forms/PasswordPrompt.h"
#include "settings/forms/SettingsWindow.h"
#include "shell/forms/AboutDialog.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/ReportMenu.h"
#include "shell/forms/StartupWindow.h"
#include "store/dbf/DbfFile.h"
#include "tests/WidgetLookup.h"
#include "widgets/Balloon.h"
#include "widgets/MainWindowHooks.h"
#include "widgets/MessageDialog.h"
#include "widgets/ProgressWindow.h"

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
using kvt::test::child;
using kvt::test::TempHome;

namespace {

// Runs action once the next modal loop is running.
void whenModal(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Leaves the "program ended" state endProgram() puts the event loops in.
void afterProgramEnd() {
    // The exit is queued before exec() starts, so the loop it stops is this one. exec() returns
    // right after the queued call runs, instead of blocking the test.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

// Members are built in declaration order and destroyed in reverse. The temporary home and the
// scripted interaction therefore exist before the main window is built and outlive it.
class MainWindowTest : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;
    MainWindow main;

    // Tests put lambdas into mainWindowHooks() that capture their own locals by reference. Putting
    // back a default MainWindowHooks keeps a later test from calling into a finished test's stack.
    void TearDown() override { mainWindowHooks() = MainWindowHooks(); }
    // Gives the enabled state of the three buttons the lock governs, in the order MBut1, MBut2,
    // MBut3. MButAdm is left out because it stays enabled while locked.
    QList<bool> lockedButtons() {
        return {child<QToolButton>(&main, "MBut1")->isEnabled(), child<QToolButton>(&main, "MBut2")->isEnabled(),
                child<QToolButton>(&main, "MBut3")->isEnabled()};
    }
};

TEST_F(MainWindowTest, StripShowsTheSixButtons) {
    const struct {
        QToolButton *button;
        const char *caption, *hint;
    } buttons[] = {
        {child<QToolButton>(&main, "MBut1"), "Cereri/Anchete", "Cereri si anchete."},
        {child<QToolButton>(&main, "MBut2"), "Liste / Raport", "Diverse rapoarte."},
        {child<QToolButton>(&main, "MButAdm"), "Administrare", "Administrare program."},
        {child<QToolButton>(&main, "MBut3"), "Salvare", "Salvare sau restaurare date."},
        {child<QToolButton>(&main, "ToolButton3"), "Despre...", "Date despre program."},
        {child<QToolButton>(&main, "ToolButton1"), "Iesire", "Inchide programul."},
    };
    // Starting at -1 lets a first button at x = 0 still pass the strictly-greater check. Each
    // later button must then lie to the right of the one before it.
    int previousX = -1;
    // The window is shown first so that its buttons have their geometry before x() and width() are
    // read.
    main.show();
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.hint);
        EXPECT_EQ(b.button->width(), MainWindow::kButtonWidth);
        EXPECT_FALSE(b.button->icon().isNull());
        EXPECT_GT(b.button->x(), previousX);
        previousX = b.button->x();
    }
    EXPECT_EQ(main.windowTitle(), platform::versionString());
    EXPECT_EQ(child<QLabel>(&main, "Panel1")->text(), "ESC - Iesire din program");
    EXPECT_EQ(child<QLabel>(&main, "Panel1")->width(), 130);
    EXPECT_EQ(child<QLabel>(&main, "Panel2")->width(), 250);
    // For 9 July 2023 the label must read "09.07.2023".
    EXPECT_EQ(child<QLabel>(&main, "DataL")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
}

TEST_F(MainWindowTest, UnlockEnablesTheStripThenAdministrareOpensSettings) {
    EXPECT_EQ(lockedButtons(), (QList<bool>{false, false, false}));
    EXPECT_TRUE(child<QToolButton>(&main, "MButAdm")->isEnabled());
    EXPECT_FALSE(main.showsUnlockedPicture());

    main.MButAdmClick(); // no password stored: warning, then unlocked
    EXPECT_EQ(lockedButtons(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(main.showsUnlockedPicture());
    // The only message expected is the warning from the unlock click. The second click below must
    // add none.
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Administrare");

    // Registering the form in appForms() is what lets the second click open it. The pointer is
    // cleared again before settingsForm leaves scope.
    SettingsWindow settingsForm;
    appForms().settingsWindow = &settingsForm;
    QWidget *opened = nullptr;
    // The check is queued, so it runs once the modal loop of the second click is running. Closing
    // the modal widget ends that loop, so MButAdmClick() returns.
    whenModal([&] {
        opened = QApplication::activeModalWidget();
        if (opened)
            opened->close();
    });
    main.MButAdmClick();
    appForms().settingsWindow = nullptr;
    EXPECT_EQ(opened, &settingsForm);
}

TEST_F(MainWindowTest, StartIdentifierLocksAndOpensTheCaseScreen) {
    int opened = 0;
    // The hook counts openings instead of building the case screen.
    mainWindowHooks().openCaseScreen = [&] { ++opened; };
    // Unlocked and refreshed first, so the test can see the start identifier lock the strip again.
    platform::setAdminUnlocked(true);
    main.refreshLock();
    main.Timer1Timer(); // without identifier nothing happens
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(platform::adminUnlocked());

    platform::setStartApplicationId("7");
    main.Timer1Timer();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(platform::adminUnlocked());
    EXPECT_EQ(lockedButtons(), (QList<bool>{false, false, false}));
}

TEST_F(MainWindowTest, ClosingDeletesTheTempFolderUnlessTheBackupFailed) {
    const QString temp = platform::Folders::tempFolder();
    // A file inside the temporary folder means the later removal is of a folder that is not empty.
    TempHome::writeFile(temp + "/SaveKVT0/x.dbf", "x");
    bool backupOk = false;
    mainWindowHooks().automaticBackupAtClose = [&] { return backupOk; };
    main.show();
    // With the backup hook returning false, the close is refused. The window stays visible and the
    // temporary folder is kept.
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(QFileInfo(temp).isDir());

    backupOk = true;
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(QFileInfo::exists(temp));
    // A close that went through ends the program, so that ended state is cleared before later
    // tests run event loops.
    afterProgramEnd();
}

// reportMenuEntries() lists each leaf with its submenu path joined by " > ". The built menu's top
// level shows each first segment only once, e.g. the two "Elevi in alocatie > ..." leaves become
// one "Elevi in alocatie" entry.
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
    // No action is registered for the first entry yet, so it is disabled.
    EXPECT_FALSE(first->isEnabled());

    int runs = 0;
    setReportAction("Borderouri Dispozitii", [&] { ++runs; });
    // A new menu is built after registering the action; its first entry is enabled and one trigger
    // runs the action once.
    QMenu *fresh = buildReportMenu(&owner);
    QAction *entry = fresh->actions().first();
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    EXPECT_EQ(runs, 1);
    // Unregistering keeps the counting lambda, which captures the local runs, out of later tests.
    setReportAction("Borderouri Dispozitii", nullptr);
}

TEST(StartupWindow, RunsTheSequenceAndShowsTheMainWindow) {
    TempHome home;
    ScriptedInteraction script;
    AboutDialog about;
    MainWindow main;
    // The start-up window finds the about dialog and the main window through appForms(). Both
    // pointers are cleared before these locals are destroyed.
    appForms().aboutDialog = &about;
    appForms().mainWindow = &main;
    StartupWindow startup;
    EXPECT_EQ(startup.windowTitle(), "KVT - Initializare");
    EXPECT_EQ(child<QLabel>(&startup, "Stare")->text(), "Incarcare date");
    startup.show();
    // One timer tick runs the whole sequence: afterwards the window is finished and hidden, the
    // progress bar is at 100 and the tables exist.
    startup.Timer1Timer();
    appForms().aboutDialog = nullptr;
    appForms().mainWindow = nullptr;
    EXPECT_TRUE(startup.finished());
    EXPECT_FALSE(startup.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), platform::versionString());
    EXPECT_EQ(child<QLabel>(&startup, "Stare")->text(), "Refac bazele de date ...");
    EXPECT_EQ(child<QProgressBar>(&startup, "ProgressBar1")->value(), 100);
    EXPECT_TRUE(store::fileExistsCaseInsensitive(home.program + "/Data/Cereri.dbf"));
}
