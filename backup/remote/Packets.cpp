// Packet framing, login strings and stream announcements of the remote
// backup service.
#include "backup/remote/Packets.h"

#include "platform/Cp1250.h"
#include "platform/Error.h"

#include <QtEndian>

namespace kvt::backup::remote {
namespace {

// The value is stored little-endian whatever the host's byte order.
QByteArray int32Le(qint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

qint32 readInt32Le(const char *data) { return qFromLittleEndian<qint32>(data); }

QString collapsed(const QString &text) { return text.simplified(); }

} // namespace

// The length field counts the 8 header bytes. A 10-byte payload gives length 18, then the id, then
// the payload.
QByteArray encodePacket(qint32 id, const QByteArray &payload) {
    QByteArray packet;
    packet.reserve(8 + payload.size());
    packet += int32Le(qint32(8 + payload.size()));
    packet += int32Le(id);
    packet += payload;
    return packet;
}

void PacketReader::append(const QByteArray &bytes) {
    // Drop what was handed out before growing, so a long exchange does not
    // keep every byte it ever received.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer += bytes;
}

std::optional<Packet> PacketReader::next() {
    if (m_failed)
        throw Error(QStringLiteral("Pachet gresit de la server."));
    const qsizetype available = m_buffer.size() - m_start;
    // The length field alone needs 4 bytes; until they have arrived nothing can be decided.
    if (available < 4)
        return std::nullopt;
    const qint32 length = readInt32Le(m_buffer.constData() + m_start);
    if (length < 8 || length > kMaxPacketLength) {
        // m_failed makes every later call throw too, because the stream's packet boundaries can no
        // longer be found.
        m_failed = true;
        throw Error(QStringLiteral("Pachet gresit de la server (lungime %1).").arg(length));
    }
    if (available < length)
        return std::nullopt;
    Packet packet;
    packet.id = readInt32Le(m_buffer.constData() + m_start + 4);
    packet.payload = m_buffer.mid(m_start + 8, length - 8);
    // The packet is handed out by advancing m_start. When all bytes are consumed, the buffer is
    // emptied so the next append starts from zero.
    m_start += length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return packet;
}

QByteArray loginString(const QByteArray &text) {
    QByteArray out;
    // "abc" becomes 06 03 followed by the three bytes. A 300-byte text becomes 0C, 300 as four
    // little-endian bytes, then the text.
    if (text.size() <= 255) {
        out += char(6);
        out += char(quint8(text.size()));
    } else {
        out += char(12);
        out += int32Le(qint32(text.size()));
    }
    out += text;
    return out;
}

// offset moves only on success. An unknown type byte, a cut-off length field, a negative 4-byte
// length or bytes running past the payload's end all return nothing with offset unchanged.
std::optional<QByteArray> readLoginString(const QByteArray &payload, qsizetype &offset) {
    if (offset >= payload.size())
        return std::nullopt;
    const char type = payload[offset];
    qint64 length = 0;
    qsizetype start = 0;
    if (type == 6 && offset + 2 <= payload.size()) {
        length = quint8(payload[offset + 1]);
        start = offset + 2;
    } else if (type == 12 && offset + 5 <= payload.size()) {
        length = readInt32Le(payload.constData() + offset + 1);
        start = offset + 5;
    } else {
        return std::nullopt;
    }
    if (length < 0 || start + length > payload.size())
        return std::nullopt;
    offset = start + qsizetype(length);
    return payload.mid(start, qsizetype(length));
}

QString loginUserName(const QString &email) { return QStringLiteral("083") + email; }

QString loginRoom(const QString &password, const QString &locality, const QString &county) {
    QString room = password.leftJustified(40, u' ');
    // Example: locality " A  B " and county "C" give "A B/C". The outer simplified also trims the
    // joined text.
    room += collapsed(collapsed(locality) + u'/' + collapsed(county));
    // leftJustified pads without cutting, so a room longer than 140 characters stays as it is.
    return room.leftJustified(140, u' ');
}

QByteArray loginPayload(const QString &userName, const QString &room) {
    return loginString(toCp1250(userName)) + loginString(toCp1250(room));
}

QByteArray streamAnnouncement(qint32 size, const QByteArray &information) { return int32Le(size) + information; }

std::optional<qint32> announcedSize(const QByteArray &payload) {
    if (payload.size() < 4)
        return std::nullopt;
    const qint32 size = readInt32Le(payload.constData());
    if (size < 0)
        return std::nullopt;
    return size;
}

} // namespace kvt::backup::remote
