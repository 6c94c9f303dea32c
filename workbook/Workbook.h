#pragma once
// The workbook engine: reads a workbook file (.xls, .xlsx, .ods, ...), reads
// and writes cells of its active sheet, copies and deletes rows and saves the
// result. The work is done by LibreOffice Calc in a headless office process
// that starts on first use and stays for the run (see workbook/Office.h).
//
//   Workbook book;
//   book.open(templatePath);             // the active sheet is sheet 1
//   auto rows = book.readBlock(1, 1, book.lastRow(), book.lastColumn());
//   book.insertRowCopies(9, 9, 9, 2);    // two more copies of row 9
//   book.writeBlock(9, 1, {{1.0, "POP"}, {2.0, "ION"}, {3.0, "RUS"}});
//   book.saveAs(outputPath);             // never over an existing file
//   book.close();
//
// Rows and columns are 1-based. Cell values are QString for text (an empty
// cell is an empty QString) and double for numbers (dates are day numbers
// counted from 30.12.1899; a formula gives its result). Every operation
// without an open workbook throws kvt::Error("There is no open file"); the
// office's own failures are kvt::Error too.
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace kvt::workbook {

// One row of cell values.
using Row = QList<QVariant>;

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Opens the file (closing the one open before); the active sheet is sheet 1.
    // The file itself is never written: save the result with saveAs.
    void open(const QString &path);
    bool isOpen() const;
    // The file opened last (empty when none is open).
    QString path() const;

    int sheetCount() const;
    // Makes sheet n (1-based) the active sheet; also the sheet shown first
    // when the saved file is opened.
    void selectSheet(int n);
    int activeSheet() const;

    // The end of the used area of the active sheet (1-based); an empty sheet
    // gives 0.
    int lastRow() const;
    int lastColumn() const;

    // One cell of the active sheet.
    QVariant cell(int row, int column) const;
    // Writes one cell and keeps its format. QString is written as text (never
    // read as a number or formula), whole numbers, doubles, bool and QDate
    // (as its day number) as numbers; a null QVariant or an empty text empties
    // the cell.
    void setCell(int row, int column, const QVariant &value);

    // The values of rows r1..r2, columns c1..c2, in one exchange with the office.
    QList<Row> readBlock(int r1, int c1, int r2, int c2) const;
    // Writes the rows (all of the same length) from (row, column) on, in one
    // exchange; values as for setCell. Formats are kept; whatever the block
    // covered before (formulas too) is replaced.
    void writeBlock(int row, int column, const QList<Row> &rows);
    // The cells of rows r1..r2, columns c1..c2 that hold a formula, as
    // (row, column) pairs in reading order.
    QList<QPair<int, int>> formulaCells(int r1, int c1, int r2, int c2) const;

    // Inserts count copies of rows firstRow..lastRow at destRow (the rows from
    // destRow on move down), with contents, formats and formulas; ranges that
    // span the insertion point (sums under a data row) grow over the new rows.
    // destRow may not fall inside firstRow+1..lastRow.
    void insertRowCopies(int firstRow, int lastRow, int destRow, int count);
    // Removes count rows from row on; the rows below move up.
    void deleteRows(int row, int count);

    // Saves a copy: ".xls" as Excel 97-2003 (BIFF8), ".xlsx" as Office Open
    // XML, ".ods" as OpenDocument, ".csv" as text of the active sheet. Refuses
    // to overwrite an existing file.
    void saveAs(const QString &path);
    // Releases the workbook (unsaved changes are dropped); nothing when none is open.
    void close();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace kvt::workbook
