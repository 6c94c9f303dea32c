#pragma once
// Work and output files named by the unique-work-file rule, and work folders.
#include <QString>

namespace kvt::shell {

// program folder + "/" + prefix + k + extension for the first k in 0..999 whose
// file does not exist or exists and can be deleted; empty when none can.
// The extension carries its dot (".dbf", ".xls", ".rtf", ...).
QString uniqueWorkFile(const QString &prefix, const QString &extension);
// The same rule in another folder (used with the data folder and tests).
QString uniqueWorkFileIn(const QString &folder, const QString &prefix, const QString &extension);

// Temp folder + "/" + prefix + k for k in 0..49: an existing candidate is removed
// and created again, a missing one is created; the first that exists afterwards
// is returned, empty after 50 failures. The Temp folder is created when missing.
QString uniqueWorkFolder(const QString &prefix);

// Removes a folder tree silently; true when it is gone afterwards.
bool removeFolderTree(const QString &path);

} // namespace kvt::shell
