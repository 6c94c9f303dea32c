/*
 * Maps each grid column either to a result column, found by field name in refresh(), or to a
 * compute function. Cells are read through the query's visible-row list, so a re-filter needs only
 * a refresh. m_resultColumns caches the field positions and must be rebuilt by refresh() whenever
 * the result's columns may have changed.
 */
#include "cases/forms/QueryModel.h"

#include "store/engine/Query.h"

#include <QDate>

#include <cmath>

namespace kvt::cases {

QueryModel::QueryModel(const store::Query *query, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns)) {
    // Every column starts unresolved (-1), so field columns show nothing until the first
    // refresh(); computed columns work at once.
    for (int c = 0; c < m_columns.size(); ++c)
        m_resultColumns.append(-1);
}

void QueryModel::refresh() {
    beginResetModel();
    const store::ResultSet &rows = m_query->rows();
    for (int c = 0; c < m_columns.size(); ++c)
        m_resultColumns[c] = m_columns[c].compute ? -1 : rows.columnIndex(m_columns[c].field);
    endResetModel();
}

// A closed query reports no rows, so its grid is empty even before a refresh.
int QueryModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !m_query->active())
        return 0;
    return int(m_query->visibleRows().size());
}

int QueryModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString QueryModel::displayText(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole doubles lose their decimals and others keep two: 12.0 shows as 12, 12.5 as 12.50.
        return d == std::trunc(d) ? QString::number(qlonglong(d)) : QString::number(d, 'f', 2);
    }
    default:
        return value.toString();
    }
}

QVariant QueryModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !m_query->active())
        return {};
    const std::vector<int> &visible = m_query->visibleRows();
    if (index.row() >= int(visible.size()) || index.column() >= m_columns.size())
        return {};
    const store::ResultSet &rows = m_query->rows();
    // The grid row is mapped to a result row, e.g. grid row 0 may be result row 5 after filtering.
    const int row = visible[size_t(index.row())];
    const GridColumn &column = m_columns[index.column()];
    const int source = m_resultColumns[index.column()];
    // Alignment is answered before the row checks: numeric result columns and every computed
    // column align right, all others left.
    if (role == Qt::TextAlignmentRole) {
        if (source >= 0 && source < rows.columnCount()) {
            if (store::sql::isNumeric(rows.columns()[size_t(source)].type))
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (column.compute)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (row >= rows.rowCount())
        return {};
    // Computed values go through displayText too, so they follow the same date and number rules as
    // stored fields.
    if (column.compute)
        return displayText(column.compute(rows, row));
    if (source < 0 || source >= rows.columnCount())
        return {};
    const QVariant value = rows.value(row, source);
    if (value.isNull() && store::sql::isNumeric(rows.columns()[size_t(source)].type))
        return QStringLiteral("0"); // a blank number shows as 0
    return displayText(value);
}

// Only horizontal sections in range get captions; vertical headers fall back to the base class
// numbering.
QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    return {};
}

} // namespace kvt::cases
