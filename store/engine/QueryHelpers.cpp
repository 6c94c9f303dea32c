/*
 * Helpers shared by the screens, built on Query and Database. distinctValuesInto drives a scratch
 * Query through a reset, a SELECT DISTINCT and a read of every row. The text helpers trim and
 * reshape filter and statement text. latestInquiryWorkTable creates a work DBF, reads the
 * inquiries through the engine, and writes one row per application directly through DbfTable under
 * an exclusive lock.
 */
#include "store/engine/QueryHelpers.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/WorkFiles.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "store/engine/TableLock.h"
#include "store/sql/StatementText.h"

namespace kvt::store {

// Closing first means setFiltered and setFilter run on an inactive query, so they only store the
// flag and text and parse nothing.
void resetQuery(Query &query) {
    query.close();
    query.sql().clear();
    query.setFiltered(false);
    query.setFilter(QString());
}

void distinctValuesInto(QStringList &list, Query &scratch, const QString &tablePath, const QString &condition,
                        const QString &field) {
    resetQuery(scratch);
    // Only the table path is quoted; field and condition go into the statement as given.
    scratch.sql() << QStringLiteral("SELECT DISTINCT ") + field << QStringLiteral("FROM ") + quoted(tablePath);
    if (!condition.trimmed().isEmpty())
        scratch.sql() << QStringLiteral("WHERE ") + condition;
    scratch.sql() << QStringLiteral("ORDER BY ") + field;
    scratch.open();
    // The filter is off after the reset, so rows() reads every row of the result.
    const ResultSet &rows = scratch.rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString value = rows.value(r, 0).toString();
        if (!value.trimmed().isEmpty())
            list.append(value);
    }
    scratch.close();
}

void distinctValuesInto(QStringList &list, const QString &tablePath, const QString &condition, const QString &field) {
    Query scratch;
    distinctValuesInto(list, scratch, tablePath, condition, field);
}

QString joinFilterTerms(const QString &text) {
    QString t = text.trimmed();
    // Only ")(" with nothing between is joined; ") (" stays as it is.
    t.replace(QStringLiteral(")("), QStringLiteral(") AND ("));
    return t;
}

QString collapseSpaces(const QString &text) {
    QString t = text.trimmed();
    // One replace pass only halves a run, so it loops: five spaces become three, then two, then
    // one.
    while (t.contains(QStringLiteral("  ")))
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t;
}

QString firstWord(const QString &text) {
    // Only a space separates words; tabs do not.
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : text.left(space);
}

QString restAfterFirstWord(const QString &text) {
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? QString() : text.mid(space + 1).trimmed();
}

QStringList tidyLines(const QStringList &lines) {
    QStringList out;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

QString joinLines(const QStringList &lines) { return lines.join(QString()); }

QString latestInquiryWorkTable(const QString &dataFolder, Database &db) {
    const QString path = platform::uniqueWorkFile(QStringLiteral("idAnchet"), QStringLiteral(".dbf"));
    // An empty path means no unique work file name could be made.
    if (path.isEmpty())
        throw Error(
            QStringLiteral("Nu pot crea tabela de lucru idAnchet in %1").arg(platform::Folders::programFolder()));
    db.execute({QStringLiteral("CREATE TABLE ") + quoted(path),
                QStringLiteral("(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0))")});
    // Sorting by IDCERERE and then by LADATA descending puts each application's latest inquiry
    // first in its run of rows.
    const ResultSet rows = db.select({QStringLiteral("SELECT IDCERERE, IDANCHET, LADATA FROM ") +
                                          quoted(dataFolder + QStringLiteral("/Anchete.dbf")),
                                      QStringLiteral("ORDER BY IDCERERE, LADATA DESC")});
    QList<QList<QVariant>> latest;
    QVariant previous;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant id = rows.value(r, 0);
        // Keeps the first row of each IDCERERE run; r == 0 covers the start, where previous is
        // still an empty QVariant.
        if (r == 0 || id != previous)
            latest.append({id, rows.value(r, 1)});
        previous = id;
    }
    // With no inquiries, the created table is returned empty without being locked or opened.
    if (!latest.isEmpty()) { // one append for all rows, on the table just made
        TableLock lock = TableLock::acquire(path, FileLock::Mode::Exclusive, 10000);
        DbfTable table = DbfTable::open(path, true);
        table.append(latest);
    }
    // The rows were written through DbfTable rather than db, so the engine is told to forget this
    // path.
    db.forget(path);
    return path;
}

QString latestInquiryWorkTable() { return latestInquiryWorkTable(platform::Folders::dataFolder(), Database::shared()); }

} // namespace kvt::store
