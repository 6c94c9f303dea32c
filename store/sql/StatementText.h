#pragma once
// Values written into statement text. Every statement builder uses these, so a
// value typed by a user reaches the table unchanged (a name like O"NEIL too).
#include <QDate>
#include <QString>

namespace kvt::store {

// The value as a double-quoted text constant: "O""NEIL" for O"NEIL.
QString quoted(const QString &value);

// A date as statements and filters write it: "dd.MM.yyyy" (empty for no date).
QString dateText(const QDate &date);

// A date as a double-quoted constant: "01.02.2020" ("" for no date).
QString quotedDate(const QDate &date);

// A value for a result-set filter, in single quotes: 'O''NEIL'.
QString filterQuoted(const QString &value);

} // namespace kvt::store
