#include "cases/CasePaths.h"

#include "shell/Folders.h"

namespace kvt::cases {

QString caseTablePath(store::CaseTable table) {
    return shell::Folders::dataFolder() + u'/' + QLatin1StringView(store::caseLayout(table).openName);
}

QString applicationDocumentPath(qlonglong idCerere) {
    return shell::Folders::dataFolder() + QStringLiteral("/Cere") + QString::number(idCerere) + QStringLiteral(".rtf");
}

} // namespace kvt::cases
