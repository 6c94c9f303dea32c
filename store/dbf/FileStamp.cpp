#include "store/dbf/FileStamp.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace kvt::store {
namespace {

// Longer than any clock tick of the file systems we meet locally.
constexpr qint64 kTickMarginNs = 50'000'000;

qint64 nowNs() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

} // namespace

FileStamp stampOf(const QString &path) {
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return s;
}

CheckedStamp stampAfterRead(const QString &path) {
    CheckedStamp c;
    const qint64 now = nowNs();
    c.stamp = stampOf(path);
    c.trusted = c.stamp.size >= 0 && c.stamp.mtimeNs + kTickMarginNs < now;
    return c;
}

CheckedStamp stampAfterOwnWrite(const QString &path) {
    const qint64 now = nowNs();
    struct timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(now / 1'000'000'000);
    times[1].tv_nsec = long(now % 1'000'000'000);
    const bool set = ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    CheckedStamp c;
    c.stamp = stampOf(path);
    // Our exact time, kept to the nanosecond: no other write can leave the same one.
    c.trusted = set && c.stamp.mtimeNs == now;
    if (!c.trusted)
        c.trusted = c.stamp.size >= 0 && c.stamp.mtimeNs + kTickMarginNs < now;
    return c;
}

} // namespace kvt::store
