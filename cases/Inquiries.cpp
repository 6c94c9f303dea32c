/*
 * Runs the case screen's add, modify and delete of inquiries by building SQL text line by line,
 * with every typed value passed through quoted() or quotedDate(), and executing it on the screen's
 * scratch query. The dialog's values and members live in an InquiryEditor whose scratch table is
 * removed by a ScratchTableDone guard on every exit path. Each write is followed by rerunning the
 * screen's inquiries and members and by writeVoucherCount, which rewrites the application's TSG
 * from its latest inquiry. A new inquiry is handed to inquiryPrintHook once it is selected.
 */
#include "cases/Inquiries.h"

#include "cases/Applications.h"
#include "cases/CasePaths.h"
#include "cases/CaseScreen.h"
#include "cases/InquiryEditor.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseTables.h"
#include "store/engine/QueryHelpers.h"
#include "store/sql/StatementText.h"

#include <QFile>

#include <exception>

namespace kvt::cases {

using store::quoted;
using store::quotedDate;

namespace {

QString number(qlonglong n) { return QString::number(n); }

QString inquiriesTable() { return caseTablePath(store::CaseTable::Anchete); }
QString membersTable() { return caseTablePath(store::CaseTable::Oameni); }
QString applicationsTable() { return caseTablePath(store::CaseTable::Cereri); }

// An empty statement runs nothing, so an empty member list from copyOutStatement inserts no
// members.
void runStatement(CaseScreen &screen, const QStringList &lines) {
    if (lines.isEmpty())
        return;
    store::resetQuery(screen.scratch);
    screen.scratch.setSql(lines);
    screen.scratch.execSql();
}

// Reads the column NR, so the statement must alias its count AS NR, as sameDateStatement does.
qlonglong countOf(CaseScreen &screen, const QStringList &lines) {
    store::Query &q = screen.scratch;
    store::resetQuery(q);
    q.setSql(lines);
    q.open();
    const qlonglong n = q.integer(QStringLiteral("NR"));
    q.close();
    return n;
}

// A missing document is not an error; a document that exists but cannot be removed throws,
// stopping the operation at that point.
void removeInquiryDocument(qlonglong idAnchet) {
    const QString path = store::resolvePathCaseInsensitive(inquiryDocumentPath(idAnchet));
    if (QFile::exists(path) && !QFile::remove(path))
        throw Error(QStringLiteral("Nu pot sterge fisierul %1").arg(path));
}

// The scratch members table is deleted when the operation ends, on every path.
class ScratchTableDone {
public:
    // Keeps the count of exceptions in flight at construction, so the destructor can tell a normal
    // exit from stack unwinding.
    explicit ScratchTableDone(InquiryEditor &editor) : m_editor(editor), m_uncaught(std::uncaught_exceptions()) {}
    // On a normal exit an Error from finish() reaches the caller. During unwinding it is
    // swallowed, because a second exception escaping a destructor then would call std::terminate.
    ~ScratchTableDone() noexcept(false) {
        if (std::uncaught_exceptions() == m_uncaught) {
            m_editor.finish();
            return;
        }
        try {
            m_editor.finish();
        } catch (...) {
            // the error already under way is the one the user sees
        }
    }
    ScratchTableDone(const ScratchTableDone &) = delete;
    ScratchTableDone &operator=(const ScratchTableDone &) = delete;

private:
    InquiryEditor &m_editor;
    int m_uncaught;
};

// The selected inquiry's values into the dialog.
void showStoredValues(InquiryEditor &editor, const store::Query &ax) {
    // Copies the selected Ax row's values into the editor; members and children come from TMEMBRI
    // and TCOPII.
    editor.date = ax.date(QStringLiteral("LADATA"));
    editor.members = int(ax.integer(QStringLiteral("TMEMBRI")));
    editor.children = int(ax.integer(QStringLiteral("TCOPII")));
    editor.expiry = ax.date(QStringLiteral("EXPIRA"));
    editor.reason = ax.text(QStringLiteral("MOTIV"));
}

QString socialWorker() { return settings::readSetting(QStringLiteral("SETARI"), QStringLiteral("INTOCMIT")); }

qlonglong nextInquiryId() {
    // The counter arrives as text and must parse as a whole number; otherwise an Error naming the
    // bad value is thrown and no row is written.
    const QString text = store::takeNextIdentifier(QStringLiteral("IDANCHET"));
    bool ok = false;
    const qlonglong id = text.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("Contorul IDANCHET are o valoare gresita: %1").arg(text));
    return id;
}

} // namespace

QString inquiryDocumentPath(qlonglong idAnchet) {
    // For example, IDANCHET 42 gives the data folder followed by "/AnchetaKVT42.rtf".
    return platform::Folders::dataFolder() + QStringLiteral("/AnchetaKVT") + number(idAnchet) + QStringLiteral(".rtf");
}

std::function<void(CaseScreen &)> &inquiryPrintHook() {
    // A single function-local static shared by every caller, returned by reference so the
    // documents step can assign it.
    static std::function<void(CaseScreen &)> hook;
    return hook;
}

InquiryValues inquiryValuesOf(const InquiryEditor &editor, const QString &worker) {
    return {editor.date, editor.members, editor.children, worker, editor.expiry, editor.reason};
}

QStringList insertInquiryStatement(const QString &path, qlonglong idCerere, qlonglong idAnchet,
                                   const InquiryValues &v) {
    // The column list and the value lines are in the same order, so reordering one without the
    // other would store values in the wrong columns.
    return {QStringLiteral("INSERT INTO ") + quoted(path),
            QStringLiteral("(IDCERERE, IDANCHET, LADATA, TMEMBRI, TCOPII, INTOCMIT, EXPIRA, MOTIV)"),
            QStringLiteral("VALUES ("),
            number(idCerere) + u',' + number(idAnchet) + u',',
            quotedDate(v.date) + u',',
            number(v.members) + u',',
            number(v.children) + u',',
            quoted(v.worker) + u',',
            quotedDate(v.expiry) + u',',
            quoted(v.reason) + QStringLiteral(" )")};
}

QStringList updateInquiryStatement(const QString &path, qlonglong idAnchet, const InquiryValues &v) {
    return {QStringLiteral("UPDATE ") + quoted(path),
            QStringLiteral("SET LADATA=") + quotedDate(v.date) + u',',
            QStringLiteral("TMEMBRI=") + number(v.members) + u',',
            QStringLiteral("TCOPII=") + number(v.children) + u',',
            QStringLiteral("INTOCMIT=") + quoted(v.worker) + u',',
            QStringLiteral("EXPIRA=") + quotedDate(v.expiry) + u',',
            QStringLiteral("MOTIV=") + quoted(v.reason),
            QStringLiteral("WHERE IDANCHET=") + number(idAnchet)};
}

QStringList deleteMembersStatement(const QString &membersPath, qlonglong idAnchet) {
    return {QStringLiteral("DELETE FROM ") + quoted(membersPath), QStringLiteral("WHERE IDANCHET=") + number(idAnchet)};
}

QList<QStringList> deleteInquiryStatements(const QString &inquiriesPath, const QString &membersPath,
                                           qlonglong idAnchet) {
    return {
        {QStringLiteral("DELETE FROM ") + quoted(inquiriesPath), QStringLiteral("WHERE IDANCHET=") + number(idAnchet)},
        deleteMembersStatement(membersPath, idAnchet)};
}

QStringList sameDateStatement(const QString &inquiriesPath, qlonglong idCerere, const QDate &date) {
    return {QStringLiteral("SELECT Count(*) AS NR"), QStringLiteral("FROM ") + quoted(inquiriesPath),
            QStringLiteral("WHERE IDCERERE=") + number(idCerere) + QStringLiteral(" AND LADATA=") + quotedDate(date)};
}

QStringList voucherCountStatement(const QString &applicationsPath, const QString &membersPath, qlonglong idCerere,
                                  qlonglong latestIdAnchet) {
    // The alias A lets the outer WHERE name the application's IDCERERE without clashing with the
    // members table in the subquery.
    QStringList s{QStringLiteral("UPDATE ") + quoted(applicationsPath) + QStringLiteral(" A")};
    if (latestIdAnchet < 0) {
        s << QStringLiteral("SET A.TSG=0");
    } else {
        // With latest inquiry 7 this yields "SET A.TSG=", the subquery over the members table,
        // "WHERE IDANCHET=7" and "AND TSG="X")". There is no SUSPENDAT filter, unlike the dialog's
        // own voucher count.
        s << QStringLiteral("SET A.TSG=")
          << QStringLiteral("(SELECT CAST(Count(*) AS FLOAT) FROM ") + quoted(membersPath)
          << QStringLiteral("WHERE IDANCHET=") + number(latestIdAnchet) << QStringLiteral("AND TSG=\"X\")");
    }
    s << QStringLiteral("WHERE A.IDCERERE=") + number(idCerere);
    return s;
}

void writeVoucherCount(CaseScreen &screen, qlonglong idCerere) {
    CaseScreen::Rerun rerun(screen);
    // Ax holds the application's inquiries ordered by date: its last row is the latest.
    qlonglong latest = -1;
    const store::Query &ax = screen.Ax;
    if (ax.active() && !ax.isEmpty()) {
        const store::ResultSet &rows = ax.rows();
        // The IDANCHET of the last visible row; it stays -1 when Ax is closed or empty, which
        // writes TSG 0.
        latest = rows.value(ax.visibleRows().back(), rows.columnIndex(QStringLiteral("IDANCHET"))).toLongLong();
    }
    screen.Cx.close();
    runStatement(screen, voucherCountStatement(applicationsTable(), membersTable(), idCerere, latest));
    screen.rerunApplications(idCerere);
}

qlonglong addInquiry(CaseScreen &screen, InquiryView &dialog) {
    // Adding needs a selected application; otherwise a balloon points at the applications grid.
    if (!screen.hasApplication()) {
        ui().balloon(QStringLiteral("Introduceti mai intai cererea!"), ApplicationsGrid);
        return -1;
    }
    const qlonglong idCerere = screen.applicationId();
    InquiryEditor &editor = dialog.editor();
    // Built before prepare(), so the scratch table is removed even if preparing or the dialog
    // throws.
    ScratchTableDone done(editor);
    editor.prepare();
    // A new inquiry starts as a copy of the selected one, both its values and its members, so only
    // the changes need to be typed.
    if (screen.hasInquiry()) {
        showStoredValues(editor, screen.Ax);
        editor.copyMembersFrom(membersTable(), screen.inquiryId());
    }
    editor.applicationId = idCerere;
    // setDate also recounts the children and vouchers from the copied members.
    editor.setDate(QDate::currentDate());
    // The date is checked while the dialog is still open, so a date already
    // taken costs the user nothing of what was typed: the date can be changed.
    const auto dateIsFree = [&screen, &editor, idCerere] {
        if (countOf(screen, sameDateStatement(inquiriesTable(), idCerere, editor.date)) == 0)
            return true;
        ui().message(QStringLiteral("Ancheta noua"), QStringLiteral("Exista deja o ancheta la aceasta data!"),
                     KindEroare, ButtonOK);
        return false;
    };
    editor.saveCheck = dateIsFree;
    const bool saved = dialog.execute(QStringLiteral("Adaugare ancheta"));
    // Cleared right after the dialog so the editor keeps no lambda that refers to screen and
    // editor beyond this call.
    editor.saveCheck = nullptr;
    if (!saved || !dateIsFree()) // checked again: another workstation may have added one meanwhile
        return -1;
    // The identifier is taken only after both date checks pass, so a refused or cancelled dialog
    // uses up no counter value.
    const qlonglong idAnchet = nextInquiryId();
    runStatement(screen,
                 insertInquiryStatement(inquiriesTable(), idCerere, idAnchet, inquiryValuesOf(editor, socialWorker())));
    // Written after the inquiry row, with the new IDANCHET and the application's IDCERERE in every
    // member row.
    runStatement(screen, copyOutStatement(editor.view, membersTable(), idCerere, idAnchet));
    {
        CaseScreen::Rerun rerun(screen);
        screen.rerunInquiries();
        screen.rerunMembers();
        writeVoucherCount(screen, idCerere);
        screen.goToInquiry(idAnchet);
    }
    if (const auto &print = inquiryPrintHook())
        print(screen);
    return idAnchet;
}

bool modifyInquiry(CaseScreen &screen, InquiryView &dialog) {
    if (!screen.hasInquiry()) {
        ui().message(QStringLiteral("Modificare ancheta"), QStringLiteral("Nu aveti ce modifica!"), KindEroare,
                     ButtonOK);
        return false;
    }
    const qlonglong idCerere = screen.applicationId();
    const qlonglong idAnchet = screen.inquiryId();
    InquiryEditor &editor = dialog.editor();
    ScratchTableDone done(editor);
    editor.prepare();
    // Loads the members with the modify column order (CINR before CISERIA).
    editor.copyMembersFrom(membersTable(), idAnchet, true);
    // showStoredValues overwrites members with the stored TMEMBRI, so the row count of the copied
    // members is kept across it and put back.
    const int rows = editor.members;
    showStoredValues(editor, screen.Ax);
    editor.members = rows;
    // Children and vouchers are recomputed from the copied members instead of keeping the stored
    // TCOPII, while expiry and reason stay as stored.
    editor.recount(false);
    editor.applicationId = idCerere;
    if (!dialog.execute(QStringLiteral("Modificare ancheta")))
        return false;
    // Asked only after a saved dialog; answering no keeps the existing document file.
    if (ui().message(QStringLiteral("Modificare Ancheta"),
                     QStringLiteral("Doriti sa stergem formularul anterior al anchetei ?"), KindConfirmare,
                     ButtonDA | ButtonNU) == ResultDA)
        removeInquiryDocument(idAnchet);
    runStatement(screen, updateInquiryStatement(inquiriesTable(), idAnchet, inquiryValuesOf(editor, socialWorker())));
    // The old members are deleted before the edited ones are copied out, so the inquiry never ends
    // up with both sets.
    runStatement(screen, deleteMembersStatement(membersTable(), idAnchet));
    runStatement(screen, copyOutStatement(editor.view, membersTable(), idCerere, idAnchet));
    // Unlike addInquiry, the guard lasts until the function returns.
    CaseScreen::Rerun rerun(screen);
    screen.rerunInquiries();
    screen.rerunMembers();
    writeVoucherCount(screen, idCerere);
    screen.goToInquiry(idAnchet);
    return true;
}

bool deleteInquiry(CaseScreen &screen) {
    // With no inquiry selected, deleting returns false without any message.
    if (!screen.hasInquiry())
        return false;
    const qlonglong idCerere = screen.applicationId();
    const qlonglong idAnchet = screen.inquiryId();
    const QString question = QStringLiteral("Sunteti sigur ca doriti sa stergem Ancheta din ") +
                             store::dateText(screen.Ax.date(QStringLiteral("LADATA"))) + QStringLiteral(" ?");
    if (ui().message(QStringLiteral("Stergere ancheta"), question, KindAtentie, ButtonDA | ButtonNU) != ResultDA)
        return false;
    // Runs the inquiry row first and then its members, in the order deleteInquiryStatements gives.
    for (const QStringList &statement : deleteInquiryStatements(inquiriesTable(), membersTable(), idAnchet))
        runStatement(screen, statement);
    // The document is removed after the rows, so a file that cannot be removed throws once the
    // rows are already gone.
    removeInquiryDocument(idAnchet);
    CaseScreen::Rerun rerun(screen);
    screen.rerunInquiries();
    screen.rerunMembers();
    // After the rerun Ax no longer holds the deleted inquiry, so TSG comes from the previous
    // inquiry or becomes 0 when none is left.
    writeVoucherCount(screen, idCerere); // the application selected again, on its last inquiry
    return true;
}

} // namespace kvt::cases
