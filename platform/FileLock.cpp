/*
 * Takes whole-file advisory locks with open-file-description fcntl locks, so each lock belongs to
 * one descriptor and goes away when that descriptor is closed. acquire and tryAcquire open the
 * file through openForLock and then lock it: acquire polls through lockFd until its timeout, while
 * tryAcquire makes one attempt through trySetLock. The locked descriptor is then handed to a
 * move-only FileLock, which owns it; release and the destructor close it. lockFd and unlockFd work
 * on descriptors the caller keeps.
 */
#include "platform/FileLock.h"

#include "platform/Error.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kvt {

// One attempt that never blocks; start 0 with length 0 covers the whole file however far it later
// grows. Only EINTR is retried, and errno is left for lockFd to classify.
static bool trySetLock(int fd, FileLock::Mode mode) {
    struct flock fl {};
    fl.l_type = mode == FileLock::Mode::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc < 0 && errno == EINTR);
    return rc == 0;
}

bool FileLock::lockFd(int fd, Mode mode, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    int sleepMs = 1;
    for (;;) {
        if (trySetLock(fd, mode))
            return true;
        // EAGAIN or EACCES means another description holds a conflicting lock; any other errno is
        // a real failure and returns at once without waiting.
        if (errno != EAGAIN && errno != EACCES)
            return false;
        if (timer.elapsed() >= timeoutMs)
            return false;
        // The sleep doubles, giving 1, 2, 4, 8, 16 and then 20 ms per try; a timeoutMs of 0 still
        // makes one attempt.
        QThread::msleep(sleepMs);
        sleepMs = qMin(sleepMs * 2, 20);
    }
}

// Drops the lock but leaves the descriptor open; the zero-initialised length again means the whole
// file.
void FileLock::unlockFd(int fd) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

FileLock::~FileLock() { release(); }

// The source is set to -1 so its destructor closes nothing.
FileLock::FileLock(FileLock &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

FileLock &FileLock::operator=(FileLock &&other) noexcept {
    if (this != &other) {
        // The lock this object held is dropped first, so it is not leaked when the other's
        // descriptor takes its place.
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void FileLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the description drops its lock
        m_fd = -1;
    }
}

static int openForLock(const QString &path, FileLock::Mode mode, bool create) {
    const QByteArray p = path.toLocal8Bit();
    // A read lock needs a descriptor open for reading and a write lock needs one open for writing,
    // so the open mode follows the lock mode.
    int flags = (mode == FileLock::Mode::Shared ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT;
    int fd = ::open(p.constData(), flags, 0666);
    if (fd < 0 && mode == FileLock::Mode::Exclusive && errno == EACCES)
        fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC); // read-only media: still lockable for reading
    return fd;
}

FileLock FileLock::acquire(const QString &path, Mode mode, int timeoutMs, bool createIfMissing) {
    FileLock lock;
    const int fd = openForLock(path, mode, createIfMissing);
    if (fd < 0)
        throw Error(QStringLiteral("Nu pot deschide fisierul %1").arg(path));
    // The descriptor is closed on failure so nothing leaks; a timeout and any other lock failure
    // give the same message.
    if (!lockFd(fd, mode, timeoutMs)) {
        ::close(fd);
        throw Error(QStringLiteral("Fisierul %1 este folosit de alt utilizator").arg(path));
    }
    lock.m_fd = fd;
    return lock;
}

// Never creates the file, so a missing file also yields an unlocked result, the same as one held
// elsewhere.
FileLock FileLock::tryAcquire(const QString &path, Mode mode) {
    FileLock lock;
    const int fd = openForLock(path, mode, false);
    if (fd < 0)
        return lock;
    if (!trySetLock(fd, mode)) {
        ::close(fd);
        return lock;
    }
    lock.m_fd = fd;
    return lock;
}

} // namespace kvt
