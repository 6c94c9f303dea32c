#pragma once
// Family members as the member dialog MemberDialog edits them: the record, the
// values of a new member, the lists of values already used, the checks of
// "&Memoreaza" (with the person check against other active cases) and the
// statements that add, modify and delete a member in the scratch members table.
// Every typed value reaches the statements through store::quoted().
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::store {
class Query;
}

namespace kvt::cases {

// Object names of the member dialog's controls the balloons point at.
inline const QString MemberNameControl = QStringLiteral("NumeE");             // "Nume si prenume"
inline const QString MemberCnpControl = QStringLiteral("CNPE");               // "C.N.P."
inline const QString MemberVoucherControl = QStringLiteral("TSGCB");          // "Beneficiar de T.S.G."
inline const QString MemberCardExpiryControl = QStringLiteral("CIDataExpDT"); // card "data expirarii"
inline const QString MemberSuspendedControl = QStringLiteral("SuspendatCB");  // "Suspendat"

// One member. DATAN comes from the personal code and DIMINUARE from the
// school situation when the row is written.
struct MemberRecord {
    int nrcrt = 0;
    QString nume, cnpdata;
    QString rudaclar, rudacod; // text (cut to 16) and code
    QString ocupclar, ocupcod; // text (cut to 20) and code
    QString vencodv;
    qlonglong cuantumv = 0;
    QString vencoda;
    qlonglong cuantuma = 0;
    QDate expira;
    QString motiv;
    bool suspendat = false;
    qlonglong absente = 0;
    bool tsg = false;
    QString gradinita, clasa;
    QString ciseria, cinr;
    QDate cidata;
    QString cielib;
    QDate cidataexp;
};

// Chooses the relationship / occupation at a position of its list: the text
// cut to its column and the code. A position outside the list changes nothing.
void setRelationship(MemberRecord &r, int index);
void setOccupation(MemberRecord &r, int index);

// A new member: relationship "titularul", occupation "salariat", amounts 0,
// expiry today plus 3 months, card issued today minus 30 days and expiring
// today plus 365 days, everything else empty.
MemberRecord newMemberRecord(const QDate &today);
// The current row of a members result set (the scratch view).
MemberRecord memberFromRow(const store::Query &q);

// The derived values written with the row.
QDate birthDateOf(const MemberRecord &r);    // from the personal code
bool isChild(const MemberRecord &r);         // RUDACOD "4"
int reductionOf(const MemberRecord &r);      // DIMINUARE
bool absencesVisible(const MemberRecord &r); // a child not suspended

// The lists of the dialog: issuers, schools, classes and reasons already used
// in the members table (distinct, not blank, sorted).
struct MemberLists {
    QStringList issuers, schools, classes, reasons;
};
MemberLists memberLists(store::Query &scratch, const QString &membersPath);

// The statements, line for line. asPath is the scratch members table.
QString schoolLine(const MemberRecord &r);
QStringList insertMemberStatement(const QString &asPath, int nrcrt, const MemberRecord &r);
QStringList updateMemberStatement(const QString &asPath, const MemberRecord &r); // WHERE NRCRT=r.nrcrt
QList<QStringList> deleteMemberStatements(const QString &asPath, int nrcrt);
QStringList personCheckStatement(const QString &membersPath, const QString &applicationsPath, const QString &cnp,
                                 qlonglong idCerere);

// The member dialog as the inquiry editor uses it (MemberDialog implements it;
// tests script it).
class MemberView {
public:
    virtual ~MemberView() = default;
    // Every field set as for a new member (fresh), the lists refilled with
    // their texts empty. "&Sterge formular" goes back to fresh.
    virtual void reset(const MemberRecord &fresh, const MemberLists &lists) = 0;
    // A stored member. The code is set before the expiry and the reason, so
    // the stored ones win over the code's reaction.
    virtual void load(const MemberRecord &r) = 0;
    // Shown modally with the heading; "&Memoreaza" runs check on the values
    // and closes only when it passes. True when saved, with the values in r.
    using Check = std::function<bool(MemberRecord &)>;
    virtual bool execute(const QString &heading, const Check &check, MemberRecord &r) = 0;
};

} // namespace kvt::cases
