/*
 * Keeps the inquiry dialog's working copy of household members in a scratch dBase table, AS.dbf in
 * the TEMP folder under the Windows folder. The view query lists it ordered by RUDACOD, and the
 * scratch query runs statements and counts against it. prepare() recreates the table and resets
 * the values. copyMembersFrom() fills it from a stored inquiry, and addMember, modifyMember and
 * deleteMember change it through memberDialog before reopening the view and recounting children
 * and vouchers. copyOutStatement turns the view's rows back into one INSERT for the members table,
 * and finish() closes both queries and deletes the file.
 */
#include "cases/InquiryEditor.h"

#include "cases/CasePaths.h"
#include "cases/MemberChecks.h"
#include "cases/Members.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseLayouts.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

#include <QFile>

#include <cmath>

namespace kvt::cases {

using store::quoted;

namespace {

// The column lines of the copy statement; the last one differs for "Modifica ancheta".
QStringList copyColumnLines(bool modifyLayout) {
    // Both the INSERT column list and the SELECT list are built from these same lines, so each
    // column is copied into the column of the same name whichever of the two orders is used.
    return {
        QStringLiteral("IDANCHET, IDCERERE, NRCRT,   NUME,    CNPDATA,  RUDACLAR,"),
        QStringLiteral(" RUDACOD,  OCUPCLAR, OCUPCOD, VENCODV, CUANTUMV, VENCODA,"),
        QStringLiteral(" CUANTUMA, DATAN,    EXPIRA,  MOTIV,   SUSPENDAT, TSG, GRADINITA, CLASA, ABSENTE, DIMINUARE,"),
        modifyLayout ? QStringLiteral(" CINR, CISERIA, CIDATA, CIELIB, CIDATAEXP")
                     : QStringLiteral(" CISERIA, CINR, CIDATA, CIELIB, CIDATAEXP")};
}

// Gives "0" for a null or invalid value, integers as they are, and other numbers rounded half away
// from zero, so 2.5 gives "3" and -2.5 gives "-3".
QString wholeNumber(const QVariant &v) {
    if (v.isNull() || !v.isValid())
        return QStringLiteral("0");
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
    return QString::number(qlonglong(std::llround(v.toDouble())));
}

// Sets a flag for the life of the object.
class Busy {
public:
    // recount uses it through m_counting to ignore a call made while a count is already running.
    explicit Busy(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Busy() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

QStringList copyInMembersStatement(const QString &asPath, const QString &membersPath, qlonglong idAnchet,
                                   bool modifyLayout) {
    QStringList columns = copyColumnLines(modifyLayout);
    QStringList s{QStringLiteral("INSERT INTO ") + quoted(asPath)};
    // The first and last column lines get the opening and closing parentheses; the middle two are
    // taken unchanged.
    s << u'(' + columns.first();
    s << columns.mid(1, 2);
    s << columns.last() + u')';
    s << QStringLiteral("SELECT");
    s << columns;
    s << QStringLiteral("FROM ") + quoted(membersPath) << QStringLiteral("WHERE IDANCHET=") + QString::number(idAnchet);
    return s;
}

QStringList childrenCountStatement(const QString &asPath) {
    // Counts only rows with RUDACOD "4"; a null SUSPENDAT counts as not suspended.
    return {QStringLiteral("SELECT Count(*) AS TOT"), QStringLiteral("FROM ") + quoted(asPath),
            QStringLiteral("WHERE RUDACOD=\"4\" AND (SUSPENDAT<>\"X\" OR SUSPENDAT IS NULL)")};
}

QStringList voucherCountInDialogStatement(const QString &asPath) {
    return {QStringLiteral("SELECT Count(*) AS TOT"), QStringLiteral("FROM ") + quoted(asPath),
            QStringLiteral("WHERE TSG=\"X\" AND (SUSPENDAT<>\"X\" OR (SUSPENDAT IS NULL))")};
}

QStringList expiryStatement(const QString &asPath) {
    // Sorted so the first row holds the earliest EXPIRA, which is the one recount takes.
    return {QStringLiteral("SELECT EXPIRA,MOTIV"), QStringLiteral("FROM ") + quoted(asPath),
            QStringLiteral("ORDER BY EXPIRA")};
}

QStringList copyOutStatement(const store::Query &view, const QString &membersPath, qlonglong idCerere,
                             qlonglong idAnchet) {
    // An inactive or empty view gives no statement, and runStatement then writes no members.
    if (!view.active() || view.isEmpty())
        return {};
    const store::CaseLayout &layout = store::caseLayout(store::CaseTable::Oameni);
    const store::ResultSet &rows = view.rows();
    QStringList names;
    QList<int> columns;
    // The column names come from the members table's layout; a layout field the view lacks has
    // index -1 and is written from a null value.
    for (const store::CaseField &f : layout.fields) {
        names << QLatin1StringView(f.name);
        columns << rows.columnIndex(QLatin1StringView(f.name));
    }
    QStringList s{QStringLiteral("INSERT INTO ") + quoted(membersPath), u'(' + names.join(QStringLiteral(", ")) + u')',
                  QStringLiteral("VALUES")};
    int nrcrt = 0;
    for (int row : view.visibleRows()) {
        ++nrcrt;
        QStringList values;
        // Char fields are quoted, Decimal fields go through wholeNumber, and every other kind is
        // written as a quoted date.
        for (size_t i = 0; i < layout.fields.size(); ++i) {
            const store::CaseField &f = layout.fields[i];
            const QLatin1StringView name(f.name);
            const int column = columns[qsizetype(i)];
            const QVariant v = column >= 0 ? rows.value(row, column) : QVariant();
            // The three identifier fields ignore the view's values: the given ids are used, and
            // NRCRT renumbers the rows 1, 2, 3 in view order.
            if (name == QLatin1StringView("IDANCHET"))
                values << QString::number(idAnchet);
            else if (name == QLatin1StringView("IDCERERE"))
                values << QString::number(idCerere);
            else if (name == QLatin1StringView("NRCRT"))
                values << QString::number(nrcrt);
            else if (f.kind == store::FieldKind::Char)
                values << quoted(v.toString());
            else if (f.kind == store::FieldKind::Decimal)
                values << wholeNumber(v);
            else
                values << store::quotedDate(v.toDate());
        }
        QString line = u'(' + values.join(QStringLiteral(", ")) + u')';
        // Every row but the last ends in a comma, so three rows give commas after the first two
        // only.
        if (nrcrt < view.recordCount())
            line += u',';
        s << line;
    }
    return s;
}

// view and scratch share the same engine and the same scratch table.
InquiryEditor::InquiryEditor(store::Database *engine) : view(engine), scratch(engine) {}

QString InquiryEditor::scratchTablePath() {
    return platform::Folders::windowsFolder() + QStringLiteral("/TEMP/AS.dbf");
}

bool InquiryEditor::scratchTableExists() const { return store::fileExistsCaseInsensitive(scratchTablePath()); }

void InquiryEditor::run(const QStringList &lines) {
    store::resetQuery(scratch);
    scratch.setSql(lines);
    scratch.execSql();
}

// Reads the column TOT, which is the alias the count statements here use.
int InquiryEditor::count(const QStringList &lines) {
    store::resetQuery(scratch);
    scratch.setSql(lines);
    scratch.open();
    const int n = int(scratch.integer(QStringLiteral("TOT")));
    scratch.close();
    return n;
}

void InquiryEditor::finish() {
    view.close();
    scratch.close();
    // A missing file is not an error; a file that cannot be removed throws, and forget is then not
    // reached.
    const QString path = store::resolvePathCaseInsensitive(scratchTablePath());
    if (QFile::exists(path) && !QFile::remove(path))
        throw Error(QStringLiteral("Nu pot sterge fisierul %1").arg(path));
    store::Database::shared().forget(path);
}

void InquiryEditor::prepare() {
    // Removes a table left by an earlier run before a fresh empty one is created.
    finish();
    const QString path = scratchTablePath();
    const QString folder = platform::Folders::windowsFolder() + QStringLiteral("/TEMP");
    // The TEMP folder is created when it does not exist; failing to create it throws before any
    // table is made.
    if (!platform::forceDirectories(folder))
        throw Error(QStringLiteral("Nu pot crea folderul %1").arg(folder));
    store::createMembersTable(path);
    const QDate today = QDate::currentDate();
    date = today;
    expiry = today;
    reason.clear();
    members = children = vouchers = 0;
    store::resetQuery(view);
    view.setSql({QStringLiteral("SELECT * FROM ") + quoted(path), QStringLiteral("ORDER BY RUDACOD")});
    view.open();
}

void InquiryEditor::copyMembersFrom(const QString &membersPath, qlonglong idAnchet, bool modifyLayout) {
    // The view is closed while rows are inserted into its table, then reopened so it shows them.
    view.close();
    run(copyInMembersStatement(scratchTablePath(), membersPath, idAnchet, modifyLayout));
    reopenView();
    // members becomes the number of copied rows, which modifyInquiry relies on.
    members = view.recordCount();
}

void InquiryEditor::setDate(const QDate &newDate) {
    date = newDate;
    // Recounts without touching expiry and reason.
    recount(false);
}

void InquiryEditor::recount(bool withExpiry) {
    // A recount started while another is running does nothing.
    if (m_counting)
        return;
    Busy busy(m_counting);
    const QString path = scratchTablePath();
    // An open but empty view gives zero counts without querying; otherwise both counts are read
    // from the table.
    if (view.active() && view.isEmpty()) {
        children = vouchers = 0;
    } else {
        children = count(childrenCountStatement(path));
        vouchers = count(voucherCountInDialogStatement(path));
    }
    if (!withExpiry)
        return;
    store::resetQuery(scratch);
    scratch.setSql(expiryStatement(path));
    scratch.open();
    // An empty table leaves the previous expiry and reason in place.
    if (!scratch.isEmpty()) {
        expiry = scratch.date(QStringLiteral("EXPIRA"));
        reason = scratch.text(QStringLiteral("MOTIV"));
    }
    scratch.close();
}

void InquiryEditor::reopenView(int selectNrcrt) {
    view.open();
    // When no row has the requested NRCRT, for example after that member was deleted, the last row
    // is selected instead.
    if (selectNrcrt > 0 && !selectMember(selectNrcrt))
        view.last();
}

bool InquiryEditor::selectMember(int nrcrt) {
    return view.active() && view.locate(QStringLiteral("NRCRT"), QVariant(qlonglong(nrcrt)));
}

int InquiryEditor::currentMember() const {
    // Gives 0 when no member can be selected.
    return view.active() && !view.isEmpty() ? int(view.integer(QStringLiteral("NRCRT"))) : 0;
}

bool InquiryEditor::addMember() {
    if (!memberDialog)
        return false;
    memberDialog->reset(newMemberRecord(QDate::currentDate()),
                        memberLists(scratch, caseTablePath(store::CaseTable::Oameni)));
    // The check uses applicationId, so the caller must set it before the dialog opens, as
    // addInquiry and modifyInquiry do.
    const MemberView::Check check = [this](MemberRecord &v) { return checkMemberForSave(scratch, v, applicationId); };
    MemberRecord r;
    if (!memberDialog->execute(QStringLiteral("Adauga membru"), check, r))
        return false;
    // The new member is numbered after the existing rows: with three members it gets NRCRT 4 and
    // is selected once the view reopens.
    const int nrcrt = view.recordCount() + 1;
    run(insertMemberStatement(scratchTablePath(), nrcrt, r));
    reopenView(nrcrt);
    recount();
    members = view.recordCount();
    return true;
}

bool InquiryEditor::modifyMember() {
    if (!view.active() || view.isEmpty()) {
        ui().message(QStringLiteral("Modificare membru"), QStringLiteral("\rNu aveti ce modifica!"), KindEroare,
                     ButtonOK);
        return false;
    }
    if (!memberDialog)
        return false;
    // The stored values are read before reset() so they can be loaded into the dialog over the
    // fresh defaults.
    const MemberRecord stored = memberFromRow(view);
    memberDialog->reset(newMemberRecord(QDate::currentDate()),
                        memberLists(scratch, caseTablePath(store::CaseTable::Oameni)));
    memberDialog->load(stored);
    const MemberView::Check check = [this](MemberRecord &v) { return checkMemberForSave(scratch, v, applicationId); };
    MemberRecord r;
    if (!memberDialog->execute(QStringLiteral("Modificare membru"), check, r))
        return false;
    // The NRCRT of the stored row is put back so the update targets the member that was opened.
    r.nrcrt = stored.nrcrt;
    run(updateMemberStatement(scratchTablePath(), r));
    recount();
    reopenView(stored.nrcrt);
    return true;
}

bool InquiryEditor::deleteMember() {
    if (!view.active() || view.isEmpty())
        return false;
    // The NRCRT is read before the statements run, while the member is still the current row.
    const int nrcrt = currentMember();
    const QString question = QStringLiteral("Doriti sa stergem membrul ") + view.text(QStringLiteral("NUME")) + u'?';
    if (ui().message(QStringLiteral("Sterge membru"), question, KindConfirmare, ButtonDA | ButtonNU) != ResultDA)
        return false;
    for (const QStringList &statement : deleteMemberStatements(scratchTablePath(), nrcrt))
        run(statement);
    reopenView(nrcrt);
    members = view.recordCount();
    recount();
    return true;
}

} // namespace kvt::cases
