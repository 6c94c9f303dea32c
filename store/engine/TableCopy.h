#pragma once
// Making the in-memory copy of a table file: the SQL of the copy and the loop
// that reads the file's records into it. Shared by the table cache (copies made
// when a statement needs them) and the preloader (copies made ahead, on a
// thread of its own, in a database of their own).
#include "store/dbf/DbfFile.h"

#include <QString>

#include <functional>

namespace kvt::store {

class SqliteConnection;

struct CopySql {
    QString create;
    QString insert; // ?1 the record number, ?2... the fields
    QString update; // empty for a table without fields
    QString remove;
};

// The statements of a copy named name ("t3", or "p1.t" in an attached database).
CopySql copySql(const QString &name, const QList<DbfField> &fields);

// Index of a copy on one of its columns, named after the copy (in the copy's
// own database): the CREATE INDEX and the ANALYZE that tells the planner how
// selective it is.
QStringList indexStatements(const QString &name, int field);

// Thrown out of fillCopy when stopRequested answered true.
struct CopyAbandoned {};

// Reads every record of file that is not deleted into the (empty) copy through
// its insert statement, in one transaction; the number of rows. stopRequested,
// when given, is asked every few thousand records.
qint64 fillCopy(SqliteConnection &db, const QString &insertSql, const DbfTable &file,
                const std::function<bool()> &stopRequested = {});

} // namespace kvt::store
