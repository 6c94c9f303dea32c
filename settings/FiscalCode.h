#pragma once
// The control-key check of a Romanian fiscal code (C.U.I.).
#include <QString>

namespace kvt::settings {

// Valid when, after trimming and without a leading "RO", the text is a whole
// number of 3 to 10 digits not above 2147483647 whose last digit is the
// control digit of the key "753217532".
bool fiscalCodeValid(const QString &text);

} // namespace kvt::settings
