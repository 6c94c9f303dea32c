// The Romanian order of texts, case by case.
#include "store/sql/RomanianOrder.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

// Copies both texts into byte arrays and reduces the comparator's result to -1, 0 or 1, so each
// case states only the sign and not the size of the difference.
int compare(const char *a, const char *b) {
    const QByteArray x = QByteArray(a), y = QByteArray(b);
    const int c = store::sql::compareRomanian(reinterpret_cast<const unsigned char *>(x.constData()), size_t(x.size()),
                                              reinterpret_cast<const unsigned char *>(y.constData()), size_t(y.size()));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

TEST(RomanianOrder, Cases) {
    const struct {
        const char *a, *b;
        int expected;
    } cases[] = {
        {"A", "Ă", -1},
        {"Ă", "Â", -1},
        {"Â", "B", -1},
        {"I", "Î", -1},
        {"Î", "J", -1},
        {"S", "Ş", -1},
        {"Ş", "T", -1},
        {"T", "Ţ", -1},
        {"Ţ", "U", -1},
        {"ŞTEFAN", "ZAHARIA", -1},
        {"ZAHARIA", "ŢURCAN", 1},
        {"ana", "ANA", 1},
        {"ana", "ANB", -1},
        {"POP", "POP ANA", -1},
        {"POP ANA", "POPA", -1},
        {"1", "A", -1},
        {"", "A", -1},
        {"Ș", "Ş", 1},
        {"ȘA", "ŞB", -1},
        {"ÉVA", "EVA", 1},
        {"ÉVA", "EVB", 1},
        {"ŞTEFAN", "ŞTEFAN", 0},
        {"\xFF", "A", 1},
        {"ÉVA", "F", -1},
    };
    // Each pair is checked in both orders, which also proves symmetry: "A" before "Ă" must give
    // "Ă" after "A", and an equal pair must give 0 both ways.
    for (const auto &c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(compare(c.b, c.a), -c.expected) << c.b << " / " << c.a;
    }
}

} // namespace
} // namespace kvt::test
