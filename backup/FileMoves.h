#pragma once
// The files of a folder that the backups take, and copying and moving them
// between folders (rename when both are on one file system, copy and delete
// otherwise), never leaving a half-copied file behind.
#include <QList>
#include <QString>

namespace kvt::backup {

struct FolderFile {
    QString name; // bare file name
    QString path; // folder + "/" + name
    qint64 size = 0;
};

// The regular, non-empty files directly inside folder, by name (letter case
// ignored). Subfolders, empty files, links and hidden files (".~lock.*#" that
// the word processor keeps beside an open document) are left out.
QList<FolderFile> nonEmptyFiles(const QString &folder);

// Copies source to target, replacing it. On failure a partly written target is
// removed and reason (when given) says why.
bool copyFile(const QString &source, const QString &target, QString *reason = nullptr);

// Moves source to target, replacing it: a rename on one file system; across
// file systems a copy, then the source is deleted. On failure source is where
// it was and reason says why.
bool moveFile(const QString &source, const QString &target, QString *reason = nullptr);

// Writes bytes as the whole content of path (created or replaced). On failure
// a partly written file is removed and reason says why.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Flushes a folder's list of entries to disk, so a rename in it is kept.
void syncFolder(const QString &folder);

} // namespace kvt::backup
