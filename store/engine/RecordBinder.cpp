#include "store/engine/RecordBinder.h"

#include "platform/Cp1250.h"
#include "store/dbf/DbfFormat.h"
#include "store/engine/SqliteConnection.h"

#include <array>
#include <cstring>

namespace kvt::store {
namespace {

// Windows-1250 byte -> its UTF-8 bytes, made from the program's own decoder so
// both always agree.
struct Utf8Table {
    struct Seq {
        char bytes[4];
        int size;
    };
    std::array<Seq, 256> seq{};
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            const QByteArray u = fromCp1250(&c, 1).toUtf8();
            seq[size_t(b)].size = int(qMin<qsizetype>(u.size(), 4));
            std::memcpy(seq[size_t(b)].bytes, u.constData(), size_t(seq[size_t(b)].size));
        }
    }
};

const Utf8Table &utf8Table() {
    static const Utf8Table table;
    return table;
}

inline bool blank(char c) { return c == ' ' || c == '\0'; }

inline quint64 word(const char *p) {
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
constexpr quint64 kEightSpaces = 0x2020202020202020ull;
constexpr quint64 kHighBits = 0x8080808080808080ull;

// Marks (the high bit of each byte) the bytes of w that are neither blank nor NUL:
// b & 0xDF is zero only for ' ' (0x20) and NUL.
inline quint64 nonBlankBytes(quint64 w) {
    const quint64 y = w & 0xDFDFDFDFDFDFDFDFull;
    return (((y & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | y) & kHighBits;
}

// Plain whole number: blanks, optional sign, digits, blanks. False for anything else.
bool wholeNumber(const char *p, int len, qint64 &value, bool &none) {
    int b = 0, e = len;
    // numbers stand right-aligned after a run of blanks: skip it a word at a time
    while (b + 8 <= e && word(p + b) == kEightSpaces)
        b += 8;
    if (b + 8 <= e)
        b += __builtin_ctzll(word(p + b) ^ kEightSpaces) >> 3;
    while (b < e && blank(p[b]))
        ++b;
    while (e > b && blank(p[e - 1]))
        --e;
    none = b == e;
    if (none)
        return true;
    const bool negative = p[b] == '-';
    if (p[b] == '-' || p[b] == '+')
        ++b;
    if (b == e || e - b > 18)
        return false;
    qint64 v = 0;
    for (int i = b; i < e; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

// Length of a text field without its trailing blanks (spaces and NULs), a word at a time.
inline int trimmedLength(const char *p, int e) {
    while (e >= 8) {
        const quint64 kept = nonBlankBytes(word(p + e - 8));
        if (kept)
            return e - 8 + ((63 - __builtin_clzll(kept)) >> 3) + 1;
        e -= 8;
    }
    while (e > 0 && blank(p[e - 1]))
        --e;
    return e;
}

// Whether the first e bytes are plain ASCII; else the length of a prefix known to be.
inline bool plainAscii(const char *p, int e, int &asciiPrefix) {
    int k = 0;
    for (; k + 8 <= e; k += 8)
        if (word(p + k) & kHighBits) {
            asciiPrefix = k;
            return false;
        }
    asciiPrefix = k;
    if (k == e)
        return true;
    if (e >= 8) // the rest, as the last word (overlapping bytes already seen)
        return (word(p + e - 8) & kHighBits) == 0;
    for (; k < e; ++k)
        if (static_cast<unsigned char>(p[k]) >= 0x80)
            return false;
    return true;
}

} // namespace

qint64 julianDay(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return -1;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > days[m - 1] + (m == 2 && leap ? 1 : 0))
        return -1;
    const qint64 a = (14 - m) / 12;
    const qint64 yy = y + 4800 - a;
    const qint64 mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

RecordBinder::RecordBinder(const QList<DbfField> &fields) : m_fields(fields) {
    int length = 0;
    for (const DbfField &f : fields)
        if (f.type == 'C')
            length += f.length;
    m_text.resize(size_t(length) * 3 + 1);
}

void RecordBinder::bind(SqliteStatement &stmt, const char *record, int first) {
    const Utf8Table &utf8 = utf8Table();
    char *out = m_text.data();
    const int n = int(m_fields.size());
    for (int i = 0; i < n; ++i) {
        const DbfField &f = m_fields[i];
        const char *p = record + 1 + f.offset;
        const int param = first + i;
        switch (f.type) {
        case 'C': {
            const int e = trimmedLength(p, f.length);
            // plain ASCII reads the same in Windows-1250 and UTF-8: bound from the record itself
            int k = 0;
            if (plainAscii(p, e, k)) {
                stmt.bindUtf8Static(param, p, e);
                continue;
            }
            char *start = out;
            std::memcpy(out, p, size_t(k));
            out += k;
            for (; k < e; ++k) {
                const unsigned char b = static_cast<unsigned char>(p[k]);
                if (b < 0x80) {
                    *out++ = char(b);
                } else {
                    const Utf8Table::Seq &s = utf8.seq[b];
                    std::memcpy(out, s.bytes, size_t(s.size));
                    out += s.size;
                }
            }
            stmt.bindUtf8Static(param, start, int(out - start));
            continue;
        }
        case 'N':
            if (f.decimals == 0) {
                qint64 v = 0;
                bool none = false;
                if (wholeNumber(p, f.length, v, none)) {
                    if (none)
                        stmt.bindNull(param);
                    else
                        stmt.bindInt(param, v);
                    continue;
                }
            }
            break;
        case 'D':
            if (f.length == 8) {
                bool digits = true, zero = true, spaces = true;
                for (int k = 0; k < 8; ++k) {
                    digits = digits && p[k] >= '0' && p[k] <= '9';
                    zero = zero && p[k] == '0';
                    spaces = spaces && blank(p[k]);
                }
                if (spaces || (digits && zero)) {
                    stmt.bindNull(param);
                    continue;
                }
                if (digits) {
                    const int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
                    const int m = (p[4] - '0') * 10 + (p[5] - '0');
                    const int d = (p[6] - '0') * 10 + (p[7] - '0');
                    const qint64 j = julianDay(y, m, d);
                    if (j >= 0) {
                        stmt.bindInt(param, j);
                        continue;
                    }
                }
            }
            break;
        default:
            break;
        }
        stmt.bind(param, dbfformat::decodeValue(f, p)); // the codec decides the unusual cases
    }
}

} // namespace kvt::store
