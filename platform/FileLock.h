#pragma once
// Whole-file advisory locks shared by every workstation on a folder (open file
// description locks: two handles of one process exclude each other too).
#include <QString>

namespace kvt {

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;

    // Locks the file at path (opened read-only, or created when createIfMissing).
    // Waits up to timeoutMs for other holders; throws kvt::Error when it cannot.
    static FileLock acquire(const QString &path, Mode mode, int timeoutMs = 10000, bool createIfMissing = false);
    // Tries once; returns an unlocked FileLock (isLocked() false) when another holds it.
    static FileLock tryAcquire(const QString &path, Mode mode);

    // Locks an already open descriptor (the caller keeps owning fd).
    static bool lockFd(int fd, Mode mode, int timeoutMs);
    static void unlockFd(int fd);

    bool isLocked() const { return m_fd >= 0; }
    void release();

private:
    int m_fd = -1;
};

} // namespace kvt
