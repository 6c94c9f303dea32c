#pragma once
// TExportXLSModel: fills a workbook template through the workbook engine with
// header values, amounts and the records of one result, then saves it under a
// fresh name and shows it.
//
// Template marker language (shared with TExpXLSOLE):
//   "#DBF"          alone in a cell: marks the data row (the cell is emptied)
//   "%NRCRT"        alone in a data-row cell: the running number 1, 2, 3, ...
//   "#" + field     alone in a data-row cell ("#NUME", "#CISeria"): the field's value
//   any text        anywhere in any cell ("[JUDET]", "#perioada"): a header
//                   placeholder, replaced by ReplaceText
//   a marker        alone in its cell ("#TSUM1"): an amount written by PutNumber
// Markers are compared trimmed and without regard to case. Totals under the
// data row are ordinary formulas over the rows above it and the data row; the
// rows inserted for the records fall inside them.
//
// Every report does: OpenModel, ReplaceText..., PutNumber..., ExportDataSet,
// SaveModel. Everything works on the active sheet (sheet 1 after opening).
#include "workbook/Workbook.h"

#include <QString>

namespace kvt::store {
class Query;
}

namespace kvt::reports {

class TExportXLSModel {
public:
    TExportXLSModel();

    // Opens the template: true when it exists and was opened; rows per record
    // back to 1, sheet 1 active. A missing file gives false and leaves the
    // model closed (the next operation then fails with "There is no open file").
    bool OpenModel(const QString &templatePath);
    // Replaces the placeholder in the text of every cell of the active sheet:
    // found without regard to case, every occurrence, left to right; the
    // inserted text is not searched again. The cell is written back as text.
    void ReplaceText(const QString &placeholder, const QString &text);
    // Every cell whose trimmed text equals the marker (any case) receives the
    // amount (lei x 10000, see settings/Amount.h) as a number.
    void PutNumber(const QString &marker, qint64 amountLei4);
    // Fills the data row from all records of the open result (nothing when it
    // is not open or the sheet has no "#DBF"); an empty result deletes the data
    // row. The result's current record is the same afterwards.
    void ExportDataSet(store::Query &dataset);
    // When a workbook is open: saves it to outputPath or, when that is empty,
    // to a fresh "RapXLS" work file of the program folder; closes it; when show
    // is set opens the saved file for the user. With no usable name the
    // workbook is closed unsaved. Nothing when no workbook is open.
    void SaveModel(bool show, const QString &outputPath = QString());

    bool fileOpen() const { return m_fileOpen; }
    // The file SaveModel wrote last (empty until then).
    const QString &outputFile() const { return m_outputFile; }
    int rowsPerRecord() const { return m_rowsPerRecord; }
    // The engine, for reports that fill further sheets (selectSheet) or read
    // the filled sheet back.
    workbook::Workbook &engine() { return m_book; }

private:
    workbook::Workbook m_book;
    bool m_fileOpen = false;
    QString m_outputFile;
    int m_rowsPerRecord = 1;
};

// The program's one template exporter.
TExportXLSModel &exportXLSModel();

} // namespace kvt::reports
