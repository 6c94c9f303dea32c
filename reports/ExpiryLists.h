#pragma once
// The three lists of papers that have expired or will expire, on the report
// menu: "Acte expirate > Cereri expirate", "Acte expirate > Anchete Expirate"
// and "Lista C.I. care expira". Each fills a workbook template written fresh
// from the program (CereriExp, AncExp, CIExp) through the automation exporter
// TExpXLSOLE and leaves the filled workbook open for the user.
//
//   reports::expiredApplicationsList(QString(), QDate(2024, 3, 31));
//   reports::runExpiringCards(dialog);   // asks the period first
//
// Dates in statements and headers are written dd.MM.yyyy. Statement errors
// and workbook errors are thrown as kvt::Error; the work table and the template
// copy are deleted first.
#include "reports/PeriodChoices.h"

#include <QDate>
#include <QString>

namespace kvt::reports {

struct ExpiryListOptions {
    // The data folder of the case tables; empty: the data folder of this run.
    QString dataFolder;
    // Empty: the workbook is saved as a work file of the program folder and
    // opened for the user. Otherwise it is saved there (replacing a file of
    // that name) and not shown.
    QString outputPath;
};

// Active applications whose latest inquiry (the latest with that reason, when
// one is given) expired on or before date, by name. Returns the workbook written.
QString expiredApplicationsList(const QString &reason, const QDate &date, const ExpiryListOptions &options = {});
// Per application, in every state, its latest inquiry date and its latest
// expiry date, kept when that expiry lies in start..end (both included).
QString expiringInquiriesList(const QDate &start, const QDate &end, const ExpiryListOptions &options = {});
// Identity cards of the members of applications neither waiting nor ended
// that expire in start..end, one row per card and application; members
// without a card series are left out.
QString expiringCardsList(const QDate &start, const QDate &end, const ExpiryListOptions &options = {});

// The menu commands: the dialog first; cancelling it does nothing.
void runExpiredApplications(ExpiredApplicationsView &dialog);
void runExpiringInquiries(ExpiryPeriodView &dialog);
void runExpiringCards(ExpiryPeriodView &dialog);

} // namespace kvt::reports
