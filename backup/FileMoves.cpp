// Folder listing, copy and move for the backups, on the POSIX calls so that a
// failure is seen where it happens (a full disk on write or close).
#include "backup/FileMoves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::backup {
namespace {

// Formats "what: reason" from an errno value, for the reason outputs of the functions below.
QString systemReason(const QString &what, int error) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
}

// Owns one descriptor: the destructor closes it without checking, while close() reports whether
// the close succeeded.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    // Closes now and says whether the close succeeded (delayed write errors).
    bool close() {
        // fd is cleared before closing, so the destructor never closes it a second time, whatever
        // the result.
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// Copies every byte from in to out: in the kernel when it can, else by blocks.
bool copyBytes(int in, int out, int *error) {
    for (;;) {
        // Asks the kernel for up to 1 GiB per call at the current file offsets. Each call advances
        // the offsets, so the loop repeats until 0 marks the end of input.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        // These errors mean the kernel copy does not work for this pair. Any bytes already copied
        // have moved both offsets.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            break; // not for these two files: copy by blocks from where it stopped
        *error = errno;
        return false;
    }
    // Fallback copy in 1 MiB blocks through user memory.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, block.data(), size_t(block.size()));
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        // write may accept fewer bytes than asked, so this loops until the whole block is out;
        // EINTR retries.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, block.constData() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                *error = errno;
                return false;
            }
            done += put;
        }
    }
}

} // namespace

QList<FolderFile> nonEmptyFiles(const QString &folder) {
    QList<FolderFile> files;
    // Without QDir::Hidden the listing skips hidden entries, and NoSymLinks drops links. The
    // checks below also drop anything that is not a regular file with at least one byte.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : entries) {
        if (!info.isFile() || info.isSymLink() || info.size() <= 0)
            continue;
        // Entries keep the listing's case-insensitive name order.
        files.append({info.fileName(), folder + u'/' + info.fileName(), info.size()});
    }
    return files;
}

bool copyFile(const QString &source, const QString &target, QString *reason) {
    // O_CLOEXEC keeps these descriptors from passing into started processes.
    Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0) {
        if (reason)
            *reason = systemReason(source, errno);
        return false;
    }
    const QByteArray targetName = QFile::encodeName(target);
    // An existing target is truncated; a new one gets mode 0666 less the process umask.
    Fd out(::open(targetName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        if (reason)
            *reason = systemReason(target, errno);
        return false;
    }
    int error = 0;
    bool copied = copyBytes(in.fd, out.fd, &error);
    // The close is checked because a delayed write error, such as a full disk, may show only then.
    if (copied && !out.close()) {
        copied = false;
        error = errno;
    }
    if (!copied) {
        if (reason)
            *reason = systemReason(target, error);
        ::unlink(targetName.constData());
        return false;
    }
    return true;
}

bool moveFile(const QString &source, const QString &target, QString *reason) {
    const QByteArray from = QFile::encodeName(source);
    // On one file system, rename replaces the target in a single step.
    if (::rename(from.constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // Only a cross-device error falls back to copy and delete; any other rename error is reported.
    if (errno != EXDEV) {
        if (reason)
            *reason = systemReason(target, errno);
        return false;
    }
    if (!copyFile(source, target, reason))
        return false;
    // If the source cannot be deleted, the new copy is removed so the file remains only at source.
    if (::unlink(from.constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(target).constData());
        if (reason)
            *reason = systemReason(source, error);
        return false;
    }
    return true;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *reason) {
    const QByteArray name = QFile::encodeName(path);
    Fd out(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        if (reason)
            *reason = systemReason(path, errno);
        return false;
    }
    int error = 0;
    // Loops until every byte is written: EINTR retries, and any other error ends the loop with
    // error set.
    for (qsizetype done = 0; done < bytes.size() && !error;) {
        const ssize_t put = ::write(out.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (put >= 0)
            done += put;
        else if (errno != EINTR)
            error = errno;
    }
    // The close is checked, as in copyFile, to catch delayed write errors.
    if (!error && !out.close())
        error = errno;
    if (error) {
        if (reason)
            *reason = systemReason(path, error);
        ::unlink(name.constData());
        return false;
    }
    return true;
}

// Syncs the folder itself so a rename or new entry in it reaches the disk. Failure to open or sync
// is ignored.
void syncFolder(const QString &folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace kvt::backup
