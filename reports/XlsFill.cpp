/*
 * Helpers shared by the workbook exporters, which fill a template sheet through marker cells.
 * takeDataRow finds the row holding "#DBF" and empties that cell, and planDataRow turns the row's
 * "#field" and "%NRCRT" cells into targets in column order. fillRecords then walks an open query
 * and writes each run of neighbouring target columns for up to 2000 records in one writeBlock
 * call. replaceInSheet and putAtMarker each read the whole used area once and write back only the
 * changed cells, run by run. saveCloseAndShow ends the export and closes the book on both success
 * and failure.
 */
#include "reports/XlsFill.h"

#include "platform/Interaction.h"

#include "store/engine/Query.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace kvt::reports::xls {
namespace {

// Records written per block: large enough that a long list needs few
// exchanges with the office, small enough to let the window breathe between.
constexpr int kRecordsPerBlock = 2000;

// Writes the changed cells of one row: each run of neighbouring cells in one block.
void writeRuns(workbook::Workbook &book, int row, const QList<QPair<int, QVariant>> &cells) {
    // cells must be sorted by column. For example, columns 2, 3, 4 and 7 give two writes: columns
    // 2 to 4, then column 7. An empty list writes nothing.
    int i = 0;
    while (i < cells.size()) {
        int j = i + 1;
        while (j < cells.size() && cells[j].first == cells[j - 1].first + 1)
            ++j;
        workbook::Row run;
        for (int k = i; k < j; ++k)
            run.append(cells[k].second);
        book.writeBlock(row, cells[i].first, {run});
        i = j;
    }
}

} // namespace

QString markerText(const QVariant &cell) {
    // Only text cells can be markers, so a numeric cell never matches. " #nume " becomes "#NUME".
    if (cell.typeId() != QMetaType::QString)
        return QString();
    return cell.toString().trimmed().toUpper();
}

QString replaceAll(const QString &text, const QString &placeholder, const QString &replacement) {
    // An empty placeholder would match at every position and the loop would never end, so the text
    // is returned unchanged.
    if (placeholder.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(placeholder, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        // The search resumes in the source text after the match, so a replacement that contains
        // the placeholder is not expanded again.
        from = at + placeholder.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

// 30.12.1899 is day 0, so 01.01.1900 gives 2.
double dayNumber(const QDate &date) { return double(QDate(1899, 12, 30).daysTo(date)); }

QString valueText(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest round-trip form, so 239.21 is written as "239.21", not with trailing digits
        // from the binary value.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    default:
        return value.toString();
    }
}

void processEvents() {
    // The interaction hears of it too (a console counts it as the program
    // being alive); the events themselves are processed here whoever it is.
    ui().processEvents();
    // The instance check lets exports run where no application object exists; then only ui() is
    // told.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

DataRowPlan planDataRow(const workbook::Row &dataRow, const QStringList &fieldNames) {
    QStringList markers;
    for (const QString &name : fieldNames)
        markers.append(u'#' + name.toUpper());
    DataRowPlan plan;
    for (int c = 0; c < dataRow.size(); ++c) {
        const QString text = markerText(dataRow[c]);
        if (text.isEmpty())
            continue;
        if (text == QLatin1String("%NRCRT")) {
            // Columns are stored 1-based, and the targets come out in ascending column order,
            // which the run grouping in fillRecords relies on.
            plan.targets.append({c + 1, -1});
            continue;
        }
        const qsizetype field = markers.indexOf(text);
        if (field >= 0)
            plan.targets.append({c + 1, int(field)});
    }
    return plan;
}

void fillRecords(workbook::Workbook &book, int firstRow, int stride, const DataRowPlan &plan, store::Query &query,
                 const std::function<QVariant(int field)> &value) {
    if (plan.targets.isEmpty()) {
        // Nothing to write; the walk over the records still happens as always.
        for (query.first(); !query.eof(); query.next())
            processEvents();
        return;
    }
    // Runs of neighbouring marker columns: [first target, last target].
    QList<QPair<int, int>> runs;
    // Runs hold indices into targets, which are also indices into each record row. Columns 2, 3
    // and 5 give the runs [0,1] and [2,2].
    for (int t = 0; t < plan.targets.size(); ++t) {
        if (t > 0 && plan.targets[t].column == plan.targets[t - 1].column + 1)
            runs.last().second = t;
        else
            runs.append({t, t});
    }

    int recordNumber = 0;
    // 1-based number of the first record in the pending block; it moves forward only after every
    // run of the block is written.
    int blockStart = 1; // record number of the block's first record
    QList<workbook::Row> block;
    auto flush = [&] {
        if (block.isEmpty())
            return;
        for (const auto &run : runs) {
            const int width = run.second - run.first + 1;
            QList<workbook::Row> cells;
            cells.reserve(block.size());
            for (const workbook::Row &record : block)
                cells.append(record.mid(run.first, width));
            const int column = plan.targets[run.first].column;
            // With stride 1 the records sit on consecutive rows, so one call per run writes the
            // whole block. Otherwise each record is written on its own row: with firstRow 10 and
            // stride 3, records 1 to 3 go to rows 10, 13 and 16.
            if (stride == 1) {
                book.writeBlock(firstRow + blockStart - 1, column, cells);
            } else {
                for (int i = 0; i < cells.size(); ++i)
                    book.writeBlock(firstRow + (blockStart - 1 + i) * stride, column, {cells[i]});
            }
        }
        blockStart += int(block.size());
        block.clear();
        processEvents();
    };

    for (query.first(); !query.eof(); query.next()) {
        ++recordNumber;
        workbook::Row record;
        record.reserve(plan.targets.size());
        for (const DataRowPlan::Target &target : plan.targets)
            record.append(target.field < 0 ? QVariant(double(recordNumber)) : value(target.field));
        block.append(std::move(record));
        // 4500 records flush at 2000 and 4000; the final flush below writes the last 500.
        if (block.size() >= kRecordsPerBlock)
            flush();
        processEvents();
    }
    // Writes the remainder; when the record count is a multiple of the block size, the block is
    // empty and this does nothing.
    flush();
}

void replaceInSheet(workbook::Workbook &book, const QString &placeholder, const QString &replacement,
                    const QVariant *wholeCellValue) {
    const int lastRow = book.lastRow(), lastColumn = book.lastColumn();
    // An empty placeholder would match every cell, and an empty sheet has no area to read.
    if (placeholder.isEmpty() || lastRow < 1 || lastColumn < 1)
        return;
    const QList<workbook::Row> cells = book.readBlock(1, 1, lastRow, lastColumn);
    QSet<QPair<int, int>> formulas;
    bool formulasRead = false;
    for (int r = 0; r < cells.size(); ++r) {
        QList<QPair<int, QVariant>> changed;
        for (int c = 0; c < cells[r].size(); ++c) {
            const QVariant &cell = cells[r][c];
            if (cell.typeId() != QMetaType::QString)
                continue; // numbers keep their value
            const QString text = cell.toString();
            if (!text.contains(placeholder, Qt::CaseInsensitive))
                continue;
            // Formula positions are fetched only once some cell contains the placeholder, so
            // sheets without it skip that call.
            if (!formulasRead) {
                // A formula whose result shows the placeholder keeps its formula.
                const auto list = book.formulaCells(1, 1, lastRow, lastColumn);
                formulas = QSet<QPair<int, int>>(list.begin(), list.end());
                formulasRead = true;
            }
            if (formulas.contains({r + 1, c + 1}))
                continue;
            // A whole-cell match takes the typed value, so "#SUMA" replaced by the number 239.21
            // stays numeric in the sheet. Partial matches get text.
            if (wholeCellValue && text.compare(placeholder, Qt::CaseInsensitive) == 0)
                changed.append({c + 1, *wholeCellValue});
            else
                changed.append({c + 1, replaceAll(text, placeholder, replacement)});
        }
        // A row with no changed cells writes nothing.
        writeRuns(book, r + 1, changed);
    }
}

void putAtMarker(workbook::Workbook &book, const QString &marker, const QVariant &value) {
    const int lastRow = book.lastRow(), lastColumn = book.lastColumn();
    // Both sides are trimmed and upper-cased, so the marker "#data" matches a cell " #DATA ".
    const QString wanted = marker.trimmed().toUpper();
    if (wanted.isEmpty() || lastRow < 1 || lastColumn < 1)
        return;
    const QList<workbook::Row> cells = book.readBlock(1, 1, lastRow, lastColumn);
    for (int r = 0; r < cells.size(); ++r) {
        QList<QPair<int, QVariant>> changed;
        for (int c = 0; c < cells[r].size(); ++c)
            if (markerText(cells[r][c]) == wanted)
                changed.append({c + 1, value});
        writeRuns(book, r + 1, changed);
    }
}

DataRow takeDataRow(workbook::Workbook &book, const QList<workbook::Row> &cells, bool lastMarked) {
    DataRow found;
    // Without lastMarked the loop stops after the first row with a marker. With it, every row is
    // scanned and found is overwritten, so the last marked row wins.
    for (int r = 0; r < cells.size() && (lastMarked || found.row == 0); ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            if (markerText(cells[r][c]) == QLatin1String("#DBF")) {
                // Only the book changes; cells still shows "#DBF" here, so a later call must pass
                // a freshly read area or it finds the same row again.
                book.setCell(r + 1, c + 1, QString());
                found = {r + 1, c + 1};
                break; // the first marker of a row
            }
    return found;
}

void saveCloseAndShow(workbook::Workbook &book, const QString &path, bool show) {
    try {
        book.saveAs(path);
    } catch (...) {
        // The book is closed before rethrowing so that a failed save does not leave it open; the
        // document is not shown because the throw skips that step.
        book.close();
        throw;
    }
    book.close();
    if (show)
        ui().openDocument(path);
}

} // namespace kvt::reports::xls
