// The rollback journal: kept ranges read from the table, written and flushed
// before the statement's first change, played back after a failure or a kill.
#include "store/dbf/RollbackJournal.h"

#include "platform/AtomicReplace.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/PositionalIo.h"
#include "store/dbf/DbfFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace kvt::store {
namespace {

using dbfformat::le32;
using dbfformat::putLe32;

constexpr char kMagic[8] = {'K', 'V', 'T', 'J', 'R', 'N', 'L', '1'};
constexpr int kHeaderSize = 32;
constexpr int kRangeHead = 12; // offset + length
// Original bytes are read in windows of this size (a whole-table statement
// keeps a range in almost every record).
constexpr qint64 kReadWindow = 1 << 20;

QString reason(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

quint64 le64(const char *p) { return quint64(le32(p)) | quint64(le32(p + 4)) << 32; }
void putLe64(char *p, quint64 v) {
    putLe32(p, quint32(v));
    putLe32(p + 4, quint32(v >> 32));
}

quint32 checksum(quint32 nonce, const char *data, qint64 size) {
    char seed[4];
    putLe32(seed, nonce);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(seed), 4);
    while (size > 0) { // crc32 takes at most 4 GiB a call
        const uInt part = uInt(std::min<qint64>(size, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), part);
        data += part;
        size -= part;
    }
    return quint32(crc);
}

qint64 sizeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

// A modification time of its own for the restored table, so that every copy
// of it made before (here or on another workstation) is seen to be stale.
void markChanged(int fd) {
    timespec now[2];
    ::clock_gettime(CLOCK_REALTIME, &now[0]);
    now[1] = now[0];
    ::futimens(fd, now);
}

} // namespace

bool RollbackJournal::playBack(const QByteArray &journal, int tableFd) {
    if (journal.size() < kHeaderSize || std::memcmp(journal.constData(), kMagic, 8) != 0)
        return true; // cut short before its header was whole: the table was not changed yet
    const char *h = journal.constData();
    const quint32 nonce = le32(h + 8);
    const quint32 count = le32(h + 12);
    const qint64 originalSize = qint64(le64(h + 16));
    if (le32(h + 24) != checksum(nonce, h, 24) || originalSize < 0)
        return true; // a header never completed: likewise
    // Every range was read from the table as it was, and tables only grow: a
    // range must lie within both the original size and the table as it is.
    const qint64 limit = std::min(originalSize, sizeOf(tableFd));
    qint64 at = kHeaderSize;
    for (quint32 i = 0; i < count; ++i) {
        if (at + kRangeHead > journal.size())
            break;
        const qint64 offset = qint64(le64(h + at));
        const qint64 length = le32(h + at + 8);
        if (offset < 0 || offset > limit - length || at + kRangeHead + length + 4 > journal.size())
            break; // a range past the end was never kept: not a range of this journal
        if (le32(h + at + kRangeHead + length) != checksum(nonce, h + at, kRangeHead + length))
            break; // the rest was never written whole: the table was not changed yet
        if (!platform::pwriteAll(tableFd, h + at + kRangeHead, length, offset))
            return false;
        at += kRangeHead + length + 4;
    }
    // Statements only ever make a table longer: cut back what they appended,
    // never lengthen a table because a journal says so.
    if (sizeOf(tableFd) > originalSize && ::ftruncate(tableFd, off_t(originalSize)) != 0)
        return false;
    if (::fdatasync(tableFd) != 0)
        return false;
    markChanged(tableFd);
    return true;
}

namespace {

QByteArray readJournal(const QString &path, bool &present) {
    present = false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    present = true;
    QByteArray bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(st.st_size);
        if (!platform::preadAll(fd, bytes.data(), bytes.size(), 0))
            bytes.clear(); // shorter than it said: read what is certain, i.e. nothing
    }
    ::close(fd);
    return bytes;
}

} // namespace

QString RollbackJournal::pathFor(const QString &tablePath) {
    const QFileInfo target(platform::replacementTarget(tablePath));
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral("-journal");
}

bool RollbackJournal::exists(const QString &tablePath) {
    struct stat st {};
    return ::lstat(QFile::encodeName(pathFor(tablePath)).constData(), &st) == 0;
}

RollbackJournal::RollbackJournal(const QString &tablePath, int tableFd, bool sync)
    : m_table(tablePath), m_journal(pathFor(tablePath)), m_tableFd(tableFd), m_sync(sync) {
    m_originalSize = sizeOf(tableFd);
    if (m_originalSize < 0)
        throw Error(QStringLiteral("Nu pot citi tabela %1: %2").arg(tablePath, reason(errno)));
}

RollbackJournal::~RollbackJournal() {
    if (m_begun && !m_done) {
        try {
            rollback();
        } catch (...) {
            // the journal stays: the next opener of the table plays it back
        }
    }
}

void RollbackJournal::keep(qint64 offset, qint64 length) {
    if (m_begun)
        throw Error(QStringLiteral("Jurnalul tabelei %1 a fost deja scris").arg(m_table));
    const qint64 end = std::min(offset + length, m_originalSize);
    if (offset < 0 || end <= offset)
        return;
    m_ranges.push_back({offset, end - offset});
}

void RollbackJournal::begin() {
    std::sort(m_ranges.begin(), m_ranges.end(), [](const Range &a, const Range &b) { return a.offset < b.offset; });
    qint64 total = kHeaderSize;
    for (const Range &r : m_ranges)
        total += kRangeHead + r.length + 4;
    m_bytes.resize(total);
    char *out = m_bytes.data();
    const quint32 nonce = QRandomGenerator::system()->generate();
    std::memcpy(out, kMagic, 8);
    putLe32(out + 8, nonce);
    putLe32(out + 12, quint32(m_ranges.size()));
    putLe64(out + 16, quint64(m_originalSize));
    putLe32(out + 24, checksum(nonce, out, 24));
    putLe32(out + 28, 0);

    // The original bytes, read through a window moving forward over the file.
    QByteArray window;
    qint64 windowStart = 0;
    qint64 at = kHeaderSize;
    for (const Range &r : m_ranges) {
        char *range = out + at;
        putLe64(range, quint64(r.offset));
        putLe32(range + 8, quint32(r.length));
        if (r.offset < windowStart || r.offset + r.length > windowStart + window.size()) {
            windowStart = r.offset;
            window.resize(std::max(r.length, std::min(kReadWindow, m_originalSize - r.offset)));
            if (!platform::preadAll(m_tableFd, window.data(), window.size(), windowStart))
                throw Error(QStringLiteral("Nu pot citi tabela %1 pentru jurnal: %2")
                                .arg(m_table, errno ? reason(errno) : QStringLiteral("fisier scurtat")));
        }
        std::memcpy(range + kRangeHead, window.constData() + (r.offset - windowStart), size_t(r.length));
        putLe32(range + kRangeHead + r.length, checksum(nonce, range, kRangeHead + r.length));
        at += kRangeHead + r.length + 4;
    }

    const QByteArray native = QFile::encodeName(m_journal);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw Error(QStringLiteral("Nu pot crea jurnalul tabelei %1 (%2): %3").arg(m_table, m_journal, reason(errno)));
    const bool written =
        platform::pwriteAll(fd, m_bytes.constData(), m_bytes.size(), 0) && (!m_sync || ::fdatasync(fd) == 0);
    const int e = errno;
    ::close(fd);
    if (!written) {
        ::unlink(native.constData());
        throw Error(QStringLiteral("Nu pot scrie jurnalul tabelei %1: %2").arg(m_table, reason(e)));
    }
    if (m_sync) // the journal's name must be on disk before the table changes
        platform::syncFolder(QFileInfo(m_journal).absolutePath());
    m_begun = true;
}

void RollbackJournal::commit() {
    if (!m_begun || m_done)
        return;
    if (m_sync && ::fdatasync(m_tableFd) != 0) {
        const int e = errno;
        rollback();
        throw Error(QStringLiteral("Nu pot scrie pe disc tabela %1: %2").arg(m_table, reason(e)));
    }
    if (::unlink(QFile::encodeName(m_journal).constData()) != 0 && errno != ENOENT) {
        const int e = errno;
        rollback();
        throw Error(QStringLiteral("Nu pot sterge jurnalul tabelei %1: %2").arg(m_table, reason(e)));
    }
    m_done = true;
}

void RollbackJournal::rollback() {
    if (!m_begun || m_done)
        return;
    if (!playBack(m_bytes, m_tableFd)) {
        throw Error(QStringLiteral("Nu pot reface tabela %1 din jurnal: %2").arg(m_table, reason(errno)));
    }
    ::unlink(QFile::encodeName(m_journal).constData());
    m_done = true;
}

bool RollbackJournal::recover(const QString &tablePath, int tableFd) {
    const QString journal = pathFor(tablePath);
    bool present = false;
    const QByteArray bytes = readJournal(journal, present);
    if (!present)
        return false;
    if (!playBack(bytes, tableFd))
        throw Error(QStringLiteral("Tabela %1 a ramas neterminata de o scriere intrerupta si nu poate fi refacuta "
                                   "din jurnalul %2: %3")
                        .arg(tablePath, journal, reason(errno)));
    if (::unlink(QFile::encodeName(journal).constData()) != 0 && errno != ENOENT)
        throw Error(QStringLiteral("Nu pot sterge jurnalul %1: %2").arg(journal, reason(errno)));
    return true;
}

void RollbackJournal::recoverIfAbandoned(const QString &tablePath) {
    if (!exists(tablePath))
        return;
    const QByteArray native = QFile::encodeName(tablePath);
    const int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Error(QStringLiteral("Tabela %1 a ramas neterminata de o scriere intrerupta si nu poate fi refacuta: "
                                   "%2")
                        .arg(tablePath, reason(errno)));
    struct stat held {
    }, named{};
    if (FileLock::lockFd(fd, FileLock::Mode::Exclusive, 0) && ::fstat(fd, &held) == 0 &&
        ::stat(native.constData(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        try {
            recover(tablePath, fd);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    ::close(fd); // a table held by another process: its holder plays the journal back
}

} // namespace kvt::store
