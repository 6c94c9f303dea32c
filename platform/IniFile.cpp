#include "platform/IniFile.h"

#include "platform/AtomicReplace.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/IniDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::platform {
namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// Closes a descriptor on every way out (closing drops its lock).
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool readAll(int fd, QByteArray &out) {
    out.clear();
    char buffer[16384];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buffer, n);
        at += n;
    }
}

bool writeAll(int fd, const QByteArray &bytes) {
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

Error writeError(const QString &path) {
    return Error(
        QStringLiteral("Nu pot scrie in fisierul %1 (%2)").arg(path, QString::fromLocal8Bit(::strerror(errno))));
}

// Puts bytes under path through path + ".tmp" (flushed), keeping the old file's
// mode. A path that is a symbolic link (a workstation pointed at the server's
// settings) keeps being one: the new file replaces the link's target.
void replaceFile(const QString &linkOrFile, const QByteArray &bytes, mode_t mode) {
    const QString path = replacementTarget(linkOrFile);
    const QString tmp = path + QStringLiteral(".tmp");
    const QByteArray ntmp = nativePath(tmp);
    Fd out;
    // The name is fixed: only the holder of the current file's lock writes it,
    // and a leftover from a crash is simply overwritten.
    out.fd = ::open(ntmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
    if (out.fd < 0)
        throw writeError(path);
    ::fchmod(out.fd, mode & 07777);
    if (!writeAll(out.fd, bytes) || ::fsync(out.fd) != 0) {
        const Error e = writeError(path);
        ::unlink(ntmp.constData());
        throw e;
    }
    ::close(out.fd);
    out.fd = -1;
    renameOver(tmp, path); // durable, the folder synced
}

void refuseForeignEncoding(const QString &path, const QByteArray &bytes) {
    if (IniDocument::isForeignEncoding(bytes))
        throw Error(QStringLiteral("Fisierul %1 este scris in UTF-16 si nu poate fi citit.\r"
                                   "Salvati-l ca text ANSI (Windows-1250) sau UTF-8 si incercati din nou.")
                        .arg(path));
}

} // namespace

QString IniFile::read(const QString &path, const QString &section, const QString &key) {
    Fd in;
    in.fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); // never waits on a pipe
    if (in.fd < 0)
        return QString();
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    QByteArray bytes;
    if (!readAll(in.fd, bytes))
        return QString();
    refuseForeignEncoding(path, bytes);
    return IniDocument::fromBytes(bytes).value(section, key);
}

void IniFile::write(const QString &path, const QString &section, const QString &key, const QString &value) {
    update(path, section, key, [&](const QString &) { return value; });
}

QString IniFile::update(const QString &path, const QString &section, const QString &key,
                        const std::function<QString(const QString &)> &change, int lockTimeoutMs) {
    const QByteArray npath = nativePath(path);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        Fd file;
        bool created = false;
        file.fd = ::open(npath.constData(), O_RDWR | O_CLOEXEC);
        if (file.fd < 0 && errno == ENOENT) {
            file.fd = ::open(npath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            created = file.fd >= 0;
            if (file.fd < 0 && errno == EEXIST)
                continue; // another process created it just now
        }
        if (file.fd < 0)
            throw writeError(path);

        const int left = int(qMax<qint64>(0, lockTimeoutMs - timer.elapsed()));
        if (!FileLock::lockFd(file.fd, FileLock::Mode::Exclusive, left))
            throw Error(QStringLiteral("Fisierul %1 este folosit de alt utilizator").arg(path));

        // Still the file the name points to? Otherwise another writer renamed
        // a new one over it while we waited: start again on that one.
        struct stat mine {
        }, now{};
        if (::fstat(file.fd, &mine) != 0)
            throw writeError(path);
        if (::stat(npath.constData(), &now) != 0 || now.st_dev != mine.st_dev || now.st_ino != mine.st_ino) {
            if (timer.elapsed() > lockTimeoutMs)
                throw Error(QStringLiteral("Fisierul %1 este folosit de alt utilizator").arg(path));
            continue;
        }
        if (!S_ISREG(mine.st_mode))
            throw Error(QStringLiteral("%1 nu este un fisier").arg(path));

        QByteArray bytes;
        if (!readAll(file.fd, bytes))
            throw Error(QStringLiteral("Nu pot citi fisierul %1").arg(path));
        refuseForeignEncoding(path, bytes);
        IniDocument doc = IniDocument::fromBytes(bytes);
        const bool had = doc.contains(section, key);
        const QString current = doc.value(section, key);
        QString next;
        try {
            next = change(current);
            if (had && next == current)
                return next; // nothing to change
            doc.setValue(section, key, next);
            replaceFile(path, doc.toBytes(), mine.st_mode);
        } catch (...) {
            if (created)
                ::unlink(npath.constData()); // leave no empty file behind (we still hold its lock)
            throw;
        }
        return next;
    }
}

} // namespace kvt::platform
