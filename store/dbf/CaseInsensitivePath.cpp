// File names in a data folder without regard to letter case: "CERERI.DBF" on
// disk answers to "Cereri.dbf". An exact name is checked first (one stat);
// otherwise the folder's listing is looked up, kept per folder while the
// folder's modification time stays the same.
#include "store/dbf/CaseInsensitivePath.h"
#include "store/dbf/DbfFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

namespace kvt::store {
namespace {

struct Listing {
    qint64 modifiedNs = 0;
    qint64 listedNs = 0;
    QHash<QString, QString> byFoldedName; // case-folded name -> name on disk
};

// A listing taken less than this long after the folder's last change may have
// missed a change made within the same timestamp tick (file systems keep
// folder times as coarsely as 2 s); such a listing is taken again next time.
constexpr qint64 kSettleNs = 2'000'000'000;

qint64 nsOf(const struct timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

qint64 nowNs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nsOf(t);
}

QMutex &cacheMutex() {
    static QMutex m;
    return m;
}

QHash<QString, Listing> &cache() {
    static QHash<QString, Listing> c;
    return c;
}

Listing listFolder(const QString &folder, qint64 modifiedNs) {
    Listing l;
    l.modifiedNs = modifiedNs;
    l.listedNs = nowNs();
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return l;
    QStringList names;
    while (const struct dirent *e = ::readdir(dir))
        names.append(QFile::decodeName(e->d_name));
    ::closedir(dir);
    names.sort(); // several spellings of one name: the same one every time
    for (const QString &n : names) {
        const QString key = n.toCaseFolded();
        if (!l.byFoldedName.contains(key))
            l.byFoldedName.insert(key, n);
    }
    return l;
}

QString joined(const QString &folder, const QString &name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool exists(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

QString findFileCaseInsensitive(const QString &folder, const QString &name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) // "sub/NAME": only the last part is matched loosely
        return findFileCaseInsensitive(joined(folder, name.left(slash)), name.mid(slash + 1));
    const QString exact = joined(folder, name);
    if (name.isEmpty() || exists(exact))
        return exact;
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : folder;
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return exact;
    const qint64 modified = nsOf(st.st_mtim);
    const QString key = name.toCaseFolded();

    QMutexLocker locker(&cacheMutex());
    auto it = cache().find(dir);
    const bool fresh = it != cache().end() && it->modifiedNs == modified && it->listedNs - modified >= kSettleNs;
    if (!fresh) {
        if (cache().size() > 256)
            cache().clear();
        it = cache().insert(dir, listFolder(dir, modified));
    }
    const auto found = it->byFoldedName.constFind(key);
    return found == it->byFoldedName.constEnd() ? exact : joined(folder, *found);
}

QString resolvePathCaseInsensitive(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return findFileCaseInsensitive(QString(), path);
    if (slash == 0)
        return findFileCaseInsensitive(QStringLiteral("/"), path.mid(1));
    return findFileCaseInsensitive(path.left(slash), path.mid(slash + 1));
}

bool fileExistsCaseInsensitive(const QString &path) { return exists(resolvePathCaseInsensitive(path)); }

} // namespace kvt::store
