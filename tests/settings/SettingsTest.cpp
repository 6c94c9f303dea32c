// Which copy of Vozadazuv.set a key lives in.
#include "settings/Settings.h"
#include "SettingsFixture.h"
#include "platform/IniFile.h"
#include "settings/SettingKeys.h"
#include "tests/TestFiles.h"

#include <QFileInfo>

using namespace kvt::settings;
using namespace kvt::test;

using SettingsRouting = SettingsFolders;

// The data settings path follows the data folder. The local settings path always stays in the
// local data folder.
TEST_F(SettingsRouting, PathsFollowTheFolders) {
    workLocally();
    EXPECT_EQ(dataSettingsPath(), local + "/Vozadazuv.set");
    EXPECT_EQ(localSettingsPath(), local + "/Vozadazuv.set");
    workOnServer();
    EXPECT_EQ(dataSettingsPath(), server + "/Vozadazuv.set");
    EXPECT_EQ(localSettingsPath(), local + "/Vozadazuv.set");
}

// With a server folder, SERVER and MEMOPASS are written only to the local file. All other keys go
// to the server file.
TEST_F(SettingsRouting, ServerAndMemoPassStayLocalEverythingElseIsShared) {
    workOnServer();
    const QString localFile = local + "/Vozadazuv.set";
    const QString serverFile = server + "/Vozadazuv.set";
    writeBytes(localFile, "[CONST]\r\nMEMOPASS=LOCAL\r\n");
    writeBytes(serverFile, "[CONST]\r\nMEMOPASS=SERVER\r\nSERVER=wrong\r\n");

    // Section and key names are matched without regard to case.
    writeSetting("Const", "Server", "/srv/kvt");
    writeSetting("CONST", "memopass", "DA");
    writeSetting("SETARI", "PRIMAR", "ION");
    writeSetting("CONST", "UP7", "DA");

    // The SERVER key is read from the local file, so the stale value in the server file is
    // ignored.
    EXPECT_EQ(readSetting("CONST", "SERVER"), "/srv/kvt"); // always the local file
    EXPECT_EQ(kvt::platform::IniFile::read(serverFile, "CONST", "SERVER"), "wrong");
    // MEMOPASS is written locally, but readSetting reads it from the data folder, so it returns
    // the server's value.
    EXPECT_EQ(readLocalSetting("CONST", "MEMOPASS"), "DA"); // written locally ...
    EXPECT_EQ(readSetting("CONST", "MEMOPASS"), "SERVER");  // ... read from the data folder
    EXPECT_EQ(kvt::platform::IniFile::read(serverFile, "SETARI", "PRIMAR"), "ION");
    EXPECT_EQ(kvt::platform::IniFile::read(serverFile, "CONST", "UP7"), "DA");
    EXPECT_EQ(readLocalSetting("SETARI", "PRIMAR"), "");
    EXPECT_EQ(readSetting("setari", "primar"), "ION");

    // A shared key written only to the local file is not seen by readSetting, which reads the
    // server file.
    writeLocalSetting("SETARI", "JUDET", "ALBA");
    EXPECT_EQ(readLocalSetting("SETARI", "JUDET"), "ALBA");
    EXPECT_EQ(readSetting("SETARI", "JUDET"), "");
}

// Without a server both paths are one file, so local and shared reads and writes see each other.
TEST_F(SettingsRouting, WithoutServerBothAreOneFile) {
    workLocally();
    writeSetting("CONST", "MEMOPASS", "NU");
    writeSetting("SETARI", "CUI", "124");
    EXPECT_EQ(readSetting("CONST", "MEMOPASS"), "NU");
    EXPECT_EQ(readLocalSetting("SETARI", "CUI"), "124");
}

// An existing settings file whose name differs only in case is found, read and rewritten in place.
// No second file is created.
TEST_F(SettingsRouting, FileNameIsFoundWhateverItsCase) {
    workOnServer();
    writeBytes(server + "/VOZADAZUV.SET", "[SETARI]\r\nJUDET=CLUJ\r\n");
    EXPECT_EQ(readSetting("SETARI", "JUDET"), "CLUJ");
    writeSetting("SETARI", "JUDET", "ALBA");
    EXPECT_EQ(readBytes(server + "/VOZADAZUV.SET"), QByteArray("[SETARI]\r\nJUDET=ALBA\r\n"));
    EXPECT_FALSE(QFileInfo::exists(server + "/Vozadazuv.set"));
}

// Default lookups ignore case, and an unknown section or key gives an empty default.
TEST(SettingKeys, DefaultsOfTheKeyTable) {
    struct Case {
        const char *section, *key, *value;
    };
    const Case cases[] = {
        {"SETARI", "V1", "239.21"}, {"SETARI", "V2", "633.9"}, {"SETARI", "CA11", "99"},    {"SETARI", "CA14", "393"},
        {"setari", "cb12", "180"},  {"SETARI", "CB14", "359"}, {"SETARI", "CA21", "128"},   {"SETARI", "CA24", "512"},
        {"SETARI", "CB21", "122"},  {"SETARI", "CB24", "488"}, {"SETARI", "TSGVAL", "100"}, {"INDEX", "Versiune", "1"},
        {"INDEX", "IDDEC", "1"},    {"SETARI", "PRIMAR", ""},  {"NIMIC", "X", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(settingDefault(c.section, c.key), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(amountKey(u'B', false, 5), "CB14");
    EXPECT_EQ(amountKey(u'A', true, 1), "CA21");
}
