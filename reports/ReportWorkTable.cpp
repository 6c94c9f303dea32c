// Work files of the reports, deleted on every path.
#include "reports/ReportWorkTable.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/WorkFiles.h"
#include "store/engine/Database.h"

#include <QDir>
#include <QFile>

namespace kvt::reports {

ReportWorkFile::ReportWorkFile(const QString &prefix, const QString &extension)
    : m_path(platform::uniqueWorkFile(prefix, extension)) {
    // An empty path means no free name was found. Throwing here means the destructor never runs,
    // so nothing is deleted.
    if (m_path.isEmpty())
        throw Error(QStringLiteral("Nu pot crea fisierul de lucru %1 in %2")
                        .arg(prefix + extension, QDir::toNativeSeparators(platform::Folders::programFolder())));
}

ReportWorkFile::~ReportWorkFile() { remove(); }

void ReportWorkFile::remove() {
    // The engine drops the path before the file is deleted. This runs again from the destructor
    // after an explicit remove(), so an already missing file must be tolerated.
    store::Database::shared().forget(m_path);
    QFile::remove(m_path);
}

} // namespace kvt::reports
