#pragma once
// The income sources a member's income codes (VENCODV, VENCODA) refer to, by
// code number 1 to 80, as the calculation sheet names them.
#include <QString>

namespace kvt::documents {

// The name of income source n (1..80); " ??" for 0. Empty for any other n.
QString incomeSourceName(int n);
// What the calculation sheet prints for a stored income code: the source's
// name when the code is a number 1..80, otherwise the code as stored (a code
// above 80 has no name in the list, so its number is printed).
QString incomeSourceText(const QString &code);

} // namespace kvt::documents
