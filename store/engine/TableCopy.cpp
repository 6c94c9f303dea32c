/*
 * Builds the SQL text of a table copy from the file's field list, and fills an empty copy from the
 * file's raw records. copySql keys every statement on the record-number column as ?1 and numbers
 * the fields from ?2. indexStatements splits an attached-database prefix off the copy's name.
 * fillCopy runs the prepared insert once per live record inside one transaction and rolls back on
 * any exception.
 */
#include "store/engine/TableCopy.h"

#include "store/engine/RecordBinder.h"
#include "store/engine/SqliteConnection.h"
#include "store/sql/SqlToSqlite.h"

namespace kvt::store {
namespace {

// A type letter not listed here gives an empty string, so its column is declared with no type.
QString declaredType(const DbfField &f) {
    switch (f.type) {
    case 'C':
        return QStringLiteral("TEXT");
    case 'N':
        return f.decimals == 0 ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
    case 'F':
        return QStringLiteral("REAL");
    case 'D':
    case 'L':
        return QStringLiteral("INTEGER");
    default:
        return QString();
    }
}

} // namespace

CopySql copySql(const QString &name, const QList<DbfField> &fields) {
    CopySql sql;
    sql.create =
        QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY").arg(name, QLatin1StringView(sql::kRecnoColumn));
    sql.insert = QStringLiteral("INSERT INTO %1 VALUES (?1").arg(name);
    QString update = QStringLiteral("UPDATE %1 SET ").arg(name);
    for (int i = 0; i < fields.size(); ++i) {
        sql.create += QStringLiteral(", %1 %2").arg(sql::copyColumn(i), declaredType(fields[i]));
        sql.insert += QStringLiteral(", ?%1").arg(i + 2);
        // Field i always takes parameter i+2, so update and insert read a row bound the same way;
        // for two fields this gives "c0 = ?2, c1 = ?3".
        update += QStringLiteral("%1%2 = ?%3").arg(i ? QStringLiteral(", ") : QString(), sql::copyColumn(i)).arg(i + 2);
    }
    sql.create += u')';
    sql.insert += u')';
    update += QStringLiteral(" WHERE %1 = ?1").arg(QLatin1StringView(sql::kRecnoColumn));
    // With no fields the loop leaves an empty SET list, so update stays empty.
    sql.update = fields.isEmpty() ? QString() : update;
    sql.remove = QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(name, QLatin1StringView(sql::kRecnoColumn));
    return sql;
}

QStringList indexStatements(const QString &name, int field) {
    // "p1.t": the index lives in the copy's database and names the table bare
    const qsizetype dot = name.indexOf(u'.');
    // For "p1.t" and field 2: schema "p1.", table "t", and index "p1.t_c2" created ON t.
    const QString schema = dot < 0 ? QString() : name.left(dot + 1);
    const QString table = dot < 0 ? name : name.mid(dot + 1);
    const QString index = schema + table + u'_' + sql::copyColumn(field);
    return {QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index, table, sql::copyColumn(field)),
            QStringLiteral("ANALYZE %1").arg(index)};
}

qint64 fillCopy(SqliteConnection &db, const QString &insertSql, const DbfTable &file,
                const std::function<bool()> &stopRequested) {
    qint64 rows = 0;
    db.exec(QStringLiteral("BEGIN"));
    try {
        SqliteStatement stmt = db.prepare(insertSql);
        RecordBinder binder(file.fields());
        int seen = 0;
        file.forEachRaw([&](int recno, const char *raw) {
            // The counter also counts deleted records, so the stop check runs once every 4096
            // records read.
            if (stopRequested && ++seen % 4096 == 0 && stopRequested())
                throw CopyAbandoned{};
            // A '*' flag marks a deleted record: it is skipped, but its number is used up, so
            // _recno can have gaps.
            if (raw[0] == '*')
                return;
            stmt.bindInt(1, recno);
            binder.bind(stmt, raw, 2);
            stmt.step();
            stmt.resetKeepBindings();
            ++rows;
        });
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A CopyAbandoned is also rolled back, so the copy is left empty.
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    return rows;
}

} // namespace kvt::store
