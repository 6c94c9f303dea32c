// The settings form's operations over plain field values: load with defaults
// and fall-backs, save with its checks, the backup and server folders.
#include "tests/TempHome.h"

#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "settings/SettingsForm.h"

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::settings;
using kvt::test::TempHome;

namespace {

// Each test starts from the default field values, in a temporary home.
class SettingsFormTest : public ::testing::Test {
protected:
    TempHome home;
    // Records the balloons and messages the code shows. It hands out queued folder choices and
    // answers in order, each call taking the next one.
    ScriptedInteraction script;
    SettingsFields fields = SettingsFields::withDefaults();

    // The data folder is the local one, so the settings file and the server-folder checks work
    // against local data.
    void SetUp() override {
        platform::Folders::setDataFolder(platform::Folders::localDataFolder());
        QDir().mkpath(platform::Folders::dataFolder());
    }
    QString settingsFile() const { return platform::Folders::dataFolder() + "/Vozadazuv.set"; }
    // Gives the control of the most recent balloon, or an empty string when none was shown.
    QString lastBalloonAt() const { return script.balloons.isEmpty() ? QString() : script.balloons.last().control; }
};

} // namespace

// On a fresh install the form shows the built-in defaults, and the server field shows "-".
TEST_F(SettingsFormTest, NewInstallationShowsDefaults) {
    loadSettings(fields);
    EXPECT_EQ(fields.v1, "239.21");
    EXPECT_EQ(fields.v2, "633.9");
    EXPECT_EQ(fields.amounts.value("CA11"), "99");
    EXPECT_EQ(fields.amounts.value("CB24"), "488");
    EXPECT_EQ(fields.tsg, "100");
    EXPECT_EQ(fields.caleServer, "-");
    // Loading only reads settings. It must not create the settings file.
    EXPECT_FALSE(QFileInfo::exists(settingsFile())) << "loading writes nothing into the settings file";
    // The first backup candidate is made and remembered.
    EXPECT_EQ(fields.caleSalvari, home.home + "/Salvari_KVT");
    EXPECT_TRUE(QFileInfo(home.home + "/Salvari_KVT").isDir());
    EXPECT_EQ(platform::registryRead("CALESALVARI"), home.home + "/Salvari_KVT");
}

// Values in the file replace the shown ones, with trimming (" 300 " becomes 300). An empty value
// in the file (CA12) leaves the shown value.
TEST_F(SettingsFormTest, LoadKeepsShownValuesForEmptyOnesAndFallsBackForTsg) {
    TempHome::writeFile(settingsFile(), "[SETARI]\r\nCONSILIU=PRIMARIA X\r\nV1= 300 \r\nCA12=\r\nTSGVAL=abc\r\n"
                                        "[CONST]\r\nSERVER=/srv/kvt\r\n");
    // A stored "-" means backups are off. It is shown as it is and no candidate folder is made.
    platform::registryWrite("CALESALVARI", "-");
    fields.amounts["CA12"] = "777";
    // TSGVAL in the file is not a number, so the shown 150.50 is kept and rewritten as a plain
    // number, 150.5.
    fields.tsg = "150.50";
    loadSettings(fields);
    EXPECT_EQ(fields.numeConsiliu, "PRIMARIA X");
    EXPECT_EQ(fields.v1, "300");
    EXPECT_EQ(fields.amounts.value("CA12"), "777");
    EXPECT_EQ(fields.tsg, "150.5");
    EXPECT_EQ(fields.caleSalvari, "-");
    // The server path is read from the CONST section, not SETARI.
    EXPECT_EQ(fields.caleServer, "/srv/kvt");
}

// A plain file named like the backup folder stops that candidate from being created.
TEST_F(SettingsFormTest, NoBackupCandidateLeavesDash) {
    // The home's place for the folder is taken by a file.
    TempHome::writeFile(home.home + "/Salvari_KVT", "file");
    loadSettings(fields);
    // Checked only when the home folder is the sole candidate, since other candidates could be
    // chosen instead.
    if (backupFolderCandidates().size() == 1) { // no removable volume mounted
        EXPECT_EQ(fields.caleSalvari, "-");
        EXPECT_EQ(platform::registryRead("CALESALVARI"), "");
    }
}

// Saving writes every form key in the form's order, and an empty fiscal code is allowed.
TEST_F(SettingsFormTest, SaveWritesEveryKeyInFormOrder) {
    fields.numeConsiliu = "CONSILIUL LOCAL X";
    fields.cui = "";
    fields.tsg = "120.50";
    EXPECT_EQ(saveAndClose(fields), FormOutcome::Close);
    // The voucher value is normalised to a plain number both in the fields and in the file: 120.50
    // becomes 120.5.
    EXPECT_EQ(fields.tsg, "120.5");
    EXPECT_EQ(readSetting("SETARI", "CONSILIU"), "CONSILIUL LOCAL X");
    EXPECT_EQ(readSetting("SETARI", "TSGVAL"), "120.5");
    EXPECT_EQ(readSetting("SETARI", "CB24"), "488");
    const QByteArray file = TempHome::readFile(settingsFile());
    QList<qsizetype> positions;
    // Searching for the newline before each key makes it match only at the start of a line, so
    // CA11 is not found inside CCA11.
    for (const char *key : {"CONSILIU=", "CUI=", "LOCALITATE=", "JUDET=", "PRIMAR=", "SECRETAR=", "INTOCMIT=", "V1=",
                            "V2=", "CA11=", "CA14=", "CB11=", "CB14=", "CA21=", "CB24=", "TSGVAL="})
        positions << file.indexOf(QByteArray("\n") + key);
    // Each key must exist and appear after the one before it.
    for (int i = 0; i < positions.size(); ++i) {
        EXPECT_GE(positions[i], 0) << i;
        if (i > 0) {
            EXPECT_GT(positions[i], positions[i - 1]) << i;
        }
    }
}

// Each refused save must return Stay and show exactly one balloon, with the given text, on the
// control at fault. It must leave no settings file behind.
TEST_F(SettingsFormTest, RefusedSavesWriteNothing) {
    const struct {
        const char *what;
        std::function<void(SettingsFields &)> change;
        const char *balloon;
        const char *control;
    } cases[] = {
        {"V1 above V2",
         [](SettingsFields &f) {
             f.v1 = "700";
             f.v2 = "600";
         },
         "Valoare incorecta!", "V2"},
        {"bad fiscal code", [](SettingsFields &f) { f.cui = "12345"; }, "CUI incorect!", "CUI"},
        {"amount not a number", [](SettingsFields &f) { f.amounts["CB13"] = ""; }, "Valoare incorecta!", "CB13"},
        {"voucher not a number", [](SettingsFields &f) { f.tsg = "x"; }, "Valoare incorecta!", "TSG"},
    };
    for (const auto &c : cases) {
        // Fresh default fields for each case, so that only the one change is wrong.
        SettingsFields f = SettingsFields::withDefaults();
        c.change(f);
        script.balloons.clear();
        EXPECT_EQ(saveAndClose(f), FormOutcome::Stay) << c.what;
        ASSERT_EQ(script.balloons.size(), 1) << c.what;
        EXPECT_EQ(script.balloons[0].text, c.balloon) << c.what;
        EXPECT_EQ(script.balloons[0].control, c.control) << c.what;
        EXPECT_FALSE(QFileInfo::exists(settingsFile())) << c.what;
    }
}

TEST_F(SettingsFormTest, ValidFiscalCodeAndEqualLimitsSave) {
    // Equal limits are accepted; only V1 above V2 is refused. The valid fiscal code is stored as
    // typed.
    fields.v1 = fields.v2 = "500";
    fields.cui = "18547290";
    EXPECT_EQ(saveAndClose(fields), FormOutcome::Close);
    EXPECT_EQ(readSetting("SETARI", "CUI"), "18547290");
}

TEST_F(SettingsFormTest, BackupFolderChecks) {
    const QString good = home.path("backups");
    QDir().mkpath(good);
    TempHome::writeFile(home.path("plain.txt"), "x");
    const QString unwritable = home.path("plain.txt") + "/under";
    // Each call to chooseBackupFolder takes the next entry. The entries are the data folder with a
    // trailing slash, a path under a plain file that cannot be created, a cancel (nullopt), and a
    // good folder with a trailing slash.
    script.folders = {platform::Folders::dataFolder() + "/", unwritable, std::nullopt, good + "/"};

    // The data folder is recognised even with a trailing slash and refused with an error message.
    chooseBackupFolder(fields); // the data folder itself
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Stabilire cale salvari");
    EXPECT_EQ(script.messages[0].text, "Nu puteti salva in baza de date a programului !\rAlegeti alta cale!");
    EXPECT_EQ(script.messages[0].kind, KindEroare);

    chooseBackupFolder(fields); // cannot be written
    ASSERT_EQ(script.messages.size(), 2);
    EXPECT_EQ(script.messages[1].title, "Stabilire cale Salvari");
    EXPECT_EQ(script.messages[1].text, "Nu pot scrie in " + unwritable + " !\rAlegeti alta cale, unde sa pot scrie!");
    // A refused folder is not remembered in the registry.
    EXPECT_EQ(platform::registryRead("CALESALVARI"), "");

    // A cancelled choice shows nothing and changes nothing.
    chooseBackupFolder(fields); // cancelled
    EXPECT_EQ(script.messages.size(), 2);

    chooseBackupFolder(fields);
    // The trailing slash is dropped before the path is shown and stored.
    EXPECT_EQ(fields.caleSalvari, good);
    EXPECT_EQ(platform::registryRead("CALESALVARI"), good);
    // No test.txt is left in the chosen folder after it is accepted.
    EXPECT_FALSE(QFileInfo::exists(good + "/test.txt"));
    ASSERT_EQ(script.messages.size(), 3);
    EXPECT_EQ(script.messages[2].title, "Salvari automate");
    EXPECT_EQ(script.messages[2].text, "Calea pentru Salvari Automate este acum\r" + good + ".");
    EXPECT_EQ(script.messages[2].kind, KindInformatie);
}

// With backups already off ("-"), switching off only shows a balloon on the backup path field.
TEST_F(SettingsFormTest, SwitchingBackupOff) {
    fields.caleSalvari = "-";
    switchOffBackup(fields);
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].text, "Nu aveti ce sterge.");
    EXPECT_EQ(script.balloons[0].control, "CaleSalvari");

    fields.caleSalvari = "/x/Salvari_KVT";
    platform::registryWrite("CALESALVARI", "/x/Salvari_KVT");
    // The first question is answered NU, which keeps the path. The second is answered DA, which
    // sets "-" in both the field and the registry.
    script.answers = {ResultNU, ResultDA};
    switchOffBackup(fields);
    EXPECT_EQ(fields.caleSalvari, "/x/Salvari_KVT");
    switchOffBackup(fields);
    EXPECT_EQ(fields.caleSalvari, "-");
    EXPECT_EQ(platform::registryRead("CALESALVARI"), "-");
    EXPECT_EQ(script.messages.last().text, "Salvarea automata a fost dezactivata!");
}

// A server folder must hold Decizii.dbf and Anchete.dbf. The one that also holds PLATI.DBF is
// refused.
TEST_F(SettingsFormTest, ServerFolderChecks) {
    const QString withPayments = home.path("srv1");
    const QString complete = home.path("srv2");
    for (const QString &folder : {withPayments, complete}) {
        TempHome::writeFile(folder + "/Decizii.dbf", "x");
        TempHome::writeFile(folder + "/Anchete.dbf", "x");
    }
    TempHome::writeFile(withPayments + "/PLATI.DBF", "x");
    // The local data folder is given in lower case and must still be recognised as the local
    // folder.
    script.folders = {platform::Folders::localDataFolder().toLower(), withPayments, complete + "/"};

    EXPECT_EQ(chooseServerFolder(fields), FormOutcome::Stay);
    EXPECT_EQ(script.messages.last().title, "Selectare Cale Server");
    EXPECT_EQ(script.messages.last().text, "\rAcesta este directorul local cu date!");

    EXPECT_EQ(chooseServerFolder(fields), FormOutcome::Stay);
    EXPECT_EQ(script.messages.last().title, "Conectare server");
    EXPECT_EQ(script.messages.last().text,
              "\rBaza de date " + withPayments + "\rNU este corecta!\rVerificati ce ati ales!");
    // A refused server folder is not written to the local settings.
    EXPECT_EQ(readLocalSetting("CONST", "SERVER"), "");

    // An accepted server folder is stored without its trailing slash, and the result asks the
    // program to end.
    EXPECT_EQ(chooseServerFolder(fields), FormOutcome::EndProgram);
    EXPECT_EQ(fields.caleServer, complete);
    EXPECT_EQ(readLocalSetting("CONST", "SERVER"), complete);
    EXPECT_EQ(script.messages.last().title, "Conectat la server");
}

TEST_F(SettingsFormTest, LeavingTheServerFolder) {
    // A dash with blanks around it counts as no server, so there is nothing to leave and a balloon
    // points at the field.
    fields.caleServer = " - ";
    EXPECT_EQ(leaveServerFolder(fields), FormOutcome::Stay);
    EXPECT_EQ(lastBalloonAt(), "CaleServer");

    writeLocalSetting("CONST", "SERVER", "/srv/kvt");
    fields.caleServer = "/srv/kvt";
    // RENUNT keeps the server and the stored path. DA clears the local SERVER key, shows "-", and
    // ends the program.
    script.answers = {ResultRENUNT, ResultDA};
    EXPECT_EQ(leaveServerFolder(fields), FormOutcome::Stay);
    EXPECT_EQ(readLocalSetting("CONST", "SERVER"), "/srv/kvt");
    EXPECT_EQ(leaveServerFolder(fields), FormOutcome::EndProgram);
    EXPECT_EQ(fields.caleServer, "-");
    EXPECT_EQ(readLocalSetting("CONST", "SERVER"), "");
    EXPECT_EQ(script.messages.last().title, "Deconectat de la server");
}

// Numbers are printed in full, never in exponent form, and trailing zeros after the point are
// dropped.
TEST(PlainNumber, NoExponentNoTrailingZeros) {
    EXPECT_EQ(plainNumber(100), "100");
    EXPECT_EQ(plainNumber(12.5), "12.5");
    EXPECT_EQ(plainNumber(123456789012.0), "123456789012");
    EXPECT_EQ(plainNumber(0.1), "0.1");
}
