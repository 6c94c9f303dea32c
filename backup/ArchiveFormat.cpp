// Reading the backup archive entry by entry, checking every field before it is
// trusted, and the level-9 compressor its streams are written with.
#include "backup/ArchiveFormat.h"

#include "platform/Cp1250.h"
#include "platform/Error.h"

#include <QIODevice>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>

namespace kvt::backup {

// Checks run in a fixed order and the first failure is returned, so an empty name reports
// emptiness rather than a decode problem. storedName uses it when writing and next uses it when
// reading, so both sides refuse the same names.
QString bareNameProblem(const QByteArray &name) {
    if (name.isEmpty())
        return QStringLiteral("numele este gol");
    if (name.size() > kMaxNameBytes)
        return QStringLiteral("numele are peste %1 de octeti").arg(kMaxNameBytes);
    if (name == "." || name == "..")
        return QStringLiteral("numele \"%1\" nu este un nume de fisier").arg(QString::fromLatin1(name));
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '/' || byte == '\\')
            return QStringLiteral("numele contine o cale, nu doar numele fisierului");
        if (byte < 0x20 || byte == 0x7F)
            return QStringLiteral("numele contine un caracter de control");
    }
    // This runs only after the byte loop has passed. A byte with no character in the code page
    // shows up as U+FFFD in the decoded text, which the byte checks above cannot see.
    if (fromCp1250(name).contains(QChar::ReplacementCharacter))
        return QStringLiteral("numele contine un octet nedefinit in Windows-1250");
    return QString();
}

QByteArray storedName(const QString &fileName) {
    const QByteArray stored = toCp1250(fileName);
    // A character the code page lacks comes out as '?': the name would not
    // read back as a name of this file.
    if (stored.count('?') != fileName.count(u'?') || !bareNameProblem(stored).isEmpty())
        return QByteArray();
    return stored;
}

QByteArray int32Bytes(qint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    // The bytes are little-endian whatever the host order, as the format requires.
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

QByteArray entryHeader(const QByteArray &storedName, qint32 size) {
    // For example, name "a.dbf" with size 100 gives 13 bytes: 05 00 00 00, the five name bytes,
    // then 64 00 00 00.
    return int32Bytes(qint32(storedName.size())) + storedName + int32Bytes(size);
}

// The level is fixed at 9. Throwing here means compress never runs with a null compressor.
Level9Compressor::Level9Compressor() : m_compressor(libdeflate_alloc_compressor(9)) {
    if (!m_compressor)
        throw Error(QStringLiteral("Memorie insuficienta pentru compresie"));
}

Level9Compressor::~Level9Compressor() { libdeflate_free_compressor(m_compressor); }

QByteArray Level9Compressor::compress(const char *data, qsizetype size) {
    // The bound covers the worst case for the whole input, so one call always fits. The resize can
    // fail for large inputs, and that failure is reported as an Error with the size.
    const size_t bound = libdeflate_zlib_compress_bound(m_compressor, size_t(size));
    QByteArray out;
    try {
        out.resize(qsizetype(bound));
    } catch (const std::bad_alloc &) {
        throw Error(QStringLiteral("Memorie insuficienta pentru compresia a %1 octeti").arg(size));
    }
    const size_t written = libdeflate_zlib_compress(m_compressor, data, size_t(size), out.data(), bound);
    // A return of 0 means no stream was written, so nothing partial is returned.
    if (written == 0)
        throw Error(QStringLiteral("Compresia a esuat"));
    out.resize(qsizetype(written));
    out.squeeze(); // the bound was about the input's size: give the rest back now
    return out;
}

namespace {

// The longest stream a level-9 compressor (libdeflate's or zlib's) writes for
// size bytes: a longer one is possible in the format, but rare enough to be
// left to the piecewise inflate.
qint64 longestLevel9Stream(qint64 size) {
    const auto s = size_t(size);
    // The larger of the two libraries' bounds plus 64 bytes is the read window inflateStream uses
    // before falling back to zlib.
    return qint64(std::max(libdeflate_zlib_compress_bound(nullptr, s), size_t(compressBound(uLong(s))))) + 64;
}

struct ZlibInflate {
    z_stream stream{};
    bool open = false;
    // open records whether init succeeded, so inflateEnd runs only on an initialised stream.
    // inflateWithZlib also checks it to report a lack of memory.
    ZlibInflate() { open = inflateInit(&stream) == Z_OK; }
    ~ZlibInflate() {
        if (open)
            inflateEnd(&stream);
    }
};

} // namespace

void ArchiveReader::FreeDecompressor::operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }

ArchiveReader::ArchiveReader(QIODevice &device) : m_device(device) {
    // The size is read once here, and every later length check measures against it.
    m_size = device.size();
    m_decompressor.reset(libdeflate_alloc_decompressor());
    if (!m_decompressor)
        throw Error(QStringLiteral("Memorie insuficienta pentru decompresie"));
    // The reader seeks to the start itself instead of relying on the device's current position.
    if (!m_device.seek(0))
        damaged(QStringLiteral("nu pot citi arhiva"));
    const qint32 count = readInt32(QStringLiteral("numarul de fisiere"));
    if (count < 0)
        damaged(QStringLiteral("numarul de fisiere este negativ (%1)").arg(count));
    // Multiplying in 64 bits cannot overflow. For example, 1000 entries need at least 17000 bytes
    // after the count, so a 1000-byte archive claiming 1000 entries is refused before any entry is
    // read.
    if (qint64(count) * kSmallestEntry > m_size - 4)
        damaged(QStringLiteral("numarul de fisiere (%1) nu incape in %2 octeti").arg(count).arg(m_size));
    m_count = count;
}

ArchiveReader::~ArchiveReader() = default;

qint64 ArchiveReader::position() const { return m_device.pos(); }

// An entry number is added only while an entry is being read, counted from 1. Bytes found after
// the last entry are reported without one.
void ArchiveReader::damaged(const QString &what) const {
    QString where;
    if (m_index < m_count)
        where = QStringLiteral(" (fisierul %1 din %2)").arg(m_index + 1).arg(m_count);
    throw Error(QStringLiteral("Arhiva este deteriorata%1: %2").arg(where, what));
}

QByteArray ArchiveReader::readExactly(qint64 length, const QString &what) {
    // Lengths are compared against the bytes left before allocating, so a huge declared length
    // fails here instead of in the allocator.
    if (length > m_size - m_device.pos())
        damaged(QStringLiteral("arhiva se termina inainte de %1").arg(what));
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (m_device.read(bytes.data(), length) != length)
        damaged(QStringLiteral("nu pot citi %1").arg(what));
    return bytes;
}

qint32 ArchiveReader::readInt32(const QString &what) {
    return qFromLittleEndian<qint32>(readExactly(4, what).constData());
}

bool ArchiveReader::next(ArchiveEntry &entry) {
    if (m_index >= m_count) {
        const qint64 rest = m_size - m_device.pos();
        if (rest != 0)
            damaged(QStringLiteral("dupa ultimul fisier mai urmeaza %1 octeti").arg(rest));
        return false;
    }
    const qint32 nameLength = readInt32(QStringLiteral("lungimea numelui"));
    // The range is checked before readExactly allocates room for the name.
    if (nameLength < 1 || nameLength > kMaxNameBytes)
        damaged(QStringLiteral("lungimea numelui este %1").arg(nameLength));
    entry.storedName = readExactly(nameLength, QStringLiteral("nume"));
    const QString problem = bareNameProblem(entry.storedName);
    if (!problem.isEmpty())
        damaged(problem);
    entry.name = fromCp1250(entry.storedName);
    const qint32 size = readInt32(QStringLiteral("marimea fisierului ") + entry.name);
    const qint64 streamStart = m_device.pos();
    const qint64 available = m_size - streamStart;
    if (size < 0)
        damaged(QStringLiteral("%1 are marimea negativa %2").arg(entry.name).arg(size));
    // The ratio check is the reason nothing is allocated for impossible sizes. With 100 bytes
    // left, a size above 103200 is refused before allocating.
    if (size > m_sizeLimit || qint64(size) > kMaxInflateRatio * available)
        damaged(QStringLiteral("%1 nu poate avea %2 octeti (raman %3 octeti in arhiva)")
                    .arg(entry.name)
                    .arg(size)
                    .arg(available));
    try {
        // Allocation can still fail within the limits, and that failure is reported with the
        // file's name.
        entry.content = QByteArray(size, Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        throw Error(QStringLiteral("Memorie insuficienta pentru %1 (%2 octeti)").arg(entry.name).arg(size));
    }
    inflateStream(entry, streamStart);
    // The index advances only after a successful inflate, so damaged names the entry being read.
    ++m_index;
    return true;
}

void ArchiveReader::inflateStream(ArchiveEntry &entry, qint64 streamStart) {
    const qint64 available = m_size - streamStart;
    // Only as many bytes as a level-9 stream of this size could take are read, capped by what is
    // left. The whole rest of the archive is never read.
    const qint64 window = std::min(available, longestLevel9Stream(entry.content.size()));
    const QByteArray input = readExactly(window, QStringLiteral("continutul lui ") + entry.name);
    char none = 0; // an empty file still needs somewhere to point
    char *out = entry.content.isEmpty() ? &none : entry.content.data();
    size_t inUsed = 0, outUsed = 0;
    // The format stores no compressed length, so the _ex variant is used: inUsed tells where this
    // stream ended and the next entry begins.
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        m_decompressor.get(), input.constData(), size_t(window), out, size_t(entry.content.size()), &inUsed, &outUsed);
    switch (result) {
    case LIBDEFLATE_SUCCESS:
        // A stream that ends early, short of the declared size, is damage even when it is well
        // formed.
        if (qint64(outUsed) != entry.content.size())
            damaged(QStringLiteral("%1 se despacheteaza in %2 octeti in loc de %3")
                        .arg(entry.name)
                        .arg(outUsed)
                        .arg(entry.content.size()));
        // The read went up to the end of the window, so the device is moved back to just after the
        // stream.
        m_device.seek(streamStart + qint64(inUsed));
        return;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        damaged(
            QStringLiteral("%1 se despacheteaza in mai mult de %2 octeti").arg(entry.name).arg(entry.content.size()));
    default:
        // Either damaged, or a valid stream longer than any level-9
        // compressor writes: zlib decides, reading as far as it needs.
        if (window < available)
            return inflateWithZlib(entry, streamStart);
        damaged(QStringLiteral("continutul lui %1 este deteriorat sau trunchiat").arg(entry.name));
    }
}

void ArchiveReader::inflateWithZlib(ArchiveEntry &entry, qint64 streamStart) {
    ZlibInflate z;
    if (!z.open)
        throw Error(QStringLiteral("Memorie insuficienta pentru decompresie"));
    // readExactly moved the device past the window, so inflation restarts at the stream's first
    // byte.
    if (!m_device.seek(streamStart))
        damaged(QStringLiteral("nu pot citi continutul lui ") + entry.name);
    // Input is read in 64 KiB pieces, so memory use does not grow with the stream's length.
    constexpr qint64 kChunk = 1 << 16;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    char none = 0, beyond = 0;
    z.stream.next_out = reinterpret_cast<Bytef *>(entry.content.isEmpty() ? &none : entry.content.data());
    z.stream.avail_out = uInt(entry.content.size());
    // Once the declared size is full, output is pointed at one spare byte. Any write into it
    // proves the stream is longer than declared.
    bool pastTheEnd = false; // output goes to one byte beyond the declared size
    for (;;) {
        if (z.stream.avail_out == 0) {
            if (pastTheEnd)
                damaged(QStringLiteral("%1 se despacheteaza in mai mult de %2 octeti")
                            .arg(entry.name)
                            .arg(entry.content.size()));
            z.stream.next_out = reinterpret_cast<Bytef *>(&beyond);
            z.stream.avail_out = 1;
            pastTheEnd = true;
        }
        if (z.stream.avail_in == 0) {
            const qint64 got = m_device.read(chunk.data(), kChunk);
            // A read that returns nothing before Z_STREAM_END means the stream runs past the
            // archive's end or the read failed.
            if (got <= 0)
                damaged(QStringLiteral("continutul lui %1 este trunchiat").arg(entry.name));
            z.stream.next_in = reinterpret_cast<Bytef *>(chunk.data());
            z.stream.avail_in = uInt(got);
        }
        const int rc = inflate(&z.stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR is tolerated because the loop then supplies more input or the spare byte.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            damaged(QStringLiteral("continutul lui %1 este deteriorat").arg(entry.name));
    }
    if (pastTheEnd && z.stream.avail_out == 0)
        damaged(
            QStringLiteral("%1 se despacheteaza in mai mult de %2 octeti").arg(entry.name).arg(entry.content.size()));
    // Produced bytes are the declared size minus unfilled room. With size 10 and a stream that
    // ends after 7 bytes, avail_out is 3, produced is 7, and the entry is refused.
    const qint64 produced = pastTheEnd ? entry.content.size() : entry.content.size() - qint64(z.stream.avail_out);
    if (produced != entry.content.size())
        damaged(QStringLiteral("%1 se despacheteaza in %2 octeti in loc de %3")
                    .arg(entry.name)
                    .arg(produced)
                    .arg(entry.content.size()));
    // total_in counts only the bytes inflate consumed across all pieces. The seek therefore lands
    // right after the stream even though the last piece read beyond it.
    m_device.seek(streamStart + qint64(z.stream.total_in));
}

} // namespace kvt::backup
