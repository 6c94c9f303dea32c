#pragma once
// A query as the forms use it: statement lines, open/close/execSql, and on an
// open result a cursor (first/next/prior/last, eof/bof, record number), fields
// by name, a filter switched on and off without running the statement again,
// and locate. The rows are copied out when the query opens.
//
//   Query q;
//   q.sql() << "SELECT * FROM " + quoted(path) << "ORDER BY IDCERERE,LADATA";
//   q.open();
//   q.setFilter("IDCERERE=7");
//   q.setFiltered(true);
//   for (q.first(); !q.eof(); q.next())
//       use(q.field("LADATA").toDate());
#include "store/FilterExpr.h"
#include "store/ResultSet.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kvt::store {

class Database;

class Query {
public:
    // On the process's engine unless another is given.
    explicit Query(Database *engine = nullptr);

    // The statement lines (edit them while the query is closed).
    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }

    // Runs the SELECT and keeps its rows; the cursor goes to the first visible row.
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
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_visible.empty(); }
    int recordCount() const { return int(m_visible.size()); }
    int recNo() const { return m_visible.empty() ? 0 : m_cursor + 1; } // 1-based, 0 when empty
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

    // The rows of the open result (all of them, filter ignored).
    const ResultSet &rows() const { return m_rows; }
    // Row numbers in rows() of the visible rows, in cursor order (the current
    // row is visibleRows()[recNo() - 1]); grids read an open result through it.
    const std::vector<int> &visibleRows() const { return m_visible; }

private:
    int column(const QString &name) const;
    void applyFilter();
    void moveTo(int index);

    Database *m_engine;
    QStringList m_sql;
    ResultSet m_rows;
    bool m_active = false;
    QString m_filterText;
    bool m_filtered = false;
    FilterExpr m_filter;
    std::vector<int> m_visible; // row numbers in m_rows
    int m_cursor = 0;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace kvt::store
