#pragma once
// The fields a statement looks up by equality (x = value, x IN (...), joins
// a.x = b.y): worth an index on the in-memory copy of a large table.
#include "store/sql/SqlAst.h"

#include <QList>
#include <QPair>

namespace kvt::store::sql {

// (table path, field index) pairs of a resolved statement; may repeat.
QList<QPair<QString, int>> equalityLookups(const Statement &statement);

} // namespace kvt::store::sql
