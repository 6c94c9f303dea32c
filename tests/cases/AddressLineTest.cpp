// The address line of an application.
#include "cases/AddressLine.h"

#include <gtest/gtest.h>

namespace kvt::cases {
namespace {

// Each non-empty part gets its prefix and one trailing space, and runs of spaces inside a part
// shrink to one. A part made only of spaces counts as empty, so an address with every part empty
// gives an empty line.
TEST(AddressLine, PrefixedPartsEachFollowedByOneSpace) {
    const struct {
        AddressFields address;
        const char *expected;
    } cases[] = {
        {{"ARAD", "", "", "", "", "", ""}, "loc.ARAD "},
        {{"ARAD", "MURESULUI", "3", "", "", "", ""}, "loc.ARAD str. MURESULUI nr.3 "},
        {{"ARAD", "  MIHAI   VITEAZU ", "12A", "B4", "2", "3", "14"},
         "loc.ARAD str. MIHAI VITEAZU nr.12A bl.B4 sc.2 et.3 ap.14 "},
        {{"", "   ", "7", "", "", "", ""}, "nr.7 "},
        {AddressFields(), ""},
    };
    // Each case is checked on its own, so one failing address does not hide the others.
    for (const auto &c : cases)
        EXPECT_EQ(addressLine(c.address), QString::fromLatin1(c.expected));
}

} // namespace
} // namespace kvt::cases
