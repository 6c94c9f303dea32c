#pragma once
// Reading constants and converting computed values to what a dBase field stores.
// Shared by the resolver (constants, with the place in the statement) and the
// writers (values computed by the executor).
#include "store/dbf/DbfFile.h"
#include "store/sql/SqlTypes.h"

#include <QDate>
#include <QVariant>

namespace kvt::store::sql {

// "dd.MM.yyyy" (one-digit day and month accepted); an invalid QDate when the
// text is not a real calendar date written that way.
QDate parseDateText(const QString &text);

// A number written with "." as decimal separator, blanks around allowed:
// qlonglong when it has no fraction and fits, double otherwise. False when the
// text is not a number.
bool parseNumberText(const QString &text, QVariant &out);

// The number constant as written in a statement (digits, optional fraction).
QVariant numberConstant(const QString &text);

// Text of a number the way a text field receives it ("12", "3.5").
QString numberToText(const QVariant &number);

// The value a field of this layout stores for a value of type `type`:
// text for C, qlonglong/double for N and F, QDate for D, bool for L; a null
// QVariant for blank. Throws SqlError (at pos) for an impossible date, a text
// that is not a number, or a type the field cannot hold.
QVariant toFieldValue(const QVariant &value, SqlType type, const DbfField &field, SourcePos pos);

// The statement type of a field.
SqlType fieldType(const DbfField &field);

// Julian day of the zero date 30.12.1899 (dates read as numbers count from it).
qint64 zeroDateJulian();

} // namespace kvt::store::sql
