#pragma once
// A read-only table model over the visible rows of an open store::Query, for
// the case screen's grids: one column per field (or computed value), dates as
// dd.MM.yyyy, numbers without decimals. Call refresh() after the query was
// re-run or re-filtered; a closed query shows no rows.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

namespace kvt::store {
class Query;
class ResultSet;
} // namespace kvt::store

namespace kvt::cases {

struct GridColumn {
    QString caption;   // column title
    QString field;     // field of the result (or the name of a computed column)
    QString band = {}; // title of the band over this column, empty for none
    int width = 80;    // pixels
    // A computed column: the value for a row of the result.
    std::function<QVariant(const store::ResultSet &, int row)> compute = {};
};

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QueryModel(const store::Query *query, QList<GridColumn> columns, QObject *parent = nullptr);

    const QList<GridColumn> &columns() const { return m_columns; }
    const store::Query *query() const { return m_query; }

    // Shows the query's rows as they are now.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How a value is shown: dd.MM.yyyy, whole numbers without decimals.
    static QString displayText(const QVariant &value);

private:
    const store::Query *m_query;
    QList<GridColumn> m_columns;
    QList<int> m_resultColumns; // column of the result for each grid column (-1: computed or missing)
};

} // namespace kvt::cases
