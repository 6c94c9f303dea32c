// "Administrare", "&Schimba parola" and "&Memoreaza" over a scripted interaction.
#include "tests/TempHome.h"

#include "platform/Interaction.h"
#include "settings/AdminPassword.h"
#include "settings/Password.h"

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::settings;
using kvt::test::TempHome;

namespace {

// TempHome gives each test its own home, and script records the messages and balloons and supplies
// the yes/no answers. The callbacks below record the prompts and count how often settings were
// shown and the lock was refreshed.
class AdminTest : public ::testing::Test {
protected:
    TempHome home;
    ScriptedInteraction script;
    QList<std::optional<QString>> typed; // answers of the password prompt
    QStringList prompts;
    int settingsShown = 0, refreshes = 0;

    // askPassword gives the next queued answer and returns nullopt, which means cancelled, once
    // the queue is empty.
    AdminCallbacks callbacks() {
        AdminCallbacks c;
        c.askPassword = [this](const QString &caption, const QString &label) {
            prompts << caption + "|" + label;
            return typed.isEmpty() ? std::nullopt : typed.takeFirst();
        };
        c.showSettingsForm = [this] { ++settingsShown; };
        c.refreshLock = [this] { ++refreshes; };
        return c;
    }
};

} // namespace

TEST_F(AdminTest, NoPasswordWarnsAndUnlocksThenOpensSettings) {
    // With no stored password, the first call only warns and unlocks, refreshing the lock once
    // without opening settings.
    unlockOrOpenSettings(callbacks());
    EXPECT_TRUE(platform::adminUnlocked());
    EXPECT_EQ(refreshes, 1);
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Administrare");
    EXPECT_EQ(script.messages[0].text, "        ATENTIE!\rNu aveti nici o parola!");
    EXPECT_EQ(script.messages[0].kind, KindAtentie);
    EXPECT_EQ(settingsShown, 0);

    // Already unlocked, the second call opens the settings at once and never prompts.
    unlockOrOpenSettings(callbacks());
    EXPECT_EQ(settingsShown, 1);
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_F(AdminTest, StoredPasswordIsAskedFor) {
    // The stored password is kept scrambled under the "Erori" key.
    platform::registryWrite("Erori", scramble("SECRET"));
    // The three answers are: cancel, the right word in the wrong case, and the right word.
    typed = {std::nullopt, QString("secret"), QString("SECRET")};

    // A cancelled prompt shows no message and leaves the program locked.
    unlockOrOpenSettings(callbacks()); // cancelled
    EXPECT_FALSE(platform::adminUnlocked());
    EXPECT_TRUE(script.messages.isEmpty());

    unlockOrOpenSettings(callbacks()); // wrong
    EXPECT_FALSE(platform::adminUnlocked());
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_EQ(script.messages[0].title, "Greseala!");
    EXPECT_EQ(script.messages[0].text, "PAROLA INCORECTA !");

    unlockOrOpenSettings(callbacks()); // right
    EXPECT_TRUE(platform::adminUnlocked());
    EXPECT_EQ(refreshes, 1);
    // Each of the three calls asked with the same caption and label.
    EXPECT_EQ(prompts, QStringList(3, "IDENTIFICARE ADMIN|PAROLA :"));
}

TEST_F(AdminTest, ChangingThePassword) {
    SettingsFields f;
    f.edit2 = "UNU";
    f.edit3 = "DOI";
    EXPECT_EQ(changePassword(f), PasswordChangeResult::Mismatch);
    EXPECT_EQ(script.messages.last().text, "Nu ati scris parola noua la fel in cele doua casute !");
    // A mismatch stores nothing, so the key stays empty.
    EXPECT_EQ(platform::registryRead("Erori"), "");

    f.edit3 = "UNU";
    EXPECT_EQ(changePassword(f), PasswordChangeResult::Changed);
    EXPECT_EQ(platform::registryRead("Erori"), scramble("UNU"));
    EXPECT_EQ(script.messages.last().text, "Parola a fost schimbata cu succes!");
    // After a successful change both entry fields are cleared, so the next calls below run with
    // empty fields.
    EXPECT_TRUE(f.edit2.isEmpty() && f.edit3.isEmpty());

    // The two answers are taken in order: NU for the first confirmation, DA for the second.
    script.answers = {ResultNU, ResultDA};
    EXPECT_EQ(changePassword(f), PasswordChangeResult::Unchanged);
    EXPECT_EQ(script.messages.last().text, "ATENTIE !\r\nDoriti sa dezactivati parola de administrator?");
    EXPECT_EQ(platform::registryRead("Erori"), scramble("UNU"));
    // Answering DA empties the stored password, which switches it off.
    EXPECT_EQ(changePassword(f), PasswordChangeResult::SwitchedOff);
    EXPECT_EQ(platform::registryRead("Erori"), "");
}

TEST_F(AdminTest, NewPasswordIsReducedAndMustNotBeEmpty) {
    QString blanks = "    ";
    // An all-blank password is reduced to an empty string in place and refused, with a balloon on
    // the PassN field.
    EXPECT_FALSE(memorizeNewPassword(blanks));
    EXPECT_EQ(blanks, "");
    ASSERT_EQ(script.balloons.size(), 1);
    EXPECT_EQ(script.balloons[0].text, "Nu ati scris nicio parola!");
    EXPECT_EQ(script.balloons[0].control, "PassN");

    QString spaced = "  PAROLA   DE  TEST ";
    EXPECT_TRUE(memorizeNewPassword(spaced));
    // Leading and trailing spaces are removed and inner runs of spaces are reduced to one.
    EXPECT_EQ(spaced, "PAROLA DE TEST");
}
