#pragma once
// A grid of the case screen: read-only rows of one result set (QueryModel)
// under banded column titles, whole-row selection. Enter and double-click
// are reported as chosen(); a click on a title as titleClicked(field).
#include "cases/forms/QueryModel.h"

#include <QTableView>

namespace kvt::cases {

class BandedHeader;

class CaseGrid : public QTableView {
    Q_OBJECT
public:
    CaseGrid(const QString &objectName, const store::Query *query, const QList<GridColumn> &columns,
             QWidget *parent = nullptr);

    QueryModel *queryModel() const { return m_model; }
    BandedHeader *bandedHeader() const { return m_header; }

    // Shows the rows of the query again and puts the current row on the
    // query's current record, without reporting a row change.
    void refresh();
    bool refreshing() const { return m_refreshing; }

signals:
    // The user moved to another row (0-based).
    void rowChanged(int row);
    void chosen();
    void titleClicked(const QString &field);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QueryModel *m_model;
    BandedHeader *m_header;
    bool m_refreshing = false;
};

} // namespace kvt::cases
