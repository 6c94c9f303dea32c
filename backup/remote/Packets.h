#pragma once
// The packets of the remote backup service: framing, ids, login strings and
// stream announcements. Pure byte work, no sockets, so the parser can be
// tested and fuzzed on its own.
//
// A packet is a 32-bit little-endian total length (these 8 bytes included), a
// 32-bit little-endian id and length - 8 bytes of payload. PacketReader
// buffers what the socket delivered and hands out whole packets, however the
// bytes were split or joined on the way:
//
//   PacketReader reader;
//   reader.append(socket.readAll());
//   while (auto packet = reader.next()) handle(*packet);
#include <QByteArray>
#include <QString>

#include <optional>

namespace kvt::backup::remote {

enum PacketId : qint32 {
    NeedMoreData = 1,   // the receiver of a stream asks for the next chunk
    StreamComing = 2,   // 4-byte size, then an information text
    StreamRefused = 4,  //
    StreamAccepted = 5, // the sender may send the first chunk
    StoppedReceiving = 6,
    StoppedSending = 7,
    TextMessage = 8,
    Ping = 9,
    Pong = 10,
    LoginData = 11,    // user name and room strings
    LoginRequest = 12, // the client answers with LoginData
    DisconnectAll = 13,
    DisconnectYou = 14,
    KickedOut = 15,
    NameInUse = 16,
    NotLetIn = 17,
    LoginAccepted = 18,
    StreamChunk = 19,
    StreamReceived = 20,
    NameList = 21,
    ClientJoined = 22,
    ClientLeft = 23,
    FromOtherClient = 24,
};

// The largest chunk of a stream.
constexpr int kChunkSize = 65535;
// The largest packet accepted: a chunk is 64 KiB, the longest payload of the
// protocol; anything near this limit is a broken or hostile peer.
constexpr qint32 kMaxPacketLength = 16 * 1024 * 1024;

struct Packet {
    qint32 id = 0;
    QByteArray payload;
};

// length + id + payload.
QByteArray encodePacket(qint32 id, const QByteArray &payload = QByteArray());

class PacketReader {
public:
    void append(const QByteArray &bytes);
    // The next whole packet, or nothing while its bytes have not all arrived.
    // Throws kvt::Error when the length field is below 8 or above
    // kMaxPacketLength; the reader then stays failed (the connection cannot be
    // trusted to be in step any more).
    std::optional<Packet> next();
    // Bytes received but not yet handed out.
    qsizetype pending() const { return m_buffer.size() - m_start; }

private:
    QByteArray m_buffer;
    qsizetype m_start = 0;
    bool m_failed = false;
};

// A login string: type byte 6, a one-byte length and the bytes when at most
// 255 long, otherwise type byte 12, a 4-byte length and the bytes.
QByteArray loginString(const QByteArray &text);
// Reads one login string at offset (moved past it); nothing when malformed.
std::optional<QByteArray> readLoginString(const QByteArray &payload, qsizetype &offset);

// User name: the product number 83 as three digits, then the e-mail address.
QString loginUserName(const QString &email);
// Room: the password padded with spaces to 40 characters, then locality + "/"
// + county (trimmed, runs of spaces reduced to one), the whole padded with
// spaces to 140 characters. A longer password is not cut.
QString loginRoom(const QString &password, const QString &locality, const QString &county);
// Payload of LoginData: the user name and the room as login strings
// (Windows-1250).
QByteArray loginPayload(const QString &userName, const QString &room);

// Payload of StreamComing: the 4-byte size, then the information text.
QByteArray streamAnnouncement(qint32 size, const QByteArray &information);
// Size of an announced stream; nothing when the payload is shorter than 4
// bytes or the size is negative.
std::optional<qint32> announcedSize(const QByteArray &payload);

} // namespace kvt::backup::remote
