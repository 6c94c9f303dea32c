/*
 * Converts between dBase bytes and Qt values. parseHeader checks a header and yields fields whose
 * offsets count from just after the deletion flag, and decodeValue and encodeValue read and write
 * a field at that offset. checkedLayout normalises a field list for writing, and buildHeader lays
 * it out with 32-byte descriptors. encodeRecord assembles a whole record in a scratch buffer and
 * copies it out only after every field has encoded. parseDateText turns user date text into a
 * QDate for D fields.
 */
#include "store/dbf/DbfFormat.h"

#include "platform/Cp1250.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kvt::store::dbfformat {
namespace {

// Where the descriptors sit in one header format family. typeAt, lengthAt and decimalsAt are byte
// offsets inside a single descriptor.
struct VersionInfo {
    int firstDescriptor; // offset of the first field descriptor
    int descriptorSize;
    int nameSize; // bytes of the name at the start of a descriptor
    int typeAt, lengthAt, decimalsAt;
};

// dBase III/IV (plain, with memo, SQL tables) and dBase 7 (plain, with memo).
const VersionInfo *versionInfo(quint8 v) {
    // dBase III family: descriptors start at byte 32, each is 32 bytes, the name takes up to 11
    // bytes, and the type, length and decimals are at 11, 16 and 17. The dBase 7 family uses 68,
    // 48, 32 and 32/33/34.
    static const VersionInfo dbase3{32, 32, 11, 11, 16, 17};
    static const VersionInfo dbase7{68, 48, 32, 32, 33, 34};
    // Any other version byte returns null, and parseHeader raises an error for it.
    switch (v) {
    case 0x03:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0x43:
    case 0x63:
        return &dbase3;
    case 0x04:
    case 0x8C:
        return &dbase7;
    default:
        return nullptr;
    }
}

// Both space and NUL count as padding, so a field filled with zero bytes reads as blank.
inline bool isBlank(char c) { return c == ' ' || c == '\0'; }

// Printable ASCII shows as itself; any other byte shows as two hex digits, so byte 0x00 gives
// "0x00".
QString typeText(char t) {
    const unsigned char u = static_cast<unsigned char>(t);
    if (u >= 0x21 && u < 0x7F)
        return QString(QLatin1Char(t));
    return QStringLiteral("0x%1").arg(u, 2, 16, QLatin1Char('0'));
}

QString fieldText(const QString &name, int index) {
    // An unnamed field is called by its 1-based position, so index 2 gives "nr. 3".
    return name.isEmpty() ? QStringLiteral("nr. %1").arg(index + 1) : name;
}

// Number of a blank-trimmed byte range; null when blank or not a number.
QVariant decodeNumber(const char *p, int len, int decimals) {
    int b = 0, e = len;
    while (b < e && isBlank(p[b]))
        ++b;
    while (e > b && isBlank(p[e - 1]))
        --e;
    if (b == e)
        return {};
    int i = b;
    // The sign is recorded here and skipped, so the digit scan and the float path both start after
    // it.
    const bool negative = p[i] == '-';
    if (p[i] == '-' || p[i] == '+')
        ++i;
    // A lone sign such as "-" has no digits and reads as null.
    if (i == e)
        return {};
    // Whole numbers, the common case, without any library call.
    qint64 whole = 0;
    bool integral = true;
    bool digitsOnly = true;
    // The loop stops at the first non-digit. On overflow it keeps scanning, so digitsOnly still
    // proves every remaining byte is a digit. For "12.5" it stops at '.', and both flags become
    // false.
    for (int j = i; j < e; ++j) {
        const char c = p[j];
        if (c < '0' || c > '9') {
            integral = digitsOnly = false;
            break;
        }
        if (integral &&
            (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, qint64(c - '0'), &whole)))
            integral = false; // keep looking: all digits still read as their text
    }
    // A run of digits too wide for qint64 comes back as its trimmed text, sign included, so no
    // digit is lost to double rounding.
    if (!integral && digitsOnly) // wider than 64 bits: its stored digits, not a rounded double
        return QString::fromLatin1(p + b, e - b);
    // For example, "  -42" gives qlonglong -42 when decimals is 0 and double -42.0 when decimals
    // is 2.
    if (integral) {
        const qint64 v = negative ? -whole : whole;
        return decimals == 0 ? QVariant(qlonglong(v)) : QVariant(double(v));
    }
    // Other text is copied without its sign into a fixed buffer. Text of 64 bytes or more reads as
    // null.
    char buf[64];
    const int n = e - i;
    if (n >= int(sizeof buf))
        return {};
    std::memcpy(buf, p + i, size_t(n));
    // A comma counts as the decimal point, so "3,5" reads as 3.5. A sign anywhere but after an
    // exponent letter, as in "1-2", makes the value null, while "1e-5" passes.
    for (int j = 0; j < n; ++j) {
        if (buf[j] == ',')
            buf[j] = '.';
        else if (buf[j] == '-' || buf[j] == '+') // a sign only leads (an exponent's sign is fine)
            if (j == 0 || (buf[j - 1] != 'e' && buf[j - 1] != 'E'))
                return {};
    }
    double d = 0;
    // The whole buffer must be consumed and the result must be finite. So "1.5x" fails the pointer
    // check, and infinity or NaN text fails isfinite.
    const auto r = std::from_chars(buf, buf + n, d, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != buf + n || !std::isfinite(d))
        return {};
    if (negative)
        d = -d;
    // With no decimals, a value inside the qint64 range is rounded to an integer: "2.5" gives 3
    // and "1e3" gives 1000.
    if (decimals == 0 && std::fabs(d) < 9.2e18)
        return qlonglong(std::llround(d));
    return d;
}

// Expects eight ASCII digits as yyyyMMdd. Any non-digit or all zeros gives null, and so does an
// impossible month or day, because the QDate is invalid.
QVariant decodeDate(const char *p) {
    int v[8];
    bool allZero = true;
    for (int i = 0; i < 8; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return {}; // blank (or foreign filler): no date
        v[i] = c - '0';
        allZero = allZero && v[i] == 0;
    }
    if (allZero)
        return {};
    const QDate date(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    return date.isValid() ? QVariant(date) : QVariant();
}

// T/t/Y/y read as true and F/f/N/n as false. Anything else, such as '?' or a blank, reads as null.
QVariant decodeLogical(char c) {
    switch (c) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return {};
    }
}

// Builds the error text from the field's name, type letter and length, followed by the problem.
Error badValue(const DbfField &f, const QString &what) {
    return Error(QStringLiteral("Valoare nepotrivita pentru campul %1 (%2 %3): %4")
                     .arg(f.name, QString(QLatin1Char(f.type)))
                     .arg(f.length)
                     .arg(what));
}

// The decimal text of a number for a numeric field, before alignment.
QByteArray numberText(const DbfField &f, const QVariant &value) {
    const int decimals = f.type == 'N' || f.type == 'F' ? f.decimals : 0;
    bool isInteger = false;
    qlonglong integer = 0;
    double real = 0;
    // Integer meta types are kept exact. Unsigned 64-bit values above the qlonglong maximum are
    // rejected. Text is tried as an integer first and then as a double. Any other type, bool
    // included, raises an error.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        isInteger = true;
        integer = value.toLongLong();
        break;
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
            throw badValue(f, QStringLiteral("numarul %1 nu incape").arg(u));
        isInteger = true;
        integer = qlonglong(u);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        real = value.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // "  12 " becomes integer 12. "1.5" fails toLongLong and then parses as the double 1.5.
        const QString text = value.toString().trimmed();
        bool ok = false;
        integer = text.toLongLong(&ok);
        if (ok) {
            isInteger = true;
        } else {
            real = text.toDouble(&ok);
            if (!ok)
                throw badValue(f, QStringLiteral("\"%1\" nu este un numar").arg(text));
        }
        break;
    }
    default:
        throw badValue(f, QStringLiteral("\"%1\" nu este un numar").arg(value.toString()));
    }
    QByteArray text;
    // Integers get zero decimals appended, so 7 in an N field with 2 decimals becomes "7.00".
    if (isInteger) {
        text = QByteArray::number(integer);
        if (decimals > 0)
            text += '.' + QByteArray(decimals, '0');
    } else {
        if (!std::isfinite(real))
            throw badValue(f, QStringLiteral("numarul nu este finit"));
        // std::round rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. With
        // decimals, the 'f' formatting rounds to that many places.
        if (decimals == 0)
            real = std::round(real); // halves away from zero
        text = QByteArray::number(real, 'f', decimals);
        // "-0" and "-0.00" are plain zero
        bool zero = true;
        for (char c : text)
            if (c >= '1' && c <= '9')
                zero = false;
        if (zero && text.startsWith('-'))
            text.remove(0, 1);
    }
    // The width counts the sign and the point, so -12.50 (6 characters) does not fit N 5,2 and
    // raises an error.
    if (text.size() > f.length)
        throw Error(QStringLiteral("Numarul %1 nu incape in campul %2 (%3 %4,%5)")
                        .arg(QString::fromLatin1(text), f.name, QString(QLatin1Char(f.type)))
                        .arg(f.length)
                        .arg(f.decimals));
    return text;
}

// A QDate is used as is and a QDateTime gives its date. Blank text gives an invalid QDate, which
// the caller writes as blanks. Unparseable text and other types raise an error.
QDate dateOf(const DbfField &f, const QVariant &value) {
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        const QDate d = parseDateText(text);
        if (!d.isValid())
            throw Error(QStringLiteral("Data imposibila \"%1\" pentru campul %2").arg(text, f.name));
        return d;
    }
    default:
        throw badValue(f, QStringLiteral("\"%1\" nu este o data").arg(value.toString()));
    }
}

// Reads `count` digits; -1 when any is not a digit.
int digitsValue(QStringView s, qsizetype at, int count) {
    // For example, "2024" at 0 with count 2 gives 20. A non-digit inside the range gives -1.
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

} // namespace

// Little-endian: 0x1234 is stored as 0x34 and then 0x12.
void putLe16(char *p, quint16 v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}

void putLe32(char *p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

Error damaged(const QString &name, const QString &problem) {
    return Error(QStringLiteral("Tabela %1 este deteriorata: %2").arg(name, problem));
}

// The header length is the 16-bit little-endian value at bytes 8 and 9.
int declaredHeaderLength(const char *first32) { return le16(first32 + 8); }

// The year byte is added to 1900, and results below 1950 get 100 more: byte 5 gives 2005, byte 99
// gives 1999. An impossible month or day gives a null QDate.
QDate headerDate(const char *first32) {
    int year = 1900 + quint8(first32[1]);
    if (year < 1950)
        year += 100; // writers that store the year within the century
    const QDate d(year, quint8(first32[2]), quint8(first32[3]));
    return d.isValid() ? d : QDate();
}

// An invalid date is replaced by today. The year is stored as its distance from 1900, clamped to
// 0..255, so 2000 is stored as 100.
void putHeaderDate(char *first32, QDate date) {
    if (!date.isValid())
        date = QDate::currentDate();
    first32[1] = char(qBound(0, date.year() - 1900, 255));
    first32[2] = char(date.month());
    first32[3] = char(date.day());
}

// available is how many bytes of data are actually held, which can be fewer than fileSize. The
// checks run in this order: empty file, short header, unknown version, declared length against
// file and buffer, then the descriptor walk, terminator, field count, record length and record
// count.
DbfHeader parseHeader(const char *data, qint64 available, qint64 fileSize, const QString &name) {
    if (fileSize <= 0)
        throw damaged(name, QStringLiteral("fisierul este gol (0 octeti)"));
    if (fileSize < kMainHeaderSize || available < kMainHeaderSize)
        throw damaged(name, QStringLiteral("antetul este incomplet (%1 octeti, trebuie cel putin %2)")
                                .arg(qMin(fileSize, available))
                                .arg(kMainHeaderSize));
    DbfHeader h;
    h.version = quint8(data[0]);
    const VersionInfo *vi = versionInfo(h.version);
    if (!vi)
        throw Error(QStringLiteral("Fisierul %1 nu este o tabela dBase cunoscuta (versiunea 0x%2)")
                        .arg(name)
                        .arg(h.version, 2, 16, QLatin1Char('0')));
    h.lastUpdate = headerDate(data);
    h.recordCount = le32(data + 4);
    h.headerLength = le16(data + 8);
    h.recordLength = le16(data + 10);
    // The declared header must fit both in the file and in the bytes read. Otherwise the
    // descriptor walk would read past data.
    if (h.headerLength > fileSize)
        throw damaged(
            name, QStringLiteral("antetul declara %1 octeti, fisierul are doar %2").arg(h.headerLength).arg(fileSize));
    if (h.headerLength > available)
        throw damaged(name, QStringLiteral("antetul nu a putut fi citit intreg"));
    // There must be room for at least the terminator byte at the first descriptor position.
    if (h.headerLength < vi->firstDescriptor + 1)
        throw damaged(name, QStringLiteral("lungimea antetului (%1) este prea mica").arg(h.headerLength));

    int pos = vi->firstDescriptor;
    int offset = 0;
    // Descriptors are read until the terminator byte. Offsets accumulate field lengths, so each
    // field's offset counts from just after the deletion flag.
    while (pos < h.headerLength && data[pos] != kHeaderEnd) {
        if (pos + vi->descriptorSize > h.headerLength)
            throw damaged(name,
                          QStringLiteral("descrierea campurilor depaseste antetul (%1 octeti)").arg(h.headerLength));
        const char *desc = data + pos;
        int nameLen = 0;
        // The name ends at the first NUL or after nameSize bytes. It is then decoded from CP1250
        // and trimmed.
        while (nameLen < vi->nameSize && desc[nameLen] != '\0')
            ++nameLen;
        DbfField f;
        f.name = fromCp1250(desc, nameLen).trimmed();
        f.type = desc[vi->typeAt];
        f.length = quint8(desc[vi->lengthAt]);
        f.decimals = quint8(desc[vi->decimalsAt]);
        f.offset = offset;
        const QString which = fieldText(f.name, int(h.fields.size()));
        if (f.name.isEmpty())
            throw damaged(name, QStringLiteral("campul %1 nu are nume").arg(which));
        if (f.length == 0)
            throw damaged(name, QStringLiteral("campul %1 are lungimea 0").arg(which));
        // C, D and L have their decimals forced to 0. D must be 8 bytes and L must be 1 byte. Any
        // other type byte raises an error, so such a table cannot be read.
        switch (f.type) {
        case 'C':
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            // N 5 with 5 decimals is rejected and N 5 with 4 decimals is accepted. Zero decimals
            // are always allowed.
            if (f.decimals >= f.length && f.decimals > 0)
                throw damaged(name, QStringLiteral("campul %1 are %2 zecimale la lungimea %3")
                                        .arg(which)
                                        .arg(f.decimals)
                                        .arg(f.length));
            break;
        case 'D':
            if (f.length != 8)
                throw damaged(name,
                              QStringLiteral("campul data %1 are lungimea %2 (trebuie 8)").arg(which).arg(f.length));
            f.decimals = 0;
            break;
        case 'L':
            if (f.length != 1)
                throw damaged(name,
                              QStringLiteral("campul logic %1 are lungimea %2 (trebuie 1)").arg(which).arg(f.length));
            f.decimals = 0;
            break;
        default:
            throw Error(QStringLiteral("Tabela %1: campul %2 are tipul '%3', pe care programul nu il citeste")
                            .arg(name, which, typeText(f.type)));
        }
        offset += f.length;
        h.fields.append(f);
        pos += vi->descriptorSize;
    }
    // The field list ends inside the declared header: a header length cut
    // short would otherwise read as fewer fields and every row shifted.
    if (pos >= h.headerLength)
        throw damaged(name, QStringLiteral("lista campurilor nu se incheie in antet (%1 octeti)").arg(h.headerLength));
    if (h.fields.isEmpty())
        throw damaged(name, QStringLiteral("tabela nu are niciun camp"));
    // The header's record length must equal the field total plus the deletion flag: C 10 and N 5
    // need 16.
    if (h.recordLength != offset + 1)
        throw damaged(name, QStringLiteral("lungimea inregistrarii din antet (%1) nu corespunde campurilor (%2)")
                                .arg(h.recordLength)
                                .arg(offset + 1));
    // Integer division ignores a trailing partial record or end marker. A 1000-byte file with a
    // 98-byte header and 16-byte records holds 56 records.
    const qint64 held = (fileSize - h.headerLength) / h.recordLength;
    if (qint64(h.recordCount) > held)
        throw damaged(
            name,
            QStringLiteral("antetul declara %1 inregistrari, fisierul cuprinde doar %2").arg(h.recordCount).arg(held));
    // Record numbers are int, so a count beyond the int range is refused.
    if (h.recordCount > quint32(std::numeric_limits<int>::max()))
        throw Error(QStringLiteral("Tabela %1 are prea multe inregistrari (%2)").arg(name).arg(h.recordCount));
    return h;
}

// Works on a copy. Names are trimmed and upper-cased, must be 1 to 10 characters, must start with
// A-Z, and may contain only letters, digits and '_'. Duplicates are found after upper-casing, so
// "a" and "A" clash.
QList<DbfField> checkedLayout(const QList<DbfField> &fields) {
    if (fields.isEmpty())
        throw Error(QStringLiteral("O tabela trebuie sa aiba cel putin un camp"));
    QList<DbfField> out;
    out.reserve(fields.size());
    int offset = 0;
    for (const DbfField &in : fields) {
        DbfField f = in;
        f.name = f.name.trimmed().toUpper();
        bool nameOk = !f.name.isEmpty() && f.name.size() <= 10 && f.name[0] >= u'A' && f.name[0] <= u'Z';
        for (QChar c : f.name)
            nameOk = nameOk && ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_');
        if (!nameOk)
            throw Error(QStringLiteral("Nume de camp nepotrivit: \"%1\" (litere, cifre, _, cel mult 10)").arg(in.name));
        for (const DbfField &prev : out)
            if (prev.name == f.name)
                throw Error(QStringLiteral("Campul %1 apare de doua ori").arg(f.name));
        bool ok = false;
        switch (f.type) {
        case 'C':
            ok = f.length >= 1 && f.length <= 255;
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            // N and F allow length 1 to 20 and decimals 0 to 15. When there are decimals, the
            // length must leave room for the point and one digit: N 4,2 passes and N 3,2 fails.
            ok = f.length >= 1 && f.length <= 20 && f.decimals >= 0 && f.decimals <= 15 &&
                 (f.decimals == 0 || f.decimals <= f.length - 2);
            break;
        case 'D':
            if (f.length == 0)
                f.length = 8;
            ok = f.length == 8;
            f.decimals = 0;
            break;
        case 'L':
            if (f.length == 0)
                f.length = 1;
            ok = f.length == 1;
            f.decimals = 0;
            break;
        default:
            break;
        }
        if (!ok)
            throw Error(QStringLiteral("Campul %1 nu poate fi scris: tip %2, lungime %3, zecimale %4")
                            .arg(f.name, typeText(f.type))
                            .arg(f.length)
                            .arg(f.decimals));
        f.offset = offset;
        offset += f.length;
        out.append(f);
    }
    // The record length and a header with 32-byte descriptors must both fit the 16-bit header
    // fields that buildHeader writes.
    if (offset + 1 > 65535 || kMainHeaderSize + 32 * out.size() + 1 > 65535)
        throw Error(QStringLiteral("Tabela are prea multe campuri sau inregistrari prea lungi"));
    return out;
}

// One byte for the deletion flag plus every field's length.
int recordLengthOf(const QList<DbfField> &fields) {
    int len = 1;
    for (const DbfField &f : fields)
        len += f.length;
    return len;
}

// The buffer starts zero-filled, so names shorter than the 11-byte name area stay NUL-terminated.
// toLatin1 is safe for names that checkedLayout has restricted to ASCII. The terminator byte goes
// last.
QByteArray buildHeader(const QList<DbfField> &fields, quint32 recordCount, QDate lastUpdate) {
    const int headerLength = kMainHeaderSize + 32 * int(fields.size()) + 1;
    QByteArray h(headerLength, '\0');
    char *p = h.data();
    p[0] = char(kWrittenVersion);
    putHeaderDate(p, lastUpdate);
    putLe32(p + 4, recordCount);
    putLe16(p + 8, quint16(headerLength));
    putLe16(p + 10, quint16(recordLengthOf(fields)));
    p[29] = char(kCp1250Driver);
    char *d = p + kMainHeaderSize;
    for (const DbfField &f : fields) {
        const QByteArray name = f.name.toLatin1().left(10);
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        d += 32;
    }
    p[headerLength - 1] = kHeaderEnd;
    return h;
}

// p points at the field's first byte inside the record. A blank C field gives an empty QString,
// not null. Pure ASCII text takes the Latin-1 path, and any byte of 0x80 or above goes through
// CP1250.
QVariant decodeValue(const DbfField &f, const char *p) {
    switch (f.type) {
    case 'C': {
        int e = f.length;
        while (e > 0 && isBlank(p[e - 1]))
            --e;
        bool ascii = true;
        for (int i = 0; i < e; ++i)
            ascii = ascii && static_cast<unsigned char>(p[i]) < 0x80;
        return ascii ? QString::fromLatin1(p, e) : fromCp1250(p, e);
    }
    case 'N':
    case 'F':
        return decodeNumber(p, f.length, f.decimals);
    case 'D':
        // parseHeader already rejects other lengths, so this guard matters only for hand-built
        // fields.
        return f.length == 8 ? decodeDate(p) : QVariant();
    case 'L':
        return decodeLogical(p[0]);
    default:
        return {};
    }
}

// Writes exactly f.length bytes at dst, and an invalid or null value is written as blanks. For C
// fields, dates become dd.MM.yyyy, doubles keep 15 significant digits, and the CP1250 bytes are
// cut to the width and padded with spaces.
void encodeValue(const DbfField &f, const QVariant &value, char *dst) {
    const bool blank = !value.isValid() || value.isNull();
    switch (f.type) {
    case 'C': {
        QString text;
        if (!blank) {
            switch (value.metaType().id()) {
            case QMetaType::QString:
                text = value.toString();
                break;
            case QMetaType::QDate:
                text = value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                text = QString::number(value.toDouble(), 'g', 15);
                break;
            default:
                text = value.toString();
                break;
            }
        }
        const QByteArray bytes = toCp1250(text);
        const int n = int(qMin<qsizetype>(bytes.size(), f.length)); // text longer than the column is cut
        std::memcpy(dst, bytes.constData(), size_t(n));
        std::memset(dst + n, ' ', size_t(f.length - n));
        return;
    }
    case 'N':
    case 'F': {
        // Empty or all-blank text counts as a blank number, not as a parse failure.
        if (blank || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())) {
            std::memset(dst, ' ', size_t(f.length));
            return;
        }
        const QByteArray text = numberText(f, value);
        // Numbers are right-aligned: "7.00" in N 6,2 is written as two spaces followed by the
        // text.
        std::memset(dst, ' ', size_t(f.length - text.size()));
        std::memcpy(dst + f.length - text.size(), text.constData(), size_t(text.size()));
        return;
    }
    case 'D': {
        const QDate d = blank ? QDate() : dateOf(f, value);
        if (!d.isValid()) {
            std::memset(dst, ' ', size_t(f.length));
            return;
        }
        // QDate can hold years outside what four digits can show. Those raise an error instead of
        // being written.
        if (d.year() < 1 || d.year() > 9999)
            throw Error(QStringLiteral("Data imposibila (anul %1) pentru campul %2").arg(d.year()).arg(f.name));
        char buf[9];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
        std::memcpy(dst, buf, 8);
        return;
    }
    case 'L': {
        // A blank logical is written as '?', which decodeLogical reads back as null.
        char c = '?';
        if (!blank) {
            if (value.metaType().id() == QMetaType::Bool) {
                c = value.toBool() ? 'T' : 'F';
            } else {
                const QString t = value.toString().trimmed().toUpper();
                // T, Y, TRUE and 1 are true and F, N, FALSE and 0 are false, in any letter case.
                // Empty text or "?" leaves the '?' blank.
                if (t == u"T" || t == u"Y" || t == u"TRUE" || t == u"1")
                    c = 'T';
                else if (t == u"F" || t == u"N" || t == u"FALSE" || t == u"0")
                    c = 'F';
                else if (!t.isEmpty() && t != u"?")
                    throw badValue(f, QStringLiteral("\"%1\" nu este o valoare logica").arg(t));
            }
        }
        dst[0] = c;
        return;
    }
    default:
        throw badValue(f, QStringLiteral("tipul de camp nu poate fi scris"));
    }
}

// The values count must equal the fields count. recordLength must cover every field plus the flag
// byte, which is '*' for a deleted record and a space otherwise.
void encodeRecord(const QList<DbfField> &fields, const QList<QVariant> &values, bool deleted, char *dst,
                  int recordLength) {
    if (values.size() != fields.size())
        throw Error(
            QStringLiteral("Inregistrarea are %1 valori, tabela are %2 campuri").arg(values.size()).arg(fields.size()));
    // Encode into a scratch copy first so a failing field leaves dst untouched.
    QByteArray scratch(recordLength, ' ');
    scratch[0] = deleted ? '*' : ' ';
    for (qsizetype i = 0; i < fields.size(); ++i)
        encodeValue(fields[i], values[i], scratch.data() + 1 + fields[i].offset);
    std::memcpy(dst, scratch.constData(), size_t(recordLength));
}

// Eight characters are read as yyyyMMdd. Other text must be three digit groups of at most 4 digits
// each, split by '.', '/' or '-', with mixed separators accepted. It is read as d.M.yyyy when the
// year comes last, or as yyyy-M-d when it comes first. A two-digit year matches neither and gives
// null.
QDate parseDateText(QStringView s) {
    const qsizetype n = s.size();
    if (n == 8) { // yyyyMMdd
        const int y = digitsValue(s, 0, 4), m = digitsValue(s, 4, 2), d = digitsValue(s, 6, 2);
        // The year must be positive. Months and days are checked by QDate, so a month of 00 gives
        // an invalid date.
        return y > 0 && m >= 0 && d >= 0 ? QDate(y, m, d) : QDate();
    }
    // Three groups of digits separated by '.', '/' or '-': d.M.yyyy, or yyyy-MM-dd.
    int groups[3] = {0, 0, 0};
    int widths[3] = {0, 0, 0};
    int g = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (widths[g] >= 4)
                return {};
            groups[g] = groups[g] * 10 + (c - u'0');
            ++widths[g];
        } else if ((c == u'.' || c == u'/' || c == u'-') && g < 2 && widths[g] > 0) {
            ++g;
        } else {
            return {};
        }
    }
    if (g != 2 || widths[2] == 0)
        return {};
    if (widths[0] <= 2 && widths[1] <= 2 && widths[2] == 4)
        return QDate(groups[2], groups[1], groups[0]);
    if (widths[0] == 4 && widths[1] <= 2 && widths[2] <= 2)
        return QDate(groups[0], groups[1], groups[2]);
    return {};
}

} // namespace kvt::store::dbfformat
