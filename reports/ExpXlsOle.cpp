#include "reports/ExpXlsOle.h"

#include "platform/WorkFiles.h"
#include "reports/XlsFill.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/Query.h"

#include <QFileInfo>

namespace kvt::reports {

TExpXLSOLE::TExpXLSOLE() = default;

TExpXLSOLE &expXLSOLE() {
    static TExpXLSOLE exporter;
    return exporter;
}

bool TExpXLSOLE::OpenModel(const QString &templatePath) {
    m_book.close();
    const QString path = store::resolvePathCaseInsensitive(templatePath);
    if (!QFileInfo(path).isFile())
        return false;
    m_workFile = platform::uniqueWorkFile(QStringLiteral("XLSTmp"), QStringLiteral(".xls"));
    // No spreadsheet automation on this platform: the workbook engine opens
    // the template itself, first sheet active.
    m_automation = false;
    m_book.open(path);
    return true;
}

void TExpXLSOLE::ReplaceText(const QString &placeholder, const QVariant &value) {
    xls::replaceInSheet(m_book, placeholder, xls::valueText(value), &value);
}

void TExpXLSOLE::PutCell(int row, int column, const QVariant &value) { m_book.setCell(row, column, value); }

void TExpXLSOLE::InsertRows(int row, int count) { m_book.insertRowCopies(row, row, row, count); }

void TExpXLSOLE::ExportDataSet(store::Query &query) {
    if (!query.active())
        return;
    const int lastRow = m_book.lastRow(), lastColumn = m_book.lastColumn();
    if (lastRow < 1 || lastColumn < 1)
        return;
    const QList<workbook::Row> cells = m_book.readBlock(1, 1, lastRow, lastColumn);

    // The first marked row, top to bottom, left to right; later markers stay.
    const xls::DataRow found = xls::takeDataRow(m_book, cells, false);
    const int dataRow = found.row, markerColumn = found.markerColumn;
    if (dataRow == 0)
        return;
    // An empty result leaves the data row as it is, markers and all.
    const int records = query.recordCount();
    if (records == 0)
        return;

    const store::ResultSet &rows = query.rows();
    const std::vector<store::ResultSet::Column> columns = rows.columns(); // a copy: the rows may be fetched anew
    const int remembered = query.recNo();
    InsertRows(dataRow, records - 1);
    xls::processEvents();

    workbook::Row markerRow = cells[dataRow - 1];
    markerRow[markerColumn - 1] = m_empty; // emptied above
    const xls::DataRowPlan plan = xls::planDataRow(markerRow, rows.columnNames());
    xls::fillRecords(m_book, dataRow, 1, plan, query, [&](int field) -> QVariant {
        const int row = query.visibleRows()[size_t(query.recNo() - 1)];
        const QVariant v = query.rows().value(row, field);
        const bool text =
            columns[size_t(field)].type == store::sql::SqlType::Text ||
            (columns[size_t(field)].type == store::sql::SqlType::Unknown && v.typeId() == QMetaType::QString);
        if (text)
            return v.isNull() ? QString() : v.toString();
        // Read as a number: 0, empty or unreadable leaves the cell empty.
        double d = 0;
        bool ok = false;
        if (v.typeId() == QMetaType::QDate) {
            ok = v.toDate().isValid();
            d = ok ? xls::dayNumber(v.toDate()) : 0;
        } else if (!v.isNull()) {
            d = v.toDouble(&ok);
        }
        if (!ok || d == 0)
            return m_empty;
        return d;
    });
    if (remembered > 0)
        query.setRecNo(remembered);
}

void TExpXLSOLE::CloseModel(bool show) {
    if (m_book.isOpen() && m_workFile.isEmpty()) {
        m_book.close(); // no usable work file name: closed unsaved
        return;
    }
    // an Excel 97-2003 workbook, whatever the template was
    xls::saveCloseAndShow(m_book, m_workFile, show);
}

} // namespace kvt::reports
