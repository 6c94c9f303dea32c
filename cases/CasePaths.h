#pragma once
// Where the case tables and the stored documents of a case live: in the data
// folder of this run, under the names the statements use.
#include "store/engine/CaseLayouts.h"

#include <QString>

namespace kvt::cases {

// Data folder + "/Cereri.dbf" (and so on for the other three tables).
QString caseTablePath(store::CaseTable table);
// The stored application document: data folder + "/Cere" + identifier + ".rtf".
QString applicationDocumentPath(qlonglong idCerere);

} // namespace kvt::cases
