// The nominal lists: the borderou of decisions, the beneficiaries, the birth
// dates, the pupils, the TSG centraliser and the export of all applications.
#include "reports/NominalLists.h"

#include "cases/AddressLine.h"
#include "documents/Templates.h"
#include "platform/Error.h"
#include "reports/ExpXlsOle.h"
#include "reports/ExportXlsModel.h"
#include "reports/ListSupport.h"
#include "reports/ReportWorkTable.h"
#include "settings/Settings.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "store/engine/ResultSet.h"
#include "store/sql/StatementText.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace kvt::reports {

using store::quoted;
using store::quotedDate;

namespace {

// Caption shared by the progress windows of the beneficiary list, the pupils list and the TSG
// centraliser. The export of all applications shows its own caption instead.
const QString kProgressCaption = QStringLiteral("Creez raportul");

// Every template line that names the county, the locality, the mayor, the secretary or the person
// who drew up the list reads its value from the "SETARI" section through this helper.
QString setting(const char *key) { return settings::readSetting(QStringLiteral("SETARI"), QLatin1String(key)); }

// A caller can fix the day through options.today. The default invalid date falls back to the
// system's current date. That day is printed on the lists, and studentsList also uses it to pick
// the birth year.
QDate dayOf(const NominalListOptions &options) {
    return options.today.isValid() ? options.today : QDate::currentDate();
}

// "JUDETUL X", "U.A.T. Y", "la data de dd.MM.yyyy".
QString countyLine() { return QStringLiteral("JUDETUL ") + setting("JUDET"); }
QString townLine() { return QStringLiteral("U.A.T. ") + setting("LOCALITATE"); }
QString onTheDay(const QDate &day) { return QStringLiteral("la data de ") + store::dateText(day); }

// Column readers of a result by name.
struct Columns {
    // Held by reference, so a Columns must not outlive the ResultSet it reads. Every use below
    // builds it right after the select, in the same scope.
    const store::ResultSet &rows;
    // A name missing from the result throws kvt::Error naming the field. A renamed column then
    // stops the list with a message instead of reading column -1.
    int index(const QString &name) const {
        const int i = rows.columnIndex(name);
        if (i < 0)
            throw Error(QStringLiteral("Campul %1 lipseste din rezultat").arg(name));
        return i;
    }
    // Values are trimmed, so comparisons with codes such as "1", "4" or "X" and the text written
    // to the work tables carry no surrounding blanks.
    QString text(int row, int column) const { return rows.value(row, column).toString().trimmed(); }
    // A null value gives 0. Any other value is read as a double and rounded to the nearest integer
    // with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    qint64 integer(int row, int column) const {
        const QVariant v = rows.value(row, column);
        return v.isNull() ? 0 : qint64(std::llround(v.toDouble()));
    }
    // A null or non-date value gives an invalid QDate. Callers that key on its Julian day
    // therefore group all such values together.
    QDate date(int row, int column) const { return rows.value(row, column).toDate(); }
};

// Opens a fresh copy of a shipped template in the model exporter.
void openShipped(TExportXLSModel &model, const ReportWorkFile &copy, const QString &key) {
    // WriteTemplate puts the named template at the work file's path, and the model then opens that
    // copy rather than the template itself. The caller's ReportWorkFile has to stay in scope until
    // saveModel has run on the model.
    documents::WriteTemplate(key, copy.path());
    model.OpenModel(copy.path());
}

// Exports the rows of a statement and saves the workbook.
QString exportAndSave(TExportXLSModel &model, const QStringList &statement, const NominalListOptions &options) {
    // The query stays open while ExportDataSet reads it and is closed before saving. The returned
    // path is whatever saveModel gives for options.outputPath.
    store::Query rows;
    rows.setSql(statement);
    rows.open();
    model.ExportDataSet(rows);
    rows.close();
    return saveModel(model, options.outputPath);
}

// A member counts unless marked suspended ("X"); an empty mark counts.
bool suspended(const QString &mark) { return mark.trimmed().compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0; }

// The latest inquiry of every application by number, as a work table "AncT".
void fillLatestInquiryByNumber(const QString &table, const NominalListOptions &options) {
    // The greatest IDANCHET of each application counts as its latest inquiry here. studentsList
    // instead goes by the latest LADATA, and tsgCentraliser by LADATA order.
    store::Database &db = store::Database::shared();
    db.execute(
        {QStringLiteral("CREATE TABLE ") + table, QStringLiteral("(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0))")});
    db.execute({QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (IDCERERE, IDANCHET)"),
                QStringLiteral("SELECT IDCERERE, MAX(IDANCHET) AS IDANCHET"),
                QStringLiteral("FROM ") + caseTable(options.dataFolder, "Anchete.dbf"),
                QStringLiteral("GROUP BY IDCERERE")});
}

} // namespace

const QStringList &borderouTypes() {
    // The first entry is the "all types" label. The others are the bare verbs that
    // borderouCondition extends with " alocatiei" to match TIPDEC, so "stabilirea" selects TIPDEC
    // "stabilirea alocatiei". The list is built once, on the first call.
    static const QStringList types{kAllTypes,
                                   QStringLiteral("incetarea"),
                                   QStringLiteral("stabilirea"),
                                   QStringLiteral("modificarea"),
                                   QStringLiteral("reluarea"),
                                   QStringLiteral("suspendarea")};
    return types;
}

namespace {
// Returns the given label first, then each distinct trimmed non-empty value in the query's order.
// Trimming can make two stored values equal, for example "Arad" and "Arad ", and contains() keeps
// only one of them.
QStringList distinctValues(const QString &first, const QString &table, const char *field) {
    const QString f = QLatin1String(field);
    const store::ResultSet rows = store::Database::shared().select(
        {QStringLiteral("SELECT DISTINCT ") + f, QStringLiteral("FROM ") + table, QStringLiteral("ORDER BY ") + f});
    QStringList items{first};
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString value = rows.value(r, 0).toString().trimmed();
        if (!value.isEmpty() && !items.contains(value))
            items << value;
    }
    return items;
}
} // namespace

QStringList borderouLocalities(const QString &dataFolder) {
    return distinctValues(kAllTypes, caseTable(dataFolder, "Cereri.dbf"), "LOCALIT");
}

QStringList borderouReasons(const QString &dataFolder) {
    return distinctValues(kAnyReasonOfDecision, caseTable(dataFolder, "Decizii.dbf"), "MOTIV");
}

// Both date bounds are inclusive. An empty type, locality or reason adds no term, so an empty
// choice filters on the decision date range alone. A choice with type "incetarea" and a locality
// adds a TIPDEC term for "incetarea alocatiei" and a C.LOCALIT term, all joined by AND.
QString borderouCondition(const BorderouChoice &choice) {
    // Terms joined here rather than by rewriting ")(" in the finished text, so a
    // value that holds ")(" stays as typed.
    QStringList terms{QStringLiteral("(D.DATADEC>=") + quotedDate(choice.start) + u')',
                      QStringLiteral("(D.DATADEC<=") + quotedDate(choice.end) + u')'};
    if (!choice.type.isEmpty())
        terms << QStringLiteral("(D.TIPDEC=") + quoted(choice.type + QStringLiteral(" alocatiei")) + u')';
    if (!choice.locality.isEmpty())
        terms << QStringLiteral("(C.LOCALIT=") + quoted(choice.locality) + u')';
    if (!choice.reason.isEmpty())
        terms << QStringLiteral("(D.MOTIV=") + quoted(choice.reason) + u')';
    return terms.join(QStringLiteral(" AND "));
}

// Fills the [Privind] line of the borderou. An empty type, meaning all decisions, gets the generic
// wording.
QString borderouSubject(const QString &type) {
    if (type.isEmpty())
        return QStringLiteral("cu dispozitiile eliberate");
    return QStringLiteral("cu dispozitiile privind ") + type + QStringLiteral(" alocatiei de sustinere a familiei");
}

// Copies the decisions that match the choice, joined to their applicants, into a work table. It
// then moves SUMA2 into SUMA for modifications and exports the rows sorted by locality and name
// into the borderou template.
QString decisionBorderou(const BorderouChoice &choice, const NominalListOptions &options) {
    store::Database &db = store::Database::shared();
    ReportWorkFile table(QStringLiteral("Borderou"), QStringLiteral(".dbf"));
    const QString work = quoted(table.path());
    db.execute({QStringLiteral("CREATE TABLE ") + work,
                QStringLiteral("(NUME CHAR(32), CNP CHAR(13), LOCALIT CHAR(32), NRCOPII DECIMAL(6,0), SUMA "
                               "DECIMAL(6,0), SUMA2 DECIMAL(6,0), TIPDEC CHAR(50))")});
    db.execute(
        {QStringLiteral("INSERT INTO ") + work + QStringLiteral(" (NUME, CNP, LOCALIT, NRCOPII, SUMA, SUMA2, TIPDEC)"),
         QStringLiteral("SELECT C.NUME, C.CNP, C.LOCALIT, D.NRCOPII, D.SUMA, D.SUMA2, D.TIPDEC"),
         QStringLiteral("FROM ") + caseTable(options.dataFolder, "Decizii.dbf") + QStringLiteral(" D, ") +
             caseTable(options.dataFolder, "Cereri.dbf") + QStringLiteral(" C"),
         QStringLiteral("WHERE D.IDCERERE=C.IDCERERE AND ") + borderouCondition(choice)});
    // A modification is listed with its new amount.
    db.execute({QStringLiteral("UPDATE ") + work + QStringLiteral(" SET SUMA=SUMA2"),
                QStringLiteral("WHERE TIPDEC=\"modificarea alocatiei\"")});

    TExportXLSModel &model = exportXLSModel();
    // The borderou opens BordDisp.xls straight from the data folder. The other lists open a
    // WriteTemplate copy instead.
    model.OpenModel(dataFolderOf(options.dataFolder) + QStringLiteral("/BordDisp.xls"));
    model.ReplaceText(QStringLiteral("[Titlu]"), QStringLiteral("in perioada ") + store::dateText(choice.start) +
                                                     QStringLiteral(" - ") + store::dateText(choice.end));
    model.ReplaceText(QStringLiteral("[Privind]"), borderouSubject(choice.type));
    model.ReplaceText(QStringLiteral("[PRIMAR]"), setting("PRIMAR"));
    model.ReplaceText(QStringLiteral("[SECRETAR]"), setting("SECRETAR"));
    model.ReplaceText(QStringLiteral("[LIN1]"), countyLine());
    model.ReplaceText(QStringLiteral("[LIN2]"), townLine());
    return exportAndSave(model, {QStringLiteral("SELECT * FROM ") + work, QStringLiteral("ORDER BY LOCALIT, NUME")},
                         options);
}

// Three results are read into memory and indexed. The application rows are then written into a
// work table: each application gets one row with its partner and first child, and each further
// child gets a continuation row. An application with three children gives three consecutive NRCRT
// numbers, the last two carrying only a child's name and CNP.
QString beneficiaryList(const NominalListOptions &options) {
    store::Database &db = store::Database::shared();
    const store::ResultSet latest = db.select({QStringLiteral("SELECT IDCERERE, MAX(IDANCHET) AS IDANCHET"),
                                               QStringLiteral("FROM ") + caseTable(options.dataFolder, "Anchete.dbf"),
                                               QStringLiteral("GROUP BY IDCERERE")});
    const store::ResultSet applications = db.select(
        {QStringLiteral("SELECT IDCERERE, NUME, CNP"),
         QStringLiteral("FROM ") + caseTable(options.dataFolder, "Cereri.dbf"),
         QStringLiteral("WHERE (STARE=\"ACTIVA\" OR STARE=\"SUSPENDATA\")"), QStringLiteral("ORDER BY NUME")});
    const store::ResultSet members = db.select({QStringLiteral("SELECT IDANCHET, RUDACOD, NUME, CNPDATA, SUSPENDAT"),
                                                QStringLiteral("FROM ") + caseTable(options.dataFolder, "Oameni.dbf"),
                                                QStringLiteral("WHERE (SUSPENDAT<>\"X\") OR (SUSPENDAT IS NULL)"),
                                                QStringLiteral("ORDER BY IDANCHET, RUDACOD")});

    const Columns l{latest};
    // Maps IDCERERE to the greatest IDANCHET, the same choice fillLatestInquiryByNumber makes.
    QHash<qint64, qint64> inquiryOf;
    for (int r = 0; r < latest.rowCount(); ++r)
        inquiryOf.insert(l.integer(r, 0), l.integer(r, 1));
    const Columns m{members};
    const int mId = m.index(QStringLiteral("IDANCHET")), mRuda = m.index(QStringLiteral("RUDACOD")),
              mNume = m.index(QStringLiteral("NUME")), mCnp = m.index(QStringLiteral("CNPDATA")),
              mSusp = m.index(QStringLiteral("SUSPENDAT"));
    // The statement already drops members whose mark is exactly "X". The case-insensitive check
    // here also drops "x". Rows keep the query's RUDACOD order within each inquiry.
    QHash<qint64, QList<int>> membersOf;
    for (int r = 0; r < members.rowCount(); ++r)
        if (!suspended(m.text(r, mSusp)))
            membersOf[m.integer(r, mId)] << r;

    ReportWorkFile table(QStringLiteral("ListaBenef"), QStringLiteral(".dbf"));
    const QString work = quoted(table.path());
    db.execute({QStringLiteral("CREATE TABLE ") + work,
                QStringLiteral("(NRCRT DECIMAL(10,0), NUMEB CHAR(32), CNPB CHAR(13), NUMEP CHAR(32), CNPP CHAR(13), "
                               "NUMEC CHAR(32), CNPC CHAR(13))")});
    // Collects the value lists for these columns. The flush after the loop has to run before the
    // table is read for export.
    WorkTableRows rows(work, QStringLiteral("NRCRT, NUMEB, CNPB, NUMEP, CNPP, NUMEC, CNPC"));
    const Columns a{applications};
    ListProgress progress;
    progress.show(kProgressCaption, applications.rowCount());
    int nrcrt = 0;
    for (int r = 0; r < applications.rowCount(); ++r) {
        QString partner, partnerCnp;
        QList<QPair<QString, QString>> children;
        // An application with no inquiry still gets its row, with empty partner and child columns.
        const auto inquiry = inquiryOf.constFind(a.integer(r, 0));
        if (inquiry != inquiryOf.constEnd()) {
            bool partnerFound = false;
            for (int row : membersOf.value(*inquiry)) {
                const QString ruda = m.text(row, mRuda);
                // Only the first member coded 2 or 3 becomes the partner. A later member with
                // either code is not a child either, so it is left out, as are members with any
                // other code.
                if (!partnerFound && (ruda == u'2' || ruda == u'3')) {
                    partnerFound = true;
                    partner = m.text(row, mNume);
                    partnerCnp = m.text(row, mCnp);
                } else if (ruda == u'4') {
                    children << qMakePair(m.text(row, mNume), m.text(row, mCnp));
                }
            }
        }
        const QString firstChild = children.isEmpty() ? QString() : children.first().first;
        const QString firstChildCnp = children.isEmpty() ? QString() : children.first().second;
        // nrcrt also counts continuation rows, so NRCRT is consecutive over the whole table, and
        // ORDER BY NRCRT at export reproduces this loop's order.
        rows.add({number(++nrcrt), quoted(a.text(r, 1)), quoted(a.text(r, 2)), quoted(partner), quoted(partnerCnp),
                  quoted(firstChild), quoted(firstChildCnp)});
        for (int c = 1; c < children.size(); ++c)
            rows.add({number(++nrcrt), quoted(QString()), quoted(QString()), quoted(QString()), quoted(QString()),
                      quoted(children[c].first), quoted(children[c].second)});
        progress.step();
    }
    rows.flush();
    progress.hide();

    ReportWorkFile copy(QStringLiteral("ListCopii"), QStringLiteral(".xls"));
    TExportXLSModel &model = exportXLSModel();
    openShipped(model, copy, QStringLiteral("ListaBenef"));
    model.ReplaceText(QStringLiteral("[JUDET]"), countyLine());
    model.ReplaceText(QStringLiteral("[UAT]"), townLine());
    model.ReplaceText(QStringLiteral("[DATA]"), onTheDay(dayOf(options)));
    model.ReplaceText(QStringLiteral("[INTOCMIT]"), setting("INTOCMIT"));
    return exportAndSave(model, {QStringLiteral("SELECT * FROM ") + work, QStringLiteral("ORDER BY NRCRT")}, options);
}

// Builds the AncT work table first, then one grouped statement. It joins each active or suspended
// application to its latest inquiry's members who are not marked suspended and whose birth date
// lies in the inclusive range. MAX over the address text picks one address string per group.
QString birthDateList(const Period &birthDates, const NominalListOptions &options) {
    ReportWorkFile latest(QStringLiteral("AncT"), QStringLiteral(".dbf"));
    const QString ancT = quoted(latest.path());
    fillLatestInquiryByNumber(ancT, options);

    const QStringList statement{
        QStringLiteral("SELECT B.NUME, B.CNPDATA, B.DATAN, A.CERENR, A.CEREDATA, MAX(A.LOCALIT+\" \"+A.STRADA+\" "
                       "\"+A.STRNR) AS ADRESA"),
        QStringLiteral("FROM ") + caseTable(options.dataFolder, "Cereri.dbf") + QStringLiteral(" A"),
        QStringLiteral("JOIN ") + ancT + QStringLiteral(" C ON A.IDCERERE=C.IDCERERE"),
        QStringLiteral("JOIN ") + caseTable(options.dataFolder, "Oameni.dbf") +
            QStringLiteral(" B ON C.IDANCHET=B.IDANCHET"),
        QStringLiteral("WHERE (A.STARE=\"ACTIVA\" OR A.STARE=\"SUSPENDATA\")"),
        QStringLiteral("AND ((B.SUSPENDAT IS NULL) OR (B.SUSPENDAT<>\"X\"))"),
        QStringLiteral("AND B.DATAN>=") + quotedDate(birthDates.start) + QStringLiteral(" AND B.DATAN<=") +
            quotedDate(birthDates.end),
        QStringLiteral("GROUP BY B.NUME, B.CNPDATA, B.DATAN, A.CERENR, A.CEREDATA"),
        QStringLiteral("HAVING MAX(B.DATAN)>\"01.01.1900\""),
        QStringLiteral("ORDER BY A.CERENR, B.NUME")};

    // The birth-date list uses the Lista18 template, with a fixed #TITLU line and the chosen range
    // in [DATA].
    ReportWorkFile copy(QStringLiteral("Lista18"), QStringLiteral(".xls"));
    TExportXLSModel &model = exportXLSModel();
    openShipped(model, copy, QStringLiteral("Lista18"));
    model.ReplaceText(QStringLiteral("#TITLU"),
                      QStringLiteral("CU PERSOANELE BENEFICIARE DE AJUTOR DE SUSTINERE A FAMILIEI"));
    model.ReplaceText(QStringLiteral("[DATA]"), QStringLiteral("nascute in perioada ") +
                                                    store::dateText(birthDates.start) + QStringLiteral(" - ") +
                                                    store::dateText(birthDates.end));
    return exportAndSave(model, statement, options);
}

QString studentsList(StudentsSelection which, const NominalListOptions &options) {
    store::Database &db = store::Database::shared();
    const QString anchete = caseTable(options.dataFolder, "Anchete.dbf");
    ListProgress progress;
    // The four steps are the table of latest dates, the table of latest inquiries, the holder
    // table and the pupils query.
    progress.show(kProgressCaption, 4);

    // The latest inquiry date of every application, then that inquiry with its
    // address, then the active applications with their family type and holder.
    ReportWorkFile maxT(QStringLiteral("AncMaxT"), QStringLiteral(".dbf"));
    const QString t = quoted(maxT.path());
    db.execute({QStringLiteral("CREATE TABLE ") + t, QStringLiteral("(IDCERERE DECIMAL(10,0), LADATA DATE)")});
    db.execute({QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (IDCERERE, LADATA)"),
                QStringLiteral("SELECT IDCERERE, MAX(LADATA)"), QStringLiteral("FROM ") + anchete,
                QStringLiteral("GROUP BY IDCERERE")});
    progress.step();
    ReportWorkFile max(QStringLiteral("AncMax"), QStringLiteral(".dbf"));
    const QString m = quoted(max.path());
    db.execute({QStringLiteral("CREATE TABLE ") + m,
                QStringLiteral("(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0), ADRESA CHAR(80))")});
    // An inquiry is kept when its LADATA equals the application's latest date. If two inquiries of
    // one application share that date, both rows are kept.
    db.execute({QStringLiteral("INSERT INTO ") + m + QStringLiteral(" (IDCERERE, IDANCHET, ADRESA)"),
                QStringLiteral("SELECT A.IDCERERE, A.IDANCHET, A.ADRESA"),
                QStringLiteral("FROM ") + anchete + QStringLiteral(" A JOIN ") + t + QStringLiteral(" T"),
                QStringLiteral("ON (T.IDCERERE=A.IDCERERE AND T.LADATA=A.LADATA)")});
    // The first table is removed here so that its path t can be created again below with other
    // columns, for the holder data.
    maxT.remove();
    progress.step();
    db.execute({QStringLiteral("CREATE TABLE ") + t,
                QStringLiteral("(IDANCHET DECIMAL(10,0), TIP CHAR(60), LOCALIT CHAR(32), NUMET CHAR(32), ADRESA "
                               "CHAR(80))")});
    db.execute({QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (IDANCHET, TIP, LOCALIT, NUMET, ADRESA)"),
                QStringLiteral("SELECT M.IDANCHET, C.TIP, C.LOCALIT, C.NUME, M.ADRESA"),
                QStringLiteral("FROM ") + caseTable(options.dataFolder, "Cereri.dbf") + QStringLiteral(" C JOIN ") + m +
                    QStringLiteral(" M ON C.IDCERERE=M.IDCERERE"),
                QStringLiteral("WHERE C.STARE=\"ACTIVA\"")});
    progress.step();

    // The same day sets the birth year of Turning18 and the text of the [DATA] line.
    const QDate today = dayOf(options);
    store::Query pupils;
    pupils.sql() << QStringLiteral("SELECT C.TIP, C.LOCALIT, C.ADRESA, C.NUMET, O.NUME, O.DATAN, O.GRADINITA, O.CLASA")
                 << QStringLiteral("FROM ") + t + QStringLiteral(" C JOIN ") +
                        caseTable(options.dataFolder, "Oameni.dbf") + QStringLiteral(" O ON C.IDANCHET=O.IDANCHET")
                 << QStringLiteral("WHERE O.OCUPCOD=\"9\"");
    // A whole calendar year is selected. A run in year Y takes births from 1 January to 31
    // December of Y-18, and the header then says the pupils turn 18 in year Y.
    if (which == StudentsSelection::Turning18) {
        const int year = today.year() - 18;
        pupils.sql() << QStringLiteral("AND O.DATAN>=") + quotedDate(QDate(year, 1, 1)) +
                            QStringLiteral(" AND O.DATAN<=") + quotedDate(QDate(year, 12, 31));
    }
    pupils.sql() << QStringLiteral("ORDER BY C.TIP, O.NUME");
    pupils.open();
    progress.step();
    progress.hide();

    ReportWorkFile copy(QStringLiteral("EleviXLS"), QStringLiteral(".xls"));
    // This list goes through the TExpXLSOLE exporter and is saved by finishOle, not by saveModel.
    TExpXLSOLE &exporter = expXLSOLE();
    documents::WriteTemplate(QStringLiteral("Elevi"), copy.path());
    exporter.OpenModel(copy.path());
    exporter.ReplaceText(QStringLiteral("[JUDET]"), countyLine());
    exporter.ReplaceText(QStringLiteral("[PRIMARIA]"), QStringLiteral("PRIMARIA ") + setting("LOCALITATE"));
    exporter.ReplaceText(QStringLiteral("[DATA]"),
                         which == StudentsSelection::Turning18
                             ? QStringLiteral("si implinesc 18 ani in anul ") + QString::number(today.year())
                             : onTheDay(today));
    exporter.ReplaceText(QStringLiteral("[REFERENT]"), setting("INTOCMIT"));
    // The open query is exported twice under two filters. First come all family types except
    // "monoparentala", then the "monoparentala" ones, each block in the query's TIP and name
    // order. The filter is switched off before the query closes.
    pupils.setFilter(QStringLiteral("TIP<>'monoparentala'"));
    pupils.setFiltered(true);
    exporter.ExportDataSet(pupils);
    pupils.setFilter(QStringLiteral("TIP='monoparentala'"));
    exporter.ExportDataSet(pupils);
    pupils.setFiltered(false);
    pupils.close();
    return finishOle(exporter, options.outputPath);
}

// Reads the active or suspended applications with TSG above 0, all inquiries with the newest first
// per application, and all members. It builds a per-application work table, then an output table:
// a holder row, plus a continuation row for each member marked "X" in the member TSG column. It
// exports the output table and blanks the counts of the continuation rows.
QString tsgCentraliser(const NominalListOptions &options) {
    store::Database &db = store::Database::shared();
    const store::ResultSet applications =
        db.select({QStringLiteral("SELECT IDCERERE, NUME, CNP, TSG, LOCALIT, STRADA, STRNR, BLOC, SCARA, ETAJ, APT"),
                   QStringLiteral("FROM ") + caseTable(options.dataFolder, "Cereri.dbf"),
                   QStringLiteral("WHERE (STARE=\"ACTIVA\" OR STARE=\"SUSPENDATA\") AND TSG>0")});
    const store::ResultSet inquiries =
        db.select({QStringLiteral("SELECT IDCERERE, IDANCHET, TMEMBRI"),
                   QStringLiteral("FROM ") + caseTable(options.dataFolder, "Anchete.dbf"),
                   QStringLiteral("ORDER BY IDCERERE, LADATA DESC")});
    const store::ResultSet members = db.select(
        {QStringLiteral("SELECT IDANCHET, RUDACOD, CUANTUMV, CUANTUMA, CISERIA, CINR, TSG, NUME, CNPDATA, GRADINITA, "
                        "CLASA, NRCRT"),
         QStringLiteral("FROM ") + caseTable(options.dataFolder, "Oameni.dbf"),
         QStringLiteral("ORDER BY IDANCHET, NRCRT")});

    const Columns in{inquiries};
    QHash<qint64, int> latestInquiry; // the first row of each application: its latest by date
    // The loop runs backwards, so a later insert for the same application overwrites an earlier
    // one. What is left is the first row of each application, which LADATA DESC makes the latest.
    // For rows 5, 6 and 7 of one application, the inserts go 7, 6, 5 and leave 5.
    for (int r = inquiries.rowCount() - 1; r >= 0; --r)
        latestInquiry.insert(in.integer(r, 0), r);
    const Columns m{members};
    QHash<qint64, QList<int>> membersOf;
    for (int r = 0; r < members.rowCount(); ++r)
        membersOf[m.integer(r, 0)] << r;

    // Per application, in inquiry-number order.
    struct Holder {
        qint64 idcerere = 0, idanchet = 0, tmembri = 0, tsg = 0, tvenit = 0;
        QString nume, cnp, ciseria, cinr, adresa;
        QStringList address; // LOCALIT .. APT
    };
    QList<Holder> holders;
    const Columns a{applications};
    for (int r = 0; r < applications.rowCount(); ++r) {
        Holder h;
        h.idcerere = a.integer(r, 0);
        h.nume = a.text(r, 1);
        h.cnp = a.text(r, 2);
        h.tsg = a.integer(r, 3);
        // Columns 4 to 10 are LOCALIT, STRADA, STRNR, BLOC, SCARA, ETAJ and APT, so address[0] is
        // the locality and address[1] to address[6] run from street to apartment.
        for (int c = 4; c <= 10; ++c)
            h.address << a.text(r, c);
        h.adresa = cases::addressLine(
            {h.address[0], h.address[1], h.address[2], h.address[3], h.address[4], h.address[5], h.address[6]});
        const auto found = latestInquiry.constFind(h.idcerere);
        // Without an inquiry, idanchet, tmembri and tvenit stay 0 and the ID card fields stay
        // empty.
        if (found != latestInquiry.constEnd()) {
            h.idanchet = in.integer(*found, 1);
            h.tmembri = in.integer(*found, 2);
            for (int row : membersOf.value(h.idanchet)) {
                // The income adds CUANTUMV and CUANTUMA over every member of the latest inquiry,
                // suspended marks included.
                h.tvenit += m.integer(row, 2) + m.integer(row, 3);
                // The ID series and number come from the first member coded 1 while both fields
                // are still empty. Once either is set, later members do not replace them.
                if (h.ciseria.isEmpty() && h.cinr.isEmpty() && m.text(row, 1) == u'1') {
                    h.ciseria = m.text(row, 4);
                    h.cinr = m.text(row, 5);
                }
            }
        }
        holders << h;
    }
    // Holders are ordered by inquiry number. The stable sort keeps holders with the same idanchet,
    // such as the 0 of holders without an inquiry, in the query's order, and those come first.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const Holder &x, const Holder &y) { return x.idanchet < y.idanchet; });

    // The per-application work table, then the output rows.
    ReportWorkFile perApplication(QStringLiteral("CenTSGt"), QStringLiteral(".dbf"));
    const QString wt = quoted(perApplication.path());
    db.execute({QStringLiteral("CREATE TABLE ") + wt,
                QStringLiteral("(IDCERERE DECIMAL(10,0), IDANCHET DECIMAL(10,0), NUMEB CHAR(32), CNPB CHAR(13), "
                               "CISERIA CHAR(4), CINR CHAR(10), ADRESA CHAR(80), STRADA CHAR(24), STRNR CHAR(10), "
                               "BLOC CHAR(10), SCARA CHAR(6), ETAJ CHAR(6), APT CHAR(6), LOCALIT CHAR(32), TMEMBRI "
                               "DECIMAL(6,0), TSG DECIMAL(6,0), TVENIT DECIMAL(6,0))")});
    WorkTableRows perRows(wt, QStringLiteral("IDCERERE, IDANCHET, NUMEB, CNPB, CISERIA, CINR, ADRESA, STRADA, STRNR, "
                                             "BLOC, SCARA, ETAJ, APT, LOCALIT, TMEMBRI, TSG, TVENIT"));
    // The address is cut to 80 characters to fit ADRESA CHAR(80) here. The output table's
    // CHAR(200) column gets the full text. The locality is written last, after APT.
    for (const Holder &h : holders)
        perRows.add({number(h.idcerere), number(h.idanchet), quoted(h.nume), quoted(h.cnp), quoted(h.ciseria),
                     quoted(h.cinr), quoted(h.adresa.left(80)), quoted(h.address[1]), quoted(h.address[2]),
                     quoted(h.address[3]), quoted(h.address[4]), quoted(h.address[5]), quoted(h.address[6]),
                     quoted(h.address[0]), number(h.tmembri), number(h.tsg), number(h.tvenit)});
    perRows.flush();

    ReportWorkFile output(QStringLiteral("CenTSG"), QStringLiteral(".dbf"));
    const QString wo = quoted(output.path());
    db.execute({QStringLiteral("CREATE TABLE ") + wo,
                QStringLiteral("(NRCRT DECIMAL(10,0), NUMEB CHAR(32), CNPB CHAR(13), CISERIA CHAR(4), CINR CHAR(10), "
                               "ADRESA CHAR(200), NUMEC CHAR(32), CNPC CHAR(13), GRADINITA CHAR(80), CLASA CHAR(20), "
                               "TMEMBRI DECIMAL(6,0), TSG DECIMAL(6,0), TVENIT DECIMAL(6,0))")});
    WorkTableRows outRows(wo, QStringLiteral("NRCRT, NUMEB, CNPB, CISERIA, CINR, ADRESA, NUMEC, CNPC, GRADINITA, "
                                             "CLASA, TMEMBRI, TSG, TVENIT"));
    ListProgress progress;
    progress.show(kProgressCaption, int(holders.size()));
    int nrcrt = 0;
    for (const Holder &h : holders) {
        QList<int> children;
        // The continuation rows come from the latest inquiry's members whose TSG mark is "X" in
        // any case. Holders without an inquiry have none.
        if (h.idanchet != 0)
            for (int row : membersOf.value(h.idanchet))
                if (m.text(row, 6).compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0)
                    children << row;
        // Gives the name, CNP, kindergarten and class of the i-th marked member. Past the end it
        // gives four empty values, so a holder with no marked member still fills those columns.
        const auto child = [&](int i) -> QStringList {
            if (i >= children.size())
                return {quoted(QString()), quoted(QString()), quoted(QString()), quoted(QString())};
            const int row = children[i];
            return {quoted(m.text(row, 7)), quoted(m.text(row, 8)), quoted(m.text(row, 9)), quoted(m.text(row, 10))};
        };
        // Only the holder row carries the member count, TSG and income. Continuation rows write 0
        // there, and the workbook pass below blanks those zeros.
        outRows.add(QStringList{number(++nrcrt), quoted(h.nume), quoted(h.cnp), quoted(h.ciseria), quoted(h.cinr),
                                quoted(h.adresa)} +
                    child(0) + QStringList{number(h.tmembri), number(h.tsg), number(h.tvenit)});
        for (int i = 1; i < children.size(); ++i)
            outRows.add(QStringList{number(++nrcrt), quoted(QString()), quoted(QString()), quoted(QString()),
                                    quoted(QString()), quoted(QString())} +
                        child(i) + QStringList{number(0), number(0), number(0)});
        progress.step();
    }
    outRows.flush();
    progress.hide();

    ReportWorkFile copy(QStringLiteral("CenTSG"), QStringLiteral(".xls"));
    TExportXLSModel &model = exportXLSModel();
    openShipped(model, copy, QStringLiteral("CenTSG"));
    model.ReplaceText(QStringLiteral("[JUDET]"), countyLine());
    model.ReplaceText(QStringLiteral("[UAT]"), townLine());
    model.ReplaceText(QStringLiteral("[DATA]"), onTheDay(dayOf(options)));
    model.ReplaceText(QStringLiteral("[INTOCMIT]"), setting("INTOCMIT"));
    store::Query rows;
    rows.sql() << QStringLiteral("SELECT * FROM ") + wo << QStringLiteral("ORDER BY NRCRT");
    rows.open();
    model.ExportDataSet(rows);
    rows.close();
    // Continuation rows show no counts: the holder columns K to M get a blank
    // where the holder name (column B) is empty. Only the rows of the list are
    // looked at, so the cells under it stay as the template has them.
    // Read and written back in blocks: a call per cell would cost seconds.
    constexpr int kFirstRow = 8, kHolderColumn = 2, kFirstCount = 11, kLastCount = 13;
    // With no output rows nothing is read, so no block is asked for whose last row lies above its
    // first.
    if (outRows.count() > 0) {
        workbook::Workbook &book = model.engine();
        // Three output rows cover sheet rows 8 to 10. The blocks read span just those rows.
        const int last = kFirstRow + outRows.count() - 1;
        const QList<workbook::Row> holders = book.readBlock(kFirstRow, kHolderColumn, last, kHolderColumn);
        QList<workbook::Row> counts = book.readBlock(kFirstRow, kFirstCount, last, kLastCount);
        // A count cell becomes a single blank, not an empty value. The loop stops at the shorter
        // of the two blocks.
        for (int i = 0; i < holders.size() && i < counts.size(); ++i)
            if (holders[i].value(0).toString().trimmed().isEmpty())
                for (QVariant &cell : counts[i])
                    cell = QStringLiteral(" ");
        // The whole counts block is written back. Holder rows get their own values again,
        // unchanged.
        book.writeBlock(kFirstRow, kFirstCount, counts);
    }
    return saveModel(model, options.outputPath);
}

// Keeps one decision per application: the one on its latest DATADEC, and on a tie the first in
// result order. It writes that decision into a work table and exports every application
// left-joined to it. It then clears the decision columns of rows without a decision date.
QString exportAllApplications(const NominalListOptions &options) {
    store::Database &db = store::Database::shared();
    const QString decizii = caseTable(options.dataFolder, "Decizii.dbf");
    const store::ResultSet latest = db.select({QStringLiteral("SELECT IDCERERE, MAX(DATADEC) AS DATADEC"),
                                               QStringLiteral("FROM ") + decizii, QStringLiteral("GROUP BY IDCERERE")});
    const store::ResultSet decisions =
        db.select({QStringLiteral("SELECT IDDEC, IDCERERE, TIPDEC, DATADEC, NRDEC, SUMA, SUMA2, NRCOPII"),
                   QStringLiteral("FROM ") + decizii});
    const Columns d{decisions};
    // The first decision of each application and date.
    QHash<QPair<qint64, qint64>, int> decisionOn;
    // The backward loop leaves, for each application and decision day, the first row in result
    // order.
    for (int r = decisions.rowCount() - 1; r >= 0; --r)
        decisionOn.insert({d.integer(r, 1), d.date(r, 3).toJulianDay()}, r);

    ReportWorkFile table(QStringLiteral("DecT0"), QStringLiteral(".dbf"));
    const QString work = quoted(table.path());
    db.execute({QStringLiteral("CREATE TABLE ") + work,
                QStringLiteral("(IDDEC DECIMAL(10,0), IDCERERE DECIMAL(10,0), TIPDEC CHAR(50), DATADEC DATE, NRDEC "
                               "CHAR(12), SUMA DECIMAL(6,0), NRCOPII DECIMAL(6,0))")});
    WorkTableRows rows(work, QStringLiteral("IDDEC, IDCERERE, TIPDEC, DATADEC, NRDEC, SUMA, NRCOPII"));
    const Columns l{latest};
    ListProgress progress;
    progress.show(QStringLiteral("Fac Exportul..."), latest.rowCount());
    for (int r = 0; r < latest.rowCount(); ++r) {
        const qint64 id = l.integer(r, 0);
        const QDate date = l.date(r, 1);
        const auto found = decisionOn.constFind({id, date.toJulianDay()});
        // When no decision matches the latest date, a row with IDDEC 0, empty texts and zero
        // amounts is still written, and it carries that date.
        if (found == decisionOn.constEnd()) {
            rows.add(
                {number(0), number(id), quoted(QString()), quotedDate(date), quoted(QString()), number(0), number(0)});
        } else {
            const int x = *found;
            const qint64 suma2 = d.integer(x, 6);
            // SUMA2 counts when it is above 0, otherwise SUMA. SUMA 300 with SUMA2 0 gives 300,
            // and SUMA2 350 gives 350. This goes by the amount itself, not by the decision type as
            // amountInForce does.
            rows.add({number(d.integer(x, 0)), number(id), quoted(d.text(x, 2)), quotedDate(date), quoted(d.text(x, 4)),
                      number(suma2 > 0 ? suma2 : d.integer(x, 5)), number(d.integer(x, 7))});
        }
        progress.step();
    }
    rows.flush();

    ReportWorkFile copy(QStringLiteral("TabExcel"), QStringLiteral(".xls"));
    TExportXLSModel &model = exportXLSModel();
    openShipped(model, copy, QStringLiteral("Export"));
    // The columns of the decision, found by their markers in the data row.
    constexpr int kDataRow = 3;
    workbook::Workbook &book = model.engine();
    QList<int> decisionColumns;
    // The columns are found before the export below.
    for (int c = 1; c <= book.lastColumn(); ++c) {
        const QString marker = book.cell(kDataRow, c).toString().trimmed().toUpper();
        if (marker == QLatin1String("#TIPDEC") || marker == QLatin1String("#DATADEC") ||
            marker == QLatin1String("#NRDEC") || marker == QLatin1String("#SUMA") ||
            marker == QLatin1String("#NRCOPII"))
            decisionColumns << c;
    }
    store::Query applications;
    // The LEFT JOIN keeps applications without a row in the work table, and their A fields come
    // back null.
    applications.sql() << QStringLiteral("SELECT C.*, A.TIPDEC, A.DATADEC, A.NRDEC, A.SUMA, A.NRCOPII")
                       << QStringLiteral("FROM ") + caseTable(options.dataFolder, "Cereri.dbf") + QStringLiteral(" C")
                       << QStringLiteral("LEFT JOIN ") + work + QStringLiteral(" A ON C.IDCERERE=A.IDCERERE")
                       << QStringLiteral("ORDER BY C.NUME");
    applications.open();
    model.ExportDataSet(applications);
    // An application without a decision shows empty decision columns, not a
    // zero amount and the date origin 30.12.1899. Each column is read and
    // written back in one block: a call per cell would cost seconds.
    QList<bool> undecided;
    // Walks the same query in the same ORDER BY C.NUME order, so undecided[i] belongs to the i-th
    // exported row. A decision row with IDDEC 0 still carries a date and does not count as
    // undecided.
    for (applications.first(); !applications.eof(); applications.next())
        undecided << applications.field(QStringLiteral("DATADEC")).isNull();
    applications.close();
    // Only the runs of such rows are written, each run of neighbouring columns
    // in one call: rewriting whole columns of mixed values costs the office
    // far more.
    std::sort(decisionColumns.begin(), decisionColumns.end());
    // Markers in columns 7, 8, 9 and 12 give the runs (7, 3) and (12, 1).
    QList<QPair<int, int>> columnRuns; // first column, width
    for (int c : decisionColumns) {
        if (!columnRuns.isEmpty() && columnRuns.last().first + columnRuns.last().second == c)
            ++columnRuns.last().second;
        else
            columnRuns.append({c, 1});
    }
    // Finds each run of consecutive undecided rows and writes one block of default empty values
    // per column run. Undecided rows 2 to 4 with the runs above give two writes at sheet row 5: 3
    // by 3 cells at column 7 and 3 by 1 at column 12.
    for (int i = 0; i < undecided.size();) {
        if (!undecided[i]) {
            ++i;
            continue;
        }
        int end = i;
        while (end < undecided.size() && undecided[end])
            ++end;
        for (const auto &[column, width] : columnRuns)
            book.writeBlock(kDataRow + i, column, QList<workbook::Row>(end - i, workbook::Row(width)));
        i = end;
    }
    // Saved before the progress window is hidden, so the window stays up while the workbook is
    // written.
    const QString written = saveModel(model, options.outputPath);
    progress.hide();
    return written;
}

void runDecisionBorderou(BorderouView &dialog) {
    // The locality and reason lists are read before the dialog opens. A cancelled dialog gives no
    // choice, and nothing is written.
    const std::optional<BorderouChoice> choice = dialog.ask(borderouLocalities(), borderouReasons());
    if (choice)
        decisionBorderou(*choice);
}

void runBirthDateList(PeriodView &dialog) {
    // The dialog's title asks for the birth date. The list is built only when a period was chosen.
    if (const std::optional<Period> period = dialog.ask(QStringLiteral("Alegeti Data nasterii")))
        birthDateList(*period);
}

} // namespace kvt::reports
