// The amount lookup: limits, rows, children, single parent, values of the file.
#include "settings/Amount.h"
#include "SettingsFixture.h"
#include "platform/Error.h"
#include "tests/TestFiles.h"

#include <QProcess>

using namespace kvt::settings;
using namespace kvt::test;

TEST(Lei4, ParsesExactly) {
    struct Case {
        const char *text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {"239.21", 2392100},     {"633.9", 6339000},      {" 99 ", 990000},
        {"0.0001", 1},           {"12.", 120000},         {".5", 5000},
        {"-1.5", -15000},        {"1.23456", 12345},      {"", std::nullopt},
        {".", std::nullopt},     {"abc", std::nullopt},   {"1,5", 15000},
        {"239,50", 2395000},     {"1,2.3", std::nullopt}, {"1 5", std::nullopt},
        {"1.2.3", std::nullopt}, {"1e3", std::nullopt},   {"123456789012345", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseLei4(c.text), c.value) << c.text;
    EXPECT_EQ(parseLei4("1.23456", false), std::nullopt);
    EXPECT_EQ(parseLei4("1.2345", false), 12345);
    EXPECT_EQ(formatLei4(2392100), "239.2100");
    EXPECT_EQ(formatLei4(-1), "-0.0001");
}

using Amounts = SettingsFolders;

TEST_F(Amounts, DefaultTableWhenTheFileIsMissing) {
    workLocally();
    const qint64 v1 = 2392100, v2 = 6339000;
    struct Case {
        bool single;
        int children;
        qint64 income;
        qint64 expected;
    };
    const Case cases[] = {
        {false, 1, 0, 99},         // CA11
        {true, 1, 0, 128},         // CA21
        {false, 2, v1, 197},       // equal V1: row A
        {false, 2, v1 + 1, 180},   // one ten-thousandth above V1: row B
        {false, 3, v2, 270},       // equal V2: still row B
        {false, 3, v2 + 1, 0},     // above V2: nothing
        {false, 5, v1 + 1, 359},   // more than 3 children: CB14
        {false, 4, 1000000, 393},  // CA14
        {true, 3, v1, 384},        // CA23
        {true, 7, v2, 488},        // CB24
        {true, 2, v1 + 5000, 244}, // CB22
        {false, 0, 0, 0},          // no child, no column
    };
    for (const Case &c : cases)
        EXPECT_EQ(amount(c.single, c.children, c.income), c.expected)
            << c.single << " " << c.children << " " << c.income;
}

TEST_F(Amounts, ValuesOfTheFileWithDefaultsForEmptyOnes) {
    workOnServer();
    writeBytes(server + "/Vozadazuv.set", "[SETARI]\r\nV1=100,5\r\nV2= 200 \r\nCA11=50.9\r\nCB11=\r\nCB14=7\r\n");
    EXPECT_EQ(amount(false, 1, 1005000), 50); // whole part of 50.9, income equal to V1 (written "100,5")
    EXPECT_EQ(amount(false, 1, 1005001), 90); // CB11 empty: default
    EXPECT_EQ(amount(true, 1, 0), 128);       // CA21 missing: default
    EXPECT_EQ(amount(false, 9, 2000000), 7);
    EXPECT_EQ(amount(false, 9, 2000001), 0);
    const AmountTable t = AmountTable::fromSettings();
    EXPECT_EQ(t.v1, 1005000);
    EXPECT_EQ(t.v2, 2000000);
    EXPECT_EQ(t.amounts.size(), 16);
}

// A value that is not a number, or is negative, stops the lookup with the key and the value,
// instead of deciding with a default the office does not see.
TEST_F(Amounts, AValueThatIsNotANumberIsReported) {
    workOnServer();
    for (const char *line : {"V1=239.50x", "V2=abc", "CA21=12 lei", "CB14=1.2.3", "CA12=-50", "V2=-1"}) {
        writeBytes(server + "/Vozadazuv.set", QByteArray("[SETARI]\r\n") + line + "\r\n");
        try {
            amount(true, 1, 0);
            ADD_FAILURE() << line;
        } catch (const kvt::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(line))) << e.message().toStdString();
        }
    }
}

TEST_F(Amounts, KvtctlAmount) {
    writeBytes(server + "/Vozadazuv.set", "[SETARI]\r\nCB14=400\r\n");
    auto run = [](const QStringList &args, QByteArray *out = nullptr) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(30000);
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    EXPECT_EQ(
        run({"amount", "--data", server, "--single-parent", "no", "--children", "5", "--income", "300.0000"}, &out), 0);
    EXPECT_EQ(out, "400\n");
    EXPECT_EQ(
        run({"amount", "--data", server, "--single-parent", "yes", "--children", "1", "--income", "239.21"}, &out), 0);
    EXPECT_EQ(out, "128\n");
    EXPECT_EQ(run({"amount", "--data", server, "--single-parent", "maybe", "--children", "1", "--income", "1"}), 2);
    EXPECT_EQ(run({"amount", "--data", server, "--single-parent", "no", "--children", "x", "--income", "1"}), 2);
    EXPECT_EQ(run({"amount", "--data", server, "--single-parent", "no", "--children", "1", "--income", "1.00001"}), 2);
    writeBytes(server + "/Vozadazuv.set", "[SETARI]\r\nCA11=9O\r\n");
    EXPECT_EQ(run({"amount", "--data", server, "--single-parent", "no", "--children", "1", "--income", "1"}), 1);
}
