// The expiry lists: statements, the work table of the expired applications,
// the fresh template copies and the export through TExpXLSOLE.
#include "reports/ExpiryLists.h"

#include "documents/Templates.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "reports/ExpXlsOle.h"
#include "reports/ReportWorkTable.h"
#include "settings/Settings.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "store/sql/StatementText.h"

#include <QDir>
#include <QFile>

namespace kvt::reports {

using store::quoted;
using store::quotedDate;

namespace {

// Statement text needs the table path quoted; an empty dataFolder falls back to the data folder of
// this run.
QString tablePath(const ExpiryListOptions &options, const char *name) {
    const QString data = options.dataFolder.isEmpty() ? platform::Folders::dataFolder() : options.dataFolder;
    return quoted(data + u'/' + QLatin1StringView(name));
}

// Header text for the "#perioada" placeholder. For example, 1 March to 31 March 2024 gives "in
// perioada 01.03.2024 - 31.03.2024", in the date form the header promises.
QString periodText(const QDate &start, const QDate &end) {
    return QStringLiteral("in perioada ") + store::dateText(start) + QStringLiteral(" - ") + store::dateText(end);
}

// Opens a fresh copy of the template of key (written under prefix) in the
// exporter. The copy is deleted when the returned file goes.
void openTemplate(TExpXLSOLE &exporter, const ReportWorkFile &copy, const QString &key) {
    // The template is written out before it is opened, because OpenModel gives false for a file
    // that does not exist.
    documents::WriteTemplate(key, copy.path());
    exporter.OpenModel(copy.path());
}

// The end of a list: saved and shown, or saved to the path asked for.
QString finish(TExpXLSOLE &exporter, const ExpiryListOptions &options) {
    // With no output path, the workbook is saved to the exporter's "XLSTmp" work file and shown,
    // and that work file's path is returned.
    if (options.outputPath.isEmpty()) {
        exporter.CloseModel(true);
        return exporter.workFile();
    }
    // Saved without showing, then moved to the target path.
    exporter.CloseModel(false);
    const QString target = QDir::cleanPath(QDir(options.outputPath).absolutePath());
    // QFile::rename does not overwrite an existing file, so a file already at the target is
    // removed first.
    QFile::remove(target);
    // If the move fails, the work file is deleted before the error is thrown, so no stray copy
    // remains.
    if (!QFile::rename(exporter.workFile(), target)) {
        QFile::remove(exporter.workFile());
        throw Error(QStringLiteral("Nu pot scrie fisierul %1").arg(QDir::toNativeSeparators(target)));
    }
    return target;
}

} // namespace

// Works in two steps. A work table first holds each active application's latest inquiry date. The
// list then joins the inquiries back on that date to read its expiry and reason.
QString expiredApplicationsList(const QString &reason, const QDate &date, const ExpiryListOptions &options) {
    store::Database &db = store::Database::shared();
    const QString cereri = tablePath(options, "Cereri.dbf"), anchete = tablePath(options, "Anchete.dbf");

    // The latest inquiry of every active application.
    ReportWorkFile table(QStringLiteral("CExpirate"), QStringLiteral(".dbf"));
    const QString work = quoted(table.path());
    // Each run creates a fresh table, because ReportWorkFile gives a new "CExpirate" path.
    db.execute({QStringLiteral("CREATE TABLE ") + work, QStringLiteral("(IDCERERE DECIMAL(10,0), LADATA DATE)")});
    QStringList fill{QStringLiteral("INSERT INTO ") + work + QStringLiteral(" (IDCERERE, LADATA)"),
                     QStringLiteral("SELECT C.IDCERERE, MAX(A.LADATA)"),
                     QStringLiteral("FROM ") + cereri + QStringLiteral(" C, ") + anchete + QStringLiteral(" A"),
                     QStringLiteral("WHERE C.STARE=\"ACTIVA\""), QStringLiteral("AND A.IDCERERE=C.IDCERERE")};
    // The reason filter comes before GROUP BY, so MAX picks the latest inquiry with that reason,
    // not the latest of all.
    if (!reason.isEmpty())
        fill << QStringLiteral("AND A.MOTIV=") + quoted(reason);
    fill << QStringLiteral("GROUP BY C.IDCERERE");
    db.execute(fill);

    // Those whose latest inquiry has expired by the date.
    store::Query list;
    // If an application has two inquiries on its latest date, each one matches the join and gives
    // its own row.
    list.sql() << QStringLiteral("SELECT C.CERENR, C.CEREDATA, C.NUME, C.CNP, A.EXPIRA, A.MOTIV")
               << QStringLiteral("FROM ") + cereri + QStringLiteral(" C, ") + anchete + QStringLiteral(" A, ") + work +
                      QStringLiteral(" T")
               << QStringLiteral("WHERE A.LADATA=T.LADATA AND C.IDCERERE=A.IDCERERE AND T.IDCERERE=A.IDCERERE")
               << QStringLiteral("AND A.EXPIRA<=") + quotedDate(date) << QStringLiteral("ORDER BY C.NUME");
    list.open();

    // The template copy is declared after the work table, so it is destroyed first. Both live
    // until finish has returned.
    ReportWorkFile copy(QStringLiteral("CExpirate"), QStringLiteral(".xls"));
    TExpXLSOLE &exporter = expXLSOLE();
    openTemplate(exporter, copy, QStringLiteral("CereriExp"));
    exporter.ReplaceText(QStringLiteral("[LADATA]"), QStringLiteral("la data de ") + store::dateText(date));
    // The "#ASISTENT" placeholder takes the text of the INTOCMIT setting in the SETARI section.
    exporter.ReplaceText(QStringLiteral("#ASISTENT"),
                         settings::readSetting(QStringLiteral("SETARI"), QStringLiteral("INTOCMIT")));
    // Fills the first "#DBF" row. An empty result keeps the row's field markers.
    exporter.ExportDataSet(list);
    list.close();
    return finish(exporter, options);
}

// One row per application in any state. The two MAX values are worked out separately, so LADATA
// and EXPIRA may come from different inquiries.
QString expiringInquiriesList(const QDate &start, const QDate &end, const ExpiryListOptions &options) {
    store::Query list;
    list.sql() << QStringLiteral(
                      "SELECT MAX(A.LADATA) AS LADATA, MAX(A.EXPIRA) AS EXPIRA, B.CERENR, B.CEREDATA, B.NUME, B.STARE")
               << QStringLiteral("FROM ") + tablePath(options, "Anchete.dbf") + QStringLiteral(" A")
               << QStringLiteral("JOIN ") + tablePath(options, "Cereri.dbf") + QStringLiteral(" B")
               << QStringLiteral("ON A.IDCERERE=B.IDCERERE")
               << QStringLiteral("GROUP BY B.CERENR, B.CEREDATA, B.NUME, B.STARE") << QStringLiteral("ORDER BY B.NUME");
    list.open();
    // The period is applied as a filter after the query opens, comparing EXPIRA with the two date
    // texts, both ends included.
    list.setFilter(
        QStringLiteral("(EXPIRA>='%1') AND (EXPIRA<='%2')").arg(store::dateText(start), store::dateText(end)));
    list.setFiltered(true);

    ReportWorkFile copy(QStringLiteral("AncExp"), QStringLiteral(".xls"));
    TExpXLSOLE &exporter = expXLSOLE();
    openTemplate(exporter, copy, QStringLiteral("AncExp"));
    exporter.ReplaceText(QStringLiteral("#perioada"), periodText(start, end));
    exporter.ExportDataSet(list);
    // The filter stays on until the workbook is finished and is cleared only afterwards.
    const QString written = finish(exporter, options);
    list.setFiltered(false);
    list.close();
    return written;
}

QString expiringCardsList(const QDate &start, const QDate &end, const ExpiryListOptions &options) {
    ReportWorkFile copy(QStringLiteral("CereriExp"), QStringLiteral(".xls"));
    TExpXLSOLE &exporter = expXLSOLE();
    // The template is opened and its header filled before the query is built, so a failing
    // statement leaves a template already open.
    openTemplate(exporter, copy, QStringLiteral("CIExp"));
    exporter.ReplaceText(QStringLiteral("#perioada"), periodText(start, end));

    store::Query list;
    list.sql() << QStringLiteral("SELECT O.CINR, O.CISERIA, MAX(O.CIDATAEXP) AS CIDATAEXP, O.NUME, C.CEREDATA, "
                                 "C.STARE, C.CERENR")
               << QStringLiteral("FROM ") + tablePath(options, "Oameni.dbf") + QStringLiteral(" O, ") +
                      tablePath(options, "Cereri.dbf") + QStringLiteral(" C")
               << QStringLiteral("WHERE O.IDCERERE=C.IDCERERE")
               << QStringLiteral("AND O.CIDATAEXP>=") + quotedDate(start) + QStringLiteral(" AND O.CIDATAEXP<=") +
                      quotedDate(end)
               << QStringLiteral("AND C.STARE<>\"IN ASTEPTARE\" AND C.STARE<>\"INCETATA\"")
               << QStringLiteral("AND O.CISERIA <> \"\"")
               << QStringLiteral("GROUP BY O.CINR, O.CISERIA, O.NUME, C.CEREDATA, C.STARE, C.CERENR")
               << QStringLiteral("ORDER BY O.NUME");
    list.open();
    exporter.ExportDataSet(list);
    list.close();
    return finish(exporter, options);
}

void runExpiredApplications(ExpiredApplicationsView &dialog) {
    // With no explicit options, the list goes to a work file and is shown. A cancelled dialog
    // gives an empty optional, so nothing runs.
    const std::optional<ExpiredApplicationsChoice> choice = dialog.ask(expiryReasons());
    if (choice)
        expiredApplicationsList(choice->reason, choice->date);
}

void runExpiringInquiries(ExpiryPeriodView &dialog) {
    // The dialog title names the list being asked for. The two period commands differ only in this
    // title and in the list they call.
    if (const std::optional<Period> period = dialog.ask(QStringLiteral("Anchete care expira")))
        expiringInquiriesList(period->start, period->end);
}

void runExpiringCards(ExpiryPeriodView &dialog) {
    if (const std::optional<Period> period = dialog.ask(QStringLiteral("C.I. care expira")))
        expiringCardsList(period->start, period->end);
}

} // namespace kvt::reports
