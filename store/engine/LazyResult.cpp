/*
 * A SELECT result on one table whose rows are read from the engine's SQLite copy when needed. The
 * constructor keeps the generated SQL pieces and registers the result with the TableCache as a
 * watcher of the table's path. all() reads the full result once, matching() runs a narrowed query
 * for equality filters without completing it, and copyChanging(), which the cache calls when the
 * copy changes, reads the full result at that point. Once complete, the result drops its links to
 * the cache and the connection; a failure is kept and raised by the next all() or matching().
 */
#include "store/engine/LazyResult.h"

#include "platform/Error.h"
#include "store/engine/SqliteConnection.h"
#include "store/sql/SqlAst.h"
#include "store/sql/SqlToSqlite.h"

namespace kvt::store {
namespace {

using sql::Expr;
using sql::ExprKind;

// Expressions SQLite evaluates without any way of failing (no date texts to
// convert, no patterns, no sub-selects), on the one table of the statement.
bool safe(const Expr *e, const sql::TableRef &table) {
    // No WHERE clause at all passes.
    if (!e)
        return true;
    switch (e->kind) {
    case ExprKind::Constant:
        break;
    case ExprKind::Column:
        // A column passes only when it belongs to the statement's single table.
        return e->table == &table;
    case ExprKind::Unary:
    case ExprKind::Arith:
    case ExprKind::Compare:
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::Not:
    case ExprKind::IsNull:
    case ExprKind::InList:
    case ExprKind::Between:
        break;
    // Any other expression kind is refused.
    default:
        return false;
    }
    // Even an accepted kind is refused when it carries a sub-select, e.g. IN (SELECT ...).
    if (e->select)
        return false;
    for (const sql::ExprPtr &a : e->args)
        if (!safe(a.get(), table))
            return false;
    return true;
}

bool plainColumn(const Expr *e, const sql::TableRef &table) {
    // field >= 0 means the column maps to a stored field, which m_fieldOf and matching() rely on.
    return e && e->kind == ExprKind::Column && e->table == &table && e->field >= 0;
}

} // namespace

bool LazyResult::readsLazily(const sql::Select &s) {
    if (s.distinct || s.from.size() != 1 || !s.groupBy.empty() || s.having)
        return false;
    const sql::TableRef &table = s.from.front();
    if (!table.info || table.on)
        return false;
    for (const sql::OutputColumn &c : s.columns)
        if (!plainColumn(c.expr, table))
            return false;
    if (!safe(s.where.get(), table))
        return false;
    // Items naming an output position (positive) are accepted; every other item must be a plain
    // column.
    for (const sql::OrderItem &o : s.orderBy)
        if (o.outputPosition <= 0 && !plainColumn(o.expr.get(), table))
            return false;
    return true;
}

LazyResult::LazyResult(ResultSet rows) : m_rows(std::move(rows)) { m_columns = m_rows.columns(); }

LazyResult::LazyResult(SqliteConnection &db, TableCache &cache, const sql::Select &select) : m_complete(false) {
    const sql::TableRef &table = select.from.front();
    for (const sql::OutputColumn &c : select.columns) {
        m_columns.push_back({c.name, c.type});
        // Every output expression is a plain column here, as readsLazily required.
        m_fieldOf.push_back(c.expr->field);
    }
    sql::SelectParts parts = sql::generateSelectParts(select);
    m_head = parts.head;
    m_where = parts.where;
    m_orderBy = parts.orderBy;
    m_params = parts.params;
    m_alias = table.sqlAlias;
    m_recno = table.sqlAlias + u'.' + QLatin1StringView(sql::kRecnoColumn);
    m_path = table.info->path;
    m_db = &db;
    m_cache = &cache;
    // From here the cache knows this result and reports changes of the copy through
    // copyChanging().
    m_cache->watch(m_path, this);
}

LazyResult::~LazyResult() { detach(); }

void LazyResult::detach() {
    if (m_cache)
        m_cache->unwatch(this);
    m_cache = nullptr;
    m_db = nullptr;
}

// Every query ends its ORDER BY with the record number column, so readAll, matching and
// copyChanging return rows in the same order, ties broken by record; e.g. order "t.NUME" becomes
// "ORDER BY t.NUME, ‹alias›.‹record column›".
QString LazyResult::orderedSql(const QString &where) const {
    QString sql = m_head;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ");
    if (!m_orderBy.isEmpty())
        sql += m_orderBy + QStringLiteral(", ");
    return sql + m_recno;
}

void LazyResult::readAll() {
    SqliteStatement stmt = m_db->prepare(orderedSql(m_where));
    stmt.bindAll(m_params);
    m_rows = ResultSet::collect(stmt, m_columns);
    m_complete = true;
    // A complete result no longer needs to watch the copy.
    detach();
}

const ResultSet &LazyResult::all() {
    if (!m_failure.isEmpty())
        throw Error(m_failure);
    if (!m_complete)
        readAll();
    return m_rows;
}

std::optional<ResultSet> LazyResult::matching(const std::vector<FilterEquality> &terms) {
    if (!m_failure.isEmpty())
        throw Error(m_failure);
    // nullopt tells the caller to use all() instead; so does a filter with no usable term.
    if (m_complete)
        return std::nullopt;
    QString where = m_where.isEmpty() ? QString() : u'(' + m_where + u')';
    QList<QVariant> params = m_params;
    QList<int> fields;
    for (const FilterEquality &t : terms) {
        // An out-of-range column, a column with no stored field, or an invalid or null value drops
        // that term.
        const int field = t.column >= 0 && t.column < int(m_fieldOf.size()) ? m_fieldOf[size_t(t.column)] : -1;
        if (field < 0 || !t.value.isValid() || t.value.isNull())
            continue;
        params.append(t.value);
        if (!where.isEmpty())
            where += QStringLiteral(" AND ");
        where += QStringLiteral("(%1.%2 = ?%3)").arg(m_alias, sql::copyColumn(field)).arg(params.size());
        fields.append(field);
    }
    if (fields.isEmpty())
        return std::nullopt;
    for (int field : fields) // large copies: a lookup, not a scan
        m_cache->ensureIndex(m_path, field);
    SqliteStatement stmt = m_db->prepare(orderedSql(where));
    stmt.bindAll(params);
    return ResultSet::collect(stmt, m_columns);
}

// noexcept because the cache calls it: errors are kept in m_failure instead of escaping.
void LazyResult::copyChanging() noexcept {
    // the cache no longer knows this result (it tells each watcher once)
    m_cache = nullptr;
    try {
        SqliteStatement stmt = m_db->prepare(orderedSql(m_where));
        stmt.bindAll(m_params);
        m_rows = ResultSet::collect(stmt, m_columns);
        m_complete = true;
    } catch (const Error &e) {
        m_failure = QStringLiteral("Randurile rezultatului nu au putut fi citite: ") + e.message();
    } catch (const std::exception &e) {
        m_failure = QStringLiteral("Randurile rezultatului nu au putut fi citite: ") + QString::fromLocal8Bit(e.what());
    }
    // Cleared on success and failure alike; later calls either throw the stored failure or find
    // the result complete.
    m_db = nullptr;
}

} // namespace kvt::store
