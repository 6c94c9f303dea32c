/*
 * Prints one workbook listing every family under a single modification decision.
 * singleDecisionStatement produces the query text that selects those families. printSingleDecision
 * fills the workbook's placeholders from the decision record and settings, exports the already
 * open query's rows, saves, and then closes the query.
 */
#include "documents/SingleDecision.h"

#include "cases/Decisions.h"
#include "documents/CaseDocuments.h"
#include "platform/Folders.h"
#include "reports/ExportXlsModel.h"
#include "store/engine/Query.h"
#include "store/sql/StatementText.h"

namespace kvt::documents {

using store::quoted;

QStringList singleDecisionStatement(const QString &dataFolder, const QString &nrdec, const QDate &datadec) {
    // The statement comes back as separate text lines. Aliases A and B join each decision to its
    // request by IDCERERE, and the paths, number and date are embedded as quoted literals.
    return {QStringLiteral("SELECT A.SUMA2, A.CERENR, A.CEREDATA, B.NUME, B.CNP, B.STRADA, B.STRNR"),
            QStringLiteral("FROM ") + quoted(dataFolder + QStringLiteral("/Decizii.dbf")) + QStringLiteral(" A,"),
            quoted(dataFolder + QStringLiteral("/Cereri.dbf")) + QStringLiteral(" B"),
            QStringLiteral("WHERE A.IDCERERE=B.IDCERERE AND A.TIPDEC=\"modificarea alocatiei\""),
            QStringLiteral("AND A.DATADEC=") + store::quotedDate(datadec),
            QStringLiteral("AND A.NRDEC=") + quoted(nrdec),
            QStringLiteral("ORDER BY B.NUME")};
}

QString monthName(const QDate &date) {
    static const char *const names[] = {"ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
                                        "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};
    // month() runs 1 to 12, so subtracting one indexes the twelve names directly; an invalid date
    // never reaches the array.
    return date.isValid() ? QLatin1String(names[date.month() - 1]) : QString();
}

void printSingleDecision(store::Query &rows, const cases::DecisionRecord &d) {
    reports::TExportXLSModel &model = reports::exportXLSModel();
    model.OpenModel(shippedTemplate(QStringLiteral("DispModU"), QStringLiteral("DispModU.xls")));
    model.ReplaceText(QStringLiteral("[JUDET]"), setari("JUDET"));
    model.ReplaceText(QStringLiteral("[PRIMAR]"), d.primar);
    model.ReplaceText(QStringLiteral("[DispNr]"), d.nrdec);
    model.ReplaceText(QStringLiteral("[DispData]"), dateText(d.datadec));
    // An invalid decision date blanks both year and month, matching monthName.
    model.ReplaceText(QStringLiteral("[ANUL]"), d.datadec.isValid() ? QString::number(d.datadec.year()) : QString());
    model.ReplaceText(QStringLiteral("[LUNA]"), monthName(d.datadec));
    model.ReplaceText(QStringLiteral("[LOCALIT]"), setari("CONSILIU"));
    // The day is always the first; luna0 and anul0 are inserted as stored strings, without padding
    // or checks.
    model.ReplaceText(QStringLiteral("[DATASTART]"), QStringLiteral("01.") + d.luna0 + u'.' + d.anul0);
    model.ReplaceText(QStringLiteral("[SECRETAR]"), setari("SECRETAR"));
    model.ExportDataSet(rows);
    model.SaveModel(true);
    rows.close();
}

} // namespace kvt::documents
