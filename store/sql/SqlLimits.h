#pragma once
// The bounds every statement is held to, so that runaway or hostile input is
// refused at once instead of growing memory or time without end.
#include <QtGlobal>

namespace kvt::store::sql {

// Characters of one statement (16 MiB; the program's own are a few KiB).
inline constexpr qsizetype kMaxStatementChars = qsizetype(16) * 1024 * 1024;
// Columns of a result: the limit of SQLite, which runs every SELECT.
inline constexpr int kMaxResultColumns = 2000;
// Fields of a table: dBase IV's limit, which the tools that read our files keep.
inline constexpr int kMaxTableFields = 255;

} // namespace kvt::store::sql
