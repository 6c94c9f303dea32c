#pragma once
// Writes a whole dBase table (version 0x03, Windows-1250) record by record into
// a temporary file beside the target and renames it over the target on
// commit(), after syncing it to disk. Until then the old table stays as it was;
// a crash leaves the old table and a stray ".‹name›.kvt-…" file, which the next
// writer of that table removes once it is an hour old.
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
    void flushBuffer();
    [[noreturn]] void fail(const QString &what, int error);

    QString m_path;
    QString m_temp;
    int m_fd = -1;
    QList<DbfField> m_fields;
    int m_recordLength = 0;
    int m_headerLength = 0;
    QDate m_date;
    quint32 m_count = 0;
    QByteArray m_buffer;
};

} // namespace kvt::store
