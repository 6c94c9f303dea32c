// Finding where a replacement goes (the final target of a link) and renaming it there.
#include "platform/AtomicReplace.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::platform {

// Follows the chain for at most 40 links, using lstat so that each link itself is examined. It
// stops at the first path that is missing or is not a link. A relative link is read against the
// folder of the link that holds it: dir/x holding "../y/z" becomes y/z beside dir.
QString replacementTarget(const QString &path) {
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QByteArray native = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char buffer[PATH_MAX];
        // readlink writes no terminating zero, so n is used as the length. A failed or empty read
        // ends the walk at the current path.
        const ssize_t n = ::readlink(native.constData(), buffer, sizeof buffer - 1);
        if (n <= 0)
            return current;
        const QString link = QFile::decodeName(QByteArray(buffer, int(n)));
        current = QDir::cleanPath(
            QFileInfo(link).isAbsolute() ? link : QFileInfo(current).absolutePath() + QLatin1Char('/') + link);
    }
    // More than 40 links in a row is reported as a loop.
    throw Error(QStringLiteral("Legaturile simbolice ale fisierului %1 formeaza un cerc").arg(path));
}

void syncFolder(const QString &folder) {
    // When the folder cannot be opened, the sync is skipped without an error, and the result of
    // fsync is not checked.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void renameOver(const QString &temporary, const QString &target) {
    const QByteArray from = QFile::encodeName(temporary);
    if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0) {
        // errno is saved before unlink, which could change it. After a failed rename the target is
        // untouched and only the temporary file is removed.
        const int e = errno;
        ::unlink(from.constData());
        throw Error(
            QStringLiteral("Nu pot inlocui fisierul %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(e))));
    }
    // Syncs the folder only after a successful rename, so that the new directory entry reaches the
    // disk.
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace kvt::platform
