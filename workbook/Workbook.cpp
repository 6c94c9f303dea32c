// The workbook engine over LibreOffice Calc (UNO). Every method makes a few
// calls into the office; blocks of cells travel in one call each.
#include "workbook/Workbook.h"
#include "workbook/OfficeConnection.h"

#include "platform/Error.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/CellInsertMode.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDate>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace kvt::workbook {

using namespace detail;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Day 0 of the serial day numbers cells hold: toAny writes a QDate as its distance in days from
// here, so 31.12.1899 becomes 1.0 and 1.1.1900 becomes 2.0.
const QDate kDayZero(1899, 12, 30);
// Calc's sheet size (LibreOffice 7.x: 1,048,576 rows).
constexpr int kMaxRows = 1048576;

// The name goes through createFromAscii, so only ASCII property names belong here.
css::beans::PropertyValue property(const char *name, const Any &value) {
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// Sizes the UNO sequence to the list and copies the values in their order, ready to pass to
// loadComponentFromURL or storeToURL.
Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> list) {
    Sequence<css::beans::PropertyValue> all(static_cast<sal_Int32>(list.size()));
    std::copy(list.begin(), list.end(), all.getArray());
    return all;
}

// A relative path is made absolute against the current working folder before it becomes a file
// URL; FullyEncoded percent-encodes characters such as spaces, so "a b.xls" ends as
// ".../a%20b.xls".
QString fileUrl(const QString &path) {
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// Decides what setDataArray receives: text stays an OUString and is written as text, every numeric
// type, bool (1.0 or 0.0) and a valid QDate (day number) become a double, and an invalid QVariant,
// a null number or an invalid date become an empty OUString, which empties the cell. Any other
// type is written as the text of toString().
Any toAny(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return Any(OUString());
    case QMetaType::QString:
        return Any(toOU(v.toString()));
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return v.isNull() ? Any(OUString()) : Any(v.toDouble());
    case QMetaType::Bool:
        return Any(v.toBool() ? 1.0 : 0.0);
    case QMetaType::QDate:
        return v.toDate().isValid() ? Any(double(kDayZero.daysTo(v.toDate()))) : Any(OUString());
    default:
        return Any(toOU(v.toString()));
    }
}

// Tries a double first, then a string; anything else in the Any, such as an empty value, reads as
// an empty QString, so callers see only double or QString.
QVariant fromAny(const Any &a) {
    double d = 0;
    if (a >>= d)
        return d;
    OUString s;
    if (a >>= s)
        return toQ(s);
    return QString();
}

// Takes 1-based positions: row 0, column 0, row 1048577 or column 16385 all throw before any
// office call.
void checkPosition(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > 16384)
        throw Error(QStringLiteral("Cell (%1, %2) is outside the sheet").arg(row).arg(column));
}

} // namespace

// Holds the references into the open document and, as an OfficeClient attached for its whole life,
// is told when the office ends so it can drop them; the public Workbook methods reach the office
// only through call().
struct Workbook::Impl : OfficeClient {
    Reference<css::lang::XComponent> component;
    Reference<css::sheet::XSpreadsheetDocument> document;
    Reference<css::container::XIndexAccess> sheets;
    Reference<css::sheet::XSpreadsheet> sheet;
    // The public sheet numbers are this plus 1.
    int sheetIndex = 0; // 0-based
    QString path;
    // Set when the office went away with a document open but without closing it; needOpen reports
    // the loss once and then clears it.
    bool lostWhileOpen = false;

    Impl() { Office::instance().attach(this); }
    // Exceptions from closing are swallowed since a destructor must not throw; detaching comes
    // last so the office never calls back into a destroyed client.
    ~Impl() override {
        try {
            closeDocument();
        } catch (...) {}
        Office::instance().detach(this);
    }

    // With closeDocuments the document is closed properly and the path cleared; otherwise only the
    // loss is noted and the path kept for needOpen's message. Both ways the references are
    // dropped, so isOpen() turns false.
    void officeGone(bool closeDocuments) override {
        if (closeDocuments)
            closeDocument();
        else if (document.is())
            lostWhileOpen = true;
        dropReferences();
    }

    void dropReferences() {
        sheet.clear();
        sheets.clear();
        document.clear();
        component.clear();
    }

    // Does nothing when no document is held. close(true) is tried first, dispose() when the
    // component cannot be closed or vetoes it; every other failure is ignored, because the
    // references and path are cleared in any case.
    void closeDocument() {
        if (!component.is())
            return;
        try {
            Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            else
                component->dispose();
        } catch (const css::util::CloseVetoException &) {
            try {
                component->dispose();
            } catch (...) {}
        } catch (...) {}
        dropReferences();
        path.clear();
    }

    // The checks every operation starts with.
    void needOpen() {
        // A held document means the office part is ready; the checks below only choose the
        // message.
        if (document.is())
            return;
        // The loss is reported once: the flag and the path are reset here, so the next call
        // without a document gets the plain "no open file" error.
        if (lostWhileOpen) {
            lostWhileOpen = false;
            const QString lostPath = std::exchange(path, QString());
            throw Error(QStringLiteral("LibreOffice stopped while the workbook %1 was open; its changes are lost")
                            .arg(lostPath));
        }
        throw Error(QStringLiteral("There is no open file"));
    }

    // Runs one step of office work, turning the office's exceptions into
    // kvt::Error. A broken connection means the office died: the workbook is
    // gone with it and the next open starts a new office.
    template <class F>
    auto call(const QString &what, F &&work) -> decltype(work()) {
        // needOpen runs first, so no work touches a null reference. DisposedException is caught
        // before RuntimeException, from which it derives, so a broken bridge always counts as a
        // dead office; any other RuntimeException counts as one only when the process is gone.
        needOpen();
        try {
            return work();
        } catch (const css::lang::DisposedException &) {
            return officeFailed<decltype(work())>(what);
        } catch (const css::uno::RuntimeException &e) {
            if (!Office::instance().alive())
                return officeFailed<decltype(work())>(what);
            throw Error(QStringLiteral("%1: %2").arg(what, toQ(e.Message)));
        } catch (const css::uno::Exception &e) {
            throw Error(QStringLiteral("%1: %2").arg(what, toQ(e.Message)));
        }
    }

    // Never returns: R only lets call() write return officeFailed(...). The path is copied before
    // lost(), which may tell this client officeGone(false) and set lostWhileOpen; clearing that
    // flag afterwards keeps the same loss from being reported again by needOpen.
    template <class R>
    R officeFailed(const QString &what) {
        const QString lostPath = path;
        Office::instance().lost();
        dropReferences();
        lostWhileOpen = false;
        path.clear();
        throw Error(QStringLiteral("%1: LibreOffice stopped while the workbook %2 was open; its changes are lost")
                        .arg(what, lostPath));
    }

    // Takes a 0-based index; getByIndex throws for one out of range, so the public selectSheet
    // checks first.
    void selectSheet(int index) {
        Reference<css::sheet::XSpreadsheet> s(sheets->getByIndex(index), UNO_QUERY_THROW);
        sheet = s;
        sheetIndex = index;
        // The sheet shown when the saved file is opened (and written by CSV).
        Reference<css::frame::XModel> model(document, UNO_QUERY);
        // A hidden document may lack a controller or a spreadsheet view; then only the sheet used
        // by this code changes.
        if (model.is()) {
            Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
            if (view.is())
                view->setActiveSheet(sheet);
        }
    }

    // The cursor is moved to the last used cell. A sheet with only A1 filled and an empty sheet
    // both end at (0, 0), so A1 decides: empty gives -1, which lastRow and lastColumn turn into 0.
    // Data in A1:C10 gives EndRow 9 and EndColumn 2.
    css::table::CellRangeAddress usedArea() {
        Reference<css::sheet::XSheetCellCursor> cursor = sheet->createCursor();
        Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
        used->gotoEndOfUsedArea(false);
        Reference<css::sheet::XCellRangeAddressable> address(cursor, UNO_QUERY_THROW);
        css::table::CellRangeAddress a = address->getRangeAddress();
        if (a.EndRow == 0 && a.EndColumn == 0 &&
            sheet->getCellByPosition(0, 0)->getType() == css::table::CellContentType_EMPTY) {
            a.EndRow = -1;
            a.EndColumn = -1;
        }
        return a;
    }

    // Checks both corners and their order, then turns 1-based (row, column) into the 0-based,
    // column-first order of getCellRangeByPosition: range(2, 1, 3, 4) asks for (0, 1, 3, 2).
    Reference<css::table::XCellRange> range(int r1, int c1, int r2, int c2) {
        checkPosition(r1, c1);
        checkPosition(r2, c2);
        if (r2 < r1 || c2 < c1)
            throw Error(QStringLiteral("Empty cell block (%1, %2)-(%3, %4)").arg(r1).arg(c1).arg(r2).arg(c2));
        return sheet->getCellRangeByPosition(c1 - 1, r1 - 1, c2 - 1, r2 - 1);
    }

    // The sheet's full column count, used to address whole rows.
    sal_Int32 columnCount() {
        Reference<css::table::XColumnRowRange> rc(sheet, UNO_QUERY_THROW);
        return rc->getColumns()->getCount();
    }

    // first is 1-based and count must be at least 1: first 9, count 2 gives StartRow 8 and EndRow
    // 9 across columns 0..columns-1.
    css::table::CellRangeAddress rowsAddress(int first, int count, sal_Int32 columns) {
        css::table::CellRangeAddress a;
        a.Sheet = sal_Int16(sheetIndex);
        a.StartColumn = 0;
        a.EndColumn = columns - 1;
        a.StartRow = first - 1;
        a.EndRow = first - 1 + count - 1;
        return a;
    }
};

Workbook::Workbook() : d(std::make_unique<Impl>()) {}

Workbook::~Workbook() = default;

// Closing first means a failed open leaves no workbook open; the reset drops any loss still
// pending from the previous workbook.
void Workbook::open(const QString &path) {
    close();
    d->lostWhileOpen = false;
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("The workbook %1 does not exist").arg(path));

    // Loaded without a window, with macros never run and without updating links.
    const Sequence<css::beans::PropertyValue> props = properties({
        property("Hidden", Any(true)),
        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
    });
    const OUString url = toOU(fileUrl(path));
    Reference<css::lang::XComponent> component;
    // At most two passes: each asks desktop(), which starts a new office after lost(). The rethrow
    // inside the nested try only finds out whether the RuntimeException is a DisposedException; a
    // dead bridge on the first pass retries, on the second it throws, and any other failure throws
    // at once.
    for (int attempt = 0;; ++attempt) {
        Reference<css::frame::XComponentLoader> loader(Office::instance().desktop(), UNO_QUERY_THROW);
        try {
            component = loader->loadComponentFromURL(url, OUString("_blank"), 0, props);
            break;
        } catch (const css::uno::RuntimeException &e) {
            // An office that died since the last use (its bridge is disposed)
            // is started again, once.
            bool broken = !Office::instance().alive();
            try {
                throw;
            } catch (const css::lang::DisposedException &) {
                broken = true;
            } catch (...) {}
            if (!broken)
                throw Error(QStringLiteral("The workbook %1 cannot be opened: %2").arg(path, toQ(e.Message)));
            Office::instance().lost();
            if (attempt > 0)
                throw Error(QStringLiteral("The workbook %1 cannot be opened: LibreOffice stopped").arg(path));
        } catch (const css::uno::Exception &e) {
            throw Error(QStringLiteral("The workbook %1 cannot be opened: %2").arg(path, toQ(e.Message)));
        }
    }
    // loadComponentFromURL gives an empty reference when no filter reads the file.
    if (!component.is())
        throw Error(QStringLiteral("The workbook %1 cannot be opened: LibreOffice does not read it").arg(path));
    // A file that loads but is not a spreadsheet is closed at once. Any UNO failure while taking
    // over the document, such as a workbook without sheets making selectSheet(0) throw, closes it
    // again, so a failed open never leaves half-set references.
    try {
        Reference<css::sheet::XSpreadsheetDocument> document(component, UNO_QUERY);
        if (!document.is()) {
            Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            throw Error(QStringLiteral("The file %1 is not a workbook").arg(path));
        }
        d->component = component;
        d->document = document;
        d->sheets.set(document->getSheets(), UNO_QUERY_THROW);
        d->path = path;
        d->selectSheet(0);
    } catch (const css::uno::Exception &e) {
        d->closeDocument();
        throw Error(QStringLiteral("The workbook %1 cannot be opened: %2").arg(path, toQ(e.Message)));
    }
}

bool Workbook::isOpen() const { return d->document.is(); }

// After the office died path still holds the old name for the error message, but this returns
// empty because the document reference is gone.
QString Workbook::path() const { return d->document.is() ? d->path : QString(); }

// call() works from const methods because d is a pointer whose constness does not reach Impl.
int Workbook::sheetCount() const {
    return d->call(QStringLiteral("Counting the sheets"), [&] { return int(d->sheets->getCount()); });
}

// n is checked against the live sheet count before the 0-based index is used.
void Workbook::selectSheet(int n) {
    d->call(QStringLiteral("Selecting sheet %1").arg(n), [&] {
        if (n < 1 || n > d->sheets->getCount())
            throw Error(QStringLiteral("The workbook has no sheet %1").arg(n));
        d->selectSheet(n - 1);
    });
}

// Needs no office call: the index is kept here, and needOpen still throws without a workbook.
int Workbook::activeSheet() const {
    d->needOpen();
    return d->sheetIndex + 1;
}

// The 0-based end row plus 1 is the 1-based last row; an empty sheet's -1 gives 0.
int Workbook::lastRow() const {
    return d->call(QStringLiteral("Reading the used area"), [&] { return int(d->usedArea().EndRow) + 1; });
}

int Workbook::lastColumn() const {
    return d->call(QStringLiteral("Reading the used area"), [&] { return int(d->usedArea().EndColumn) + 1; });
}

// A one-cell block; value(0) with a default keeps an unexpected empty answer from failing and
// yields an empty QString.
QVariant Workbook::cell(int row, int column) const {
    const QList<Row> block = readBlock(row, column, row, column);
    return block.value(0).value(0, QString());
}

void Workbook::setCell(int row, int column, const QVariant &value) { writeBlock(row, column, {Row{value}}); }

// The data array holds one inner sequence per row, in order, each with one Any per column of the
// block.
QList<Row> Workbook::readBlock(int r1, int c1, int r2, int c2) const {
    return d->call(QStringLiteral("Reading cells"), [&] {
        Reference<css::sheet::XCellRangeData> data(d->range(r1, c1, r2, c2), UNO_QUERY_THROW);
        const Sequence<Sequence<Any>> values = data->getDataArray();
        QList<Row> rows;
        rows.reserve(values.getLength());
        for (const Sequence<Any> &line : values) {
            Row row;
            row.reserve(line.getLength());
            for (const Any &a : line)
                row.append(fromAny(a));
            rows.append(std::move(row));
        }
        return rows;
    });
}

// An empty block or an empty first row writes nothing, though a workbook must still be open. Every
// row is checked against the first row's width before anything is sent. Three rows of two values
// at (9, 1) cover (9, 1)-(11, 2); a block past the sheet's edge fails in range().
void Workbook::writeBlock(int row, int column, const QList<Row> &rows) {
    d->call(QStringLiteral("Writing cells"), [&] {
        if (rows.isEmpty() || rows.first().isEmpty())
            return;
        const qsizetype width = rows.first().size();
        Sequence<Sequence<Any>> values(sal_Int32(rows.size()));
        Sequence<Any> *out = values.getArray();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (rows[r].size() != width)
                throw Error(QStringLiteral("Writing cells: the rows of a block must be of one length"));
            Sequence<Any> line(static_cast<sal_Int32>(width));
            Any *cells = line.getArray();
            for (qsizetype c = 0; c < width; ++c)
                cells[c] = toAny(rows[r][c]);
            out[r] = std::move(line);
        }
        Reference<css::sheet::XCellRangeData> data(
            d->range(row, column, row + int(rows.size()) - 1, column + int(width) - 1), UNO_QUERY_THROW);
        data->setDataArray(values);
    });
}

// The office returns formula cells as rectangles; each is expanded to single cells, and sorting
// the pairs by row, then column, gives reading order. No formula cells give an empty list.
QList<QPair<int, int>> Workbook::formulaCells(int r1, int c1, int r2, int c2) const {
    return d->call(QStringLiteral("Looking for formulas"), [&] {
        Reference<css::sheet::XCellRangesQuery> query(d->range(r1, c1, r2, c2), UNO_QUERY_THROW);
        Reference<css::sheet::XSheetCellRanges> found = query->queryContentCells(css::sheet::CellFlags::FORMULA);
        QList<QPair<int, int>> cells;
        if (!found.is())
            return cells;
        const Sequence<css::table::CellRangeAddress> ranges = found->getRangeAddresses();
        for (const css::table::CellRangeAddress &a : ranges)
            for (sal_Int32 r = a.StartRow; r <= a.EndRow; ++r)
                for (sal_Int32 c = a.StartColumn; c <= a.EndColumn; ++c)
                    cells.append({int(r) + 1, int(c) + 1});
        std::sort(cells.begin(), cells.end());
        return cells;
    });
}

// Example, as in the header, (9, 9, 9, 2): height 1, total 2; rows 9..10 are inserted, the source
// moves to row 11, is copied to row 9, and then row 9 is copied to row 10.
void Workbook::insertRowCopies(int firstRow, int lastRow, int destRow, int count) {
    d->call(QStringLiteral("Copying rows"), [&] {
        if (count <= 0)
            return;
        checkPosition(firstRow, 1);
        checkPosition(lastRow, 1);
        checkPosition(destRow, 1);
        if (lastRow < firstRow)
            throw Error(QStringLiteral("Copying rows: no rows %1..%2").arg(firstRow).arg(lastRow));
        // A destination inside the source after its first row would split the rows being copied;
        // destRow equal to firstRow or below lastRow is allowed.
        if (destRow > firstRow && destRow <= lastRow)
            throw Error(QStringLiteral("Copying rows: row %1 lies inside the rows copied").arg(destRow));
        const int height = lastRow - firstRow + 1;
        const qint64 total = qint64(height) * count;
        if (total > kMaxRows)
            throw Error(QStringLiteral("Copying rows: %1 rows do not fit on a sheet").arg(total));
        const sal_Int32 columns = d->columnCount();
        Reference<css::sheet::XCellRangeMovement> movement(d->sheet, UNO_QUERY_THROW);

        // Whole rows are inserted at the destination, so every range that
        // spans it (a total under the data row) grows over them.
        movement->insertCells(d->rowsAddress(destRow, int(total), columns), css::sheet::CellInsertMode_ROWS);
        // Inserting at or above the source pushes it down by total rows; inserting below leaves it
        // in place.
        const int sourceFirst = destRow <= firstRow ? firstRow + int(total) : firstRow;

        // The first copy, then the copies made so far copied again: the count
        // doubles with each call instead of one call per copy.
        css::table::CellAddress to;
        to.Sheet = sal_Int16(d->sheetIndex);
        to.Column = 0;
        to.Row = destRow - 1;
        // Copying whole rows of a sheet's 16384 columns costs seconds for
        // nothing: the copy covers the columns in use, and at least the 256
        // columns an .xls sheet can have (formats without content included).
        const sal_Int32 used = std::min(columns, std::max<sal_Int32>(d->usedArea().EndColumn + 1, 256));
        movement->copyRange(to, d->rowsAddress(sourceFirst, height, used));
        int done = 1;
        // With count 5 and height 1 the chunks are 1, 2 and 1 after the first copy, four copyRange
        // calls in all; each chunk copies only rows already filled.
        while (done < count) {
            const int chunk = std::min(done, count - done);
            to.Row = destRow - 1 + done * height;
            movement->copyRange(to, d->rowsAddress(destRow, chunk * height, used));
            done += chunk;
        }

        // Inserted rows take the height of the row above them; give them the
        // height of the rows they copy (a fixed height, or the optimal one).
        Reference<css::table::XColumnRowRange> sourceRows(d->range(sourceFirst, 1, sourceFirst + height - 1, 1),
                                                          UNO_QUERY_THROW);
        Reference<css::container::XIndexAccess> sourceIndex(sourceRows->getRows(), UNO_QUERY_THROW);
        struct RowHeight {
            sal_Int32 height = 0;
            bool optimal = false;
            bool operator==(const RowHeight &) const = default;
        };
        QList<RowHeight> heights;
        for (int i = 0; i < height; ++i) {
            Reference<css::beans::XPropertySet> rowProps(sourceIndex->getByIndex(i), UNO_QUERY_THROW);
            RowHeight h;
            // Heights are read from the source rows where they stand after the insertion.
            rowProps->getPropertyValue(OUString("Height")) >>= h.height;
            rowProps->getPropertyValue(OUString("OptimalHeight")) >>= h.optimal;
            heights.append(h);
        }
        auto apply = [&](int first, int rows, const RowHeight &h) {
            Reference<css::table::XColumnRowRange> target(d->range(first, 1, first + rows - 1, 1), UNO_QUERY_THROW);
            Reference<css::beans::XPropertySet> props(target->getRows(), UNO_QUERY_THROW);
            if (h.optimal)
                props->setPropertyValue(OUString("OptimalHeight"), Any(true));
            else
                props->setPropertyValue(OUString("Height"), Any(h.height));
        };
        // Equal heights are set in one call over all inserted rows; otherwise row by row, so
        // height 2 with count 3 means six calls.
        if (std::all_of(heights.begin(), heights.end(), [&](const RowHeight &h) { return h == heights[0]; })) {
            apply(destRow, int(total), heights[0]);
        } else {
            for (int k = 0; k < count; ++k)
                for (int i = 0; i < height; ++i)
                    apply(destRow + k * height + i, 1, heights[i]);
        }
    });
}

// Removes whole rows across every column; count 0 or less does nothing. Row 5 with count 3 removes
// rows 5..7; a last row past the sheet throws.
void Workbook::deleteRows(int row, int count) {
    d->call(QStringLiteral("Deleting rows"), [&] {
        if (count <= 0)
            return;
        checkPosition(row, 1);
        checkPosition(row + count - 1, 1);
        Reference<css::sheet::XCellRangeMovement> movement(d->sheet, UNO_QUERY_THROW);
        movement->removeRange(d->rowsAddress(row, count, d->columnCount()), css::sheet::CellDeleteMode_ROWS);
    });
}

// exists() follows symbolic links, so isSymLink also rejects a link whose target is missing. The
// suffix is lowercased, so "OUT.XLSX" counts as .xlsx; Overwrite false makes the office refuse an
// existing file as well. storeToURL writes a copy, so path() keeps naming the opened file.
void Workbook::saveAs(const QString &path) {
    d->call(QStringLiteral("Saving %1").arg(path), [&] {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink())
            throw Error(QStringLiteral("The file %1 exists already; it is not overwritten").arg(path));
        const QString suffix = info.suffix().toLower();
        Sequence<css::beans::PropertyValue> props;
        if (suffix == QLatin1String("xls"))
            props = properties({property("FilterName", Any(OUString("MS Excel 97")))});
        else if (suffix == QLatin1String("xlsx"))
            props = properties({property("FilterName", Any(OUString("Calc MS Excel 2007 XML")))});
        else if (suffix == QLatin1String("ods"))
            props = properties({property("FilterName", Any(OUString("calc8")))});
        else if (suffix == QLatin1String("csv"))
            props = properties({property("FilterName", Any(OUString("Text - txt - csv (StarCalc)"))),
                                property("FilterOptions", Any(OUString("44,34,76")))});
        else
            throw Error(QStringLiteral("The workbook cannot be saved as %1: unknown file type").arg(path));
        props.realloc(props.getLength() + 1);
        props.getArray()[props.getLength() - 1] = property("Overwrite", Any(false));
        Reference<css::frame::XStorable> storable(d->document, UNO_QUERY_THROW);
        storable->storeToURL(toOU(fileUrl(path)), props);
    });
}

// Also drops a loss not yet reported, so a later operation says only that no file is open.
void Workbook::close() {
    d->lostWhileOpen = false;
    d->closeDocument();
}

} // namespace kvt::workbook
