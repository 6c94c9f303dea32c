#pragma once
// The rows of an opened SELECT, read from the executor only when they are
// needed. A plain read of one table (SELECT * or fields as they are, WHERE,
// ORDER BY) costs nothing to open: the engine's in-memory copy of the table
// already holds its rows, and the result keeps it as its own until something
// is about to change that copy (a write, the file changed by another program,
// the copy dropped): then the result reads all its rows first, from the copy
// as it still is. So an open result never shows a later change, as if it had
// copied its rows when it opened.
//
// While its rows were not needed, "the rows where IDANCHET = 7" runs the
// statement with those equalities added to its WHERE (an indexed lookup on a
// large table) instead of reading 160,000 rows to keep four. Both ways sort by
// the statement's ORDER BY and then by record number, so rows that tie come
// in one order whichever way they were read (the order a full scan gives).
//
// Any other SELECT (joins, DISTINCT, grouping, computed columns, anything that
// could fail while rows are read) is read whole when it runs, as before.
#include "store/engine/ResultSet.h"
#include "store/engine/TableCache.h"
#include "store/sql/FilterExpr.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kvt::store {

class SqliteConnection;

namespace sql {
struct Select;
}

class LazyResult : private TableCache::Watcher {
public:
    // Rows already read.
    explicit LazyResult(ResultSet rows);
    // The resolved SELECT over copies in cache, to be read when needed
    // (readsLazily(select) must hold). Call right after resolving, while the
    // statement's lock is still held.
    LazyResult(SqliteConnection &db, TableCache &cache, const sql::Select &select);
    ~LazyResult();
    LazyResult(const LazyResult &) = delete;
    LazyResult &operator=(const LazyResult &) = delete;

    // Whether the select can be read when needed.
    static bool readsLazily(const sql::Select &select);

    const std::vector<ResultSet::Column> &columns() const { return m_columns; }
    // Every row has been read.
    bool complete() const { return m_complete; }

    // Every row, in the statement's order (read now when not yet).
    const ResultSet &all();
    // Only the rows where each term's column equals its value, in the same
    // order as in all(); nothing when the rows were all read already or no
    // term is on a field of the table (then use all()).
    std::optional<ResultSet> matching(const std::vector<FilterEquality> &terms);

private:
    void copyChanging() noexcept override;
    void readAll();
    void detach();
    QString orderedSql(const QString &where) const;

    std::vector<ResultSet::Column> m_columns;
    ResultSet m_rows; // all rows, once read
    bool m_complete = true;
    QString m_failure; // reading the rows failed when the copy was about to change

    // while not complete
    SqliteConnection *m_db = nullptr;
    TableCache *m_cache = nullptr;
    QString m_path;             // the table
    std::vector<int> m_fieldOf; // per column: the table's field it shows
    QString m_head, m_where, m_orderBy, m_alias, m_recno;
    QList<QVariant> m_params;
};

} // namespace kvt::store
