#pragma once
// Small pieces the nominal and aid-package lists share: the case tables of a
// data folder as quoted paths, rows written into a work table a batch at a
// time, the progress window hidden on every path, and the end of a list
// written through the automation exporter.
#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt::reports {

class TExpXLSOLE;

// The quoted path of a case table ("Cereri.dbf") of the data folder (empty:
// this run's).
QString caseTable(const QString &dataFolder, const char *name);
// The data folder itself (empty: this run's).
QString dataFolderOf(const QString &dataFolder);

// Rows of a work table, written a few hundred per INSERT statement.
class WorkTableRows {
public:
    // table: quoted path; fields: "A, B, C".
    WorkTableRows(QString table, QString fields);
    // Values already written as constants (quoted texts, numbers).
    void add(const QStringList &values);
    void flush();
    int count() const { return m_count; }

private:
    QString m_table, m_fields;
    QStringList m_rows;
    int m_count = 0;
};

// The progress window through kvt::ui(), hidden again when this goes.
class ListProgress {
public:
    ~ListProgress();
    void show(const QString &caption, int maximum);
    void step();
    void hide();

private:
    bool m_shown = false;
};

// Saves the automation exporter's workbook: to its work file and shown when
// outputPath is empty, otherwise to outputPath (replacing it) unshown.
// Returns the file written.
QString finishOle(TExpXLSOLE &exporter, const QString &outputPath);

class TExportXLSModel;
// Saves the template exporter's workbook the same way (an older file at
// outputPath replaced). Returns the file written.
QString saveModel(TExportXLSModel &model, const QString &outputPath);

// A decimal constant for a statement.
inline QString number(qint64 value) { return QString::number(value); }

} // namespace kvt::reports
