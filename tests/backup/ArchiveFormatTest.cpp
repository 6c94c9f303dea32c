// The archive format: what the writer puts down byte for byte, that the
// reader reads it back, and that the reader refuses every kind of damage.
#include "BackupFixture.h"

#include "backup/ArchiveFormat.h"
#include "backup/ArchiveWriter.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace kvt::test {
namespace {

using backup::ArchiveEntry;
using backup::ArchiveReader;

// Name and content of one entry as the reader returns them. The defaulted == lets a whole list of
// entries be compared in one EXPECT_EQ, so the order of entries counts as well as their bytes.
struct Read {
    QString name;
    QByteArray content;
    bool operator==(const Read &) const = default;
};

// Reads an archive from memory by calling next() until it returns false, keeping entries in
// archive order. Damage reaches the caller as the kvt::Error thrown by next(), which every refusal
// test below relies on.
QList<Read> readAll(const QByteArray &archive) {
    QBuffer buffer;
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    ArchiveReader reader(buffer);
    QList<Read> entries;
    ArchiveEntry entry;
    while (reader.next(entry))
        entries.append({entry.name, entry.content});
    return entries;
}

// Text-like content that compresses the way tables do, different per seed.
QByteArray tableLike(int size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray out;
    out.reserve(size);
    const QByteArray words[] = {"POPESCU ", "IONESCU ", "ARAD    ", "ACTIVA  ", "19800101", "      ", "0000150.00"};
    while (out.size() < size)
        out += words[random.bounded(int(std::size(words)))];
    out.resize(size);
    return out;
}

// Writes each content to in/<name> under dir and archives those files under the bytes storedName
// gives. steps counts the progress callback, which must fire exactly once per file whatever the
// thread count. Calling this again with the same dir rewrites the same input files.
QByteArray written(const QTemporaryDir &dir, const QList<QPair<QString, QByteArray>> &files, int threads) {
    QList<backup::ArchiveMember> members;
    for (const auto &[name, content] : files) {
        const QString file = dir.filePath(QStringLiteral("in/") + name);
        writeFile(file, content);
        members.append({file, backup::storedName(name)});
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    int steps = 0;
    backup::writeArchive(
        out, members, [&] { ++steps; }, threads);
    EXPECT_EQ(steps, files.size());
    return out.data();
}

TEST(ArchiveFormat, WriterPutsDownCountNameSizeAndOneLevel9ZlibStreamPerFile) {
    QTemporaryDir dir;
    const QByteArray cereri = tableLike(5000, 1);
    const QString tara = QStringLiteral("\u0162ara.txt"); // T with cedilla: 0xDE in Windows-1250
    const QByteArray archive = written(dir, {{"Cereri.dbf", cereri}, {tara, "abc"}}, 2);

    qsizetype at = 0;
    // The two lambdas share the cursor `at`, so they must be called in the order of the layout: a
    // little-endian count, then per entry a name length, the name bytes, the uncompressed size and
    // one zlib stream.
    auto int32 = [&] {
        const qint32 v = qFromLittleEndian<qint32>(archive.constData() + at);
        at += 4;
        return v;
    };
    // Inflates the zlib stream that starts at `at` and steps over exactly it.
    auto stream = [&] {
        EXPECT_EQ(quint8(archive[at]), 0x78); // deflate, 32 KB window
        const int flags = quint8(archive[at + 1]);
        // Read as a big-endian number, the two header bytes of a zlib stream must be a multiple of
        // 31.
        EXPECT_EQ((0x78 * 256 + flags) % 31, 0);
        EXPECT_EQ(flags >> 6, 3); // "maximum compression" in the header
        z_stream z{};
        inflateInit(&z);
        // 64 KB of output is enough for the 5000-byte content here. total_in is exactly the number
        // of input bytes the stream used, so adding it to `at` lands on the next entry's name
        // length.
        QByteArray out(1 << 16, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(archive.constData() + at));
        z.avail_in = uInt(archive.size() - at);
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(qsizetype(z.total_out));
        at += qsizetype(z.total_in);
        inflateEnd(&z);
        return out;
    };
    EXPECT_EQ(int32(), 2);
    EXPECT_EQ(int32(), 10);
    EXPECT_EQ(archive.mid(at, 10), "Cereri.dbf");
    at += 10;
    EXPECT_EQ(int32(), 5000);
    EXPECT_EQ(stream(), cereri);
    // Eight characters take eight bytes: the T with cedilla is stored as one byte, not the two
    // that UTF-8 would need.
    EXPECT_EQ(int32(), 8);
    EXPECT_EQ(archive.mid(at, 8), QByteArray("\xDE"
                                             "ara.txt"));
    at += 8;
    EXPECT_EQ(int32(), 3);
    EXPECT_EQ(stream(), "abc");
    EXPECT_EQ(at, archive.size()); // nothing after the last stream

    // Reading back yields the same QString name, so the reader maps the stored byte back to the
    // same character.
    EXPECT_EQ(readAll(archive), (QList<Read>{{"Cereri.dbf", cereri}, {tara, "abc"}}));
}

// The output must not depend on which thread finishes first. With 1, 2 and 4 threads the bytes are
// identical, and entries keep the order of the list.
TEST(ArchiveFormat, ParallelWriterGivesTheSameBytesAsOneThreadInListOrder) {
    QTemporaryDir dir;
    QList<QPair<QString, QByteArray>> files;
    QList<Read> expected;
    // Sizes that make the threads finish out of order: big and small mixed.
    const int sizes[] = {400000, 10, 90000, 1, 250000, 3000, 70000, 5, 120000, 64, 33000, 2};
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        const QString name = QStringLiteral("F%1.dbf").arg(i);
        // Seeding with the index makes every file's content different, so two entries swapped in
        // the output would change the bytes.
        files.append({name, tableLike(sizes[i], quint32(i))});
        expected.append({name, files.last().second});
    }
    // All three runs share dir, so each one rewrites and archives the same input files.
    const QByteArray one = written(dir, files, 1);
    EXPECT_EQ(written(dir, files, 2), one);
    EXPECT_EQ(written(dir, files, 4), one);
    EXPECT_EQ(readAll(one), expected);
}

TEST(ArchiveFormat, WriterFailsOnAMissingFile) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(backup::writeArchive(out, {{"/nonexistent/x.dbf", "x.dbf"}}), kvt::Error);
}

TEST(ArchiveFormat, AStreamLongerThanAnyLevel9CompressorWritesIsStillRead) {
    // Deflate allows empty stored blocks anywhere: 5 bytes each. 2000 of them
    // before the content make a stream far past the length the fast path
    // reads, so the reader must continue piece by piece, and then find the
    // next entry exactly where the stream ends.
    QByteArray stream("\x78\x01", 2);
    for (int i = 0; i < 2000; ++i)
        stream += QByteArray("\x00\x00\x00\xFF\xFF", 5);
    const QByteArray content = "abc";
    stream += QByteArray("\x01\x03\x00\xFC\xFF", 5) + content;
    // The zlib trailer is the Adler-32 of the uncompressed content, most significant byte first,
    // which the shifts on the next line build from the top byte down.
    const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(content.constData()), 3);
    stream += QByteArray(1, char(adler >> 24)) + char(adler >> 16) + char(adler >> 8) + char(adler);
    // kContentSize keeps the declared size at 3, the content's length, while the hand-made stream
    // replaces the one rawArchive would compress. The b.txt entry after it proves that the reader
    // stops exactly where that stream ends.
    const QByteArray archive = rawArchive({{"a.txt", content, RawEntry::kContentSize, stream}, {"b.txt", "second"}});
    EXPECT_EQ(readAll(archive), (QList<Read>{{"a.txt", "abc"}, {"b.txt", "second"}}));
    // The same stream declaring one byte too many or too few is refused on that path too.
    EXPECT_THROW(readAll(rawArchive({{"a.txt", content, 4, stream}, {"b.txt", "x"}})), kvt::Error);
    EXPECT_THROW(readAll(rawArchive({{"a.txt", content, 2, stream}, {"b.txt", "x"}})), kvt::Error);
}

TEST(ArchiveFormat, EmptyFileAndZeroEntriesAreWellFormed) {
    // An empty file still has a size of 0 and a zlib stream of its own, and it is returned as an
    // entry with empty content rather than skipped.
    EXPECT_EQ(readAll(rawArchive({{"gol.txt", ""}})), (QList<Read>{{"gol.txt", ""}}));
    // A count of zero with nothing after it is a complete archive.
    EXPECT_TRUE(readAll(le32(0)).isEmpty());
}

TEST(ArchiveFormat, EveryKindOfDamageIsRefused) {
    const QByteArray first = tableLike(3000, 7);
    const QList<RawEntry> good = {{"Cereri.dbf", first}, {"Anchete.dbf", "anchete"}};
    const QByteArray archive = rawArchive(good);
    // If the undamaged archive failed to read, every case below would throw for the wrong reason,
    // so the test stops here.
    ASSERT_EQ(readAll(archive).size(), 2);

    QByteArray corruptDeflate = zlibStream(first);
    // XOR with 0x55 flips four bits of a byte in the middle of the compressed data.
    corruptDeflate[corruptDeflate.size() / 2] = char(corruptDeflate[corruptDeflate.size() / 2] ^ 0x55);
    QByteArray corruptAdler = zlibStream(first);
    // Flipping the lowest bit of the last byte changes only the Adler-32 trailer, so the deflate
    // data still decodes and only the checksum disagrees.
    corruptAdler[corruptAdler.size() - 1] = char(corruptAdler[corruptAdler.size() - 1] ^ 1);

    // Each case pairs a label with a whole archive. The label is streamed into the failure, so a
    // case that reads without throwing names itself.
    const struct {
        const char *what;
        QByteArray archive;
    } cases[] = {
        {"trailing byte", archive + 'x'},
        {"negative count", le32(-1) + archive.mid(4)},
        {"count that cannot fit", le32(100000) + archive.mid(4)},
        {"one entry more than there is", rawArchive(good, 3)},
        {"name length 0", rawArchive({{"", "x"}})},
        {"name length 256", rawArchive({{QByteArray(256, 'a'), "x"}})},
        {"negative name length", le32(1) + le32(-5) + QByteArray(40, 'a')},
        {"slash", rawArchive({{"../Cereri.dbf", "x"}})},
        {"backslash", rawArchive({{"..\\Cereri.dbf", "x"}})},
        {"dot dot", rawArchive({{"..", "x"}})},
        {"dot", rawArchive({{".", "x"}})},
        {"control character", rawArchive({{"Cer\neri.dbf", "x"}})},
        {"byte Windows-1250 lacks", rawArchive({{"Cer\x81.dbf", "x"}})},
        {"negative size", rawArchive({{"a.dbf", "x", -1}})},
        {"absurd size", rawArchive({{"a.dbf", "x", 0x7FFFFFFF}})},
        {"inflates to more than its size", rawArchive({{"a.dbf", first, 2999}, {"b", "b"}})},
        {"inflates to fewer than its size", rawArchive({{"a.dbf", first, 3001}, {"b", "b"}})},
        {"damaged deflate data", rawArchive({{"a.dbf", first, RawEntry::kContentSize, corruptDeflate}})},
        {"wrong Adler-32", rawArchive({{"a.dbf", first, RawEntry::kContentSize, corruptAdler}})},
        {"preset dictionary",
         rawArchive({{"a.dbf", "x", RawEntry::kContentSize, QByteArray("\x78\xBB\x00\x00\x00\x01\x03\x00", 8)}})},
        {"not zlib at all", rawArchive({{"a.dbf", "x", RawEntry::kContentSize, QByteArray(20, '\x07')}})},
    };
    for (const auto &c : cases)
        EXPECT_THROW(readAll(c.archive), kvt::Error) << c.what;

    // Cut anywhere, the archive is refused (the empty one included).
    for (qsizetype length = 0; length < archive.size(); ++length)
        EXPECT_THROW(readAll(archive.left(length)), kvt::Error) << "cut at " << length;
}

// The second entry declares 99 bytes but inflates to 6. The error must give its position out of
// the count, and its name.
TEST(ArchiveFormat, DamageMessageNamesTheEntry) {
    try {
        readAll(rawArchive({{"Cereri.dbf", "abc"}, {"Oameni.dbf", "oameni", 99}}));
        FAIL() << "no error";
    } catch (const kvt::Error &e) {
        EXPECT_TRUE(e.message().contains("fisierul 2 din 2")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Oameni.dbf")) << e.message().toStdString();
    }
}

// The entry declares 100000 bytes, one more than the limit of 99999, so next() must throw on the
// declared size alone.
TEST(ArchiveFormat, SizeLimitRefusesBeforeAllocating) {
    QBuffer buffer;
    buffer.setData(rawArchive({{"a.dbf", QByteArray(100000, 'a')}}));
    buffer.open(QIODevice::ReadOnly);
    ArchiveReader reader(buffer);
    reader.setSizeLimit(99999);
    ArchiveEntry entry;
    EXPECT_THROW(reader.next(entry), kvt::Error);
}

// storedName returns the bytes a name takes in the archive, or an empty array when the archive
// cannot hold it: a letter outside the code page, more than 255 bytes, "..", or a control
// character. A question mark is kept as it is.
TEST(ArchiveFormat, StoredNamesAreBareWindows1250Names) {
    const struct {
        QString name;
        QByteArray stored; // empty: the archive cannot hold the name
    } cases[] = {
        {"Cereri.dbf", "Cereri.dbf"},
        {QStringLiteral("\u015Ecoala.rtf"), "\xAA"
                                            "coala.rtf"}, // S with cedilla
        {QStringLiteral("\u0218coala.rtf"), "\xAA"
                                            "coala.rtf"}, // S with comma below: kept as the cedilla form
        {QStringLiteral("Sume?.txt"), "Sume?.txt"},
        {QStringLiteral("\u65E5\u672C.txt"), ""}, // letters the code page lacks
        {QString(256, u'a'), ""},
        {"..", ""},
        {"a\tb", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(backup::storedName(c.name), c.stored) << c.name.toStdString();
}

} // namespace
} // namespace kvt::test
