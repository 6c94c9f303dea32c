#pragma once
// The dBase file codec: the case tables on disk.
//
// Reads dBase III/IV (version 0x03, 32-byte descriptors) and dBase 7 (0x04,
// 48-byte descriptors); writes 0x03 with the Windows-1250 language-driver byte
// (0xC8). Field types C, N, F, D, L are read; C, N, D are written (and F, L,
// so a foreign table survives a pack). Text is
// Windows-1250 on disk and UTF-8 (QString) inside; trailing blanks of C fields
// are not part of the value.
//
// Values are QVariant: QString for C (blank text reads as empty text), double
// for N/F (qlonglong when the field has no decimals), QDate for D, bool for L;
// a blank number, date or logical reads as a null QVariant.
//
// New files and whole rewrites go through a temporary file renamed over the old
// one, so a crash leaves the old or the new table, never half of one. Updates,
// deletion flags and appends are written record by record in place.
//
// Damaged files (short header, descriptors past the header, record count
// larger than the file, zero length) raise kvt::Error and are never changed.
#include "platform/FileLock.h"
#include "store/dbf/CaseInsensitivePath.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace kvt::store {

struct DbfField {
    QString name;    // upper case as stored, at most 10 characters
    char type = 'C'; // 'C', 'N', 'F', 'D', 'L'
    int length = 0;  // bytes in the record
    int decimals = 0;
    int offset = 0; // byte offset in the record, after the deletion flag
};

struct DbfRecord {
    bool deleted = false;
    QList<QVariant> values; // one per field, in field order
};

// Field helpers for layouts written as the creation statements give them.
DbfField charField(const QString &name, int length);
DbfField numField(const QString &name, int length, int decimals = 0);
DbfField dateField(const QString &name);

class DbfTable {
public:
    ~DbfTable();
    DbfTable(DbfTable &&) noexcept;
    DbfTable &operator=(DbfTable &&) noexcept;

    // Opens an existing table for reading (and, when writable, for in-place writes).
    // The file name is matched without regard to letter case. A rollback
    // journal left beside it by a writer that is gone is played back first.
    static DbfTable open(const QString &path, bool writable = false);
    // A read-only table over bytes held in memory (checks, tools, fuzzing);
    // name is used in error messages.
    static DbfTable fromBytes(const QByteArray &bytes, const QString &name);

    // Creates a new table (temporary file renamed over any old one).
    static void create(const QString &path, const QList<DbfField> &fields, const QList<DbfRecord> &records = {});
    // Replaces the whole table, e.g. after ALTER or pack (temporary file + rename).
    static void rewrite(const QString &path, const QList<DbfField> &fields, const QList<DbfRecord> &records);

    const QString &path() const;
    quint8 version() const; // 0x03 or 0x04 (as read)
    QDate lastUpdate() const;
    const QList<DbfField> &fields() const;
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when absent
    int recordCount() const;                   // as in the header, re-read by refreshHeader()
    int recordLength() const;

    // Locks on this handle (shared to read, exclusive to write). After locking,
    // call refreshHeader() to see other processes' appends.
    // Exclusive needs a writable handle. Locks belong to this handle's open file
    // (they are dropped when it is destroyed).
    bool lock(FileLock::Mode mode, int timeoutMs = 10000);
    void unlock();
    void refreshHeader();
    // True when another process has since replaced the file at path() (create,
    // rewrite): this handle still sees the old table and must be opened again.
    // In-place writes check this and raise kvt::Error rather than write to the old file.
    bool replacedOnDisk() const;

    // Reads every record in order (deleted ones included, flagged). The raw
    // visitor sees the record bytes, for callers that decode selectively.
    void forEach(const std::function<void(int recno, const DbfRecord &)> &visit) const;
    void forEachRaw(const std::function<void(int recno, const char *record)> &visit) const;
    QList<DbfRecord> readAll(bool includeDeleted = false) const;
    DbfRecord read(int recno) const; // recno 0-based

    // Decoding one field of raw record bytes.
    QVariant decode(int fieldIndex, const char *record) const;

    // In-place writes (need writable). Values are encoded to the field widths:
    // text cut to its width; a number too wide or a non-number raises kvt::Error
    // before anything is written.
    void update(int recno, const QList<QVariant> &values);
    void setDeleted(int recno, bool deleted);
    // Appends at the end (after the last record, over the 0x1A end marker),
    // then updates the header's record count and date. Returns the first new recno.
    int append(const QList<QList<QVariant>> &rows);
    // The same for records already made by encode(): recordLength() bytes each,
    // back to back (callers that keep the bytes, e.g. to patch a copy).
    int appendEncoded(const QByteArray &records);

    // Writes bytes of one record in place, at `at` bytes from its start (0 is
    // the deletion flag), and today's date into the header: the fields a
    // statement sets and nothing else. Needs writable; the caller has kept the
    // original bytes in the statement's journal.
    void writeRecordBytes(int recno, int at, const char *bytes, int size);
    // Byte offset of a record in the file.
    qint64 recordOffset(int recno) const;
    // The header exactly as on disk (headerLength bytes).
    QByteArray rawHeader() const;
    // The open file's descriptor (for the statement's journal); -1 in memory.
    int handle() const;

    // Encodes a row to record bytes (used by create/rewrite/update/append).
    QByteArray encode(const QList<QVariant> &values, bool deleted = false) const;

private:
    DbfTable();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Encodes one value for a field; throws kvt::Error when it does not fit.
QByteArray encodeField(const DbfField &field, const QVariant &value);

} // namespace kvt::store
