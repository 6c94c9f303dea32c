#pragma once
// Writes a whole dBase table (version 0x03, Windows-1250) record by record into
// a temporary file beside the target and renames it over the target on
// commit(), after syncing it to disk. Until then the old table stays as it was.
//
// When the target is a symbolic link (a workstation pointed at the server's
// copy), the temporary file is made beside the link's final target and renamed
// over that target: the link stays a link.
//
// The temporary file ".‹name›.kvt-…" is locked by its writer while it is being
// written; a writer killed before renaming leaves it unlocked, and the next
// writer or opener of the table removes it (removeAbandonedTemporaries).
#include "store/dbf/DbfFile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace kvt::store {

class DbfWriter {
public:
    // path is used as given (callers resolve letter case first). The layout is
    // checked (names, types, widths) before anything is created. An invalid
    // lastUpdate means today.
    DbfWriter(const QString &path, const QList<DbfField> &fields, QDate lastUpdate = {});
    // A new file of the same layout as source, starting with source's header
    // bytes as they are (version, language driver, descriptors, padding); only
    // the record count and the date are set on commit(). Records go in with
    // addRaw(), so a pack moves them without decoding a byte.
    DbfWriter(const QString &path, const DbfTable &source);
    ~DbfWriter(); // without commit() the temporary file is removed
    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    const QList<DbfField> &fields() const { return m_fields; }
    int recordLength() const { return m_recordLength; }
    int count() const { return int(m_count); }

    // Encodes one row (kvt::Error when a value does not fit; the row is not added).
    void add(const QList<QVariant> &values, bool deleted = false);
    // Adds a record already in this layout's bytes (recordLength() of them).
    void addRaw(const char *record);

    // Finishes the file, syncs it and renames it over the target.
    void commit();

private:
    void openTemporary();
    void flushBuffer();
    [[noreturn]] void fail(const QString &what, int error);

    QString m_path; // the final target (after symbolic links)
    QString m_temp;
    int m_fd = -1;
    QList<DbfField> m_fields;
    int m_recordLength = 0;
    int m_headerLength = 0;
    QDate m_date;
    quint32 m_count = 0;
    QByteArray m_buffer;
};

// Removes the temporary files of writers of the table at path that were killed
// before renaming them (files no process holds a lock on).
void removeAbandonedTemporaries(const QString &path);

} // namespace kvt::store
