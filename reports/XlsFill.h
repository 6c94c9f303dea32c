#pragma once
// What the two workbook exporters share: the marker language, placeholder
// replacement, and filling the copied data rows in blocks (one exchange with
// the office per block of records, never one per cell).
#include "workbook/Workbook.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::store {
class Query;
}

namespace kvt::reports::xls {

// A cell's text as markers are compared: trimmed, upper case; numbers and
// empty cells give empty text.
QString markerText(const QVariant &cell);

// Every occurrence of placeholder in text (without regard to case) replaced by
// replacement, left to right; inserted text is not searched again.
QString replaceAll(const QString &text, const QString &placeholder, const QString &replacement);

// Days counted from 30.12.1899 (the workbook's date numbers).
double dayNumber(const QDate &date);

// A value's text as it replaces a placeholder ("5", "239.21", "abc").
QString valueText(const QVariant &value);

// Lets the user interface process pending events during long exports.
void processEvents();

// Where each value of a record goes in the data row.
struct DataRowPlan {
    struct Target {
        int column = 0; // 1-based
        int field = -1; // index into the result's fields; -1: the running number
    };
    QList<Target> targets; // by column
};

// Reads the data row's markers: "%NRCRT" and "#" + field name (the first field
// of that name in field order); other cells are left alone.
DataRowPlan planDataRow(const workbook::Row &dataRow, const QStringList &fieldNames);

// Writes the records of the open query into the data rows: record n (1-based)
// goes into row firstRow + (n - 1) * stride. value(fieldIndex) gives the cell
// value of the current record's field. Walks the query from its first record
// to its end; contiguous marker columns are written in blocks of records.
void fillRecords(workbook::Workbook &book, int firstRow, int stride, const DataRowPlan &plan, store::Query &query,
                 const std::function<QVariant(int field)> &value);

// Replaces the placeholder in every text cell of the active sheet, as
// TExportXLSModel does (formula cells keep their formula). With
// wholeCellValue set, a cell whose whole text is the placeholder (any case)
// receives that value with its own type instead (TExpXLSOLE).
void replaceInSheet(workbook::Workbook &book, const QString &placeholder, const QString &replacement,
                    const QVariant *wholeCellValue = nullptr);

// The data row of the sheet whose cells are given (the whole used area, from
// row 1 and column 1): the row of a cell "#DBF", that cell emptied in the
// book. lastMarked: every marked row is emptied and the last one counts
// (TExportXLSModel); otherwise the first one, later markers left for a later
// call (TExpXLSOLE). Row and column 1-based; 0 when there is none.
struct DataRow {
    int row = 0, markerColumn = 0;
};
DataRow takeDataRow(workbook::Workbook &book, const QList<workbook::Row> &cells, bool lastMarked);

// Saves the open workbook to path, closes it (also when saving failed) and,
// with show set, opens the saved file for the user.
void saveCloseAndShow(workbook::Workbook &book, const QString &path, bool show);

// Writes value into every cell of the active sheet whose marker text equals
// the marker.
void putAtMarker(workbook::Workbook &book, const QString &marker, const QVariant &value);

} // namespace kvt::reports::xls
