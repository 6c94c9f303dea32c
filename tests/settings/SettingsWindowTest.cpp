// The settings form, the password prompt and the new-password dialog as widgets.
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
#include "widgets/EditHelpers.h"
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
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <QTest>

#include <gtest/gtest.h>

using namespace kvt;
using kvt::test::child;
using kvt::test::TempHome;

namespace {

// Runs action once the next modal loop is running.
void whenModal(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Sends only a key press, without a release, straight to the target.
void pressKey(QWidget *target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

} // namespace

// Each test starts with a settings file that names the council ORIGINAL. It is loaded into the
// shared form fields before any window is built.
class SettingsFormWidget : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;

    void SetUp() override {
        platform::Folders::setDataFolder(platform::Folders::localDataFolder());
        TempHome::writeFile(platform::Folders::dataFolder() + "/Vozadazuv.set", "[SETARI]\r\nCONSILIU=ORIGINAL\r\n");
        settings::loadSettings(settings::formFields());
    }
};

// The window shows the loaded fields, and all 16 amount edits are present.
TEST_F(SettingsFormWidget, ClosingDropsUnsavedEdits) {
    SettingsWindow form;
    EXPECT_EQ(form.windowTitle(), "Setari");
    EXPECT_EQ(child<QLineEdit>(&form, "NumeConsiliu")->text(), "ORIGINAL");
    EXPECT_EQ(child<QLineEdit>(&form, "V1")->text(), "239.21");
    EXPECT_EQ(form.findChildren<QLineEdit *>(QRegularExpression("^C[AB][12][1-4]$")).size(), 16); // "CA11" .. "CB24"
    child<QLineEdit>(&form, "NumeConsiliu")->setText("SCHIMBAT");
    // Rejecting the form reloads the fields, so the edited name goes back to ORIGINAL.
    form.reject();
    EXPECT_EQ(child<QLineEdit>(&form, "NumeConsiliu")->text(), "ORIGINAL");
}

// A refused save leaves the file byte for byte as it was. The window stays open with the user's
// edits.
TEST_F(SettingsFormWidget, SavingWithV1AboveV2WritesNothing) {
    const QByteArray before = TempHome::readFile(platform::Folders::dataFolder() + "/Vozadazuv.set");
    SettingsWindow form;
    child<QLineEdit>(&form, "V1")->setText("700");
    child<QLineEdit>(&form, "V2")->setText("600");
    child<QLineEdit>(&form, "NumeConsiliu")->setText("SCHIMBAT");
    child<QPushButton>(&form, "Salveaza")->click();
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].control, "V2");
    EXPECT_EQ(TempHome::readFile(platform::Folders::dataFolder() + "/Vozadazuv.set"), before);
    EXPECT_EQ(child<QLineEdit>(&form, "V1")->text(), "700") << "the form stays open with the edits";
}

// A good save accepts the dialog, writes the edited fields and keeps them shown.
TEST_F(SettingsFormWidget, SavingWritesTheFieldsAndCloses) {
    SettingsWindow form;
    child<QLineEdit>(&form, "NumeConsiliu")->setText("CONSILIUL LOCAL Y");
    child<QLineEdit>(&form, "CA11")->setText("101");
    child<QPushButton>(&form, "Salveaza")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(settings::readSetting("SETARI", "CONSILIU"), "CONSILIUL LOCAL Y");
    EXPECT_EQ(settings::readSetting("SETARI", "CA11"), "101");
    EXPECT_EQ(child<QLineEdit>(&form, "NumeConsiliu")->text(), "CONSILIUL LOCAL Y");
}

// askPassword runs a modal loop. The action queued before it runs inside that loop, so it can fill
// the field and press the button.
TEST(PasswordPrompt, ConfirmedOnlyByVerifica) {
    PasswordPrompt prompt;
    whenModal([&] {
        child<QLineEdit>(&prompt, "Edit1")->setText("parola");
        child<QPushButton>(&prompt, "Verifica")->click();
    });
    EXPECT_EQ(prompt.askPassword("IDENTIFICARE ADMIN", "PAROLA :"), std::optional<QString>("parola"));
    EXPECT_EQ(prompt.windowTitle(), "IDENTIFICARE ADMIN");
    // Each prompt starts with an empty field. Escape ends it with no password, even when text was
    // typed.
    whenModal([&] {
        EXPECT_TRUE(child<QLineEdit>(&prompt, "Edit1")->text().isEmpty()) << "the field is emptied";
        child<QLineEdit>(&prompt, "Edit1")->setText("x");
        pressKey(&prompt, Qt::Key_Escape);
    });
    EXPECT_EQ(prompt.askPassword("IDENTIFICARE ADMIN", "PAROLA :"), std::nullopt);
    EXPECT_EQ(child<QLineEdit>(&prompt, "Edit1")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLineEdit>(&prompt, "Edit1")
                  ->style()
                  ->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, child<QLineEdit>(&prompt, "Edit1")),
              '*');
}

// A password made only of blanks is refused with a balloon on PassN, and the dialog stays open.
TEST(NewPasswordDialog, RefusesBlanksAndReducesSpaces) {
    ScriptedInteraction script;
    NewPasswordDialog dialog;
    whenModal([&] {
        child<QLineEdit>(&dialog, "PassN")->setText("   ");
        child<QPushButton>(&dialog, "Memoreaza")->click(); // refused: stays open
        EXPECT_TRUE(dialog.isVisible());
        child<QLineEdit>(&dialog, "PassN")->setText("  UNU   DOI ");
        child<QPushButton>(&dialog, "Memoreaza")->click();
    });
    // Leading and trailing blanks are removed and each run of blanks inside becomes one space: "
    // UNU   DOI " gives "UNU DOI".
    EXPECT_EQ(dialog.newPassword(), std::optional<QString>("UNU DOI"));
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].control, "PassN");
    // Renunt closes the dialog without a password.
    whenModal([&] { child<QPushButton>(&dialog, "Renunt")->click(); });
    EXPECT_EQ(dialog.newPassword(), std::nullopt);
}

// Limits take "," or "." before their decimals; a whole-lei amount given a
// separator keeps it on screen with a balloon and is not saved as 125.
TEST_F(SettingsFormWidget, SeparatorsInLimitsAndWholeLeiAmounts) {
    // The form is shown so that typed keys reach the edits as they would from a user.
    SettingsWindow form;
    form.show();
    child<QLineEdit>(&form, "V1")->clear();
    QTest::keyClicks(child<QLineEdit>(&form, "V1"), "239,21");
    EXPECT_EQ(child<QLineEdit>(&form, "V1")->text(), "239,21");
    child<QLineEdit>(&form, "CA11")->clear();
    QTest::keyClicks(child<QLineEdit>(&form, "CA11"), "12.5");
    EXPECT_EQ(child<QLineEdit>(&form, "CA11")->text(), "12.5");
    // Lets pending events run, so the balloon for the whole-lei amount has been shown before it is
    // checked.
    QApplication::processEvents();
    ASSERT_FALSE(script.balloons.isEmpty());
    EXPECT_EQ(script.balloons.last().control, "CA11");
    EXPECT_EQ(script.balloons.last().text, QString::fromLatin1(kWholeNumberOnly));

    const QByteArray before = TempHome::readFile(platform::Folders::dataFolder() + "/Vozadazuv.set");
    script.balloons.clear();
    // The bad whole-lei amount also stops the save, with a balloon on CA11, and the file keeps its
    // bytes.
    child<QPushButton>(&form, "Salveaza")->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].control, "CA11");
    EXPECT_EQ(TempHome::readFile(platform::Folders::dataFolder() + "/Vozadazuv.set"), before);

    child<QLineEdit>(&form, "CA11")->setText("12");
    child<QPushButton>(&form, "Salveaza")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The limit typed with a comma is stored with a point.
    EXPECT_EQ(settings::readSetting("SETARI", "V1"), "239.21");
    EXPECT_EQ(settings::readSetting("SETARI", "CA11"), "12");
}
