#pragma once
// Binds the fields of raw dBase records straight to an SQLite insert, the hot
// path of making a table's in-memory copy: Windows-1250 text is turned into
// UTF-8 without intermediate strings, plain whole numbers and dates are read
// from their digits; anything unusual goes through the codec's own decoder, so
// the copy always holds exactly what DbfTable reads.
#include "store/dbf/DbfFile.h"

#include <vector>

namespace kvt::store {

class SqliteStatement;

class RecordBinder {
public:
    explicit RecordBinder(const QList<DbfField> &fields);

    // Binds field i to parameter i + first (the record's bytes start with the
    // deletion flag). Text is bound without copying: keep the binder and the
    // record unchanged until the statement has stepped.
    void bind(SqliteStatement &stmt, const char *record, int first);

private:
    const QList<DbfField> &m_fields;
    std::vector<char> m_text;
};

// Julian day of a proleptic Gregorian date (as QDate::toJulianDay), or -1 when
// the date does not exist.
qint64 julianDay(int year, int month, int day);

} // namespace kvt::store
