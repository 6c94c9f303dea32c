#pragma once
// The aid-package (POAD) lists of "Liste POAD": one row per member of the
// active families, chosen by the guaranteed-minimum-income mark and optionally
// by application date (VoucherListChoice), with the family's address and its
// first establishment decision.
//
//   Packages2020  "conform OUG 84/2020 > Pachete hrana/igiena"  Tichete, two sheets with category counts
//   Borderou2020  "conform OUG 84/2020 > Borderou"              Tichete2, with the establishment decision
//   Food2021      "conform Instr.5/2021 > Alimente"             Tichete2021A (.xlsx)
//   Hygiene2021   "conform Instr.5/2021 > Igiena"               Tichete2021I (.xlsx)
//
// Members are numbered by family: the first member of each holder (holder
// first) carries the running count of persons, the others none, so a family
// of four is numbered 1 and the next family 5. A member with an empty
// suspension mark is listed; only the mark "X" leaves him out.
//
//   reports::aidPackageList(AidPackageList::Packages2020, choice);
#include "reports/PeriodChoices.h"

#include <QDate>
#include <QString>

namespace kvt::reports {

enum class AidPackageList { Packages2020, Borderou2020, Food2021, Hygiene2021 };

struct AidPackageOptions {
    // The data folder of the case tables; empty: the data folder of this run.
    QString dataFolder;
    // Empty: saved as a work file and shown; otherwise saved there, not shown.
    QString outputPath;
    // The day the categories are reckoned at; empty: today.
    QDate today;
};

// The reporting category of the 2020 lists from the birth date and sex the
// code decodes to, in whole days at today: "C" up to and including the 15th
// birthday, "V" from the 65th birthday on, "F" for a woman in between, empty
// for a man in between.
QString aidCategory(const QString &cnp, const QDate &today);
// The start of the right: the decision's own month when it is dated on the
// 1st, otherwise the first day of the following month.
QDate rightStart(const QDate &decisionDate);

// Writes the list; returns the workbook written. Errors are thrown as
// kvt::Error after the work tables and the progress window are cleaned up.
QString aidPackageList(AidPackageList which, const VoucherListChoice &choice, const AidPackageOptions &options = {});

// The menu command: asks the selection first; cancelling does nothing.
void runAidPackageList(AidPackageList which, VoucherListView &dialog);

} // namespace kvt::reports
