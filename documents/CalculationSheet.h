#pragma once
// The income calculation sheet of a case ("Fisa de calcul"): the incomes of
// the last inquiry's members grouped by income source, on a copy of the data
// folder's FisaC.xls.
#include <QList>
#include <QString>

namespace kvt::cases {
class CaseScreen;
}
namespace kvt::store {
class Database;
}

namespace kvt::documents {

struct IncomeGroup {
    QString source;   // as printed: the source's name, or the stored code
    qint64 total = 0; // whole lei
};

// Builds the scratch table at scratchPath from the members of inquiry
// idanchet (both incomes of every member, the income code in upper case) and
// returns the sums per income code, ordered by code.
QList<IncomeGroup> incomeGroups(store::Database &db, const QString &dataFolder, const QString &scratchPath,
                                qint64 idanchet);

// "Fisa de calcul": for the last inquiry of the selected case, a copy
// "FC<k>.xls" of the data folder's FisaC.xls filled with the applicant, the
// member count and one row per income group (letter, source, sum), shown to
// the user; the copy and the scratch table "FC<k>.dbf" are deleted afterwards.
// False (a balloon said why) without an application or an inquiry.
bool printCalculationSheet(cases::CaseScreen &screen);

} // namespace kvt::documents
