/*
 * Resolves the program's folders from one process-wide State guarded by a single mutex. The
 * setters store absolute, cleaned paths. Each getter falls back along a chain: dataFolder, then
 * localDataFolder, then programFolder + "/Data", then defaultProgramFolder (KVT_HOME, the
 * executable's folder, the home folder). windowsFolder is searched once and cached, searched again
 * if the folder has disappeared, and its TEMP subfolder is made on every call. reset empties all
 * four fields so the defaults apply again.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::platform {
namespace {

// Every field uses empty to mean "not set", which sends the getters down their fallback chain.
struct State {
    QMutex mutex;
    QString programFolder;   // set by start-up, or empty
    QString dataFolder;      // set by start-up, or empty
    QString localDataFolder; // set by kvtctl --data and tests, or empty
    QString windowsFolder;   // found once
};

// A function-local static, built on first use with thread-safe initialisation.
State &state() {
    static State s;
    return s;
}

// Keeps a lone "/" so the root stays the root: "/a//" becomes "/a", while "/" is left as it is.
QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Needs both write and search permission and a real folder; an empty path is refused before
// access() is called.
bool writableFolder(const QString &path) {
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0 &&
           QFileInfo(path).isDir();
}

// Before a QCoreApplication exists the executable step is skipped. The home fallback is returned
// without being created or checked.
QString defaultProgramFolder() {
    const QString home = qEnvironmentVariable("KVT_HOME");
    if (!home.isEmpty())
        return withoutTrailingSlash(QDir::cleanPath(QDir(home).absolutePath()));
    if (QCoreApplication::instance()) {
        const QString exe = QCoreApplication::applicationDirPath();
        if (writableFolder(exe))
            return withoutTrailingSlash(exe);
    }
    return QDir::homePath() + QStringLiteral("/.local/share/KVT");
}

// A private folder of this user: created with mode 0700 when missing; an
// existing one must be a real folder (no symbolic link) owned by this user,
// and it is made 0700 again.
bool privateFolder(const QString &path) {
    const QByteArray p = QFile::encodeName(path);
    // EEXIST is tolerated so that an existing path goes on to the checks; lstat does not follow
    // links, so a symbolic link fails S_ISDIR.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // For example, an existing folder with mode 0755 is chmod-ed to 0700, while one already at
    // 0700 skips the call.
    if ((st.st_mode & 0777) != 0700 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return ::access(p.constData(), W_OK | X_OK) == 0;
}

QString findWindowsFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = withoutTrailingSlash(runtime) + QStringLiteral("/kvt");
        if (privateFolder(path))
            return path;
    }
    // For uid 1000 this is /tmp/kvt-1000.
    const QString tmp = QStringLiteral("/tmp/kvt-%1").arg(::geteuid());
    if (privateFolder(tmp))
        return tmp;
    // The usual name is taken by someone else (or is a link): a fresh private
    // folder under a name nobody can have prepared.
    QByteArray templ = QFile::encodeName(tmp) + "-XXXXXX";
    // mkdtemp creates the folder with mode 0700 and fills in the XXXXXX in place; on failure the
    // empty string tells callers no folder was found.
    if (::mkdtemp(templ.data()))
        return QFile::decodeName(templ);
    return QString();
}

} // namespace

QString Folders::programFolder() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.programFolder.isEmpty() ? defaultProgramFolder() : s.programFolder;
}

// The inner block releases the mutex before programFolder() locks it again; QMutex is not
// recursive, so holding it there would deadlock.
QString Folders::localDataFolder() {
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        if (!s.localDataFolder.isEmpty())
            return s.localDataFolder;
    }
    return programFolder() + QStringLiteral("/Data");
}

// Same scoping as localDataFolder, for the same reason.
QString Folders::dataFolder() {
    {
        State &s = state();
        QMutexLocker lock(&s.mutex);
        if (!s.dataFolder.isEmpty())
            return s.dataFolder;
    }
    return localDataFolder();
}

QString Folders::tempFolder() { return programFolder() + QStringLiteral("/Temp"); }

QString Folders::windowsFolder() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // A cached path is searched for again if the folder has gone since it was found.
    if (s.windowsFolder.isEmpty() || !QFileInfo(s.windowsFolder).isDir())
        s.windowsFolder = findWindowsFolder();
    if (!s.windowsFolder.isEmpty())
        QDir().mkpath(s.windowsFolder + QStringLiteral("/TEMP"));
    return s.windowsFolder;
}

void Folders::setProgramFolder(const QString &path) {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // A relative path is resolved against the current directory at the time of the call, not when
    // it is later used.
    s.programFolder = path.isEmpty() ? QString() : withoutTrailingSlash(QDir::cleanPath(QDir(path).absolutePath()));
}

void Folders::setDataFolder(const QString &path) {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.dataFolder = path.isEmpty() ? QString() : withoutTrailingSlash(QDir::cleanPath(QDir(path).absolutePath()));
}

void Folders::setLocalDataFolder(const QString &path) {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.localDataFolder = path.isEmpty() ? QString() : withoutTrailingSlash(QDir::cleanPath(QDir(path).absolutePath()));
}

void Folders::reset() {
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.programFolder.clear();
    s.dataFolder.clear();
    s.localDataFolder.clear();
    s.windowsFolder.clear();
}

// The result of mkpath is not used; checking for existence instead makes a folder that was already
// there count as success.
bool forceDirectories(const QString &path) {
    if (path.isEmpty())
        return false;
    QDir().mkpath(path);
    return directoryExists(path);
}

bool directoryExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace kvt::platform
