// The packet framing: whole packets however the bytes arrive, refused length
// fields, login strings and the login room.
#include "backup/remote/Packets.h"
#include "platform/Error.h"

#include <QList>
#include <QtEndian>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

using namespace kvt::backup::remote;

// Builds an 8-byte packet header: little-endian length, then id. The length counts the header
// itself, so a bare Ping is 8 and StreamChunk carrying "abc" is 11.
QByteArray rawHeader(qint32 length, qint32 id) {
    QByteArray b(8, '\0');
    qToLittleEndian<qint32>(length, b.data());
    qToLittleEndian<qint32>(id, b.data() + 4);
    return b;
}

TEST(Packets, EncodeWritesLengthIdAndPayload) {
    EXPECT_EQ(encodePacket(Ping), rawHeader(8, 9));
    EXPECT_EQ(encodePacket(StreamChunk, "abc"), rawHeader(11, 19) + "abc");
}

// Three packets, delivered as one read, byte by byte, and in uneven pieces.
TEST(Packets, ReaderHandsOutWholePacketsHoweverTheBytesAreSplit) {
    const QByteArray stream =
        encodePacket(LoginRequest) + encodePacket(TextMessage, QByteArray(300, 'x')) + encodePacket(LoginAccepted);
    // Piece sizes: the whole stream at once, 1 byte, and uneven 3, 7 and 100. After each append,
    // every complete packet is drained.
    for (const int piece : {int(stream.size()), 1, 3, 7, 100}) {
        PacketReader reader;
        QList<Packet> got;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.append(stream.mid(at, piece));
            while (auto p = reader.next())
                got << *p;
        }
        ASSERT_EQ(got.size(), 3) << "piece " << piece;
        EXPECT_EQ(got[0].id, LoginRequest);
        EXPECT_EQ(got[1].payload, QByteArray(300, 'x'));
        EXPECT_EQ(got[2].id, LoginAccepted);
        // No bytes are left over once all three packets are out.
        EXPECT_EQ(reader.pending(), 0);
    }
}

// A length under 8 cannot hold its own header, and one over kMaxPacketLength is refused.
TEST(Packets, LengthFieldsBelowEightOrAboveTheLimitStopTheReader) {
    for (const qint32 length : {-1, 0, 4, 7, kMaxPacketLength + 1, std::numeric_limits<qint32>::max()}) {
        PacketReader reader;
        reader.append(encodePacket(Ping) + rawHeader(length, 19));
        // The valid Ping ahead of the bad header still comes out; the Error comes only on the
        // broken packet.
        ASSERT_TRUE(reader.next().has_value());
        EXPECT_THROW(reader.next(), Error) << length;
        // It stays stopped: the bytes after a broken packet mean nothing.
        reader.append(encodePacket(Ping));
        EXPECT_THROW(reader.next(), Error) << length;
    }
    // Exactly kMaxPacketLength is allowed; next() returns nothing while the rest of the packet is
    // missing.
    PacketReader atLimit; // the largest allowed just waits for its bytes
    atLimit.append(rawHeader(kMaxPacketLength, 19));
    EXPECT_FALSE(atLimit.next().has_value());
}

// Up to 255 bytes: type 6 plus a one-byte length. From 256: type 12 plus a four-byte little-endian
// length, so 256 becomes 00 01 00 00.
TEST(Packets, LoginStringsUseTypeSixUpTo255BytesThenTypeTwelve) {
    struct Case {
        int size;
        QByteArray head;
    } cases[] = {
        {0, QByteArray("\x06\x00", 2)},
        {255, QByteArray("\x06\xff", 2)},
        {256, QByteArray("\x0c\x00\x01\x00\x00", 5)},
    };
    for (const Case &c : cases) {
        const QByteArray text(c.size, 'a');
        const QByteArray s = loginString(text);
        EXPECT_EQ(s.left(c.head.size()), c.head) << c.size;
        EXPECT_EQ(s.size(), c.head.size() + c.size);
        // readLoginString moves at to just past the string it read.
        qsizetype at = 0;
        EXPECT_EQ(readLoginString(s, at), text);
        EXPECT_EQ(at, s.size());
    }
    qsizetype at = 0;
    // The literal is split so that "abc" is not read as more hex digits of \x05. Length 5 with
    // only 3 bytes gives no value.
    EXPECT_FALSE(readLoginString(QByteArray("\x06\x05"
                                            "abc",
                                            5),
                                 at)
                     .has_value()); // shorter than it says
    EXPECT_FALSE(readLoginString(QByteArray("\x07\x01"
                                            "a",
                                            3),
                                 at)
                     .has_value()); // unknown type
}

TEST(Packets, UserNameAndRoomAreLaidOutForTheServer) {
    // The user name gets the prefix "083".
    EXPECT_EQ(loginUserName("ana@primarie.ro"), "083ana@primarie.ro");
    // The password is padded to 40, then "city/county" follows with inner spaces collapsed, and
    // the whole is padded to 140.
    const QString room = loginRoom("secret", "  Baia   Mare ", " Maramures ");
    EXPECT_EQ(room.size(), 140);
    EXPECT_EQ(room.left(40), QString("secret").leftJustified(40));
    EXPECT_EQ(room.mid(40).trimmed(), "Baia Mare/Maramures");
    // A 50-character password is not cut: the room grows past 140.
    const QString longPassword(50, u'p');
    const QString longRoom = loginRoom(longPassword, "Baia Mare", "Maramures");
    EXPECT_TRUE(longRoom.startsWith(longPassword + "Baia Mare/Maramures"));
    EXPECT_EQ(longRoom.size(), 140);
    // 150 + 3 = 153 exceeds 140, so nothing is padded or cut.
    const QString veryLong(150, u'p');
    EXPECT_EQ(loginRoom(veryLong, "X", "Y"), veryLong + "X/Y");
    // The payload is two login strings. The 153-byte room still uses type 6, since it is at most
    // 255.
    const QByteArray payload = loginPayload(loginUserName("a@b.ro"), veryLong + "X/Y");
    qsizetype at = 0;
    EXPECT_EQ(readLoginString(payload, at), QByteArray("083a@b.ro"));
    EXPECT_EQ(payload[at], char(6));
    EXPECT_EQ(readLoginString(payload, at)->size(), 153);
}

TEST(Packets, StreamAnnouncementCarriesSizeAndText) {
    // A 4-byte size, then the text. announcedSize gives no value for fewer than 4 bytes or a
    // negative size.
    const QByteArray p = streamAnnouncement(70000, "\"trimit\"");
    EXPECT_EQ(announcedSize(p), 70000);
    EXPECT_EQ(p.mid(4), QByteArray("\"trimit\""));
    EXPECT_FALSE(announcedSize("abc").has_value());
    EXPECT_FALSE(announcedSize(streamAnnouncement(-5, "")).has_value());
}

} // namespace
} // namespace kvt::test
