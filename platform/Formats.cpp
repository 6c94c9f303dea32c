/*
 * Fixes number formatting to the C locale for both Qt and the C library, and formats dates with
 * the shared kDateFormat.
 */
#include "platform/Formats.h"

#include <QLocale>

#include <clocale>

namespace kvt::platform {

void fixProcessFormats() {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(c);
    std::setlocale(LC_NUMERIC, "C");
}

QString dateText(const QDate &date) { return date.toString(QLatin1String(kDateFormat)); }

} // namespace kvt::platform
