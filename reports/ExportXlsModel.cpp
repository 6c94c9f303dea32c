#include "reports/ExportXlsModel.h"

#include "platform/WorkFiles.h"
#include "reports/XlsFill.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/Query.h"

#include <QFileInfo>

namespace kvt::reports {

TExportXLSModel::TExportXLSModel() = default;

TExportXLSModel &exportXLSModel() {
    static TExportXLSModel model;
    return model;
}

bool TExportXLSModel::OpenModel(const QString &templatePath) {
    // A workbook left open by an export that failed is let go first, so a
    // missing template never lets the next report write into the old one.
    m_book.close();
    m_fileOpen = false;
    m_rowsPerRecord = 1;
    const QString path = store::resolvePathCaseInsensitive(templatePath);
    if (!QFileInfo(path).isFile())
        return false;
    m_book.open(path); // sheet 1 is active
    m_fileOpen = true;
    return true;
}

void TExportXLSModel::ReplaceText(const QString &placeholder, const QString &text) {
    xls::replaceInSheet(m_book, placeholder, text);
}

void TExportXLSModel::PutNumber(const QString &marker, qint64 amountLei4) {
    xls::putAtMarker(m_book, marker, double(amountLei4) / 10000.0);
}

void TExportXLSModel::ExportDataSet(store::Query &dataset) {
    if (!dataset.active())
        return;
    const int lastRow = m_book.lastRow(), lastColumn = m_book.lastColumn();
    if (lastRow < 1 || lastColumn < 1)
        return;
    const QList<workbook::Row> cells = m_book.readBlock(1, 1, lastRow, lastColumn);

    // Every "#DBF" is emptied (the first of each row); the last marked row is the data row.
    const xls::DataRow found = xls::takeDataRow(m_book, cells, true);
    const int dataRow = found.row, markerColumn = found.markerColumn;
    if (dataRow == 0)
        return;
    if (dataset.isEmpty()) {
        m_book.deleteRows(dataRow, 1);
        return;
    }

    const store::ResultSet &rows = dataset.rows();
    const std::vector<store::ResultSet::Column> columns = rows.columns(); // a copy: the rows may be fetched anew
    const QStringList names = rows.columnNames();
    const int remembered = dataset.recNo();

    const int records = dataset.recordCount();
    m_book.insertRowCopies(dataRow, dataRow + m_rowsPerRecord - 1, dataRow, records - 1);
    xls::processEvents();

    // The copies are alike: the markers of the data row say what goes where
    // in every copy (only the first row of each block carries markers).
    workbook::Row markerRow = cells[dataRow - 1];
    markerRow[markerColumn - 1] = QString(); // emptied above
    const xls::DataRowPlan plan = xls::planDataRow(markerRow, names);
    xls::fillRecords(m_book, dataRow, m_rowsPerRecord, plan, dataset, [&](int field) -> QVariant {
        const int row = dataset.visibleRows()[size_t(dataset.recNo() - 1)];
        const QVariant v = dataset.rows().value(row, field);
        const bool text =
            columns[size_t(field)].type == store::sql::SqlType::Text ||
            (columns[size_t(field)].type == store::sql::SqlType::Unknown && v.typeId() == QMetaType::QString);
        if (text)
            return v.isNull() ? QString() : v.toString();
        // Whole numbers, amounts and dates as numbers; an empty number gives 0.
        if (v.isNull())
            return 0.0;
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? xls::dayNumber(v.toDate()) : 0.0;
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? d : 0.0;
    });
    if (remembered > 0)
        dataset.setRecNo(remembered);
}

void TExportXLSModel::SaveModel(bool show, const QString &outputPath) {
    if (!m_fileOpen)
        return;
    m_fileOpen = false;
    const QString name =
        outputPath.isEmpty() ? platform::uniqueWorkFile(QStringLiteral("RapXLS"), QStringLiteral(".xls")) : outputPath;
    if (name.isEmpty()) {
        m_book.close(); // no usable name: closed unsaved
        return;
    }
    xls::saveCloseAndShow(m_book, name, show);
    m_outputFile = name;
}

} // namespace kvt::reports
