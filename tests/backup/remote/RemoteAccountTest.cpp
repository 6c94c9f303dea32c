// The checks that need no server: e-mail, remark, code, the address file,
// and the remembered login in Local.set.
#include "backup/remote/RemoteAccount.h"
#include "backup/remote/ServerAddress.h"
#include "settings/Settings.h"

#include "tests/backup/BackupFixture.h"

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace kvt::backup::remote;

// Each case pins one side of the address rule; spaces around the address are trimmed, while a
// space, a second at sign or a "!" inside it fails.
TEST(RemoteAccount, EmailCheck) {
    struct Case {
        const char *email;
        bool valid;
    } cases[] = {
        {"ana@primarie.ro", true},   {"  ana@primarie.ro  ", true}, {"a.b_c-d@gmail.com", true},
        {"abc@abcde", false},                                     // no dot
        {"ab@primarie.ro", false},                                // at sign at position 3
        {"abc@p.ro", false},                                      // fewer than 5 characters after it
        {"abc@prim.info", false},                                 // 4 characters after the first dot
        {"abc@mail.prim.ro", false},                              // the first dot decides
        {"abc@primarie.r", false},   {"an a@primarie.ro", false}, // a space inside
        {"ana@prim@rie.ro", false},  {"ana!@primarie.ro", false},   {"", false},
    };
    // Streaming the e-mail names the failing case in the gtest output.
    for (const Case &c : cases)
        EXPECT_EQ(emailLooksValid(QString::fromUtf8(c.email)), c.valid) << c.email;
}

// Remarks are trimmed and inner runs of spaces collapse to one; a blank remark becomes "***",
// anything past 120 characters is cut, and a double quote passes through unchanged.
TEST(RemoteAccount, RemarkRules) {
    EXPECT_EQ(uploadRemark(""), "***");
    EXPECT_EQ(uploadRemark("   "), "***");
    EXPECT_EQ(uploadRemark("  copie   de   luni "), "copie de luni");
    EXPECT_EQ(uploadRemark(QString(150, u'r')), QString(120, u'r'));
    EXPECT_EQ(uploadRemark("O\"NEIL"), "O\"NEIL");
}

// Only digits are accepted, up to six, padded with zeros on the left, so "42" gives "000042";
// seven digits, a letter, a minus sign or an empty string give no value.
TEST(RemoteAccount, CodeIsSixDigits) {
    EXPECT_EQ(confirmationCode("42"), "000042");
    EXPECT_EQ(confirmationCode(" 123456 "), "123456");
    EXPECT_EQ(confirmationCode("0"), "000000");
    EXPECT_FALSE(confirmationCode("1234567").has_value());
    EXPECT_FALSE(confirmationCode("").has_value());
    EXPECT_FALSE(confirmationCode("12a").has_value());
    EXPECT_FALSE(confirmationCode("-5").has_value());
}

// As the case comments count it, a single line is measured after trimming and must be 5 to 18
// characters; with several lines each one counts its length plus 2 for a line break, the last one
// too, and the first line is the host.
TEST(RemoteAccount, AddressFileSizeRule) {
    struct Case {
        QByteArray content;
        std::optional<QString> host;
    } cases[] = {
        {"1.2.3", "1.2.3"},                                   // 5 characters: the shortest
        {"1.2.", std::nullopt},                               // 4
        {"  srv.backup.ro-abcd  \r\n", "srv.backup.ro-abcd"}, // 18: the longest
        {"srv.backup.ro-abcde", std::nullopt},                // 19
        {"", std::nullopt},
        {"a.ro\r\nb", "a.ro"},              // two lines: 4+2 + 1+2 = 9
        {"abcdefgh\r\nijklmn", "abcdefgh"}, // 8+2 + 6+2 = 18
    };
    for (const Case &c : cases)
        EXPECT_EQ(serverHostFromAddressFile(c.content), c.host) << c.content.toStdString();
    // 10+2 + 8+2 = 22, over the 18 limit, so no host.
    EXPECT_FALSE(serverHostFromAddressFile("abcdefghij\r\nklmnopqr").has_value()); // 22
}

// Each character becomes three decimal digits, so "a@B1" takes 12 digits; a length that is not a
// multiple of 3, letters, or the group "300" make decoding fail.
TEST(RemoteAccount, LocalValuesAreThreeDigitCodes) {
    EXPECT_EQ(encodeLocalValue("a@B1"), "097064066049");
    EXPECT_EQ(decodeLocalValue("097064066049"), "a@B1");
    // "ș" with the comma below goes through the codes and comes back as "ş" with the cedilla, so
    // this round trip does not give back the same string.
    EXPECT_EQ(decodeLocalValue(encodeLocalValue("\u0219ef\"")), "\u015fef\""); // comma-below kept as cedilla
    EXPECT_FALSE(decodeLocalValue("09706").has_value());
    EXPECT_FALSE(decodeLocalValue("abc").has_value());
    EXPECT_FALSE(decodeLocalValue("300").has_value());
}

class RememberedLoginTest : public BackupFixture {};

// Remembering sets MEMOPASS to DA, keeps only the owner's read and write bits on Local.set, and
// stores the e-mail coded, "ana@" as 097110097064.
TEST_F(RememberedLoginTest, RememberedOnlyWithMemopassAndPrivateToItsOwner) {
    storeLogin("ana@primarie.ro", "parola 1", true);
    EXPECT_EQ(settings::readSetting("CONST", "MEMOPASS"), "DA");
    EXPECT_EQ(QFileInfo(localLoginPath()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(readFile(localLoginPath()).contains("EM=097110097064"));
    auto remembered = rememberedLogin();
    ASSERT_TRUE(remembered.has_value());
    EXPECT_EQ(remembered->email, "ana@primarie.ro");
    EXPECT_EQ(remembered->password, "parola 1");

    // Storing with the tick cleared sets NU and leaves no coded value in the file, so nothing is
    // read back.
    storeLogin("ana@primarie.ro", "parola 1", false);
    EXPECT_EQ(settings::readSetting("CONST", "MEMOPASS"), "NU");
    EXPECT_FALSE(rememberedLogin().has_value());
    EXPECT_FALSE(readFile(localLoginPath()).contains("097"));
}

// With a shared server folder the tick is kept on this workstation, beside
// Local.set, and read back from there.
TEST_F(RememberedLoginTest, RememberedOnThisWorkstationWithASharedFolder) {
    // The shared folder's settings say NU, yet the login is read back, because the tick and the
    // coded values stay in this workstation's local settings.
    const QString shared = path("server-share");
    QDir().mkpath(shared);
    platform::Folders::setDataFolder(shared);
    writeFile(shared + "/Vozadazuv.set", "[CONST]\r\nMEMOPASS=NU\r\n");
    storeLogin("ana@primarie.ro", "parola", true);
    ASSERT_TRUE(rememberedLogin().has_value());
    EXPECT_EQ(rememberedLogin()->password, "parola");
    EXPECT_EQ(settings::readLocalSetting("CONST", "MEMOPASS"), "DA");
}

} // namespace
} // namespace kvt::test
