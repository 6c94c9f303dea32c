#pragma once
// A query as the forms use it: statement lines, open/close/execSql, and on an
// open result a cursor (first/next/prior/last, eof/bof, record number), fields
// by name, a filter switched on and off without running the statement again,
// and locate.
//
//   Query q;
//   q.sql() << "SELECT * FROM " + quoted(path) << "ORDER BY IDCERERE,LADATA";
//   q.open();
//   q.setFilter("IDCERERE=7");
//   q.setFiltered(true);
//   for (q.first(); !q.eof(); q.next())
//       use(q.field("LADATA").toDate());
//
// What the result shows is fixed when it opens: later statements never change
// it. Its rows are read when something first needs them (LazyResult): a
// filter of equalities such as "IDCERERE=7" on a plain read of a large table
// fetches just the rows it keeps, in the statement's order, so opening the
// members of every inquiry and showing those of one costs a lookup, not
// 160,000 rows. Everything else (filter off, other comparisons, allRows())
// reads all rows once and filters them here.
#include "store/engine/ResultSet.h"
#include "store/sql/FilterExpr.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kvt::store {

class Database;
class LazyResult;

class Query {
public:
    // On the process's engine unless another is given.
    explicit Query(Database *engine = nullptr);

    // The statement lines (edit them while the query is closed).
    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }

    // Runs the SELECT (its errors are raised here); the cursor goes to the
    // first visible row.
    void open();
    void close();
    bool active() const { return m_active; }
    // Runs a statement other than SELECT; returns the records written.
    int execSql();

    // Cursor over the visible rows (all, or those the filter keeps).
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return fetch(), m_eof; }
    bool bof() const { return fetch(), m_bof; }
    bool isEmpty() const { return fetch(), m_visible.empty(); }
    int recordCount() const { return fetch(), int(m_visible.size()); }
    int recNo() const { return fetch(), m_visible.empty() ? 0 : m_cursor + 1; } // 1-based, 0 when empty
    void setRecNo(int recNo);

    // Fields of the current row, by name without regard to case. Asking for a
    // field the result does not have raises kvt::Error; with no current row
    // the value is null (text fields: empty text).
    QVariant field(const QString &name) const;
    bool fieldExists(const QString &name) const;
    QStringList fieldNames() const;
    // Convenience readers: text (trimmed as stored), whole number, number, date.
    QString text(const QString &name) const { return field(name).toString(); }
    qlonglong integer(const QString &name) const { return field(name).toLongLong(); }
    double number(const QString &name) const { return field(name).toDouble(); }
    QDate date(const QString &name) const { return field(name).toDate(); }

    // Filter of bracketed comparisons (see FilterExpr). Setting the text while
    // the filter is on applies it at once; the cursor goes to the first row.
    void setFilter(const QString &text);
    const QString &filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    // Moves to the first visible row whose field equals value (as the field's
    // type); false (cursor unchanged) when there is none.
    bool locate(const QString &field, const QVariant &value, int options = 0);

    // The rows the open result holds now, in the statement's order: all of
    // them, or, while a filter of equalities fetched only the rows it keeps,
    // just those. visibleRows() are row numbers in it; grids and readers of
    // the visible rows use the two together.
    const ResultSet &rows() const { return fetch(), m_rows; }
    // Row numbers in rows() of the visible rows, in cursor order (the current
    // row is visibleRows()[recNo() - 1]); grids read an open result through it.
    const std::vector<int> &visibleRows() const { return fetch(), m_visible; }
    // Every row of the open result, filter ignored (read now when they were
    // not needed yet).
    const ResultSet &allRows() const;
    // How many rows of the open result, the current filter ignored, the given
    // filter keeps (without moving the cursor or changing the filter).
    int countMatching(const QString &filter) const;

private:
    int column(const QString &name) const;
    // Brings the rows and the visible rows up to date with the filter.
    void fetch() const;
    void moveTo(int index) const;
    void toFirst() const;
    void changed();

    Database *m_engine;
    QStringList m_sql;
    std::shared_ptr<LazyResult> m_result;
    bool m_active = false;
    QString m_filterText;
    bool m_filtered = false;
    FilterExpr m_filter;
    // read when needed
    mutable ResultSet m_rows;           // columns only until fetched
    mutable bool m_rowsAll = false;     // m_rows holds every row
    mutable bool m_fetched = false;     // m_rows and m_visible follow the filter
    mutable std::vector<int> m_visible; // row numbers in m_rows
    mutable int m_cursor = 0;
    mutable bool m_eof = true;
    mutable bool m_bof = true;
};

} // namespace kvt::store
