#pragma once
// What tells that a table file changed since its in-memory copy was made:
// device, inode, size and modification time in nanoseconds.
//
// File systems keep the modification time at the kernel's clock tick (a few
// milliseconds), so two writes within one tick leave the same time. A stamp is
// therefore trusted only when the file's time lies clearly before the moment
// the stamp was taken; otherwise the copy is made again at the next use. After
// our own write we set the file's time to the exact current time (unique to
// that write), which makes the stamp trustworthy at once.
#include <QString>
#include <QtGlobal>

namespace kvt::store {

struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;

    bool operator==(const FileStamp &) const = default;
};

struct CheckedStamp {
    FileStamp stamp;
    bool trusted = false; // a later write is sure to change it
};

// The stamp of the file now; size -1 when it does not exist.
FileStamp stampOf(const QString &path);

// Stamp of a file just read (under at least a shared lock).
CheckedStamp stampAfterRead(const QString &path);

// Stamp of a file just written by us (under the exclusive lock): sets its
// modification time to the exact current time when the system allows it.
CheckedStamp stampAfterOwnWrite(const QString &path);

} // namespace kvt::store
