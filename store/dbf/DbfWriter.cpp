/*
 * Builds a dBase table in a hidden, exclusively locked temporary file beside the resolved target,
 * then renames it over the target. Either constructor checks or copies the layout, calls
 * openTemporary, and puts the header at the start of an in-memory buffer, so the first flush
 * writes it at offset 0. Records are appended to that buffer, which is flushed whenever it reaches
 * 1 MiB. commit writes the end-of-file byte, patches the date and record count into the header,
 * syncs and renames. The destructor and fail close and unlink an unfinished temporary.
 */
#include "store/dbf/DbfWriter.h"

#include "platform/AtomicReplace.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/PositionalIo.h"
#include "store/dbf/DbfFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::store {
namespace {

// The buffer reserves this plus one record, so the append that crosses the threshold does not
// reallocate.
constexpr qsizetype kBufferSize = 1 << 20;

// write may store fewer bytes than asked, so it loops; EINTR is retried, and any other error
// returns false with errno left for fail.
bool writeAll(int fd, const char *data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// For a table "T.DBF" this gives ".T.DBF.kvt-", and openTemporary appends random hex digits.
QString temporaryPrefix(const QString &fileName) { return QStringLiteral(".") + fileName + QStringLiteral(".kvt-"); }

} // namespace

void removeAbandonedTemporaries(const QString &path) {
    const QFileInfo target(platform::replacementTarget(path));
    const QString prefix = temporaryPrefix(target.fileName());
    const QFileInfoList found =
        QDir(target.absolutePath())
            .entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : found) {
        // The directory name filter reads characters of the prefix as wildcards, so only names
        // that literally start with it are taken.
        if (!fi.fileName().startsWith(prefix))
            continue;
        // Its writer holds an exclusive lock on it from creation to rename: a
        // file we can lock has no writer any more.
        const QByteArray native = QFile::encodeName(fi.filePath());
        const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The shared lock is granted only when no writer still holds its exclusive one.
        if (FileLock::lockFd(fd, FileLock::Mode::Shared, 0))
            ::unlink(native.constData());
        ::close(fd);
    }
}

DbfWriter::DbfWriter(const QString &path, const QList<DbfField> &fields, QDate lastUpdate)
    : m_path(platform::replacementTarget(path)), m_fields(dbfformat::checkedLayout(fields)), m_date(lastUpdate) {
    m_recordLength = dbfformat::recordLengthOf(m_fields);
    openTemporary();
    // The count is written as 0 here; commit patches the real count and date in later.
    const QByteArray header = dbfformat::buildHeader(m_fields, 0, m_date);
    m_headerLength = int(header.size());
    m_buffer.reserve(kBufferSize + m_recordLength);
    m_buffer.append(header);
}

DbfWriter::DbfWriter(const QString &path, const DbfTable &source)
    : m_path(platform::replacementTarget(path)), m_fields(source.fields()), m_date(QDate::currentDate()) {
    // The source's header bytes and record length are kept unchanged, so records passed to addRaw
    // line up with its descriptors.
    m_recordLength = source.recordLength();
    const QByteArray header = source.rawHeader();
    openTemporary();
    m_headerLength = int(header.size());
    m_buffer.reserve(kBufferSize + m_recordLength);
    m_buffer.append(header);
}

void DbfWriter::openTemporary() {
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    removeAbandonedTemporaries(m_path);
    // O_EXCL never reuses an existing name; any error other than EEXIST stops at once, leaving
    // errno for the message.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = folder + u'/' + temporaryPrefix(target.fileName()) +
                 QString::number(QRandomGenerator::global()->generate(), 16);
        const QByteArray native = QFile::encodeName(m_temp);
        m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
        if (m_fd < 0)
            continue;
        // Locked for as long as it is written; then make sure no cleaner took
        // it away between its creation and the lock.
        struct stat mine {
        }, named{};
        // A cleaner could lock and unlink the new file between open and lock; matching inode and
        // device against the name catches this, and the loop retries with a new name.
        if (!FileLock::lockFd(m_fd, FileLock::Mode::Exclusive, 0) || ::fstat(m_fd, &mine) != 0 ||
            ::stat(native.constData(), &named) != 0 || mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    if (m_fd < 0)
        throw Error(
            QStringLiteral("Nu pot crea tabela %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // With no existing target, the file keeps mode 0666 less the umask.
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0) // a replaced table keeps its permissions
        ::fchmod(m_fd, st.st_mode & 07777);
}

DbfWriter::~DbfWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_temp).constData());
    }
}

void DbfWriter::fail(const QString &what, int error) {
    // Read before close and unlink, which may change errno.
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(QFile::encodeName(m_temp).constData());
    }
    throw Error(QStringLiteral("Nu pot scrie tabela %1 (%2): %3").arg(m_path, what, reason));
}

void DbfWriter::flushBuffer() {
    // commit and fail leave m_fd at -1, so any later flush is refused here.
    if (m_fd < 0)
        throw Error(QStringLiteral("Tabela %1 a fost deja incheiata").arg(m_path));
    if (!writeAll(m_fd, m_buffer.constData(), m_buffer.size()))
        fail(QStringLiteral("scriere"), errno);
    m_buffer.resize(0);
}

void DbfWriter::add(const QList<QVariant> &values, bool deleted) {
    // The cap is 2147483647, so count()'s cast to int never turns negative.
    if (m_count == std::numeric_limits<quint32>::max() >> 1)
        throw Error(QStringLiteral("Tabela %1 are prea multe inregistrari").arg(m_path));
    const qsizetype at = m_buffer.size();
    m_buffer.resize(at + m_recordLength);
    try {
        dbfformat::encodeRecord(m_fields, values, deleted, m_buffer.data() + at, m_recordLength);
    } catch (...) {
        // Fields encoded before the failing one were already written, so the buffer is cut back to
        // drop the partial record.
        m_buffer.resize(at);
        throw;
    }
    ++m_count;
    if (m_buffer.size() >= kBufferSize)
        flushBuffer();
}

void DbfWriter::addRaw(const char *record) {
    m_buffer.append(record, m_recordLength);
    ++m_count;
    if (m_buffer.size() >= kBufferSize)
        flushBuffer();
}

void DbfWriter::commit() {
    m_buffer.append(dbfformat::kEndOfFile);
    flushBuffer();
    // Byte 0 stays unused so indices match header offsets: the date at 1..3 and the count at 4..7;
    // pwrite at offset 1 leaves the version byte untouched.
    char first[8] = {}; // header bytes 1..7: date and record count
    dbfformat::putHeaderDate(first, m_date);
    dbfformat::putLe32(first + 4, m_count);
    if (!platform::pwriteAll(m_fd, first + 1, 7, 1))
        fail(QStringLiteral("antet"), errno);
    if (::fsync(m_fd) != 0)
        fail(QStringLiteral("sincronizare"), errno);
    // Renamed while still open and locked, so no cleaner mistakes it for a
    // killed writer's file in between.
    try {
        platform::renameOver(m_temp, m_path);
    } catch (...) {
        ::close(m_fd);
        // The temporary stays on disk, now unlocked, and a later removeAbandonedTemporaries
        // deletes it.
        m_fd = -1;
        throw;
    }
    ::close(m_fd);
    m_fd = -1;
}

} // namespace kvt::store
