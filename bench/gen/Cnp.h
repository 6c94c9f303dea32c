#pragma once
// Valid personal numeric codes for generated people: sex and century digit,
// birth date, county, serial and the check digit over "279146358279".
#include <QDate>
#include <QString>

namespace kvt::gen {

// serial 1..999 (taken modulo 999), county 1..52.
QString makeCnp(QDate birth, bool male, int county, int serial);
// The check digit for the first twelve digits.
int cnpCheckDigit(const QString &first12);

} // namespace kvt::gen
