#pragma once
// File names in the data folder are matched without regard to letter case
// (CERERI.DBF and Cereri.dbf are one table); new files are created as the
// statement names them. Every "does X exist in the data folder" test uses this.
#include <QString>

namespace kvt::store {

// Finds a file in a folder without regard to letter case. Returns the path as
// it exists on disk, or folder + "/" + name when no such file exists.
QString findFileCaseInsensitive(const QString &folder, const QString &name);
// The same for a full path (only the file name part is matched loosely).
QString resolvePathCaseInsensitive(const QString &path);
bool fileExistsCaseInsensitive(const QString &path);

} // namespace kvt::store
