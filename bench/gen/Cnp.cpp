/*
 * Builds 13-digit personal codes: a century-and-sex digit, two-digit year, month, day and county,
 * a three-digit serial, then a check digit.
 */
#include "Cnp.h"

namespace kvt::gen {

// For twelve ones the weighted sum is 63, and 63 % 11 gives 8; a remainder of 10 becomes 1.
int cnpCheckDigit(const QString &first12) {
    static const char weights[] = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (first12[i].unicode() - u'0') * (weights[i] - '0');
    const int r = sum % 11;
    return r == 10 ? 1 : r;
}

QString makeCnp(QDate birth, bool male, int county, int serial) {
    const int centuryDigit = birth.year() >= 2000 ? (male ? 5 : 6) : (male ? 1 : 2);
    // The serial 0 becomes 001, 998 becomes 999, and 999 wraps to 001.
    const QString first12 = QStringLiteral("%1%2%3%4%5%6")
                                .arg(centuryDigit)
                                .arg(birth.year() % 100, 2, 10, QLatin1Char('0'))
                                .arg(birth.month(), 2, 10, QLatin1Char('0'))
                                .arg(birth.day(), 2, 10, QLatin1Char('0'))
                                .arg(county, 2, 10, QLatin1Char('0'))
                                .arg(serial % 999 + 1, 3, 10, QLatin1Char('0'));
    return first12 + QString::number(cnpCheckDigit(first12));
}

} // namespace kvt::gen
