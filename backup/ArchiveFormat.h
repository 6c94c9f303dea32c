#pragma once
// The backup archive (".as2"): reading it entry by entry, and the pieces of
// writing it. All integers are 32-bit signed little-endian:
//
//   entry count N
//   N times: name length L, the bare file name (L bytes of Windows-1250, no
//            terminator), the file size S, the file as one zlib stream at
//            level 9 inflating to exactly S bytes
//
// There is no signature, version, checksum or stored compressed length: a
// reader finds where a stream ends by inflating it, and the next entry starts
// right after. The reader trusts nothing: every count, length and size is
// checked against what the archive can hold before anything is allocated, a
// name must be a bare file name, a stream must inflate to exactly its size,
// and nothing may follow the last stream.
//
//   QFile file(path);
//   file.open(QIODevice::ReadOnly);
//   ArchiveReader reader(file);           // reads N, throws kvt::Error
//   ArchiveEntry entry;
//   while (reader.next(entry))            // throws kvt::Error on damage
//       use(entry.name, entry.content);
#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace kvt::backup {

// File dialogs' filter of the archives ("Arhiva asistenta|*.as2").
inline const QString kArchiveFilter = QStringLiteral("Arhiva asistenta (*.as2)");

constexpr int kMaxNameBytes = 255;
// Deflate cannot expand more than this: at best a 258-byte match costs two bits.
constexpr qint64 kMaxInflateRatio = 1032;
// The fewest bytes an entry takes: name length, a one-byte name, size, and the
// shortest zlib stream (2 header bytes, an empty fixed block, the Adler-32).
constexpr qint64 kSmallestEntry = 4 + 1 + 4 + 8;

// Why this stored name is not a bare file name (empty text when it is one):
// empty or longer than 255 bytes, "." or "..", a slash or backslash, a control
// character, or a byte Windows-1250 does not define.
QString bareNameProblem(const QByteArray &name);

// The stored form of a file name (Windows-1250), or empty when the name cannot
// be stored so that it reads back the same (a character Windows-1250 lacks,
// or a name bareNameProblem refuses).
QByteArray storedName(const QString &fileName);

// Little-endian 32-bit integer.
QByteArray int32Bytes(qint32 value);

// The entry's fields before its stream: L, the name, S.
QByteArray entryHeader(const QByteArray &storedName, qint32 size);

// A level-9 zlib compressor (libdeflate). One per thread.
class Level9Compressor {
public:
    Level9Compressor();
    ~Level9Compressor();
    Level9Compressor(const Level9Compressor &) = delete;
    Level9Compressor &operator=(const Level9Compressor &) = delete;

    // The whole input as one zlib stream. Throws kvt::Error when memory runs out.
    QByteArray compress(const char *data, qsizetype size);

private:
    libdeflate_compressor *m_compressor = nullptr;
};

struct ArchiveEntry {
    QByteArray storedName; // as in the archive
    QString name;          // decoded from Windows-1250
    QByteArray content;    // the inflated file, exactly its size
};

// Reads an archive from a random-access device open for reading, positioned
// at its start. Inflates with libdeflate; a stream longer than a level-9
// compressor could ever make is inflated by zlib instead, piece by piece.
class ArchiveReader {
public:
    // Reads and checks the entry count. Throws kvt::Error.
    explicit ArchiveReader(QIODevice &device);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader &) = delete;
    ArchiveReader &operator=(const ArchiveReader &) = delete;

    int count() const { return m_count; }
    // Entries read so far.
    int index() const { return m_index; }
    // Where the next entry starts (after next(): right after the stream just read).
    qint64 position() const;

    // The largest file size accepted (default the format's limit, 2^31 - 1);
    // a larger declared size is refused before anything is allocated.
    void setSizeLimit(qint64 limit) { m_sizeLimit = limit; }

    // Reads the next entry into entry; false after the last one, once it is
    // checked that nothing follows it. Throws kvt::Error naming the entry and
    // what is wrong with it.
    bool next(ArchiveEntry &entry);

private:
    QIODevice &m_device;
    qint64 m_size = 0;
    int m_count = 0;
    int m_index = 0;
    qint64 m_sizeLimit = 0x7FFFFFFF;
    struct FreeDecompressor {
        void operator()(libdeflate_decompressor *d) const;
    };
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> m_decompressor;

    QByteArray readExactly(qint64 length, const QString &what);
    qint32 readInt32(const QString &what);
    void inflateStream(ArchiveEntry &entry, qint64 streamStart);
    void inflateWithZlib(ArchiveEntry &entry, qint64 streamStart);
    [[noreturn]] void damaged(const QString &what) const;
};

} // namespace kvt::backup
