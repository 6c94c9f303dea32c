// Fuzzes what the remote backup client reads from the server: the packet
// reader, fed the input in pieces whose sizes the input's first byte picks,
// must hand out exactly the packets a plain walk over the bytes finds (or
// stop with a kvt::Error at the first bad length field); then the reply-file
// header reader must accept only headers whose attachments are bare names
// that fit in the file, or throw kvt::Error.
#include "backup/ArchiveFormat.h"
#include "backup/remote/CommandFiles.h"
#include "backup/remote/Packets.h"
#include "platform/Cp1250.h"
#include "platform/Error.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using namespace kvt::backup::remote;

namespace {

void checkPackets(const QByteArray &bytes, int piece) {
    // What a plain walk finds.
    QList<Packet> expected;
    bool expectError = false;
    qsizetype at = 0;
    while (bytes.size() - at >= 4) {
        const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + at);
        if (length < 8 || length > kMaxPacketLength) {
            expectError = true;
            break;
        }
        if (bytes.size() - at < length)
            break;
        expected.append({qFromLittleEndian<qint32>(bytes.constData() + at + 4), bytes.mid(at + 8, length - 8)});
        at += length;
    }
    // What the reader hands out.
    PacketReader reader;
    QList<Packet> got;
    bool error = false;
    for (qsizetype from = 0; from < bytes.size() && !error; from += piece) {
        reader.append(bytes.mid(from, piece));
        try {
            while (auto p = reader.next())
                got.append(*p);
        } catch (const kvt::Error &) {
            error = true;
        }
    }
    if (error != expectError || got.size() != expected.size())
        __builtin_trap();
    for (qsizetype i = 0; i < got.size(); ++i)
        if (got[i].id != expected[i].id || got[i].payload != expected[i].payload)
            __builtin_trap();
    // Login strings read back from any offset stay inside the payload.
    for (const Packet &p : got) {
        qsizetype offset = 0;
        while (auto s = readLoginString(p.payload, offset))
            if (offset > p.payload.size() || s->size() > p.payload.size())
                __builtin_trap();
    }
}

void checkReply(const QByteArray &bytes) {
    try {
        const ReplyHeader h = parseReplyHeader(bytes, bytes.size());
        if (h.headerBytes > bytes.size() || h.attachmentBytes > bytes.size() - h.headerBytes)
            __builtin_trap();
        for (const ReplyAttachment &a : h.attachments)
            if (a.size < 0 || !kvt::backup::bareNameProblem(kvt::toCp1250(a.name)).isEmpty())
                __builtin_trap();
    } catch (const kvt::Error &) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 17;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    checkPackets(bytes, piece);
    checkReply(bytes);
    return 0;
}
