#pragma once
// TExpXLSOLE: the exporter that drives the workstation's spreadsheet program.
// This platform has no spreadsheet automation, so it always takes its
// fallback path: the workbook engine does the work, and the result is saved
// to a fresh "XLSTmp" work file and opened for the user. It speaks the marker
// language of TExportXLSModel (see reports/ExportXlsModel.h) with its own
// differences:
//   - ExportDataSet fills the FIRST row marked "#DBF"; later markers stay for
//     a later call with another query (a template with two lists);
//   - an empty result inserts and deletes nothing: the data row keeps its
//     field markers (only "#DBF" is emptied);
//   - a numeric field that is 0, empty or not a number leaves its cell empty;
//   - ReplaceText gives a cell that is just the placeholder the value with its
//     own type (a number stays a number);
//   - the work file always ends in ".xls" and is an Excel 97-2003 workbook,
//     also for an .xlsx template (its content is converted).
#include "workbook/Workbook.h"

#include <QString>
#include <QVariant>

namespace kvt::store {
class Query;
}

namespace kvt::reports {

class TExpXLSOLE {
public:
    TExpXLSOLE();

    // False when the template does not exist. Otherwise chooses a fresh
    // "XLSTmp" work file name, opens the template with the workbook engine
    // (sheet 1 active) and gives true.
    bool OpenModel(const QString &templatePath);
    // A cell whose whole text is the placeholder (any case) receives the value
    // with its own type; a cell that contains it gets its text with every
    // occurrence replaced by the value's text.
    void ReplaceText(const QString &placeholder, const QVariant &value);
    // Writes one cell (text, whole number or number).
    void PutCell(int row, int column, const QVariant &value);
    // Makes count further copies of the row, inserted at that row.
    void InsertRows(int row, int count);
    // Fills the first "#DBF" row from all records of the open query.
    void ExportDataSet(store::Query &query);
    // Saves to the work file, closes the workbook, and when show is set opens
    // the saved file for the user. Without an open workbook it fails like
    // every engine operation ("There is no open file"). With no usable work
    // file name the workbook is closed unsaved.
    void CloseModel(bool show);

    // True while the spreadsheet program is being driven: never on this platform.
    bool automation() const { return m_automation; }
    // The work file the result is saved to (chosen by OpenModel).
    const QString &workFile() const { return m_workFile; }
    workbook::Workbook &engine() { return m_book; }

private:
    workbook::Workbook m_book;
    bool m_automation = false;
    QString m_workFile;
    const QString m_empty; // blanks cells
};

// The program's one automation exporter.
TExpXLSOLE &expXLSOLE();

} // namespace kvt::reports
