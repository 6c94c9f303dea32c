// The administrator password's scramble and the unlock decisions.
#include "settings/Password.h"
#include "platform/AnsiText.h"
#include "platform/Registry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::settings;

TEST(Scramble, GeneratorDrawsAsDescribed) {
    LcgRandom r(0);
    EXPECT_EQ(r.next(30), 0u); // seed 1: high half of 30 is 0
    EXPECT_EQ(r.seed(), 1u);
    EXPECT_EQ(r.next(0), 0u); // still advances the seed
    EXPECT_EQ(r.seed(), 134775814u);
    LcgRandom big(0xFFFFFFFFu); // wraps modulo 2^32
    big.next(1);
    EXPECT_EQ(big.seed(), quint32(0xFFFFFFFFull * 134775813ull + 1ull));
}

TEST(Scramble, KnownValues) {
    // Worked out independently from the generator and the insert/exchange steps.
    EXPECT_EQ(scrambleBytes("a").toHex(), "962e968b733bb4ae61");
    EXPECT_EQ(scrambleBytes("parola").toHex(), "6c6d2a294e612f6f296c4a707261");
    EXPECT_EQ(scrambleBytes("").toHex(), "572c2a48574fa1");
}

TEST(Scramble, DeterministicAndTheLengthRule) {
    for (const char *pw : {"", "a", "parola", "Administrator 2013", "0123456789012345678901234567890123456789"}) {
        const QByteArray s = scrambleBytes(pw);
        EXPECT_EQ(s, scrambleBytes(pw));
        const qsizetype extra = s.size() - qsizetype(qstrlen(pw)) - 1; // the inserted count
        EXPECT_GE(extra, 6) << pw;
        EXPECT_LE(extra, 35) << pw;
    }
    for (int c = 1; c < 256; ++c) {
        const QByteArray s = scrambleBytes(QByteArray(1, char(c)));
        EXPECT_GE(s.size(), 8) << c;
        EXPECT_LE(s.size(), 37) << c;
    }
    EXPECT_NE(scramble("parola"), scramble("Parola"));
}

TEST(Scramble, UnlockComparesExactly) {
    const QString stored = scramble("Secret1");
    EXPECT_TRUE(passwordMatches("Secret1", stored));
    EXPECT_FALSE(passwordMatches("secret1", stored));
    EXPECT_FALSE(passwordMatches("Secret1 ", stored));
    EXPECT_FALSE(passwordMatches("Secret1", stored + " "));
    EXPECT_FALSE(passwordMatches("", stored));
    EXPECT_EQ(scramble(QString::fromUtf8("parolă")), kvt::platform::fromAnsi(scrambleBytes("parol\xE3")));
}

// Every stored form comes back from the registry file exactly, even one that
// starts or ends with a blank or holds a byte the code page leaves undefined.
TEST(Scramble, StoredFormSurvivesTheRegistryFile) {
    QTemporaryDir dir;
    qputenv("KVT_REGISTRY", dir.filePath("registry.ini").toLocal8Bit());
    const QStringList passwords = {
        "a b c d 12", // scrambles to a text starting with a blank
        "parola ",    // the last character stays last: ends with a blank
        "pw1",        // holds a byte Windows-1250 leaves undefined
        "\"quoted\"", QString::fromUtf8("Şeful ţării"), "x",
    };
    EXPECT_TRUE(scrambleBytes("a b c d 12").startsWith(' '));
    EXPECT_TRUE(scrambleBytes("parola ").endsWith(' '));
    const QByteArray pw1 = scrambleBytes("pw1");
    EXPECT_TRUE(pw1.contains('\x81') || pw1.contains('\x83') || pw1.contains('\x88') || pw1.contains('\x90') ||
                pw1.contains('\x98'));
    for (const QString &pw : passwords) {
        kvt::platform::registryWrite("Erori", scramble(pw));
        EXPECT_TRUE(passwordMatches(pw, kvt::platform::registryRead("Erori"))) << pw.toStdString();
        EXPECT_EQ(kvt::platform::toAnsi(kvt::platform::registryRead("Erori")), scrambleBytes(kvt::platform::toAnsi(pw)))
            << pw.toStdString();
    }
    qunsetenv("KVT_REGISTRY");
}

TEST(Password, AdministrareAndChangeDecisions) {
    EXPECT_EQ(adminAction(true, ""), AdminAction::OpenSettings);
    EXPECT_EQ(adminAction(true, "x"), AdminAction::OpenSettings);
    EXPECT_EQ(adminAction(false, "x"), AdminAction::AskPassword);
    EXPECT_EQ(adminAction(false, ""), AdminAction::WarnAndUnlock);
    EXPECT_EQ(passwordChange("a", "b"), PasswordChange::Mismatch);
    EXPECT_EQ(passwordChange("a", ""), PasswordChange::Mismatch);
    EXPECT_EQ(passwordChange("abc", "abc"), PasswordChange::Store);
    EXPECT_EQ(passwordChange("", ""), PasswordChange::AskSwitchOff);
}

TEST(Scramble, KvtctlScramble) {
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), {"scramble", "parola"});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("6c6d2a294e612f6f296c4a707261\n"));
    QProcess bad;
    bad.start(QStringLiteral(KVTCTL_PATH), {"scramble", "a", "b"});
    bad.waitForFinished(30000);
    EXPECT_EQ(bad.exitCode(), 2);
}
