#pragma once
// Small operations every screen shares: resetting a query, distinct values of
// a field into a list, building filters, tidying names and multi-line texts,
// and the latest-inquiry work table.
#include <QString>
#include <QStringList>

namespace kvt::store {

class Database;
class Query;

// Close it, empty its statement text, switch its filter off and empty the filter text.
void resetQuery(Query &query);

// Resets scratch and runs SELECT DISTINCT ‹field› FROM "‹table›" [WHERE ‹condition›]
// ORDER BY ‹field›; appends every value whose trimmed text is not empty, as read.
// The list is not emptied first; the query is closed afterwards.
void distinctValuesInto(QStringList &list, Query &scratch, const QString &tablePath, const QString &condition,
                        const QString &field);
void distinctValuesInto(QStringList &list, const QString &tablePath, const QString &condition, const QString &field);

// Trimmed, with " AND " between every ")(" pair: "(A='1')(B='2')" -> "(A='1') AND (B='2')".
QString joinFilterTerms(const QString &text);
// Trimmed, every run of spaces reduced to one.
QString collapseSpaces(const QString &text);
// The text up to the first space (all of it when there is none).
QString firstWord(const QString &text);
// The trimmed text after the first space (empty when there is none).
QString restAfterFirstWord(const QString &text);
// Every line trimmed; lines that become empty removed.
QStringList tidyLines(const QStringList &lines);
// The lines concatenated without separators.
QString joinLines(const QStringList &lines);

// Creates a work table (unique work file "idAnchet" + k + ".dbf" in the program
// folder) with one row (IDCERERE, IDANCHET) per application that has inquiries:
// its inquiry with the latest LADATA. Returns its path; the caller deletes it.
QString latestInquiryWorkTable(const QString &dataFolder, Database &db);
QString latestInquiryWorkTable(); // the data folder of this run, the shared engine

} // namespace kvt::store
