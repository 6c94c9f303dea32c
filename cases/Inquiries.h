#pragma once
// Social inquiries (anchete): the inquiry operations of the case screen
// ("Adauga ancheta", "Modifica ancheta", "Sterge ancheta"), their statements,
// the voucher count written back to the application, and the stored inquiry
// document. The inquiry dialog InquiryDialog works on an InquiryEditor (the
// scratch members table); these operations drive it through InquiryView.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvt::cases {

class CaseScreen;
class InquiryEditor;

// The stored inquiry document: data folder + "/AnchetaKVT" + IDANCHET + ".rtf".
QString inquiryDocumentPath(qlonglong idAnchet);

// Printing the inquiry document, the action of "Listeaza ancheta". A new
// inquiry is printed at once through it, with the new inquiry selected on the
// case screen. The documents step sets it; while it is empty nothing is printed.
std::function<void(CaseScreen &)> &inquiryPrintHook();

// The values of an inquiry row as the dialog gives them.
struct InquiryValues {
    QDate date;       // LADATA
    int members = 0;  // TMEMBRI
    int children = 0; // TCOPII
    QString worker;   // INTOCMIT: the social worker of the settings
    QDate expiry;     // EXPIRA
    QString reason;   // MOTIV
};
InquiryValues inquiryValuesOf(const InquiryEditor &editor, const QString &worker);

// The statements, line for line.
QStringList insertInquiryStatement(const QString &path, qlonglong idCerere, qlonglong idAnchet, const InquiryValues &v);
QStringList updateInquiryStatement(const QString &path, qlonglong idAnchet, const InquiryValues &v);
// The inquiry, then its members.
QList<QStringList> deleteInquiryStatements(const QString &inquiriesPath, const QString &membersPath,
                                           qlonglong idAnchet);
// The members of an inquiry (before they are copied out again on modify).
QStringList deleteMembersStatement(const QString &membersPath, qlonglong idAnchet);
// How many inquiries the application has at this date.
QStringList sameDateStatement(const QString &inquiriesPath, qlonglong idCerere, const QDate &date);
// TSG of the application: the members with vouchers of its latest inquiry
// (suspended ones included); 0 when latestIdAnchet < 0 (no inquiry).
QStringList voucherCountStatement(const QString &applicationsPath, const QString &membersPath, qlonglong idCerere,
                                  qlonglong latestIdAnchet);

// Writes the voucher count of the application: the applications set closed,
// the count written from its latest inquiry (the last of Ax by date), the set
// opened again on the application.
void writeVoucherCount(CaseScreen &screen, qlonglong idCerere);

// The inquiry dialog as the operations use it (InquiryDialog implements it; tests script it).
class InquiryView {
public:
    virtual ~InquiryView() = default;
    virtual InquiryEditor &editor() = 0;
    // Shown modally with the heading over the editor's values; true when
    // "&Memoreaza" closed it.
    virtual bool execute(const QString &heading) = 0;
};

// "Adauga ancheta": the new IDANCHET, or -1 when nothing was written.
qlonglong addInquiry(CaseScreen &screen, InquiryView &dialog);
// "Modifica ancheta": true when the inquiry was saved.
bool modifyInquiry(CaseScreen &screen, InquiryView &dialog);
// "Sterge ancheta": true when the inquiry was deleted.
bool deleteInquiry(CaseScreen &screen);

} // namespace kvt::cases
