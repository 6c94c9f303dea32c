#pragma once
// UPDATE, DELETE and INSERT: the executor computes which records change and
// their new values; every new value is converted and encoded (so a number too
// wide or an impossible date stops the statement) before the first byte is
// written. The original bytes about to change go to the table's rollback
// journal, flushed to disk; then the records are written one by one (an UPDATE
// only the bytes of the fields it sets, a DELETE the deletion flag, an INSERT
// appended), the table is flushed, the journal removed, and the in-memory copy
// patched to match the file. A statement failing or killed half-way is undone
// from the journal: it is applied entirely or not at all.
// The caller holds the exclusive lock of the target and has resolved the statement.
#include "store/sql/SqlAst.h"

namespace kvt::store {

class SqliteConnection;
class TableCache;

// Each returns the number of records written. sync: flush the journal and the
// table to disk (see RollbackJournal).
int runUpdate(SqliteConnection &db, TableCache &cache, const sql::Statement &statement, bool sync);
int runDelete(SqliteConnection &db, TableCache &cache, const sql::Statement &statement, bool sync);
int runInsert(SqliteConnection &db, TableCache &cache, const sql::Statement &statement, bool sync);

} // namespace kvt::store
