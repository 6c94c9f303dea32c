/*
 * Builds paths inside the data folder: a case table from its layout's open name, and an
 * application document from its identifier.
 */
#include "cases/CasePaths.h"

#include "platform/Folders.h"

namespace kvt::cases {

QString caseTablePath(store::CaseTable table) {
    return platform::Folders::dataFolder() + u'/' + QLatin1StringView(store::caseLayout(table).openName);
}

QString applicationDocumentPath(qlonglong idCerere) {
    return platform::Folders::dataFolder() + QStringLiteral("/Cere") + QString::number(idCerere) +
           QStringLiteral(".rtf");
}

} // namespace kvt::cases
