#pragma once
// Statements and operations that write a whole new table file (a temporary
// file renamed over the old one, so a crash leaves the old or the new table):
// CREATE TABLE, ALTER TABLE with several ADD/DROP, and pack. Records move as
// their bytes: a field kept is copied byte for byte, whatever it holds.
#include "store/sql/SqlAst.h"

namespace kvt::store {

class TableCache;

// Creates the table at path (resolved); fails when a file of that name exists.
void runCreate(const sql::Statement &statement, const QString &path);

// Rewrites the target (exclusively locked by the caller) with the fields kept,
// in their order, followed by the fields added; kept fields keep their values,
// deleted records stay deleted. The in-memory copy is dropped.
void runAlter(TableCache &cache, const sql::Statement &statement);

// Rewrites the table without its deleted records. Takes the exclusive lock
// itself and fails at once (after waitMs) when another process holds the table.
void packTable(TableCache &cache, const QString &path, int waitMs);

} // namespace kvt::store
