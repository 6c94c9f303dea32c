#include "platform/WorkFiles.h"

#include "platform/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::platform {
namespace {

// lstat: a symbolic link is the link, not what it points to.
bool entryExists(const QString &path, bool *isDir = nullptr) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (isDir)
        *isDir = S_ISDIR(st.st_mode);
    return true;
}

bool removeEntry(const QString &path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

} // namespace

bool heldOpenByAnotherProgram(const QString &path) {
    const QFileInfo info(path);
    if (QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#'))
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

QString uniqueWorkFileIn(const QString &folder, const QString &prefix, const QString &extension) {
    for (int k = 0; k < 1000; ++k) {
        const QString candidate = folder + u'/' + prefix + QString::number(k) + extension;
        bool isDir = false;
        if (!entryExists(candidate, &isDir))
            return candidate;
        // A folder is never a deletable work file.
        if (!isDir && !heldOpenByAnotherProgram(candidate) && removeEntry(candidate))
            return candidate;
    }
    return QString();
}

QString uniqueWorkFile(const QString &prefix, const QString &extension) {
    return uniqueWorkFileIn(Folders::programFolder(), prefix, extension);
}

QString uniqueWorkFolder(const QString &prefix) {
    const QString temp = Folders::tempFolder();
    if (!forceDirectories(temp))
        return QString();
    for (int k = 0; k < 50; ++k) {
        const QString candidate = temp + u'/' + prefix + QString::number(k);
        if (entryExists(candidate) && !removeFolderTree(candidate))
            continue;
        // Only a folder made fresh here is handed out: never one that kept
        // content it could not lose.
        if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0)
            return candidate;
    }
    return QString();
}

bool removeFolderTree(const QString &path) {
    bool isDir = false;
    if (path.isEmpty() || !entryExists(path, &isDir))
        return true;
    const QByteArray native = QFile::encodeName(path);
    if (!isDir) // a file, or a link to a folder: the link goes, never its target
        return removeEntry(path) || !entryExists(path);
    ::chmod(native.constData(), 0700); // a read-only folder can still be emptied
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext())
        removeFolderTree(it.next());
    ::rmdir(native.constData());
    return !entryExists(path);
}

} // namespace kvt::platform
