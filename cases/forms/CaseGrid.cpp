/*
 * A read-only, whole-row-selection table over a QueryModel, with a BandedHeader that groups column
 * titles under bands. refresh reloads the model and puts the current row on the query's current
 * record. During that, m_refreshing stops currentChanged from emitting rowChanged, so only the
 * user's moves are reported. Enter and double-click emit chosen(), and a click on a column title
 * emits titleClicked with that column's field.
 */
#include "cases/forms/CaseGrid.h"

#include "store/engine/Query.h"
#include "widgets/BandedHeader.h"

#include <QKeyEvent>

namespace kvt::cases {

CaseGrid::CaseGrid(const QString &objectName, const store::Query *query, const QList<GridColumn> &columns,
                   QWidget *parent)
    : QTableView(parent), m_model(new QueryModel(query, columns, this)), m_header(new BandedHeader(this)) {
    setObjectName(objectName);
    setHorizontalHeader(m_header);
    setModel(m_model);
    QStringList bands;
    for (int c = 0; c < columns.size(); ++c) {
        bands << columns[c].band;
        // never narrower than its title
        const int title = fontMetrics().horizontalAdvance(columns[c].caption) + 16;
        // Each column is as wide as its given width or its title plus 16 pixels, whichever is
        // larger. A 45-pixel column whose title measures 60 pixels becomes 76 wide.
        setColumnWidth(c, qMax(columns[c].width, title));
    }
    // There is one band per column, in column order; columns without a band pass an empty string.
    m_header->setBands(bands);
    m_header->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Tab leaves the grid instead of moving from cell to cell.
    setTabKeyNavigation(false);
    // Rows have a fixed height of one text line plus 6 pixels and cannot be resized.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit chosen(); });
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int section) {
        // Only sections that map to a defined column report a field.
        if (section >= 0 && section < m_model->columns().size())
            emit titleClicked(m_model->columns()[section].field);
    });
}

void CaseGrid::refresh() {
    m_refreshing = true;
    m_model->refresh();
    const store::Query *q = m_model->query();
    // The query's record number is 1-based and the row is 0-based: record 3 is row 2. An inactive
    // query gives -1, and then nothing is selected.
    const int row = q->active() ? q->recNo() - 1 : -1;
    if (row >= 0 && row < m_model->rowCount()) {
        // The current column is kept; with no current index (column -1) it falls back to column 0.
        const int column = qMax(0, currentIndex().column());
        setCurrentIndex(m_model->index(row, column));
        selectRow(row);
        scrollTo(m_model->index(row, column));
    }
    m_refreshing = false;
}

void CaseGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // rowChanged is emitted only for a move to a different row, not for a move between columns of
    // the same row, and not while refresh runs.
    if (!m_refreshing && current.isValid() && current.row() != previous.row())
        emit rowChanged(current.row());
}

void CaseGrid::keyPressEvent(QKeyEvent *event) {
    // Only a plain Enter or Return means chosen; with modifiers the key goes on to the table view.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        emit chosen();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace kvt::cases
