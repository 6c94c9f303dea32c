// Fuzzes the backup archive reader on bytes held in memory: any input must
// give entries or a kvt::Error, never a crash, a hang or a huge allocation.
// What it hands out must hold: a bare file name, exactly the declared size,
// the stream's own checksum, the same content and stream end as zlib finds,
// and an archive that ends right after its last stream.
#include "backup/ArchiveFormat.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

using namespace kvt::backup;

namespace {

// The entry read from offset `at` to `end` of data: its fields as stored, and
// its stream checked on its own. zlib must read the same content from it,
// unless zlib refuses a stream libdeflate reads (codes 286 and 287, which the
// format reserves, read as length 258): then the stream's Adler-32 trailer
// must still be the content's.
void checkEntry(const QByteArray &data, qsizetype at, qsizetype end, const ArchiveEntry &entry) {
    const qint32 length = qFromLittleEndian<qint32>(data.constData() + at);
    if (length != entry.storedName.size() || data.mid(at + 4, length) != entry.storedName)
        __builtin_trap();
    at += 4 + length;
    if (qFromLittleEndian<qint32>(data.constData() + at) != entry.content.size())
        __builtin_trap();
    at += 4;
    if (end - at < 6)
        __builtin_trap();
    const quint32 trailer = qFromBigEndian<quint32>(data.constData() + end - 4);
    if (trailer != adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(entry.content.constData()),
                           uInt(entry.content.size())))
        __builtin_trap();
    z_stream z{};
    inflateInit(&z);
    QByteArray out(entry.content.size() + 1, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + at));
    z.avail_in = uInt(data.size() - at);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (inflate(&z, Z_FINISH) == Z_STREAM_END &&
        (qsizetype(z.total_out) != entry.content.size() || out.left(entry.content.size()) != entry.content ||
         at + qsizetype(z.total_in) != end))
        __builtin_trap();
    inflateEnd(&z);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    const QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    try {
        ArchiveReader reader(buffer);
        reader.setSizeLimit(1 << 22); // the fuzzer's memory, not the format's limit
        ArchiveEntry entry;
        qsizetype at = 4;
        while (reader.next(entry)) {
            if (!bareNameProblem(entry.storedName).isEmpty())
                __builtin_trap();
            const qsizetype end = qsizetype(reader.position());
            checkEntry(data, at, end, entry);
            at = end;
        }
        if (at != data.size() || reader.index() != reader.count())
            __builtin_trap();
    } catch (const kvt::Error &) {}
    return 0;
}
