#pragma once
// The rows of a SELECT, copied out of the executor when the statement runs
// (so later statements never change what an open result shows). Compact:
// eight bytes per cell plus one text pool; values are made on access.
// Copies share the rows.
#include "store/sql/SqlTypes.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace kvt::store {

class SqliteStatement;

class ResultSet {
public:
    struct Column {
        QString name;
        sql::SqlType type = sql::SqlType::Unknown;
    };

    ResultSet();
    // No rows yet, these columns.
    explicit ResultSet(std::vector<Column> columns);

    int rowCount() const;
    int columnCount() const;
    const std::vector<Column> &columns() const;
    QStringList columnNames() const;
    // Case-insensitive; the first column of that name; -1 when none.
    int columnIndex(const QString &name) const;

    // The value as the program reads it: QString for text (blank: ""), qlonglong
    // or double for numbers, QDate for dates, bool; a null number or date is a
    // null QVariant.
    QVariant value(int row, int column) const;
    // No value: NULL, or a blank text.
    bool isNull(int row, int column) const;
    // Quick typed reads (filters scan whole columns): false when there is no value.
    bool number(int row, int column, double &out) const;
    bool julianDay(int row, int column, qint64 &out) const;

    // Steps the statement to its end and keeps every row.
    static ResultSet collect(SqliteStatement &stmt, std::vector<Column> columns);

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

} // namespace kvt::store
