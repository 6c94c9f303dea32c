#pragma once
// UPDATE, DELETE and INSERT: the executor computes which records change and
// their new values; every new record is converted and encoded (so a number too
// wide or an impossible date stops the statement) before the first byte is
// written; then the records go to the file one by one (in place, deletion flag,
// or appended) and the in-memory copy is patched to match the file.
// The caller holds the exclusive lock of the target and has resolved the statement.
#include "store/sql/SqlAst.h"

namespace kvt::store {

class SqliteConnection;
class TableCache;

// Each returns the number of records written.
int runUpdate(SqliteConnection &db, TableCache &cache, const sql::Statement &statement);
int runDelete(SqliteConnection &db, TableCache &cache, const sql::Statement &statement);
int runInsert(SqliteConnection &db, TableCache &cache, const sql::Statement &statement);

} // namespace kvt::store
