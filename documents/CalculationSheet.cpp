/*
 * Totals the incomes of one inquiry's members by income code through a scratch table and writes
 * them into a copy of the FisaC workbook. incomeGroups creates the table, copies each member's two
 * income pairs into it, then groups, sums and sorts. printCalculationSheet makes the work files
 * and runs incomeGroups, making the database forget the table whether or not that fails. It then
 * fills and closes the sheet. ScratchFiles deletes the workbook copy and the table file however
 * printing ends, by return or by exception.
 */
#include "documents/CalculationSheet.h"

#include "cases/CaseScreen.h"
#include "documents/CaseDocuments.h"
#include "documents/IncomeSources.h"
#include "platform/Error.h"
#include "platform/WorkFiles.h"
#include "reports/ExpXlsOle.h"
#include "store/engine/Database.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QFile>

#include <cmath>

namespace kvt::documents {

using store::quoted;

QList<IncomeGroup> incomeGroups(store::Database &db, const QString &dataFolder, const QString &scratchPath,
                                qint64 idanchet) {
    const QString scratch = quoted(scratchPath);
    const QString members = quoted(dataFolder + QStringLiteral("/Oameni.dbf"));
    const QString id = QString::number(idanchet);
    db.execute({QStringLiteral("CREATE TABLE ") + scratch, QStringLiteral("(VENIT CHAR(16), CUANTUM DECIMAL(6,0))")});
    // Two passes, first VENCODV/CUANTUMV, then VENCODA/CUANTUMA. Each takes only members with a
    // positive amount, so a member with both incomes adds two rows.
    for (const char *income : {"V", "A"}) {
        const QString code = QStringLiteral("VENCOD") + QLatin1String(income);
        const QString amount = QStringLiteral("CUANTUM") + QLatin1String(income);
        db.execute({QStringLiteral("INSERT INTO ") + scratch, QStringLiteral("(VENIT, CUANTUM)"),
                    QStringLiteral("SELECT Upper(%1), %2").arg(code, amount), QStringLiteral("FROM ") + members,
                    QStringLiteral("WHERE IDANCHET=") + id, QStringLiteral("AND %1>0").arg(amount)});
    }
    // The codes were upper-cased on insert, so codes differing only in case fall into one group.
    const store::ResultSet rows =
        db.select({QStringLiteral("SELECT VENIT, SUM(CUANTUM) AS TSUMA"), QStringLiteral("FROM ") + scratch,
                   QStringLiteral("GROUP BY VENIT"), QStringLiteral("ORDER BY VENIT")});
    QList<IncomeGroup> groups;
    for (int r = 0; r < rows.rowCount(); ++r)
        groups.append(
            {incomeSourceText(rows.value(r, 0).toString()), qint64(std::llround(rows.value(r, 1).toDouble()))});
    return groups;
}

namespace {

// Deletes the files it holds when it goes, whatever happened in between.
struct ScratchFiles {
    QStringList paths;
    ~ScratchFiles() {
        for (const QString &path : paths)
            QFile::remove(path);
    }
};

// a, b, ..., z, then aa, ab, ... (a family rarely has more than a few sources).
QString groupLetter(int r) {
    QString letters;
    // Bijective base 26: r=0 gives a and 25 gives z. For r=26, n=27 first gives a, then n=1 gives
    // another a, so "aa"; r=27 gives "ab".
    for (int n = r + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'a' + (n - 1) % 26));
    return letters;
}

} // namespace

bool printCalculationSheet(cases::CaseScreen &screen) {
    if (!caseReadyForReferat(screen))
        return false;
    screen.goToInquiryRow(screen.Ax.recordCount()); // the last inquiry
    const qint64 idanchet = screen.Ax.integer(QStringLiteral("IDANCHET"));
    // A closed member query counts as zero members.
    const int members = screen.Fx.active() ? screen.Fx.recordCount() : 0;

    ScratchFiles scratch;
    const QString workbookCopy = platform::uniqueWorkFile(QStringLiteral("FC"), QStringLiteral(".xls"));
    const QString table = platform::uniqueWorkFile(QStringLiteral("FC"), QStringLiteral(".dbf"));
    if (workbookCopy.isEmpty() || table.isEmpty())
        throw Error(QStringLiteral("Nu pot crea fisierele de lucru FC in folderul programului!"));
    const QString source = shippedTemplate(QStringLiteral("FisaC"), QStringLiteral("FisaC.xls"));
    if (!QFile::copy(source, workbookCopy))
        throw Error(QStringLiteral("Nu pot copia ") + source + QStringLiteral(" in ") + workbookCopy);
    // The files are handed to scratch only after the copy succeeded; from here every exit deletes
    // them.
    scratch.paths = {workbookCopy, table};

    store::Database &db = store::Database::shared();
    QList<IncomeGroup> groups;
    try {
        groups = incomeGroups(db, screen.dataFolder(), table, idanchet);
    } catch (...) {
        db.forget(table);
        throw;
    }
    db.forget(table);

    reports::TExpXLSOLE &sheet = reports::expXLSOLE();
    sheet.OpenModel(workbookCopy);
    sheet.ReplaceText(QStringLiteral("#NUME"), screen.Cx.text(QStringLiteral("NUME")));
    sheet.ReplaceText(QStringLiteral("#CNP"), screen.Cx.text(QStringLiteral("CNP")));
    sheet.ReplaceText(QStringLiteral("#INTOCMIT"), setari("INTOCMIT"));
    // The member count goes into cell (13,3) before rows are inserted at 11, so it is addressed at
    // its place in the untouched template.
    sheet.PutCell(13, 3, members);
    // Groups fill rows from 11 down, and n groups need n-1 extra rows. For example, 3 groups
    // insert 2 rows and fill rows 11 to 13. No groups leaves row 11 as the template has it.
    if (groups.size() > 1)
        sheet.InsertRows(11, int(groups.size()) - 1);
    for (qsizetype r = 0; r < groups.size(); ++r) {
        const int row = 11 + int(r);
        sheet.PutCell(row, 1, groupLetter(int(r)));
        sheet.PutCell(row, 2, groups[r].source);
        sheet.PutCell(row, 3, groups[r].total);
    }
    sheet.CloseModel(true);
    return true;
}

} // namespace kvt::documents
