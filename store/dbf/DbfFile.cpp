/*
 * Reads and writes a dBASE-style table, either through an open file descriptor or over an
 * in-memory copy. open resolves the name without regard to case and runs rollback journal recovery
 * first. It then refuses anything that is not a regular file, remembers the file's device and
 * inode, and parses and checks the header. Reads go through readExact, with forEachRaw reading
 * blocks of whole records. Writes need a writable on-disk table that has not been replaced since
 * it was opened, and they put today's date into the header. Appends write the records first and
 * only then raise the count in the header.
 */
#include "store/dbf/DbfFile.h"

#include "platform/Error.h"
#include "platform/PositionalIo.h"
#include "store/dbf/DbfFormat.h"
#include "store/dbf/DbfWriter.h"
#include "store/dbf/RollbackJournal.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::store {

using namespace dbfformat;

namespace {

// Records are read in blocks of about this size: one system call per block.
constexpr qint64 kReadBlock = 4 << 20;

// Turns an errno value into the system's message in local text.
QString systemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Names the kind of a non-regular file for the "not a regular file" message.
QString fileKind(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("este un dosar");
    if (S_ISFIFO(mode))
        return QStringLiteral("este o conducta FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("este un dispozitiv");
    if (S_ISSOCK(mode))
        return QStringLiteral("este un socket");
    return QStringLiteral("tip necunoscut");
}

} // namespace

DbfField charField(const QString &name, int length) { return DbfField{name, 'C', length, 0, 0}; }
DbfField numField(const QString &name, int length, int decimals) { return DbfField{name, 'N', length, decimals, 0}; }
// Date fields are always 8 bytes wide.
DbfField dateField(const QString &name) { return DbfField{name, 'D', 8, 0, 0}; }

// The buffer is filled with spaces to the field's length, so any byte encodeValue leaves alone
// stays blank.
QByteArray encodeField(const DbfField &field, const QVariant &value) {
    QByteArray bytes(field.length, ' ');
    encodeValue(field, value, bytes.data());
    return bytes;
}

struct DbfTable::Impl {
    QString path;
    int fd = -1;
    bool writable = false;
    // An in-memory table has no descriptor and reads from memory; requireWritable refuses every
    // write to it.
    bool inMemory = false;
    QByteArray memory;
    // The file's identity at open time, compared by replaced().
    dev_t device = 0;
    ino_t inode = 0;
    DbfHeader header;

    ~Impl() {
        if (fd >= 0)
            ::close(fd);
    }

    // Record recno begins headerLength + recno * recordLength bytes in, e.g. header 290 and record
    // length 100 put record 2 at 490. Byte 0 of each record is its deletion flag, and field data
    // starts at 1 + offset.
    qint64 dataStart() const { return header.headerLength; }
    qint64 recordAt(int recno) const { return dataStart() + qint64(recno) * header.recordLength; }

    // Taken anew on each call, so growth by another process is seen.
    qint64 fileSize() const {
        if (inMemory)
            return memory.size();
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            throw Error(QStringLiteral("Nu pot citi tabela %1: %2").arg(path, systemError(errno)));
        return st.st_size;
    }

    // Reads exactly size bytes at offset; a short read means the file shrank.
    void readExact(qint64 offset, char *buf, qint64 size) const {
        if (inMemory) {
            if (offset < 0 || offset + size > memory.size())
                throw damaged(path, QStringLiteral("fisierul este mai scurt decat arata antetul"));
            std::memcpy(buf, memory.constData() + offset, size_t(size));
            return;
        }
        // A failure with errno 0 counts as reaching the end of the file, which is reported as a
        // damaged table; any other errno is reported as a read error.
        if (!platform::preadAll(fd, buf, size, offset)) {
            if (errno != 0)
                throw Error(QStringLiteral("Nu pot citi tabela %1: %2").arg(path, systemError(errno)));
            throw damaged(path, QStringLiteral("fisierul este mai scurt decat arata antetul"));
        }
    }

    void writeExact(qint64 offset, const char *buf, qint64 size) {
        if (!platform::pwriteAll(fd, buf, size, offset))
            throw Error(QStringLiteral("Nu pot scrie in tabela %1: %2").arg(path, systemError(errno)));
    }

    // Reads the fixed main header first; a shorter file goes to parseHeader with just the bytes
    // present. The declared header length is then capped at the file size but kept at least the
    // main header size. For example, a declared 290 in a 200-byte file reads 200 bytes.
    void loadHeader() {
        const qint64 size = fileSize();
        char first[kMainHeaderSize];
        const qint64 firstSize = qMin<qint64>(size, kMainHeaderSize);
        if (firstSize > 0)
            readExact(0, first, firstSize);
        if (firstSize < kMainHeaderSize) // zero length or truncated: parseHeader names the problem
            header = parseHeader(first, firstSize, size, path);
        const qint64 wanted = qMin<qint64>(declaredHeaderLength(first), size);
        QByteArray bytes(qMax<qint64>(wanted, kMainHeaderSize), '\0');
        std::memcpy(bytes.data(), first, kMainHeaderSize);
        if (wanted > kMainHeaderSize)
            readExact(kMainHeaderSize, bytes.data() + kMainHeaderSize, wanted - kMainHeaderSize);
        // The size again, after the header: a writer in another process puts
        // its records down before it counts them in the header, so a size
        // taken now holds every record the header we read counts.
        header = parseHeader(bytes.constData(), bytes.size(), fileSize(), path);
        // Runs only after the header is known, since the record positions depend on its lengths.
        checkDeletionFlags();
    }

    // Every record begins with its deletion flag, blank or '*'. Looking at the
    // first and the last catches a header length that is off by a few bytes,
    // which would otherwise read every row shifted.
    void checkDeletionFlags() {
        // An empty table has no record to check.
        if (header.recordCount == 0)
            return;
        for (const qint64 recno : {qint64(0), qint64(header.recordCount) - 1}) {
            const qint64 at = recordAt(int(recno));
            char flag = 0;
            if (inMemory) {
                if (at >= memory.size())
                    return; // a short file: reading records reports it
                flag = memory[at];
            } else {
                readExact(at, &flag, 1);
            }
            if (flag != ' ' && flag != '*')
                throw damaged(path, QStringLiteral("inregistrarea %1 nu incepe cu marcajul de stergere; "
                                                   "lungimea antetului (%2) pare gresita")
                                        .arg(recno + 1)
                                        .arg(header.headerLength));
        }
    }

    void requireWritable() const {
        if (!writable || inMemory)
            throw Error(QStringLiteral("Tabela %1 este deschisa doar pentru citire").arg(path));
        if (replaced())
            throw Error(QStringLiteral("Tabela %1 a fost inlocuita intre timp; trebuie redeschisa").arg(path));
    }

    // True when the path no longer exists or now names another file (a different device or inode),
    // as when a new file has been put in its place. Writes through the old descriptor would then
    // go to a file no one else reads.
    bool replaced() const {
        if (inMemory)
            return false;
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return true;
        return st.st_dev != device || st.st_ino != inode;
    }

    void checkRecno(int recno) const {
        // Record numbers start at 0; the message reports the 0-based number asked for and the
        // count.
        if (recno < 0 || quint32(recno) >= header.recordCount)
            throw Error(QStringLiteral("Tabela %1 nu are inregistrarea %2 (are %3)")
                            .arg(path)
                            .arg(recno)
                            .arg(header.recordCount));
    }

    // Writes today's date into the header when it is not already there.
    void touchDate() {
        // Compared against the cached date, so a series of writes on one day rewrites the date
        // once.
        const QDate today = QDate::currentDate();
        if (header.lastUpdate == today)
            return;
        // Only bytes 1 to 3 of the zeroed buffer are written; byte 0 of the file is left as it is.
        char first[kMainHeaderSize] = {};
        putHeaderDate(first, today);
        writeExact(1, first + 1, 3);
        header.lastUpdate = today;
    }
};

DbfTable::DbfTable() : d(std::make_unique<Impl>()) {}
DbfTable::~DbfTable() = default;
DbfTable::DbfTable(DbfTable &&) noexcept = default;
DbfTable &DbfTable::operator=(DbfTable &&) noexcept = default;

DbfTable DbfTable::open(const QString &path, bool writable) {
    DbfTable t;
    // The resolved name is kept and used in every later message and check, including replaced().
    t.d->path = resolvePathCaseInsensitive(path);
    // Runs on the resolved path before the descriptor is opened, so the header is read only
    // afterwards.
    RollbackJournal::recoverIfAbandoned(t.d->path);
    t.d->writable = writable;
    const QByteArray native = QFile::encodeName(t.d->path);
    // O_NONBLOCK: a pipe with no writer would otherwise hold the open forever;
    // anything that is not a regular file is refused just below.
    t.d->fd = ::open(native.constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    // A missing file is reported under the name as given; other failures name the resolved path.
    // stat then tells a non-regular file apart from, say, a permission error.
    if (t.d->fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            throw Error(QStringLiteral("Tabela %1 nu exista").arg(path));
        struct stat st {};
        if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw Error(
                QStringLiteral("Tabela %1 nu este un fisier obisnuit (%2)").arg(t.d->path, fileKind(st.st_mode)));
        throw Error(QStringLiteral("Nu pot deschide tabela %1: %2").arg(t.d->path, systemError(e)));
    }
    struct stat st {};
    if (::fstat(t.d->fd, &st) != 0)
        throw Error(QStringLiteral("Nu pot deschide tabela %1: %2").arg(t.d->path, systemError(errno)));
    if (!S_ISREG(st.st_mode))
        throw Error(QStringLiteral("Tabela %1 nu este un fisier obisnuit (%2)").arg(t.d->path, fileKind(st.st_mode)));
    ::fcntl(t.d->fd, F_SETFL, ::fcntl(t.d->fd, F_GETFL) & ~O_NONBLOCK);
    t.d->device = st.st_dev;
    t.d->inode = st.st_ino;
    t.d->loadHeader();
    return t;
}

// The name serves only in messages. Such a table cannot be locked, refreshed or written, and
// handle() returns -1 for it.
DbfTable DbfTable::fromBytes(const QByteArray &bytes, const QString &name) {
    DbfTable t;
    t.d->path = name;
    t.d->inMemory = true;
    t.d->memory = bytes;
    t.d->loadHeader();
    return t;
}

// Each record keeps its own deletion flag; the file takes shape only when commit runs.
void DbfTable::create(const QString &path, const QList<DbfField> &fields, const QList<DbfRecord> &records) {
    DbfWriter w(resolvePathCaseInsensitive(path), fields);
    for (const DbfRecord &r : records)
        w.add(r.values, r.deleted);
    w.commit();
}

void DbfTable::rewrite(const QString &path, const QList<DbfField> &fields, const QList<DbfRecord> &records) {
    create(path, fields, records);
}

const QString &DbfTable::path() const { return d->path; }
quint8 DbfTable::version() const { return d->header.version; }
QDate DbfTable::lastUpdate() const { return d->header.lastUpdate; }
const QList<DbfField> &DbfTable::fields() const { return d->header.fields; }
int DbfTable::recordCount() const { return int(d->header.recordCount); }
int DbfTable::recordLength() const { return d->header.recordLength; }

// Returns the first field whose name matches without regard to case, or -1.
int DbfTable::fieldIndex(const QString &name) const {
    const QList<DbfField> &fs = d->header.fields;
    for (qsizetype i = 0; i < fs.size(); ++i)
        if (fs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// An in-memory table cannot be locked; lock returns false for it.
bool DbfTable::lock(FileLock::Mode mode, int timeoutMs) {
    if (d->inMemory || d->fd < 0)
        return false;
    return FileLock::lockFd(d->fd, mode, timeoutMs);
}

void DbfTable::unlock() {
    if (!d->inMemory && d->fd >= 0)
        FileLock::unlockFd(d->fd);
}

// Rereads the record count and date that another process may have changed. A changed header or
// record length means the layout differs and the table must be reopened. A count larger than the
// file can hold is reported as damage; an in-memory table is left as it is.
void DbfTable::refreshHeader() {
    if (d->inMemory)
        return;
    const qint64 size = d->fileSize();
    char first[kMainHeaderSize];
    if (size < kMainHeaderSize)
        throw damaged(d->path, QStringLiteral("antetul este incomplet (%1 octeti)").arg(size));
    d->readExact(0, first, kMainHeaderSize);
    if (le16(first + 8) != d->header.headerLength || le16(first + 10) != d->header.recordLength)
        throw Error(QStringLiteral("Structura tabelei %1 s-a schimbat; trebuie redeschisa").arg(d->path));
    const quint32 count = le32(first + 4);
    // Integer division drops a trailing end-of-file byte or a partial record, e.g. header 290,
    // record 100 and size 791 hold 5 records, so a declared 6 is refused.
    const qint64 held = (size - d->header.headerLength) / d->header.recordLength;
    if (qint64(count) > held)
        throw damaged(
            d->path, QStringLiteral("antetul declara %1 inregistrari, fisierul cuprinde doar %2").arg(count).arg(held));
    d->header.recordCount = count;
    d->header.lastUpdate = headerDate(first);
}

bool DbfTable::replacedOnDisk() const { return d->replaced(); }

// One read per block of whole records: with a record length of 100, perBlock is 4194304 / 100 =
// 41943. The buffer is reused, so the pointer given to visit is valid only during that call.
void DbfTable::forEachRaw(const std::function<void(int recno, const char *record)> &visit) const {
    const qint64 recLen = d->header.recordLength;
    const qint64 count = d->header.recordCount;
    if (count == 0)
        return;
    if (d->inMemory) {
        // The whole record area is checked up front; the loop then reads straight from the copy.
        if (d->recordAt(0) + count * recLen > d->memory.size())
            throw damaged(d->path, QStringLiteral("fisierul este mai scurt decat arata antetul"));
        const char *p = d->memory.constData() + d->recordAt(0);
        for (qint64 i = 0; i < count; ++i, p += recLen)
            visit(int(i), p);
        return;
    }
    const qint64 perBlock = qMax<qint64>(1, kReadBlock / recLen);
    // Sized for the smaller of one block and the whole table, so a small table does not allocate 4
    // MiB.
    QByteArray block(qMin(perBlock, count) * recLen, Qt::Uninitialized);
    for (qint64 first = 0; first < count; first += perBlock) {
        const qint64 n = qMin(perBlock, count - first);
        d->readExact(d->recordAt(int(first)), block.data(), n * recLen);
        const char *p = block.constData();
        for (qint64 i = 0; i < n; ++i, p += recLen)
            visit(int(first + i), p);
    }
}

// Deleted records are visited too, with deleted set. One DbfRecord is reused for every call, and
// its values are overwritten field by field.
void DbfTable::forEach(const std::function<void(int recno, const DbfRecord &)> &visit) const {
    const QList<DbfField> &fs = d->header.fields;
    const qsizetype n = fs.size();
    DbfRecord rec;
    rec.values.resize(n);
    forEachRaw([&](int recno, const char *raw) {
        rec.deleted = raw[0] == '*';
        QVariant *out = rec.values.data(); // detaches only when the visitor kept a copy
        for (qsizetype i = 0; i < n; ++i)
            out[i] = decodeValue(fs[i], raw + 1 + fs[i].offset);
        visit(recno, rec);
    });
}

// Deleted records are skipped unless includeDeleted is set; the list is reserved for every record
// either way.
QList<DbfRecord> DbfTable::readAll(bool includeDeleted) const {
    QList<DbfRecord> all;
    all.reserve(recordCount());
    const QList<DbfField> &fs = d->header.fields;
    forEachRaw([&](int, const char *raw) {
        const bool deleted = raw[0] == '*';
        if (deleted && !includeDeleted)
            return;
        DbfRecord &rec = all.emplace_back();
        rec.deleted = deleted;
        rec.values.reserve(fs.size());
        for (const DbfField &f : fs)
            rec.values.emplace_back(decodeValue(f, raw + 1 + f.offset));
    });
    return all;
}

DbfRecord DbfTable::read(int recno) const {
    // Range-checked before anything is read.
    d->checkRecno(recno);
    QByteArray raw(d->header.recordLength, Qt::Uninitialized);
    d->readExact(d->recordAt(recno), raw.data(), raw.size());
    DbfRecord rec;
    rec.deleted = raw[0] == '*';
    const QList<DbfField> &fs = d->header.fields;
    rec.values.reserve(fs.size());
    for (const DbfField &f : fs)
        rec.values.append(decodeValue(f, raw.constData() + 1 + f.offset));
    return rec;
}

// record points at a raw record, deletion flag included, as forEachRaw passes it.
QVariant DbfTable::decode(int fieldIndex, const char *record) const {
    const QList<DbfField> &fs = d->header.fields;
    if (fieldIndex < 0 || fieldIndex >= fs.size())
        throw Error(QStringLiteral("Tabela %1 nu are campul nr. %2").arg(d->path).arg(fieldIndex));
    return decodeValue(fs[fieldIndex], record + 1 + fs[fieldIndex].offset);
}

// Starts as spaces of the full record length, so bytes encodeRecord leaves alone stay blank.
QByteArray DbfTable::encode(const QList<QVariant> &values, bool deleted) const {
    QByteArray rec(d->header.recordLength, ' ');
    encodeRecord(d->header.fields, values, deleted, rec.data(), int(rec.size()));
    return rec;
}

void DbfTable::update(int recno, const QList<QVariant> &values) {
    d->requireWritable();
    d->checkRecno(recno);
    const QByteArray rec = encode(values); // fails before anything is written
    // The fields only: the record's deletion flag stays as it is.
    d->writeExact(d->recordAt(recno) + 1, rec.constData() + 1, rec.size() - 1);
    d->touchDate();
}

void DbfTable::writeRecordBytes(int recno, int at, const char *bytes, int size) {
    d->requireWritable();
    d->checkRecno(recno);
    // at counts from the start of the record, so offset 0 is the deletion flag; the range must end
    // within recordLength.
    if (at < 0 || size < 0 || at + size > d->header.recordLength)
        throw Error(QStringLiteral("Tabela %1: octeti in afara inregistrarii").arg(d->path));
    d->writeExact(d->recordAt(recno) + at, bytes, size);
    d->touchDate();
}

// Not range-checked: any recno gives the offset where that record would lie.
qint64 DbfTable::recordOffset(int recno) const { return d->recordAt(recno); }

// Read fresh from the file (or the copy), not from the parsed header.
QByteArray DbfTable::rawHeader() const {
    QByteArray bytes(d->header.headerLength, Qt::Uninitialized);
    d->readExact(0, bytes.data(), bytes.size());
    return bytes;
}

int DbfTable::handle() const { return d->inMemory ? -1 : d->fd; }

// Writes only the flag byte; the field bytes are left as they are.
void DbfTable::setDeleted(int recno, bool deleted) {
    d->requireWritable();
    d->checkRecno(recno);
    const char flag = deleted ? '*' : ' ';
    d->writeExact(d->recordAt(recno), &flag, 1);
    d->touchDate();
}

// Encodes every row, none marked deleted, into one buffer so that appendEncoded writes them
// together. Returns the number of the first new record.
int DbfTable::append(const QList<QList<QVariant>> &rows) {
    d->requireWritable();
    const qint64 recLen = d->header.recordLength;
    QByteArray bytes(rows.size() * recLen, Qt::Uninitialized);
    for (qsizetype i = 0; i < rows.size(); ++i)
        encodeRecord(d->header.fields, rows[i], false, bytes.data() + i * recLen, int(recLen));
    return appendEncoded(bytes);
}

int DbfTable::appendEncoded(const QByteArray &records) {
    d->requireWritable();
    const qint64 recLen = d->header.recordLength;
    // The input must hold whole records; e.g. 250 bytes with a record length of 100 are refused.
    if (recLen <= 0 || records.size() % recLen != 0)
        throw Error(QStringLiteral("Tabela %1: inregistrari de lungime gresita").arg(d->path));
    const qint64 count = records.size() / recLen;
    refreshHeader(); // another process may have appended since we last looked
    const qint64 first = d->header.recordCount;
    if (first + count > std::numeric_limits<int>::max())
        throw Error(QStringLiteral("Tabela %1 are prea multe inregistrari").arg(d->path));
    // Nothing to write: returns the current count, taken fresh from disk.
    if (count == 0)
        return int(first);
    QByteArray bytes;
    bytes.reserve(records.size() + 1);
    bytes.append(records);
    // The end-of-file mark follows the new last record.
    bytes.append(char(kEndOfFile));
    // Records first, then the header: a crash in between leaves the old count,
    // and the next append writes over the unfinished records.
    d->writeExact(d->recordAt(int(first)), bytes.constData(), bytes.size());
    // Byte 0 of the buffer is never written; bytes 1 to 3 take the date and 4 to 7 the count, in a
    // single write.
    char head[8];
    const QDate today = QDate::currentDate();
    putHeaderDate(head, today);
    putLe32(head + 4, quint32(first + count));
    d->writeExact(1, head + 1, 7);
    d->header.recordCount = quint32(first + count);
    d->header.lastUpdate = today;
    // E.g. a table of 10 records given 3 gets them at numbers 10 to 12, a header count of 13, and
    // a return value of 10.
    return int(first);
}

} // namespace kvt::store
