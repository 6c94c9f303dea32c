// The shared pieces of the nominal and aid-package lists.
#include "reports/ListSupport.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "reports/ExpXlsOle.h"
#include "reports/ExportXlsModel.h"
#include "store/engine/Database.h"
#include "store/sql/StatementText.h"

#include <QDir>
#include <QFile>

namespace kvt::reports {

namespace {
// One statement per row would take the table's lock and append to the file
// once per row.
constexpr int kRowsPerInsert = 250;
} // namespace

QString dataFolderOf(const QString &dataFolder) {
    return dataFolder.isEmpty() ? platform::Folders::dataFolder() : dataFolder;
}

// Joins the folder and the table name with "/" and quotes the whole path. With an empty folder,
// "Cereri.dbf" becomes this run's data folder + "/Cereri.dbf", ready for a statement.
QString caseTable(const QString &dataFolder, const char *name) {
    return store::quoted(dataFolderOf(dataFolder) + u'/' + QLatin1StringView(name));
}

WorkTableRows::WorkTableRows(QString table, QString fields) : m_table(std::move(table)), m_fields(std::move(fields)) {}

// Each row becomes "(v1, v2, ...)", so values must already be statement constants. count()
// includes rows still buffered. With 600 rows, two statements of 250 run inside add(); the last
// 100 wait for flush(), so callers must call flush() at the end.
void WorkTableRows::add(const QStringList &values) {
    m_rows << u'(' + values.join(QStringLiteral(", ")) + u')';
    ++m_count;
    if (m_rows.size() >= kRowsPerInsert)
        flush();
}

// An empty buffer runs no statement, so calling flush() twice, or with no rows at all, is
// harmless. Buffered rows go out as one multi-row VALUES list joined by ",\n".
void WorkTableRows::flush() {
    if (m_rows.isEmpty())
        return;
    store::Database::shared().execute(
        {QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + m_fields + u')',
         QStringLiteral("VALUES ") + m_rows.join(QStringLiteral(",\n"))});
    // The buffer is cleared only after execute returns; if the statement throws, the rows stay
    // buffered.
    m_rows.clear();
}

// Hiding in the destructor takes the window away even when an exception unwinds past the list.
ListProgress::~ListProgress() { hide(); }

void ListProgress::show(const QString &caption, int maximum) {
    ui().progressShow(caption, maximum);
    m_shown = true;
}

void ListProgress::step() {
    ui().progressStep();
    // Processing events lets the window repaint during a long loop.
    ui().processEvents();
}

void ListProgress::hide() {
    // The m_shown guard means a second hide(), such as the destructor's after an explicit one,
    // calls progressHide() only once.
    if (m_shown)
        ui().progressHide();
    m_shown = false;
}

QString finishOle(TExpXLSOLE &exporter, const QString &outputPath) {
    // With an empty path the workbook is closed with true and its work file returned. Otherwise it
    // is closed with false and the work file renamed over the target.
    if (outputPath.isEmpty()) {
        exporter.CloseModel(true);
        return exporter.workFile();
    }
    exporter.CloseModel(false);
    const QString target = QDir::cleanPath(QDir(outputPath).absolutePath());
    // The old target goes first because QFile::rename fails when the destination exists. If the
    // rename still fails, the work file is deleted and an Error is thrown naming the native path.
    QFile::remove(target);
    if (!QFile::rename(exporter.workFile(), target)) {
        QFile::remove(exporter.workFile());
        throw Error(QStringLiteral("Nu pot scrie fisierul %1").arg(QDir::toNativeSeparators(target)));
    }
    return target;
}

QString saveModel(TExportXLSModel &model, const QString &outputPath) {
    // An older file is deleted before saving; the first argument to SaveModel is true only when no
    // path was given.
    if (!outputPath.isEmpty())
        QFile::remove(outputPath);
    model.SaveModel(outputPath.isEmpty(), outputPath);
    return model.outputFile();
}

} // namespace kvt::reports
