#include "store/engine/TableLock.h"

#include "platform/Error.h"
#include "store/dbf/RollbackJournal.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::store {

TableLock::~TableLock() { release(); }

TableLock::TableLock(TableLock &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

TableLock &TableLock::operator=(TableLock &&other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void TableLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing the description drops its lock
        m_fd = -1;
    }
}

TableLock TableLock::acquire(const QString &path, FileLock::Mode mode, int timeoutMs) {
    const QByteArray native = QFile::encodeName(path);
    const bool exclusive = mode == FileLock::Mode::Exclusive;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int fd = ::open(native.constData(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            if (e == ENOENT)
                throw Error(QStringLiteral("Tabela %1 nu exista").arg(path));
            throw Error(QStringLiteral("Nu pot deschide tabela %1 pentru %2: %3")
                            .arg(path, exclusive ? QStringLiteral("scriere") : QStringLiteral("citire"),
                                 QString::fromLocal8Bit(std::strerror(e))));
        }
        const int left = qMax<int>(0, timeoutMs - int(timer.elapsed()));
        if (!FileLock::lockFd(fd, mode, left)) {
            ::close(fd);
            throw Error(QStringLiteral("Tabela %1 este folosita de alt utilizator (incercati din nou)").arg(path));
        }
        // Still the table the path names? (It may have been replaced while we waited.)
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            TableLock lock;
            lock.m_fd = fd;
            if (!RollbackJournal::exists(path))
                return lock;
            // A journal while we hold a lock: its writer is gone (a writer keeps
            // the exclusive lock until its journal is removed). Play it back
            // under the exclusive lock before anyone reads the table.
            if (exclusive) {
                RollbackJournal::recover(path, fd);
                return lock;
            }
            lock.release();
            acquire(path, FileLock::Mode::Exclusive, qMax<int>(0, timeoutMs - int(timer.elapsed())));
            continue; // and take the shared lock again
        }
        ::close(fd);
        if (timer.elapsed() > timeoutMs)
            throw Error(
                QStringLiteral("Tabela %1 este inlocuita mereu de alt utilizator (incercati din nou)").arg(path));
    }
}

} // namespace kvt::store
