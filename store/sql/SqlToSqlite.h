#pragma once
// Writes a resolved statement as SQLite SQL over the in-memory copies of the
// tables. Constants become bound parameters (so statements of one shape share
// one prepared statement); dates are Julian day numbers; a blank text is ''.
#include "store/sql/SqlAst.h"

namespace kvt::store::sql {

struct GeneratedSql {
    QString sql;
    QList<QVariant> params; // QString, qlonglong, double, QDate (bound as its Julian day), bool, or null
};

// Functions the generated SQL calls; the connection registers them.
inline constexpr const char *kUpperFunction = "kvt_upper";
inline constexpr const char *kLowerFunction = "kvt_lower";
inline constexpr const char *kDateFunction = "kvt_date";         // text "dd.MM.yyyy" -> Julian day
inline constexpr const char *kDateTextFunction = "kvt_datetext"; // Julian day -> "dd.MM.yyyy"

// The rows of a SELECT, columns as resolved.
GeneratedSql generateSelect(const Select &select);

// The same SELECT in parts, so that a caller can add conditions and sort keys:
// "SELECT ... FROM ...", the WHERE condition, GROUP BY / HAVING, and the
// ORDER BY list (each empty when the statement has none). The parameters are
// numbered through all parts; added ones take the numbers after them.
struct SelectParts {
    QString head;
    QString where;
    QString grouping; // " GROUP BY ... HAVING ..."
    QString orderBy;  // "x, y DESC"
    QList<QVariant> params;
};
SelectParts generateSelectParts(const Select &select);

// UPDATE: SELECT recno, every field of the target, then one value per assignment,
// over the rows the WHERE keeps.
GeneratedSql generateUpdateSource(const Statement &statement);

// DELETE: SELECT recno of the rows the WHERE keeps.
GeneratedSql generateDeleteSource(const Statement &statement);

// INSERT ... VALUES: one SELECT computing the values of one row.
GeneratedSql generateValuesRow(const std::vector<ExprPtr> &row);

// Name of the record-number column of every in-memory copy.
inline constexpr const char *kRecnoColumn = "_recno";

// Column of field i in the in-memory copy of a table ("c0", "c1", ...): field
// names of files brought from elsewhere need no quoting that way.
QString copyColumn(int field);

} // namespace kvt::store::sql
