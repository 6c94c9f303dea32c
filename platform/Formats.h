#pragma once
// The number and date formats of the whole process: decimal separator ".",
// dates "dd.MM.yyyy". Fixed once at start-up; the program no longer follows
// the system's regional settings afterwards.
#include <QDate>
#include <QString>

namespace kvt::platform {

inline constexpr const char *kDateFormat = "dd.MM.yyyy";

// Sets the C locale for numbers (Qt's default locale and the C library's
// LC_NUMERIC), so "." is the decimal separator everywhere.
void fixProcessFormats();

// A date as the statements and the screens write it ("dd.MM.yyyy").
QString dateText(const QDate &date);

} // namespace kvt::platform
