/*
 * Implements the cursor over an opened LazyResult. open() gets the result from the engine and
 * keeps only its columns in m_rows. fetch(), which every reader calls first, fills m_rows either
 * with just the rows the filter's equalities select or with all rows. It then rebuilds m_visible
 * as the row numbers that pass the whole filter and puts the cursor on the first. changed() only
 * clears m_fetched, so a new filter takes effect on the next read, and every cursor move is an
 * index into m_visible.
 */
#include "store/engine/Query.h"

#include "platform/Error.h"
#include "store/engine/Database.h"
#include "store/engine/LazyResult.h"
#include "store/sql/SqlValues.h"

#include <QDate>

#include <optional>

namespace kvt::store {

Query::Query(Database *engine) : m_engine(engine ? engine : &Database::shared()) {}

void Query::open() {
    close();
    std::shared_ptr<LazyResult> result = m_engine->openResult(m_sql);
    // An empty ResultSet with the result's columns, so the filter can be parsed against column
    // names before any row is read.
    ResultSet columns(result->columns());
    if (m_filtered)
        m_filter = FilterExpr::parse(m_filterText, columns);
    // m_result and m_active are set only after the parse, so if parsing raises, the query stays
    // closed.
    m_result = std::move(result);
    m_rows = std::move(columns);
    m_rowsAll = false;
    m_active = true;
    changed();
}

void Query::close() {
    m_active = false;
    m_result.reset();
    m_rows = ResultSet();
    m_rowsAll = false;
    m_filter = FilterExpr();
    m_visible.clear();
    m_fetched = false;
    m_cursor = 0;
    m_eof = m_bof = true;
}

int Query::execSql() {
    close();
    return m_engine->execute(m_sql);
}

void Query::changed() {
    // the rows are found again when something needs them; the cursor will be on the first
    m_fetched = false;
}

void Query::fetch() const {
    if (!m_active || m_fetched)
        return;
    const bool useFilter = m_filtered && !m_filter.isEmpty();
    bool fetched = false;
    // Only a result that has not read every row can fetch a subset; when matching() gives nothing
    // (no equality on a table field), all rows are used below.
    if (useFilter && !m_result->complete()) {
        if (std::optional<ResultSet> some = m_result->matching(m_filter.equalities())) {
            m_rows = std::move(*some);
            m_rowsAll = false;
            fetched = true;
        }
    }
    // Once m_rows holds every row, later fetches reuse them; after a subset was fetched, m_rowsAll
    // is false and all() is copied again.
    if (!fetched && !m_rowsAll) {
        m_rows = m_result->all();
        m_rowsAll = true;
    }
    m_visible.clear();
    const int n = m_rows.rowCount();
    // With a filter the number kept is unknown, so nothing is reserved.
    m_visible.reserve(size_t(useFilter ? 0 : n));
    // Rows fetched by matching() are still tested against the full filter, which may hold terms
    // other than equalities.
    for (int r = 0; r < n; ++r)
        if (!useFilter || m_filter.matches(m_rows, r))
            m_visible.push_back(r);
    m_fetched = true;
    toFirst();
}

const ResultSet &Query::allRows() const {
    if (!m_active)
        return m_rows;
    // m_rows may hold only a filtered subset, so every row comes from the result itself.
    return m_result->all();
}

int Query::countMatching(const QString &text) const {
    if (!m_active)
        return 0;
    // Parsed on its own; m_filter, m_rows and the cursor are left as they are.
    const FilterExpr filter = FilterExpr::parse(text, m_rows);
    std::optional<ResultSet> some;
    if (!filter.isEmpty() && !m_result->complete())
        some = m_result->matching(filter.equalities());
    // Without usable equalities, or once the result is complete, all rows are counted through the
    // filter.
    const ResultSet &rows = some ? *some : m_result->all();
    int count = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (filter.matches(rows, r))
            ++count;
    return count;
}

// Clamps into the visible rows: with 5 rows, 9 gives 4 and -1 gives 0; with none, the cursor is 0.
void Query::moveTo(int index) const { m_cursor = qBound(0, index, qMax(0, int(m_visible.size()) - 1)); }

void Query::toFirst() const {
    moveTo(0);
    m_bof = true;
    m_eof = m_visible.empty();
}

void Query::first() {
    fetch();
    toFirst();
}

void Query::last() {
    fetch();
    moveTo(int(m_visible.size()) - 1);
    // eof stays true on the last row; bof is set only when there are no rows.
    m_eof = true;
    m_bof = m_visible.empty();
}

void Query::next() {
    fetch();
    if (m_cursor + 1 < int(m_visible.size())) {
        ++m_cursor;
        m_bof = false;
        m_eof = false;
    } else {
        // At the last row the cursor stays where it is and only eof is raised.
        m_eof = true;
    }
}

void Query::prior() {
    fetch();
    if (m_cursor > 0) {
        --m_cursor;
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void Query::setRecNo(int recNo) {
    fetch();
    if (m_visible.empty())
        return;
    // recNo is 1-based; out-of-range numbers land on the first or last row through moveTo.
    moveTo(recNo - 1);
    m_bof = m_eof = false;
}

int Query::column(const QString &name) const {
    const int c = m_rows.columnIndex(name);
    if (c < 0)
        throw Error(QStringLiteral("Campul %1 nu exista in rezultat (%2)").arg(name, m_rows.columnNames().join(u',')));
    return c;
}

QVariant Query::field(const QString &name) const {
    const int c = column(name);
    fetch();
    if (m_visible.empty())
        return m_rows.columns()[size_t(c)].type == sql::SqlType::Text ? QVariant(QString()) : QVariant();
    return m_rows.value(m_visible[size_t(m_cursor)], c);
}

bool Query::fieldExists(const QString &name) const { return m_rows.columnIndex(name) >= 0; }

QStringList Query::fieldNames() const { return m_rows.columnNames(); }

void Query::setFilter(const QString &text) {
    if (m_active && m_filtered) {
        m_filter = FilterExpr::parse(text, m_rows); // a bad filter leaves the old one in force
        m_filterText = text;
        changed();
        return;
    }
    m_filterText = text;
}

void Query::setFiltered(bool on) {
    if (on == m_filtered)
        return;
    if (m_active)
        m_filter = on ? FilterExpr::parse(m_filterText, m_rows) : FilterExpr();
    m_filtered = on;
    if (m_active)
        changed();
}

bool Query::locate(const QString &name, const QVariant &value, int options) {
    const int c = column(name);
    fetch();
    const sql::SqlType type = m_rows.columns()[size_t(c)].type;
    const bool caseless = options & CaseInsensitive;
    const bool partial = options & PartialKey;
    QVariant wanted = value;
    // A date column searched with text compares against the parsed date.
    if (type == sql::SqlType::Date && value.typeId() == QMetaType::QString)
        wanted = sql::parseDateText(value.toString());
    for (size_t i = 0; i < m_visible.size(); ++i) {
        const QVariant v = m_rows.value(m_visible[i], c);
        bool equal = false;
        switch (type) {
        case sql::SqlType::Integer:
        case sql::SqlType::Float:
            // Numbers compare as doubles; a null field never equals.
            equal = !v.isNull() && wanted.isValid() && v.toDouble() == wanted.toDouble();
            break;
        case sql::SqlType::Date:
            equal = v.toDate() == wanted.toDate();
            break;
        default: {
            const QString s = v.toString();
            const QString w = wanted.toString();
            const Qt::CaseSensitivity cs = caseless ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // PartialKey matches when the field starts with the wanted text.
            equal = partial ? s.startsWith(w, cs) : s.compare(w, cs) == 0;
        }
        }
        if (equal) {
            m_cursor = int(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

} // namespace kvt::store
