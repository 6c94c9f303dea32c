#pragma once
// The lock a statement holds on one table file while it runs: shared to read,
// exclusive to write. Whole-file OFD locks, so other processes (and other
// handles of this one) that lock the same file wait for each other.
//
// A table may be replaced by another process while we wait (CREATE, ALTER and
// pack write a new file and rename it over the old one). The lock is therefore
// checked against the file the path names once it is granted, and taken again
// on the new file when they differ, so a statement never works on a file that
// is no longer the table.
//
// A rollback journal found beside the table once the lock is held was left by
// a writer that is gone: it is played back (under the exclusive lock) before
// the lock is handed out, so nobody reads a half-applied statement.
#include "platform/FileLock.h"

#include <QString>

namespace kvt::store {

class TableLock {
public:
    TableLock() = default;
    ~TableLock();
    TableLock(TableLock &&other) noexcept;
    TableLock &operator=(TableLock &&other) noexcept;
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;

    // Waits up to timeoutMs; throws kvt::Error when the table is missing, cannot
    // be opened for the mode, another process keeps it locked, or a journal
    // left by a killed writer cannot be played back.
    static TableLock acquire(const QString &path, FileLock::Mode mode, int timeoutMs);

    bool isLocked() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    void release();

private:
    int m_fd = -1;
};

} // namespace kvt::store
