// The fiscal-code control key. Valid codes below were worked out by the rule:
// control digit = (sum of the first nine digits x "753217532") x 10 mod 11 mod 10.
#include "settings/FiscalCode.h"

#include <QProcess>
#include <gtest/gtest.h>

using kvt::settings::fiscalCodeValid;

TEST(FiscalCode, Table) {
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"18547290", true},
        {"RO18547290", true},
        {" RO 18547290 ", true},
        {"124", true},
        {"12345674", true},
        {"1234567897", true},
        {"185472", true},
        {"9876544", true},
        {"18547291", false}, // wrong control digit
        {"", false},
        {"1", false},
        {"19", false},          // too short
        {"12345678901", false}, // 11 digits
        {"2147483648", false},
        {"9999999994", false}, // above 2147483647
        {"ABCDEFG", false},
        {"RO", false},
        {"RO12A4", false},
        {"-124", false},
        {"+124", false},
        {"12 4", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fiscalCodeValid(c.text), c.valid) << c.text;
}

TEST(FiscalCode, KvtctlCui) {
    for (const auto &[text, answer] : {std::pair{"RO18547290", "valid\n"}, std::pair{"18547291", "invalid\n"}}) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), {"cui", text});
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardOutput(), QByteArray(answer));
    }
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), {"cui"});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 2);
}
