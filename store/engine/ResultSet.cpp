/*
 * Keeps a query's rows in one compact block that copies share. collect steps a statement to its
 * end and records each cell as a kind plus an eight-byte word. That word holds an integer's or a
 * double's bits, or, for text, an offset into one shared UTF-8 pool shifted above the byte length.
 * The readers value, isNull, number and julianDay decode a cell only when asked and convert it to
 * the column's declared SqlType. Data is reached through a shared pointer to const, so nothing
 * changes after collect has built it.
 */
#include "store/engine/ResultSet.h"

#include "store/engine/SqliteConnection.h"
#include "store/sql/SqlValues.h"

#include <QDate>

#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace kvt::store {

namespace {
// Stored per cell in kinds, parallel to cells; Null is zero, matching the cell word collect starts
// each cell with.
enum Kind : quint8 { Null = 0, Int = 1, Real = 2, Text = 3 };
}

struct ResultSet::Data {
    std::vector<Column> columns;
    int rows = 0;
    // Example: with "ab" already in the pool, a cell "xyz" gets offset 2 and length 3, so the word
    // is 2 << 32 | 3.
    std::vector<quint64> cells; // row-major; text: pool offset << 32 | length
    std::vector<quint8> kinds;
    std::string pool; // UTF-8 text of every text cell
};

// An empty Data, so a default-constructed set reports no rows and no columns rather than
// dereferencing null.
ResultSet::ResultSet() : d(std::make_shared<Data>()) {}

ResultSet::ResultSet(std::vector<Column> columns) {
    auto data = std::make_shared<Data>();
    data->columns = std::move(columns);
    d = std::move(data);
}

int ResultSet::rowCount() const { return d->rows; }
int ResultSet::columnCount() const { return int(d->columns.size()); }
const std::vector<ResultSet::Column> &ResultSet::columns() const { return d->columns; }

QStringList ResultSet::columnNames() const {
    QStringList names;
    for (const Column &c : d->columns)
        names.append(c.name);
    return names;
}

int ResultSet::columnIndex(const QString &name) const {
    for (size_t i = 0; i < d->columns.size(); ++i)
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool ResultSet::isNull(int row, int column) const {
    const size_t i = size_t(row) * d->columns.size() + size_t(column);
    const quint8 k = d->kinds[i];
    // The low 32 bits of a text cell are its byte length, so only a zero-length text counts; text
    // of spaces is still a value.
    return k == Null || (k == Text && (d->cells[i] & 0xffffffffu) == 0); // blank text counts as no value
}

bool ResultSet::number(int row, int column, double &out) const {
    const size_t i = size_t(row) * d->columns.size() + size_t(column);
    const quint64 cell = d->cells[i];
    switch (d->kinds[i]) {
    case Int: {
        qint64 v;
        std::memcpy(&v, &cell, sizeof v);
        out = double(v);
        return true;
    }
    case Real:
        std::memcpy(&out, &cell, sizeof out);
        return true;
    case Null:
        return false;
    // Text cells go through value(), so the column's type decides how text is read as a number.
    default: {
        const QVariant v = value(row, column);
        out = v.toDouble();
        return !v.isNull();
    }
    }
}

bool ResultSet::julianDay(int row, int column, qint64 &out) const {
    const size_t i = size_t(row) * d->columns.size() + size_t(column);
    // Dates reach the copy bound as Julian day integers, so an Int cell already holds the day;
    // other kinds go through value() and an invalid QDate reports false.
    if (d->kinds[i] == Int) {
        std::memcpy(&out, &d->cells[i], sizeof out);
        return true;
    }
    const QDate date = value(row, column).toDate();
    out = date.toJulianDay();
    return date.isValid();
}

QVariant ResultSet::value(int row, int column) const {
    if (row < 0 || row >= d->rows || column < 0 || column >= int(d->columns.size()))
        return QVariant();
    const size_t i = size_t(row) * d->columns.size() + size_t(column);
    const quint64 cell = d->cells[i];
    const quint8 kind = d->kinds[i];
    const sql::SqlType type = d->columns[size_t(column)].type;
    qint64 integer = 0;
    double real = 0;
    QString text;
    switch (kind) {
    case Null:
        // A NULL in a text column reads as an empty QString, the same as blank text.
        return type == sql::SqlType::Text ? QVariant(QString()) : QVariant();
    case Int:
        std::memcpy(&integer, &cell, sizeof integer);
        break;
    case Real:
        std::memcpy(&real, &cell, sizeof real);
        break;
    default:
        text = QString::fromUtf8(d->pool.data() + (cell >> 32), qsizetype(cell & 0xffffffffu));
        break;
    }
    switch (type) {
    case sql::SqlType::Text:
        if (kind == Int)
            return QString::number(integer);
        if (kind == Real)
            return sql::numberToText(real);
        return text;
    case sql::SqlType::Integer:
        if (kind == Int)
            return qlonglong(integer);
        if (kind == Real)
            return std::floor(real) == real && std::fabs(real) < 9.2e18 ? QVariant(qlonglong(real)) : QVariant(real);
        break;
    case sql::SqlType::Float:
        if (kind == Int)
            return double(integer);
        if (kind == Real)
            return real;
        break;
    case sql::SqlType::Date:
        if (kind == Int || kind == Real)
            return QDate::fromJulianDay(kind == Int ? integer : qint64(real));
        {
            const QDate date = sql::parseDateText(text);
            return date.isValid() ? QVariant(date) : QVariant();
        }
    case sql::SqlType::Bool:
        // Text counts as true whenever it is non-empty, whatever it says.
        return kind == Int ? integer != 0 : kind == Real ? real != 0 : !text.isEmpty();
    case sql::SqlType::Unknown:
        if (kind == Int)
            return qlonglong(integer);
        if (kind == Real)
            return real;
        return text;
    }
    // Reached only by Integer and Float columns holding text, because those cases break out of the
    // switch instead of returning.
    QVariant n; // a number column holding text: read it as a number
    return sql::parseNumberText(text, n) ? (type == sql::SqlType::Float ? QVariant(n.toDouble()) : n) : QVariant();
}

ResultSet ResultSet::collect(SqliteStatement &stmt, std::vector<Column> columns) {
    auto data = std::make_shared<Data>();
    data->columns = std::move(columns);
    const int n = int(data->columns.size());
    sqlite3_stmt *s = stmt.handle();
    // Each step appends exactly n cells, keeping cells and kinds row-major with columnCount
    // entries per row.
    while (stmt.step()) {
        for (int c = 0; c < n; ++c) {
            quint64 cell = 0;
            quint8 kind = Null;
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER: {
                const qint64 v = sqlite3_column_int64(s, c);
                std::memcpy(&cell, &v, sizeof v);
                kind = Int;
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(s, c);
                std::memcpy(&cell, &v, sizeof v);
                kind = Real;
                break;
            }
            case SQLITE_NULL:
                break;
            default: {
                // Text is copied into the pool at once, since SQLite's text pointer lasts only
                // until the next step; text is requested before bytes so the length counts the
                // UTF-8 form.
                const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
                const int len = sqlite3_column_bytes(s, c);
                // The offset is the pool size before this append.
                cell = quint64(data->pool.size()) << 32 | quint32(len);
                data->pool.append(p, len);
                kind = Text;
                break;
            }
            }
            data->cells.push_back(cell);
            data->kinds.push_back(kind);
        }
        ++data->rows;
    }
    ResultSet r;
    r.d = std::move(data);
    return r;
}

} // namespace kvt::store
