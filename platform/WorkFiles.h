#pragma once
// Work and output files named by the unique-work-file rule, and work folders.
#include <QString>

namespace kvt::platform {

// program folder + "/" + prefix + k + extension for the first k in 0..999 whose
// file does not exist or exists and can be deleted; empty when none can. A file
// another program keeps open counts as not deletable (see below).
// The extension carries its dot (".dbf", ".xls", ".rtf", ...).
QString uniqueWorkFile(const QString &prefix, const QString &extension);
// The same rule in another folder (used with the data folder and tests).
QString uniqueWorkFileIn(const QString &folder, const QString &prefix, const QString &extension);

// True when another program keeps the file open for editing: LibreOffice's
// ".~lock.<name>#" beside it, or a lock on the file itself. Such a file is not
// replaced when an output name is chosen: on Windows a document open in a word
// processor cannot be deleted, here the deletion would succeed and the next
// print would replace the document under the user's eyes.
bool heldOpenByAnotherProgram(const QString &path);

// Temp folder + "/" + prefix + k for k in 0..49: an existing candidate is removed
// and created again, a missing one is created; the first that exists afterwards
// is returned, empty after 50 failures. The Temp folder is created when missing.
QString uniqueWorkFolder(const QString &prefix);

// Removes a folder tree silently; true when it is gone afterwards.
bool removeFolderTree(const QString &path);

} // namespace kvt::platform
