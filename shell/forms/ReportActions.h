#pragma once
// The reports behind the entries of the report menu "Liste / Raport": each
// entry runs one rule of reports/, which asks for folders, shows its progress
// and its messages through kvt::ui() (the program's windows).
#include <QString>

namespace kvt {

// The menu entry of the F2201 declaration.
inline const QString kF2201MenuEntry = QStringLiteral("Formularul F 2201 ANAF - XML");
// The expiry lists and the monthly report to the county agency.
inline const QString kExpiredApplicationsMenuEntry = QStringLiteral("Acte expirate > Cereri expirate");
inline const QString kExpiringInquiriesMenuEntry = QStringLiteral("Acte expirate > Anchete Expirate");
inline const QString kExpiringCardsMenuEntry = QStringLiteral("Lista C.I. care expira");
inline const QString kMonthlyReportMenuEntry = QStringLiteral("Raport Directia Muncii");

// Registers the action of every report that is built (see ReportMenu.h);
// called once when the forms are created.
void registerReportActions();

} // namespace kvt
