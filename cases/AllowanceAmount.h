#pragma once
// The monthly amount a new decision proposes, computed from the family of the
// application's latest inquiry and the office's amount table.
//
// Money is fixed point, lei x 10000 (as in settings/Amount.h), so incomes add
// up exactly and the income per member compares with the limits V1 and V2
// without rounding surprises.
//
//   family income   = sum of CUANTUMV + CUANTUMA over every member
//   members         = every member of the inquiry, suspended children too
//   income / member = family income / members, to the nearest ten-thousandth
//   counted child   = RUDACOD "4" and SUSPENDAT not "X": listed, counted, and
//                     its DIMINUARE added to the reduction sum
//   base amount     = table value for (single parent, counted children,
//                     income per member); 0 above V2 and 0 with no counted child
//   reduction       = whole part of base x reduction sum / 100
//   proposed amount = base - reduction, never below 0
#include "settings/Amount.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kvt::cases {

class CaseScreen;

// One member as the amount sees it.
struct FamilyMember {
    QString nume;
    QString cnpdata;        // a code, or a birth date written instead
    QString rudacod;        // "4" is a child
    bool suspendat = false; // SUSPENDAT "X"
    qint64 income = 0;      // CUANTUMV + CUANTUMA, lei x 10000
    qint64 diminuare = 0;   // reduction percentage
};

struct AllowanceProposal {
    qint64 familyIncome = 0; // lei x 10000
    int members = 0;
    qint64 incomePerMember = 0; // lei x 10000, rounded to the ten-thousandth
    int children = 0;           // counted children
    QStringList childrenLines;  // "1. NAME   C.N.P.: code" or "1. NAME  data n.: text"
    qint64 reductionSum = 0;    // per cent
    bool singleParent = false;
    QString key; // "CA12" ...; empty above V2 or with no counted child
    qint64 baseAmount = 0;
    qint64 reduction = 0;
    qint64 proposed = 0;
    qint64 previous = 0; // amount in force of the latest decision
};

// The line of the k-th counted child in the children list.
QString childLine(int k, const QString &nume, const QString &cnpdata);

// True when the family type names a single-parent family ("MONOPARENTAL" in any case).
bool isSingleParent(const QString &tip);

// Income per member: total / members rounded to the nearest unit (half away
// from zero); 0 for a family without members.
qint64 incomePerMember(qint64 familyIncome, int members);

// The amount for a family, members in list order (the order of RUDACOD).
AllowanceProposal computeProposal(const QList<FamilyMember> &family, bool singleParent,
                                  const settings::AmountTable &table, qint64 previousAmount);

// The family of the selected inquiry of the case screen (the visible rows of
// its members set, in their order).
QList<FamilyMember> familyOnScreen(const CaseScreen &screen);

// The amount in force of the application's latest decision (its last row by
// date): SUMA2 when above 0, otherwise SUMA; 0 without decisions. The decision
// selected on the screen stays selected.
qint64 previousAmountOnScreen(const CaseScreen &screen);

// Selects the latest inquiry of the selected application (last by date) and
// computes the proposal from its family, the application's family type, the
// amount table of the settings file and the latest decision.
AllowanceProposal proposalOnScreen(CaseScreen &screen);

} // namespace kvt::cases
