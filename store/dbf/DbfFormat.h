#pragma once
// The bytes of a dBase file: header parsing and checking, field decoding and
// encoding. DbfTable and DbfWriter are built on these; nothing here touches files.
#include "platform/Error.h"
#include "store/dbf/DbfFile.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace kvt::store::dbfformat {

inline constexpr int kMainHeaderSize = 32; // fixed part every version starts with
inline constexpr char kHeaderEnd = 0x0D;   // after the last field descriptor
inline constexpr char kEndOfFile = 0x1A;   // after the last record
inline constexpr quint8 kWrittenVersion = 0x03;
inline constexpr quint8 kCp1250Driver = 0xC8; // language driver byte at offset 29

struct DbfHeader {
    quint8 version = kWrittenVersion;
    QDate lastUpdate;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    QList<DbfField> fields; // with their offsets in the record
};

inline quint16 le16(const char *p) { return quint16(quint8(p[0]) | quint8(p[1]) << 8); }
inline quint32 le32(const char *p) {
    return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16 |
           quint32(quint8(p[3])) << 24;
}
void putLe16(char *p, quint16 v);
void putLe32(char *p, quint32 v);

// The header length the first 32 bytes declare (read those first, then this many).
int declaredHeaderLength(const char *first32);

// Parses and checks a header: `available` bytes at data (at least the declared
// header length when the file is that long), `fileSize` the whole file's size.
// Every inconsistency raises kvt::Error naming `name` and the problem, including a
// record count larger than the file holds.
DbfHeader parseHeader(const char *data, qint64 available, qint64 fileSize, const QString &name);

// The count and date part (bytes 1..7) re-read by refreshHeader.
QDate headerDate(const char *first32);
void putHeaderDate(char *first32, QDate date);

// "Tabela ‹name› este deteriorata: ‹problem›"
Error damaged(const QString &name, const QString &problem);

// Checks a layout to be written (names, types, widths) and returns it with
// upper-case names and computed offsets; raises kvt::Error on a bad layout.
QList<DbfField> checkedLayout(const QList<DbfField> &fields);
int recordLengthOf(const QList<DbfField> &fields);

// A version 0x03 header for the (checked) fields.
QByteArray buildHeader(const QList<DbfField> &fields, quint32 recordCount, QDate lastUpdate);

// One field's value from its bytes (field.length of them at p).
QVariant decodeValue(const DbfField &field, const char *p);

// Writes one field's value into field.length bytes at dst; raises kvt::Error
// (before touching dst) when the value does not fit or is not of the field's kind.
void encodeValue(const DbfField &field, const QVariant &value, char *dst);

// A whole record (deletion flag + fields); values.size() must equal fields.size().
void encodeRecord(const QList<DbfField> &fields, const QList<QVariant> &values, bool deleted, char *dst,
                  int recordLength);

// "dd.MM.yyyy", "yyyyMMdd" or "yyyy-MM-dd"; an invalid QDate when the text is none of these
// or not a real calendar date.
QDate parseDateText(QStringView text);

} // namespace kvt::store::dbfformat
