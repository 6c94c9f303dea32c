// The Romanian order of texts: a weight per character, then the bytes.
#include "store/sql/RomanianOrder.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstring>

namespace kvt::store::sql {
namespace {

// Letters weigh kLetters + 8 * (position in A..Z) + the place of a Romanian
// letter after its base (Ă 1, Â 2; Î 1; Ş 1; Ţ 1); other accented letters
// weigh their base + 4. Everything else weighs its code point, below the
// letters when it is ASCII, after them otherwise.
constexpr unsigned kLetters = 0x1000;
constexpr unsigned kOthers = 0x2000;

constexpr unsigned letter(char base, unsigned place = 0) { return kLetters + 8u * unsigned(base - 'A') + place; }

struct AsciiWeights {
    std::array<unsigned, 128> w{};
    constexpr AsciiWeights() {
        for (unsigned c = 0; c < 128; ++c)
            w[c] = c;
        for (char c = 'A'; c <= 'Z'; ++c) {
            w[unsigned(c)] = letter(c);
            w[unsigned(c - 'A' + 'a')] = letter(c);
        }
    }
};
constexpr AsciiWeights kAscii;

unsigned weightOf(char32_t c) {
    if (c < 128)
        return kAscii.w[c];
    switch (c) {
    case 0x0102: // Ă
    case 0x0103:
        return letter('A', 1);
    case 0x00C2: // Â
    case 0x00E2:
        return letter('A', 2);
    case 0x00CE: // Î
    case 0x00EE:
        return letter('I', 1);
    case 0x015E: // Ş
    case 0x015F:
    case 0x0218: // Ș
    case 0x0219:
        return letter('S', 1);
    case 0x0162: // Ţ
    case 0x0163:
    case 0x021A: // Ț
    case 0x021B:
        return letter('T', 1);
    default:
        break;
    }
    // Other letters with a Latin base letter (É, Ö, Ł has none) sort beside it.
    if (c <= 0xFFFF) {
        const QString base = QChar(char16_t(c)).decomposition();
        if (!base.isEmpty()) {
            const char16_t b = QChar(base.at(0)).toUpper().unicode();
            if (b >= 'A' && b <= 'Z')
                return letter(char(b), 4);
        }
    }
    return kOthers + unsigned(c);
}

// Reads one UTF-8 character; a broken sequence reads as its first byte.
char32_t next(const unsigned char *&p, const unsigned char *end) {
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (more == 0 || end - p < more)
        return b;
    char32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return b;
        c = (c << 6) | (p[i] & 0x3F);
    }
    p += more;
    return c;
}

} // namespace

int compareRomanian(const unsigned char *a, std::size_t aLength, const unsigned char *b, std::size_t bLength) {
    const unsigned char *pa = a, *ea = a + aLength;
    const unsigned char *pb = b, *eb = b + bLength;
    while (pa < ea && pb < eb) {
        // ASCII against ASCII, the common case, without decoding
        if (*pa < 0x80 && *pb < 0x80) {
            const unsigned wa = kAscii.w[*pa++], wb = kAscii.w[*pb++];
            if (wa != wb)
                return wa < wb ? -1 : 1;
            continue;
        }
        const unsigned wa = weightOf(next(pa, ea)), wb = weightOf(next(pb, eb));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if ((pa < ea) != (pb < eb))
        return pa < ea ? 1 : -1; // the shorter text first
    const int bytes = std::memcmp(a, b, aLength < bLength ? aLength : bLength);
    if (bytes != 0)
        return bytes;
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

} // namespace kvt::store::sql
