// Fuzzes the backup archive reader on bytes held in memory: any input must
// give entries or a kvt::Error, never a crash, a hang or a huge allocation.
// What it hands out must hold: a bare file name, exactly the declared size
// inflated from one valid zlib stream (checked again with zlib), and an
// archive that ends right after its last stream.
#include "backup/ArchiveFormat.h"
#include "shell/Error.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

using namespace kvt::backup;

namespace {

// The entry read at offset `at` of data, checked by zlib on its own; returns
// the offset after its stream.
qsizetype checkEntry(const QByteArray &data, qsizetype at, const ArchiveEntry &entry) {
    const qint32 length = qFromLittleEndian<qint32>(data.constData() + at);
    if (length != entry.storedName.size() || data.mid(at + 4, length) != entry.storedName)
        __builtin_trap();
    at += 4 + length;
    if (qFromLittleEndian<qint32>(data.constData() + at) != entry.content.size())
        __builtin_trap();
    at += 4;
    z_stream z{};
    inflateInit(&z);
    QByteArray out(entry.content.size() + 1, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + at));
    z.avail_in = uInt(data.size() - at);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    if (rc != Z_STREAM_END || qsizetype(z.total_out) != entry.content.size() ||
        out.left(entry.content.size()) != entry.content)
        __builtin_trap();
    at += qsizetype(z.total_in);
    inflateEnd(&z);
    return at;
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
            at = checkEntry(data, at, entry);
        }
        if (at != data.size() || reader.index() != reader.count())
            __builtin_trap();
    } catch (const kvt::Error &) {
    }
    return 0;
}
