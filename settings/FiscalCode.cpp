#include "settings/FiscalCode.h"

namespace kvt::settings {

bool fiscalCodeValid(const QString &text) {
    QString code = text.trimmed();
    if (code.size() < 2)
        return false;
    if (code.startsWith(QLatin1String("RO")))
        code = code.mid(2).trimmed();
    // Digits only: a sign or anything else is no fiscal code.
    if (code.isEmpty() || code.size() > 10)
        return false;
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    if (code.toLongLong() > 2147483647LL) // must read as a 32-bit signed number
        return false;
    if (code.size() < 3)
        return false;
    const QString padded = code.rightJustified(10, u'0');
    static const char kKey[] = "753217532";
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (padded[i].unicode() - u'0') * (kKey[i] - '0');
    const int control = padded[9].unicode() - u'0';
    return control == sum * 10 % 11 % 10;
}

} // namespace kvt::settings
