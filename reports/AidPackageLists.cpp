// The aid-package lists: the members of the chosen families, their categories,
// the first establishment decision, the numbering by family and the four
// workbooks.
#include "reports/AidPackageLists.h"

#include "cases/AddressLine.h"
#include "cases/Cnp.h"
#include "documents/Templates.h"
#include "platform/Error.h"
#include "reports/ExpXlsOle.h"
#include "reports/ExportXlsModel.h"
#include "reports/ListSupport.h"
#include "reports/ReportWorkTable.h"
#include "settings/Settings.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "store/engine/QueryHelpers.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QFile>
#include <QHash>

#include <cmath>

namespace kvt::reports {

using store::quoted;
using store::quotedDate;

namespace {

// The letters counted under the 2020 lists, in the order they are written.
const QString kCountedCategories = QStringLiteral("CVFDMA");

// Reads one key of the SETARI section; it fills the council, county and mayor placeholders.
QString setting(const char *key) { return settings::readSetting(QStringLiteral("SETARI"), QLatin1String(key)); }

// The latest-inquiry table of the shared operation, deleted on every path.
class LatestInquiryTable {
public:
    // Builds the latest-inquiry work table in the shared database; the destructor makes the
    // database forget the file before deleting it, so every return or thrown error removes the
    // table.
    explicit LatestInquiryTable(const QString &dataFolder)
        : m_path(store::latestInquiryWorkTable(dataFolderOf(dataFolder), store::Database::shared())) {}
    ~LatestInquiryTable() {
        store::Database::shared().forget(m_path);
        QFile::remove(m_path);
    }
    // Copying is deleted so the table is forgotten and removed only once.
    LatestInquiryTable(const LatestInquiryTable &) = delete;
    LatestInquiryTable &operator=(const LatestInquiryTable &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

bool is2020(AidPackageList which) {
    return which == AidPackageList::Packages2020 || which == AidPackageList::Borderou2020;
}

// A null value counts as 0; any other value is rounded to the nearest integer, so 12.6 gives 13.
qint64 integer(const QVariant &v) { return v.isNull() ? 0 : qint64(std::llround(v.toDouble())); }

// RUDACOD as a number: 4 (child) when it is not one.
qint64 relationship(const QString &code) {
    bool ok = false;
    // The text is trimmed first, so " 2 " gives 2; empty or non-numeric text gives 4.
    const int value = code.trimmed().toInt(&ok);
    return ok ? value : 4;
}

} // namespace

QString aidCategory(const QString &cnp, const QDate &today) {
    const QDate born = cases::GetNascutLa(cnp);
    // 180 and 780 months are 15 and 65 years; a child born 2010-03-05, reckoned at 2025-03-05, has
    // fifteen equal to today and is still C.
    const QDate fifteen = born.addMonths(180), sixtyFive = born.addMonths(780);
    if (fifteen >= today)
        return QStringLiteral("C");
    if (sixtyFive <= today)
        return QStringLiteral("V");
    return cases::GetSex(cnp) == cases::SexFeminin ? QStringLiteral("F") : QString();
}

QDate rightStart(const QDate &decisionDate) {
    const QDate first(decisionDate.year(), decisionDate.month(), 1);
    // 2024-03-01 gives 2024-03-01; 2024-03-15 gives 2024-04-01.
    return decisionDate.day() == 1 ? first : first.addMonths(1);
}

QString aidPackageList(AidPackageList which, const VoucherListChoice &choice, const AidPackageOptions &options) {
    store::Database &db = store::Database::shared();
    const bool year2020 = is2020(which);
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    // Created before the work files and the progress window, so it is destroyed last on every
    // exit.
    LatestInquiryTable latest(options.dataFolder);

    ReportWorkFile first(QStringLiteral("Tichete"), QStringLiteral(".dbf"));
    ReportWorkFile second(QStringLiteral("POAD"), QStringLiteral(".dbf"));
    const QString t1 = quoted(first.path()), t2 = quoted(second.path());
    // The 2020 lists add a DATASTART column to both tables, and the insert column lists below must
    // match it.
    const QString start = year2020 ? QStringLiteral("DATASTART CHAR(10), ") : QString();
    db.execute(
        {QStringLiteral("CREATE TABLE ") + t1,
         QStringLiteral("(IDCERERE DECIMAL(10,0), NUMET CHAR(32), NUME CHAR(65), CNP CHAR(13), ADRESA CHAR(200), "
                        "CATEG CHAR(100), RUDACOD DECIMAL(6,0), DATADEC CHAR(10), ") +
             start + QStringLiteral("NRDEC CHAR(12))")});
    db.execute({QStringLiteral("CREATE TABLE ") + t2,
                QStringLiteral("(NRCR CHAR(6), NUME CHAR(65), CNP CHAR(13), ADRESA CHAR(200), CATEG CHAR(100), "
                               "DATADEC CHAR(10), ") +
                    start + QStringLiteral("NRDEC CHAR(12))")});

    // The members of the chosen families, one row per distinct member.
    QStringList members{QStringLiteral("SELECT A.LOCALIT, A.STRADA, A.STRNR, A.BLOC, A.SCARA, A.ETAJ,"),
                        QStringLiteral("A.APT, A.NUME AS NUMET, B.IDCERERE, B.NUME, B.CNPDATA, B.RUDACOD"),
                        QStringLiteral("FROM ") + caseTable(options.dataFolder, "Cereri.dbf") + QStringLiteral(" A"),
                        QStringLiteral("LEFT JOIN ") + quoted(latest.path()) +
                            QStringLiteral(" C ON A.IDCERERE=C.IDCERERE"),
                        QStringLiteral("JOIN ") + caseTable(options.dataFolder, "Oameni.dbf") +
                            QStringLiteral(" B ON C.IDANCHET=B.IDANCHET"),
                        // An empty mark is no suspension.
                        QStringLiteral("WHERE A.STARE=\"ACTIVA\" AND ((B.SUSPENDAT<>\"X\") OR (B.SUSPENDAT IS NULL))")};
    // Keeps families without the L416 mark (empty or null), or only those marked X; any other
    // choice adds no filter.
    if (choice.who == VoucherListChoice::WithoutVmg)
        members << QStringLiteral("AND ((A.L416=\"\") OR (A.L416 IS NULL))");
    else if (choice.who == VoucherListChoice::OnlyVmg)
        members << QStringLiteral("AND A.L416=\"X\"");
    // Both ends of the period are included.
    if (choice.periodChosen)
        members << QStringLiteral("AND A.CEREDATA>=") + quotedDate(choice.start) + QStringLiteral(" AND A.CEREDATA<=") +
                       quotedDate(choice.end);
    // Grouping on every selected column collapses duplicate member rows produced by the joins.
    members << QStringLiteral("GROUP BY A.LOCALIT, A.STRADA, A.STRNR, A.BLOC, A.SCARA, A.ETAJ, A.APT,")
            << QStringLiteral("NUMET, B.IDCERERE, B.NUME, B.CNPDATA, B.RUDACOD");
    const store::ResultSet rows = db.select(members);

    // The first establishment decision of every application.
    const store::ResultSet decisions = db.select(
        {QStringLiteral("SELECT IDCERERE, DATADEC, NRDEC"),
         QStringLiteral("FROM ") + caseTable(options.dataFolder, "Decizii.dbf"),
         QStringLiteral("WHERE TIPDEC=\"stabilirea alocatiei\""), QStringLiteral("ORDER BY IDCERERE, DATADEC")});
    // Walking the rows backwards lets each insert overwrite the later dates, so each application
    // keeps the row of its earliest decision; for example, rows 3 and 4 for application 7 leave
    // row 3.
    QHash<qint64, int> establishment;
    for (int r = decisions.rowCount() - 1; r >= 0; --r)
        establishment.insert(integer(decisions.value(r, 0)), r); // the earliest wins

    ListProgress progress;
    // The maximum is the number of hundreds of rows plus one, to match one step per 100 rows
    // below; 250 rows give a maximum of 3 and 2 steps.
    progress.show(QStringLiteral("Creez Tabelul..."), rows.rowCount() / 100 + 1);
    WorkTableRows firstRows(t1, QStringLiteral("IDCERERE, NUMET, NUME, CNP, ADRESA, CATEG, RUDACOD, DATADEC, ") +
                                    (year2020 ? QStringLiteral("DATASTART, ") : QString()) + QStringLiteral("NRDEC"));
    const auto text = [&](int r, const char *name) {
        // Looks the column up by name on each call and trims the text.
        return rows.value(r, rows.columnIndex(QLatin1String(name))).toString().trimmed();
    };
    for (int r = 0; r < rows.rowCount(); ++r) {
        // IDCERERE is read as a rounded integer so it matches the keys of the decision map.
        const qint64 id = integer(rows.value(r, rows.columnIndex(QStringLiteral("IDCERERE"))));
        const QString cnp = text(r, "CNPDATA");
        const QString address =
            cases::addressLine({text(r, "LOCALIT"), text(r, "STRADA"), text(r, "STRNR"), text(r, "BLOC"),
                                text(r, "SCARA"), text(r, "ETAJ"), text(r, "APT")});
        QString datadec, datastart, nrdec;
        const auto found = establishment.constFind(id);
        // With no decision, or with an invalid date, both date columns stay empty; the number is
        // still written when a decision exists.
        if (found != establishment.constEnd()) {
            const QDate date = decisions.value(*found, 1).toDate();
            nrdec = decisions.value(*found, 2).toString().trimmed();
            if (date.isValid()) {
                datadec = store::dateText(date);
                datastart = store::dateText(rightStart(date));
            }
        }
        QStringList values{number(id),
                           quoted(text(r, "NUMET")),
                           quoted(text(r, "NUME")),
                           quoted(cnp),
                           quoted(address),
                           quoted(year2020 ? aidCategory(cnp, today) : QStringLiteral("b")),
                           number(relationship(text(r, "RUDACOD"))),
                           quoted(datadec)};
        if (year2020)
            values << quoted(datastart);
        values << quoted(nrdec);
        firstRows.add(values);
        if ((r + 1) % 100 == 0)
            progress.step();
    }
    firstRows.flush();

    // Numbered by family, holder first.
    const store::ResultSet ordered =
        db.select({QStringLiteral("SELECT * FROM ") + t1, QStringLiteral("ORDER BY NUMET, RUDACOD")});
    const auto column = [&](const char *name) { return ordered.columnIndex(QLatin1String(name)); };
    const int cNumet = column("NUMET"), cNume = column("NUME"), cCnp = column("CNP"), cAdresa = column("ADRESA"),
              cCateg = column("CATEG"), cDatadec = column("DATADEC"), cNrdec = column("NRDEC"),
              cStart = year2020 ? column("DATASTART") : -1;
    WorkTableRows secondRows(t2, QStringLiteral("NRCR, NUME, CNP, ADRESA, CATEG, DATADEC, ") +
                                     (year2020 ? QStringLiteral("DATASTART, ") : QString()) + QStringLiteral("NRDEC"));
    // Empty before the first row; the r == 0 test numbers the first row even when its holder text
    // is empty.
    QString previousHolder;
    for (int r = 0; r < ordered.rowCount(); ++r) {
        const QString holder = ordered.value(r, cNumet).toString().trimmed();
        // r + 1 is written only where NUMET differs from the previous row, so a new holder at row
        // index 4 gets 5.
        const QString nrcr = (r == 0 || holder != previousHolder) ? QString::number(r + 1) : QString();
        previousHolder = holder;
        const auto v = [&](int c) { return quoted(ordered.value(r, c).toString().trimmed()); };
        QStringList values{quoted(nrcr), v(cNume), v(cCnp), v(cAdresa), v(cCateg), v(cDatadec)};
        if (year2020)
            values << v(cStart);
        values << v(cNrdec);
        secondRows.add(values);
    }
    secondRows.flush();
    progress.hide();
    // The first table is no longer needed once the second is filled.
    first.remove();

    const QStringList listed{QStringLiteral("SELECT * FROM ") + t2};
    if (year2020) {
        // The 2020 templates are .xls and are filled through the model; the 2021 ones are .xlsx
        // and go through the exporter below.
        ReportWorkFile copy(QStringLiteral("Tik"), QStringLiteral(".xls"));
        documents::WriteTemplate(which == AidPackageList::Packages2020 ? QStringLiteral("Tichete")
                                                                       : QStringLiteral("Tichete2"),
                                 copy.path());
        // The model returned by exportXLSModel() opens the copy written from the template.
        TExportXLSModel &model = exportXLSModel();
        model.OpenModel(copy.path());
        const int sheets = model.engine().sheetCount();
        // Every sheet gets the placeholders, the category counts and the full list; sheet 1 is
        // selected again before saving.
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            model.engine().selectSheet(sheet);
            model.ReplaceText(QStringLiteral("#PRIMARIA"), setting("CONSILIU"));
            model.ReplaceText(QStringLiteral("#JUDET"), setting("JUDET"));
            model.ReplaceText(QStringLiteral("[PRIMAR]"), setting("PRIMAR"));
            // Counts by category; a letter with no rows is written as 0, so [M] becomes M=0.
            const store::ResultSet counts = db.select(
                {QStringLiteral("SELECT CATEG, COUNT(CATEG) AS NRX FROM ") + t2, QStringLiteral("GROUP BY CATEG")});
            for (const QChar letter : kCountedCategories) {
                qint64 count = 0;
                for (int r = 0; r < counts.rowCount(); ++r)
                    if (counts.value(r, 0).toString().trimmed() == letter)
                        count = integer(counts.value(r, 1));
                model.ReplaceText(u'[' + letter + u']', letter + u'=' + QString::number(count));
            }
            // A fresh query for each sheet, opened on the whole second table.
            store::Query data;
            data.setSql(listed);
            data.open();
            model.ExportDataSet(data);
            data.close();
        }
        model.engine().selectSheet(1);
        // The path that saveModel returns is the function's result.
        return saveModel(model, options.outputPath);
    }

    ReportWorkFile copy(QStringLiteral("Tik"), QStringLiteral(".xlsx"));
    documents::WriteTemplate(which == AidPackageList::Food2021 ? QStringLiteral("Tichete2021A")
                                                               : QStringLiteral("Tichete2021I"),
                             copy.path());
    // The exporter from expXLSOLE() keeps its state from OpenModel through finishOle.
    TExpXLSOLE &exporter = expXLSOLE();
    exporter.OpenModel(copy.path());
    exporter.ReplaceText(QStringLiteral("#UAT"), setting("CONSILIU"));
    exporter.ReplaceText(QStringLiteral("#JUDET"), setting("JUDET"));
    store::Query data;
    data.setSql(listed);
    data.open();
    exporter.ExportDataSet(data);
    data.close();
    return finishOle(exporter, options.outputPath);
}

// Runs with the default options: the data folder of this run, and a work file that is shown.
void runAidPackageList(AidPackageList which, VoucherListView &dialog) {
    if (const std::optional<VoucherListChoice> choice = dialog.ask())
        aidPackageList(which, *choice);
}

} // namespace kvt::reports
