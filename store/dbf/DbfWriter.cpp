#include "store/dbf/DbfWriter.h"

#include "platform/Error.h"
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

constexpr qsizetype kBufferSize = 1 << 20;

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

bool pwriteAll(int fd, const char *data, qsizetype size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        at += n;
    }
    return true;
}

// Temporary files of writers that were killed before renaming; none is older
// than a few seconds while its writer lives.
void removeStaleTemporaries(const QString &folder, const QString &fileName) {
    const QString prefix = QStringLiteral(".") + fileName + QStringLiteral(".kvt-");
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList stale =
        QDir(folder).entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : stale)
        if (fi.fileName().startsWith(prefix) && fi.lastModified() < limit)
            QFile::remove(fi.filePath());
}

void syncFolder(const QString &folder) {
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

DbfWriter::DbfWriter(const QString &path, const QList<DbfField> &fields, QDate lastUpdate)
    : m_path(path), m_fields(dbfformat::checkedLayout(fields)), m_date(lastUpdate) {
    m_recordLength = dbfformat::recordLengthOf(m_fields);
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const QByteArray targetName = QFile::encodeName(path);
    removeStaleTemporaries(folder, target.fileName());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_temp = folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".kvt-") +
                 QString::number(QRandomGenerator::global()->generate(), 16);
        m_fd = ::open(QFile::encodeName(m_temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        throw Error(
            QStringLiteral("Nu pot crea tabela %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    if (::stat(targetName.constData(), &st) == 0) // a replaced table keeps its permissions
        ::fchmod(m_fd, st.st_mode & 07777);
    const QByteArray header = dbfformat::buildHeader(m_fields, 0, m_date);
    m_headerLength = int(header.size());
    m_buffer.reserve(kBufferSize + m_recordLength);
    m_buffer.append(header);
}

DbfWriter::~DbfWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_temp).constData());
    }
}

void DbfWriter::fail(const QString &what, int error) {
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(QFile::encodeName(m_temp).constData());
    }
    throw Error(QStringLiteral("Nu pot scrie tabela %1 (%2): %3").arg(m_path, what, reason));
}

void DbfWriter::flushBuffer() {
    if (m_fd < 0)
        throw Error(QStringLiteral("Tabela %1 a fost deja incheiata").arg(m_path));
    if (!writeAll(m_fd, m_buffer.constData(), m_buffer.size()))
        fail(QStringLiteral("scriere"), errno);
    m_buffer.resize(0);
}

void DbfWriter::add(const QList<QVariant> &values, bool deleted) {
    if (m_count == std::numeric_limits<quint32>::max() >> 1)
        throw Error(QStringLiteral("Tabela %1 are prea multe inregistrari").arg(m_path));
    const qsizetype at = m_buffer.size();
    m_buffer.resize(at + m_recordLength);
    try {
        dbfformat::encodeRecord(m_fields, values, deleted, m_buffer.data() + at, m_recordLength);
    } catch (...) {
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
    const QByteArray first = dbfformat::buildHeader(m_fields, m_count, m_date).left(dbfformat::kMainHeaderSize);
    if (!pwriteAll(m_fd, first.constData(), first.size(), 0))
        fail(QStringLiteral("antet"), errno);
    if (::fsync(m_fd) != 0)
        fail(QStringLiteral("sincronizare"), errno);
    if (::close(m_fd) != 0) {
        m_fd = -1;
        const int e = errno;
        ::unlink(QFile::encodeName(m_temp).constData());
        throw Error(QStringLiteral("Nu pot scrie tabela %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(e))));
    }
    m_fd = -1;
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int e = errno;
        ::unlink(QFile::encodeName(m_temp).constData());
        throw Error(
            QStringLiteral("Nu pot inlocui tabela %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(e))));
    }
    syncFolder(QFileInfo(m_path).absolutePath());
}

} // namespace kvt::store
