#pragma once
// What the inquiry dialog InquiryDialog works on: the scratch members table
// AS.dbf (Windows folder + "/TEMP/AS.dbf", the members layout), its view, the
// inquiry's date and the counts shown under it, and the member operations
// ("Adauga membru", "Modifica membru", "Sterge membru"). No widget here: the
// dialog shows these values and calls these operations.
//
// The scratch table lives from prepare() to finish(): it is created empty for
// every use of the dialog and deleted when the dialog's work is done, saved or
// not, so that nothing reaches the members table before the inquiry is saved.
#include "store/engine/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::store {
class Database;
}

namespace kvt::cases {

class MemberView;

// INSERT INTO "‹AS›" (...) SELECT ... FROM "‹members›" WHERE IDANCHET=‹id›:
// the members of a stored inquiry copied into the scratch table. The column
// lists are those of "Adauga ancheta"; modifyLayout gives the last column line
// of "Modifica ancheta" (" CINR, CISERIA, ...", on both sides).
QStringList copyInMembersStatement(const QString &asPath, const QString &membersPath, qlonglong idAnchet,
                                   bool modifyLayout = false);

// The counts of the dialog over the scratch table.
QStringList childrenCountStatement(const QString &asPath);
QStringList voucherCountInDialogStatement(const QString &asPath);
QStringList expiryStatement(const QString &asPath);
// The members of the dialog, in the view's order, written to the members
// table for an inquiry: NRCRT renumbered 1, 2, 3 ..., IDCERERE and IDANCHET of
// the inquiry, every other column copied (numbers as whole numbers). One
// statement, so all of them are written or none. Empty when there are none.
QStringList copyOutStatement(const store::Query &view, const QString &membersPath, qlonglong idCerere,
                             qlonglong idAnchet);

class InquiryEditor {
public:
    explicit InquiryEditor(store::Database *engine = nullptr);
    InquiryEditor(const InquiryEditor &) = delete;
    InquiryEditor &operator=(const InquiryEditor &) = delete;

    // Windows folder + "/TEMP/AS.dbf".
    static QString scratchTablePath();

    store::Query view;    // "SELECT * FROM " AS, "ORDER BY RUDACOD"
    store::Query scratch; // the counts, the member statements and the lists

    // The values of the dialog.
    QDate date;       // "efectuata la data"
    int members = 0;  // "Total membri in familie"
    int children = 0; // "- din care copii pana in 18 ani"
    int vouchers = 0; // "Beneficiari de TSG"
    QDate expiry;     // "Data expirarii"
    QString reason;   // "Motivul expirarii"

    qlonglong applicationId = -1;       // the case edited, left out of the person check
    MemberView *memberDialog = nullptr; // the member dialog the member operations show
    // What "&Memoreaza" checks before the dialog closes (empty: nothing); a
    // refusal keeps the dialog open with everything typed.
    std::function<bool()> saveCheck;

    // Preparing the dialog: the view closed, the scratch table deleted and
    // created empty (and shown), the date and the expiry today, no reason,
    // the counts 0.
    void prepare();
    // The members of a stored inquiry into the scratch table, shown.
    void copyMembersFrom(const QString &membersPath, qlonglong idAnchet, bool modifyLayout = false);
    // The work is done: the view closed and the scratch table deleted.
    void finish();
    bool scratchTableExists() const;

    // A change of the date: children and vouchers counted again.
    void setDate(const QDate &newDate);
    // Children and vouchers (0 when the table is empty) and, withExpiry, the
    // earliest expiry and its reason. A recount asked for while one runs is skipped.
    void recount(bool withExpiry = true);
    bool counting() const { return m_counting; }

    // The view run again, on the member with this NRCRT (the last row when
    // it is gone, the first when 0).
    void reopenView(int selectNrcrt = 0);
    bool selectMember(int nrcrt);
    int currentMember() const; // NRCRT of the view's current row, 0 when empty

    // The member operations; true when the scratch table changed.
    bool addMember();
    bool modifyMember();
    bool deleteMember();

private:
    void run(const QStringList &lines);
    int count(const QStringList &lines);
    bool m_counting = false;
};

} // namespace kvt::cases
