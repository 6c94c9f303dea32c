#pragma once
// Replacing a whole file at once (a new file written beside it, flushed and
// renamed over it) without breaking a symbolic link.
//
// Workstations are often pointed at the server's copy of a table or of the
// settings file through a symbolic link. Renaming a new file over the link
// would turn it into a local regular file: later writes would stay on this
// workstation and two of them could draw the same identifier. So the new file
// is written beside the link's final target and renamed over that target; the
// link stays and now names the new file.
//
//   const QString target = replacementTarget(path);      // where the new file goes
//   ... write folderOf(target) + "/.name.tmp", fsync ...
//   renameOver(temporary, target);                        // atomic, made durable
#include <QString>

namespace kvt::platform {

// The file a replacement of path must be renamed onto: the end of its chain of
// symbolic links (a relative link read against its own folder), or path itself
// when it is not a link. A missing file is its own target. Throws kvt::Error on
// a loop of links.
QString replacementTarget(const QString &path);

// Renames temporary over target (both in one folder) and syncs the folder so
// the rename survives a power cut. Throws kvt::Error when the rename fails (the
// temporary file is then removed).
void renameOver(const QString &temporary, const QString &target);

// Makes the entries of a folder (created, renamed files) durable.
void syncFolder(const QString &folder);

} // namespace kvt::platform
