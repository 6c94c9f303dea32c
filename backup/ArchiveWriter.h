#pragma once
// Writes a backup archive (format in ArchiveFormat.h) of a list of files.
// Every entry is an independent zlib stream, so the files are compressed on
// several threads at once (one per processor core), while the calling thread
// writes the finished entries in list order. At most one file per thread plus
// one more is held in memory at a time: the memory used stays within a few
// times the largest file, whatever the number of files.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QIODevice;

namespace kvt::backup {

struct ArchiveMember {
    QString path;          // the file to read
    QByteArray storedName; // its name in the archive (see storedName())
};

// Writes the entry count and every member, in order, to out. afterEntry runs on
// the calling thread after each entry is written; while it waits for a file
// to be compressed the calling thread lets pending window messages be
// processed (kvt::ui().processEvents()). threads 0 means one per core.
// Throws kvt::Error when a file cannot be read or is larger than the format
// holds (2^31 - 1 bytes), memory runs out, or out cannot be written; what was
// written to out by then is incomplete.
void writeArchive(QIODevice &out, const QList<ArchiveMember> &members, const std::function<void()> &afterEntry = {},
                  int threads = 0);

} // namespace kvt::backup
