#pragma once
// The single decision ("Dispozitie Unica"): one workbook listing every family
// whose amount was changed under the same decision number and date, printed
// from "Listeaza dispozitie" instead of one RTF decision per family.
#include <QDate>
#include <QString>
#include <QStringList>

namespace kvt::cases {
struct DecisionRecord;
}
namespace kvt::store {
class Query;
}

namespace kvt::documents {

// The modification decisions of that number and date with their families, by name.
QStringList singleDecisionStatement(const QString &dataFolder, const QString &nrdec, const QDate &datadec);
// The month's name in Romanian ("ianuarie" .. "decembrie"); empty for no date.
QString monthName(const QDate &date);
// Fills DispModU.xls of the data folder with the decision's header values and
// the rows of the open query, saves it under a fresh "RapXLS" name and opens it.
void printSingleDecision(store::Query &rows, const cases::DecisionRecord &decision);

} // namespace kvt::documents
