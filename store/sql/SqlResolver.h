#pragma once
// Binds a parsed statement to the tables it names: aliases, fields, the type of
// every expression, and how each constant is read (a "dd.MM.yyyy" text compared
// with or assigned to a date is a date; elsewhere it stays text). Raises
// SqlError for unknown tables or fields, ambiguous names and type clashes.
#include "store/sql/SqlAst.h"

#include <functional>

namespace kvt::store::sql {

// Gives the layout of a table named in the statement (throws SqlError when the
// table does not exist). The returned info must outlive the statement.
using TableLookup = std::function<const TableInfo *(const TableRef &ref)>;

void resolveStatement(Statement &statement, const TableLookup &lookup);

} // namespace kvt::store::sql
