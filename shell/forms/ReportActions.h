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
// The nominal lists.
inline const QString kBorderouMenuEntry = QStringLiteral("Borderouri Dispozitii");
inline const QString kBeneficiariesMenuEntry = QStringLiteral("Lista tuturor Beneficiarilor");
inline const QString kBirthDatesMenuEntry = QStringLiteral("Lista Beneficiarilor dupa varsta");
inline const QString kAllStudentsMenuEntry = QStringLiteral("Elevi in alocatie > Toti elevii");
inline const QString kStudentsTurning18MenuEntry = QStringLiteral("Elevi in alocatie > Elevii care implinesc 18 ani");
inline const QString kTsgMenuEntry = QStringLiteral("Lista Beneficiarilor de TSG");
// The aid-package lists.
inline const QString kFood2021MenuEntry = QStringLiteral("Liste POAD > conform Instr.5/2021 > Alimente");
inline const QString kHygiene2021MenuEntry = QStringLiteral("Liste POAD > conform Instr.5/2021 > Igiena");
inline const QString kPackages2020MenuEntry = QStringLiteral("Liste POAD > conform OUG 84/2020 > Pachete hrana/igiena");
inline const QString kBorderou2020MenuEntry = QStringLiteral("Liste POAD > conform OUG 84/2020 > Borderou");

// Registers the action of every report that is built (see ReportMenu.h);
// called once when the forms are created.
void registerReportActions();

} // namespace kvt
