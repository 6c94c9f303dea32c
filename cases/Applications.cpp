/*
 * Carries applications between the dialog and the applications table. currentApplication reads the
 * selected row, the statement builders turn an ApplicationRecord into SQL text, and runStatement
 * executes it on the screen's shared scratch query. Adding and modifying follow one path: prepare
 * the dialog with the values already used, load it, and execute it with a closure around
 * checkApplicationForSave. They then run the insert or update and rerun the applications grid on
 * that IDCERERE. Deleting runs one DELETE per case table, removes the stored application document
 * and reruns every grid.
 */
#include "cases/Applications.h"

#include "cases/CasePaths.h"
#include "cases/CaseScreen.h"
#include "cases/Cnp.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseTables.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

#include <QFile>

#include <cmath>

namespace kvt::cases {

using store::quoted;
using store::quotedDate;

// Each list is a function-local static, built on the first call and returned by reference
// afterwards.
const QStringList &familyTypes() {
    static const QStringList items{QStringLiteral("cu sot, sotie si copii"), QStringLiteral("monoparentala")};
    return items;
}

const QStringList &civilStatusTexts() {
    static const QStringList items{
        QStringLiteral("Casatorit /a"),         QStringLiteral("Necaatorit /a "), QStringLiteral("Uniune consensuala "),
        QStringLiteral("Despartit /a in fapt"), QStringLiteral("Vaduv /a"),       QStringLiteral("Divortat /a")};
    return items;
}

// Six codes for six texts: position i of civilStatusTexts stores code i, so both lists must change
// together.
const QStringList &civilStatusCodes() {
    static const QStringList items{QStringLiteral("C"),  QStringLiteral("N"), QStringLiteral("UC"),
                                   QStringLiteral("DF"), QStringLiteral("V"), QStringLiteral("D")};
    return items;
}

const QStringList &educationTexts() {
    static const QStringList items{QStringLiteral("Fara studii "), QStringLiteral("Studii generale"),
                                   QStringLiteral("Studii medii"), QStringLiteral("Studii superioare"),
                                   QStringLiteral("Calificari")};
    return items;
}

const QStringList &educationCodes() {
    static const QStringList items{QStringLiteral("FS"), QStringLiteral("G"), QStringLiteral("M"), QStringLiteral("S"),
                                   QStringLiteral("C")};
    return items;
}

const QStringList &heatingTexts() {
    static const QStringList items{QStringLiteral("Fara ajutor caldura"), QStringLiteral("Lemne"),
                                   QStringLiteral("Gaze naturale"), QStringLiteral("Termica"),
                                   QStringLiteral("Electrica")};
    return items;
}

// Position 0 pairs "Fara ajutor caldura" with an empty code.
const QStringList &heatingCodes() {
    static const QStringList items{QString(), QStringLiteral("L"), QStringLiteral("G"), QStringLiteral("T"),
                                   QStringLiteral("E")};
    return items;
}

namespace {

// Gives the quoted literal "X" or an empty quoted literal; currentApplication reads a flag back as
// true only for "X".
QString mark(bool on) { return on ? QStringLiteral("\"X\"") : QStringLiteral("\"\""); }

// Truncates toward zero: 2.9 rooms are written as 2, and -1.5 as -1.
QString rooms(const ApplicationRecord &r) { return QString::number(qlonglong(std::trunc(r.nrcamere))); }

QString applicationsTable() { return caseTablePath(store::CaseTable::Cereri); }

void runStatement(CaseScreen &screen, const QStringList &lines) {
    // scratch is shared by every statement and count query here, so it is reset before each new
    // text.
    store::resetQuery(screen.scratch);
    screen.scratch.setSql(lines);
    screen.scratch.execSql();
}

// Removes the stored application document of a case; true when there was one.
bool removeApplicationDocument(qlonglong idCerere) {
    // The path is resolved without regard to letter case before the existence test.
    const QString path = store::resolvePathCaseInsensitive(applicationDocumentPath(idCerere));
    if (!QFile::exists(path))
        return false;
    // A file that exists but cannot be removed stops the operation with an Error naming the path.
    if (!QFile::remove(path))
        throw Error(QStringLiteral("Nu pot sterge fisierul %1").arg(path));
    return true;
}

} // namespace

ApplicationRecord currentApplication(const CaseScreen &screen) {
    const store::Query &q = screen.Cx;
    const auto t = [&q](const char *field) { return q.text(QLatin1StringView(field)); };
    ApplicationRecord r;
    r.cerenr = t("CERENR");
    r.ceredata = q.date(QStringLiteral("CEREDATA"));
    r.tip = t("TIP");
    r.nume = t("NUME");
    r.cnp = t("CNP");
    r.tel = t("TEL");
    r.localit = t("LOCALIT");
    r.strada = t("STRADA");
    r.strnr = t("STRNR");
    r.bloc = t("BLOC");
    r.scara = t("SCARA");
    r.etaj = t("ETAJ");
    r.apt = t("APT");
    r.ofpost = t("OFPOST");
    r.codpost = t("CODPOST");
    r.stciv = t("STCIV");
    r.sitscol = t("SITSCOL");
    r.caldura = t("CALDURA");
    r.nrcamere = q.number(QStringLiteral("NRCAMERE"));
    // A flag is set only when the stored text is exactly "X", matching what mark writes.
    r.l416 = t("L416") == QLatin1StringView("X");
    r.asig = t("ASIG") == QLatin1StringView("X");
    r.tsg = q.integer(QStringLiteral("TSG"));
    return r;
}

QStringList insertApplicationStatement(const QString &path, qlonglong idCerere, const ApplicationRecord &r) {
    // The column list and the values must stay in the same order: IDCERERE, CERENR, CEREDATA, then
    // the twelve texts of the loop, then STARE and the rest.
    QStringList s{QStringLiteral("INSERT INTO ") + quoted(path),
                  QStringLiteral("(IDCERERE, CERENR, CEREDATA, TIP, NUME, CNP,"),
                  QStringLiteral("STRADA, STRNR, BLOC, SCARA, ETAJ, APT, OFPOST, CODPOST, LOCALIT, STARE,"),
                  QStringLiteral("L416, CALDURA, STCIV, SITSCOL, NRCAMERE, ASIG, TEL)"),
                  QStringLiteral("VALUES ("),
                  QString::number(idCerere) + u',' + quoted(r.cerenr) + u',',
                  quotedDate(r.ceredata) + u','};
    for (const QString *value : {&r.tip, &r.nume, &r.cnp, &r.strada, &r.strnr, &r.bloc, &r.scara, &r.etaj, &r.apt,
                                 &r.ofpost, &r.codpost, &r.localit})
        s << quoted(*value) + u',';
    // A new application always starts as "IN ASTEPTARE", and TSG is not written. The last value
    // closes the list with ')' instead of a comma.
    s << QStringLiteral("\"IN ASTEPTARE\",") << mark(r.l416) + u',' << quoted(r.caldura) + u','
      << quoted(r.stciv) + u',' << quoted(r.sitscol) + u',' << rooms(r) + u',' << mark(r.asig) + u','
      << quoted(r.tel) + u')';
    return s;
}

QStringList updateApplicationStatement(const QString &path, qlonglong idCerere, const ApplicationRecord &r) {
    // STARE, IDCERERE and TSG are not assigned, so modifying keeps the application's state.
    QStringList s{QStringLiteral("UPDATE ") + quoted(path), QStringLiteral("SET CERENR=") + quoted(r.cerenr) + u',',
                  QStringLiteral("CEREDATA=") + quotedDate(r.ceredata) + u','};
    const struct {
        const char *field;
        const QString &value;
    } texts[] = {{"TIP", r.tip},         {"NUME", r.nume},     {"CNP", r.cnp},     {"TEL", r.tel},
                 {"LOCALIT", r.localit}, {"STRADA", r.strada}, {"STRNR", r.strnr}, {"BLOC", r.bloc},
                 {"SCARA", r.scara},     {"ETAJ", r.etaj},     {"APT", r.apt},     {"OFPOST", r.ofpost},
                 {"CODPOST", r.codpost}};
    for (const auto &t : texts)
        s << QLatin1StringView(t.field) + u'=' + quoted(t.value) + u',';
    // CALDURA is the last assignment, so it alone has no trailing comma before WHERE.
    s << QStringLiteral("L416=") + mark(r.l416) + u',' << QStringLiteral("ASIG=") + mark(r.asig) + u','
      << QStringLiteral("NRCAMERE=") + rooms(r) + u',' << QStringLiteral("STCIV=") + quoted(r.stciv) + u','
      << QStringLiteral("SITSCOL=") + quoted(r.sitscol) + u',' << QStringLiteral("CALDURA=") + quoted(r.caldura)
      << QStringLiteral("WHERE IDCERERE=") + QString::number(idCerere);
    return s;
}

QStringList duplicateApplicationStatement(const QString &path, const ApplicationRecord &r, qlonglong ownIdCerere) {
    // Matches a row with the same number and date whatever its state, or a row with the same CNP
    // in state ACTIVA or IN ASTEPTARE. An empty CNP never matches through that second branch,
    // because CNP<>"" excludes it.
    QStringList s{QStringLiteral("SELECT Count(*) AS NR"), QStringLiteral("FROM ") + quoted(path),
                  QStringLiteral("WHERE ((CERENR=") + quoted(r.cerenr) + QStringLiteral(" AND CEREDATA=") +
                      quotedDate(r.ceredata) + u')',
                  QStringLiteral("OR (CNP<>\"\" AND (CNP=") + quoted(r.cnp) +
                      QStringLiteral(" AND (STARE=\"ACTIVA\" OR STARE=\"IN ASTEPTARE\"))))")};
    // The exclusion is ANDed after the whole parenthesised condition, so it applies to both
    // branches; -1 when adding leaves nothing out.
    if (ownIdCerere >= 0)
        s << QStringLiteral("AND IDCERERE<>") + QString::number(ownIdCerere);
    return s;
}

QList<QStringList> deleteApplicationStatements(const QString &dataFolder, qlonglong idCerere) {
    QList<QStringList> out;
    // One DELETE per table in store::kCaseTables, each addressed as dataFolder/openName and
    // filtered by the same IDCERERE.
    for (store::CaseTable table : store::kCaseTables)
        out << QStringList{QStringLiteral("DELETE FROM ") +
                               quoted(dataFolder + u'/' + QLatin1StringView(store::caseLayout(table).openName)),
                           QStringLiteral("WHERE IDCERERE=") + QString::number(idCerere)};
    return out;
}

ApplicationLists applicationLists(CaseScreen &screen) {
    ApplicationLists lists;
    const QString path = applicationsTable();
    // Each list is filled from the applications table through scratch, one column at a time.
    store::distinctValuesInto(lists.localities, screen.scratch, path, QString(), QStringLiteral("LOCALIT"));
    store::distinctValuesInto(lists.postOffices, screen.scratch, path, QString(), QStringLiteral("OFPOST"));
    store::distinctValuesInto(lists.postalCodes, screen.scratch, path, QString(), QStringLiteral("CODPOST"));
    return lists;
}

bool checkApplicationForSave(CaseScreen &screen, ApplicationRecord &r, qlonglong ownIdCerere) {
    // The number, telephone and rooms are tidied before any check. The name and locality are
    // tidied only when their check is reached, so an early failing check leaves them as typed.
    r.nrcamere = std::trunc(r.nrcamere);
    r.cerenr = store::collapseSpaces(r.cerenr);
    r.tel = store::collapseSpaces(r.tel);
    if (r.cerenr.isEmpty()) {
        ui().balloon(QStringLiteral("Lipseste numarul cererii!"), NumberControl);
        return false;
    }
    r.nume = store::collapseSpaces(r.nume);
    if (r.nume.isEmpty()) {
        ui().balloon(QStringLiteral("Lipseste numele solicitantului!"), NameControl);
        return false;
    }
    // The code goes to GetCorect with false; a false result stops the save.
    if (!GetCorect(r.cnp, false)) {
        ui().balloon(QStringLiteral("CNP incorect!"), CnpControl);
        return false;
    }
    r.localit = store::collapseSpaces(r.localit);
    if (r.localit.isEmpty()) {
        ui().balloon(QStringLiteral("Lipseste localitatea!"), LocalityControl);
        return false;
    }
    store::Query &q = screen.scratch;
    // The duplicate count runs on scratch, which is closed again before the decision.
    store::resetQuery(q);
    q.setSql(duplicateApplicationStatement(applicationsTable(), r, ownIdCerere));
    q.open();
    const qlonglong count = q.integer(QStringLiteral("NR"));
    q.close();
    if (count > 0) {
        ui().message(QStringLiteral("Memorare cerere"),
                     QStringLiteral("Mai exista cererea cu aceeasi data sau\rsolicitantul are deja o cerere activa!"),
                     KindEroare, ButtonOK);
        return false;
    }
    // The counter follows only a whole number: "0123" sets CERENR to "124", while "12A" leaves it
    // alone. It changes here, when the check passes, before the row is inserted.
    bool whole = false;
    const qlonglong number = r.cerenr.toLongLong(&whole);
    if (whole)
        settings::counterSet(QStringLiteral("CERENR"), QString::number(number + 1));
    return true;
}

qlonglong addApplication(CaseScreen &screen, ApplicationView &dialog, const QString &searchName,
                         const QString &searchCnp) {
    dialog.prepare(applicationLists(screen));
    // The proposed number is only peeked; checkApplicationForSave advances the counter when a save
    // passes.
    dialog.loadNew(searchName, searchCnp, settings::counterPeek(QStringLiteral("CERENR")), QDate::currentDate());
    ApplicationRecord r;
    const auto check = [&screen](ApplicationRecord &values) { return checkApplicationForSave(screen, values, -1); };
    if (!dialog.execute(QStringLiteral("ADAUGARE CERERE"), check, r))
        return -1;
    // The identifier is taken only after the dialog was saved, so a cancelled dialog uses none.
    const QString idText = store::takeNextIdentifier(QStringLiteral("IDCERERE"));
    bool ok = false;
    const qlonglong id = idText.toLongLong(&ok);
    // A counter that does not parse as a whole number stops the add with an Error before anything
    // is written.
    if (!ok)
        throw Error(QStringLiteral("Contorul IDCERERE are o valoare gresita: %1").arg(idText));
    runStatement(screen, insertApplicationStatement(applicationsTable(), id, r));
    screen.rerunApplications(id);
    return id;
}

bool modifyApplication(CaseScreen &screen, ApplicationView &dialog) {
    if (!screen.hasApplication()) {
        ui().balloon(QStringLiteral("Nu aveti ce modifica!"), ApplicationsGrid);
        return false;
    }
    // The id is read before the dialog, so the check and the update target the row that was
    // selected.
    const qlonglong id = screen.applicationId();
    ApplicationRecord r = currentApplication(screen);
    dialog.prepare(applicationLists(screen));
    dialog.load(r);
    const auto check = [&screen, id](ApplicationRecord &values) { return checkApplicationForSave(screen, values, id); };
    if (!dialog.execute(QStringLiteral("MODIFICARE CERERE"), check, r))
        return false;
    runStatement(screen, updateApplicationStatement(applicationsTable(), id, r));
    screen.rerunApplications(id);
    // The user is asked only when a stored document exists; DA removes it, NU keeps the document
    // made before the change.
    if (store::fileExistsCaseInsensitive(applicationDocumentPath(id)) &&
        ui().message(QStringLiteral("Listare Cerere"), QStringLiteral("Refacem vechea Cerere?"), KindConfirmare,
                     ButtonDA | ButtonNU) == ResultDA)
        removeApplicationDocument(id);
    return true;
}

bool deleteApplication(CaseScreen &screen) {
    if (!screen.hasApplication()) {
        ui().balloon(QStringLiteral("Nu aveti ce sterge!"), DeleteApplicationButton);
        return false;
    }
    const qlonglong id = screen.applicationId();
    const ApplicationRecord r = currentApplication(screen);
    const QString question = QStringLiteral("Stergeti cererea ") + r.cerenr + QStringLiteral(" / ") +
                             store::dateText(r.ceredata) + u'\r' + QStringLiteral(" a solicitantului ") + r.nume +
                             QStringLiteral(" ?");
    if (ui().message(QStringLiteral("Stergere cerere"), question, KindAtentie, ButtonDA | ButtonNU) != ResultDA)
        return false;
    // Each delete runs as its own statement, in the order of store::kCaseTables.
    for (const QStringList &statement : deleteApplicationStatements(screen.dataFolder(), id))
        runStatement(screen, statement);
    // Its result is ignored, so a case without a stored document is deleted the same way.
    removeApplicationDocument(id);
    // The Rerun object lives to the end of the function. The dependent grids rerun before the
    // applications grid, which moves to its last row.
    CaseScreen::Rerun rerun(screen);
    screen.rerunDecisions();
    screen.rerunMembers();
    screen.rerunInquiries();
    screen.rerunApplicationsAtLast();
    return true;
}

} // namespace kvt::cases
