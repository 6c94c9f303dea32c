#pragma once
// Applications (cereri): the values the dialog ApplicationDialog edits, the code
// lists behind its choices, the checks of "&Memoreaza", the statements written
// to Cereri.dbf and the add / modify / delete operations of the case screen.
// Every typed value reaches the statements through store::quoted().
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::cases {

class CaseScreen;

// Object names of the controls the balloons point at.
inline const QString NumberControl = QStringLiteral("CereNrE");            // "Numar cerere"
inline const QString NameControl = QStringLiteral("NumeE");                // "Solicitant"
inline const QString CnpControl = QStringLiteral("CNPE");                  // "CNP"
inline const QString LocalityControl = QStringLiteral("LocalitCB");        // "Localitatea"
inline const QString ApplicationsGrid = QStringLiteral("SMDBGrid3");       // the case screen's applications grid
inline const QString DeleteApplicationButton = QStringLiteral("DelCereB"); // "Sterge cerere"

// The choices of the dialog: the list shows the texts, the field stores the
// code at the same position.
const QStringList &familyTypes();      // "cu sot, sotie si copii", "monoparentala"
const QStringList &civilStatusTexts(); // "Casatorit /a", ...
const QStringList &civilStatusCodes(); // "C", "N", "UC", "DF", "V", "D"
const QStringList &educationTexts();   // "Fara studii ", ...
const QStringList &educationCodes();   // "FS", "G", "M", "S", "C"
const QStringList &heatingTexts();     // "Fara ajutor caldura", "Lemne", "Gaze naturale", "Termica", "Electrica"
const QStringList &heatingCodes();     // "", "L", "G", "T", "E"

// One application as the dialog edits it.
struct ApplicationRecord {
    QString cerenr;
    QDate ceredata;
    QString tip;
    QString nume, cnp, tel;
    QString localit, strada, strnr, bloc, scara, etaj, apt;
    QString ofpost, codpost;
    QString stciv, sitscol, caldura; // codes
    double nrcamere = 0;
    bool l416 = false, asig = false;
    qlonglong tsg = 0; // shown only; kept by the inquiries
};

// The current application row of the case screen.
ApplicationRecord currentApplication(const CaseScreen &screen);

// The statements, line for line.
QStringList insertApplicationStatement(const QString &path, qlonglong idCerere, const ApplicationRecord &r);
QStringList updateApplicationStatement(const QString &path, qlonglong idCerere, const ApplicationRecord &r);
// Count of the applications with this number and date, or with this code in
// an active or waiting application; ownIdCerere >= 0 leaves that row out.
QStringList duplicateApplicationStatement(const QString &path, const ApplicationRecord &r, qlonglong ownIdCerere);
// The four deletes (applications, inquiries, members, decisions) of one case.
QList<QStringList> deleteApplicationStatements(const QString &dataFolder, qlonglong idCerere);

// The lists of "Localitatea", "Of.Postal" and "Cod Postal": the values already used.
struct ApplicationLists {
    QStringList localities, postOffices, postalCodes;
};
ApplicationLists applicationLists(CaseScreen &screen);

// "&Memoreaza": the checks in their order. Tidies the record as it goes
// (rooms to their whole part; number, telephone, name and locality trimmed
// with single spaces). The first failing check shows its balloon or message
// and gives false. When all pass, the counter CERENR becomes the number plus 1
// if the number is a whole number, and the result is true.
// ownIdCerere: the application being modified, -1 when adding.
bool checkApplicationForSave(CaseScreen &screen, ApplicationRecord &r, qlonglong ownIdCerere);

// The dialog as the operations use it (ApplicationDialog implements it; tests script it).
class ApplicationView {
public:
    virtual ~ApplicationView() = default;
    // Preparing the dialog: the three lists filled (first item selected), the
    // name, code, telephone, address, post office and postal code emptied; the
    // locality keeps the first item of its list; the family type, civil
    // status, education, rooms, check boxes and heating choice keep the values
    // of the previous use.
    virtual void prepare(const ApplicationLists &lists) = 0;
    // Adding: the name and code from the search boxes, the proposed number,
    // today's date and 0 vouchers.
    virtual void loadNew(const QString &name, const QString &cnp, const QString &number, const QDate &date) = 0;
    // Modifying: every field from the stored application.
    virtual void load(const ApplicationRecord &r) = 0;
    // Shown modally with the heading, focus on the number. "&Memoreaza" takes
    // the values of the fields and runs check on them (the checks of
    // checkApplicationForSave); the dialog closes only when it passes. True
    // when saved, with the saved (tidied) values in r.
    using Check = std::function<bool(ApplicationRecord &)>;
    virtual bool execute(const QString &heading, const Check &check, ApplicationRecord &r) = 0;
};

// "Adauga cerere": returns the new IDCERERE, or -1 when the dialog was not saved.
qlonglong addApplication(CaseScreen &screen, ApplicationView &dialog, const QString &searchName,
                         const QString &searchCnp);
// "Modifica cerere": true when the application was saved.
bool modifyApplication(CaseScreen &screen, ApplicationView &dialog);
// "Sterge cerere": true when the case was deleted.
bool deleteApplication(CaseScreen &screen);

} // namespace kvt::cases
