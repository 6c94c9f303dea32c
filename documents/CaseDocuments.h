#pragma once
// The documents printed from the case screen: the application form (full or
// short), the social inquiry, the decisions, the referat and the certificate
// "Adeverinta RA". Each fills an RTF template of the data folder through the
// case screen's TRTFReplace and opens the result (kvt::ui().openDocument).
// The application and inquiry documents are kept in the data folder
// ("Cere<IDCERERE>.rtf", "AnchetaKVT<IDANCHET>.rtf") and reopened later; the
// others are made anew at every request.
#include "documents/RTFReplace.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::cases {
class CaseScreen;
}

namespace kvt::documents {

// ---- Texts shared by the documents ----

// A value of the settings file's SETARI section (county, locality, mayor, ...).
QString setari(const char *key);
// The template of the data folder (found without regard to case), written from
// the program first when the office has none.
QString shippedTemplate(const QString &key, const QString &fileName);

// A date in the program's date format "dd.MM.yyyy"; empty for no date.
QString dateText(const QDate &date);
// The row of boxes to be filled by hand: "|" and n times "__|".
QString blankBox(int n);
// The value as stored, or the blank box when it is empty after trimming.
QString valueOrBox(const QString &value, int n);
// Surname (text before the first space, the whole text without one) and
// given names (text after the first space, at most 200 characters).
QString surnameOf(const QString &name);
QString givenNamesOf(const QString &name);

// "domnului"/"domiciliat"/"acestuia" for a 13-character CNP beginning with 1
// or 5, "doamnei"/"domiciliata"/"acesteia" for any other 13-character one,
// "domnului (doamnei)"/"domiciliat"/"acestuia" otherwise.
struct GenderForms {
    QString dlui, domiciliat, acestuia;
};
GenderForms genderForms(const QString &cnp);
// The locality in the genitive: COMUNA -> COMUNEI, ORASUL -> ORASULUI,
// MUNICIPIUL -> MUNICIPIULUI.
QString localityGenitive(const QString &locality);
// The Law 416 sentence of a decision: " " for a single-parent family.
QString law416Sentence(const QString &familyType, bool law416);
// "un copil" for 1, otherwise the number and " copii".
QString childrenCountText(const QString &tcopii);
// [CUANTUM] of a decision by type number.
QString amountText(int type, qint64 suma, qint64 suma2);
// [MOTIV] of a decision by type number.
QString reasonText(int type, const QString &motiv);
// A fixed-point amount of 1/10000 units as "0.00" (half away from zero).
QString formatAmount(qint64 tenThousandths);

// ---- Application form and inquiry ----

struct CaseMember {
    QString rudacod, cnpdata, nume, ciseria, cinr, cielib;
    QDate cidata;
    qint64 cuantumv = 0, cuantuma = 0; // 1/10000 lei
};
struct CaseFormValues {
    // the application
    QString cerenr, tel, strada, strnr, bloc, scara, apt, localit, nume, cnp;
    QDate ceredata;
    // the inquiry
    QString intocmit, motiv;
    QDate ladata;
    QList<CaseMember> members; // in the order the case screen lists them
    // the settings
    QString locality, county;
};
// The values of the selected application, the selected inquiry and its members.
CaseFormValues caseFormValues(const cases::CaseScreen &screen);
// BeginDocument, every field of the case form, WriteBodyUntil("terminoiu"),
// OpenResult. RTFSursa and RTFDest are the caller's.
void fillCaseForm(TRTFReplace &rtf, const CaseFormValues &v);

enum class ApplicationModel { Full, Short }; // "Model complet - Anexa 1", "Model prescurtat - Anexa 2"
// "Listeaza cerere": opens the stored application document, or makes it from
// the last inquiry. False when nothing was opened (a message said why).
bool ListCerere(cases::CaseScreen &screen, TRTFReplace &rtf, ApplicationModel model);
// "Listeaza ancheta": the selected inquiry's document, stored or made now.
bool ListButClick(cases::CaseScreen &screen, TRTFReplace &rtf);

// ---- Decisions ----

// "Listeaza dispozitie": the selected decision on ModDisp<N>.rtf, output
// "Dispozitie<k>.rtf" in the program folder.
bool DListClick(cases::CaseScreen &screen, TRTFReplace &rtf);
// "Disp.Modif.acordare": the selected decision on ModDisp0M.rtf, output "DSM<k>.rtf".
bool DSMListClick(cases::CaseScreen &screen, TRTFReplace &rtf);

// ---- Referat and certificate ----

// The actions of the referat, in the order of its list.
const QStringList &referatActions();
struct ReferatValues {
    QString action; // one of referatActions()
    QDate dela;     // from when the action applies
    int cop1 = 0, cop2 = 0;
    qint64 suma1 = 0, suma2 = 0;
    QStringList motiv;
    QDate azi;
    int nr = 0;
};
struct ReferatTexts {
    QString actiunea, actiunea2, nrcopii, suma;
};
ReferatTexts referatTexts(const ReferatValues &v);
// The applicant fields of the referat and the certificate.
struct Applicant {
    QString cnp, nume, localit, tip;
};
Applicant selectedApplicant(const cases::CaseScreen &screen);
// The referat form's starting values for the selected case: children of the
// last inquiry, the amount in force of the last decision (0 without one).
void referatStart(cases::CaseScreen &screen, ReferatValues &v);
// The referat form's persistent values: the number NRREF and Motiv.txt.
int referatNumber();
QStringList savedReason();
// "Listeaza referat": checks the template, stores Nr + 1 and the reason, makes
// Ref<k>.rtf in the Windows folder's TEMP and opens it. False when the
// template is missing (a message said so).
bool printReferat(const ReferatValues &v, const Applicant &a, TRTFReplace &rtf);
// "Adeverinta": the certificate for the selected inquiry's family, AdevRA<k>.rtf.
bool printCertificate(cases::CaseScreen &screen, TRTFReplace &rtf);
// The checks of the buttons "Referat", "Adeverinta": false (a balloon said
// why) without an application or an inquiry.
bool caseReadyForReferat(const cases::CaseScreen &screen);

} // namespace kvt::documents
