// The archive writer: worker threads read and compress files ahead of the
// calling thread, which writes the entries in order.
#include "backup/ArchiveWriter.h"

#include "backup/ArchiveFormat.h"
#include "platform/Error.h"
#include "platform/Interaction.h"

#include <QFile>
#include <QIODevice>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kvt::backup {
namespace {

// One file ready to be written: size is its original byte count, which goes into the entry header,
// and stream holds its compressed bytes.
struct CompressedEntry {
    qint32 size = 0;
    QByteArray stream;
};

// What the threads share, under one mutex.
struct Work {
    // Refers to the caller's list. writeArchive outlives every worker because finish() joins them
    // all before it returns or rethrows.
    const QList<ArchiveMember> &members;
    // How far claiming may run ahead of writing: a worker takes a new index only while fewer than
    // this many are claimed but not yet written. writeArchive sets it to threads + 1.
    int inFlightLimit;
    std::mutex mutex;
    std::condition_variable changed;
    // nextToClaim is the next index a worker will take; written is how many entries the writer has
    // already taken out of done.
    int nextToClaim = 0;
    int written = 0;
    // Set by fail() or by finish(). Workers stop claiming, and the writer stops waiting for
    // missing slots.
    bool stop = false;
    QString error;
    // One slot per member. A worker fills a slot and the writer empties it, so only entries in
    // flight hold memory.
    std::vector<std::optional<CompressedEntry>> done;

    Work(const QList<ArchiveMember> &m, int limit) : members(m), inFlightLimit(limit), done(size_t(m.size())) {}

    // Keeps only the first message; later failures set stop again but do not overwrite it.
    void fail(const QString &message) {
        std::lock_guard lock(mutex);
        if (error.isEmpty())
            error = message;
        stop = true;
        changed.notify_all();
    }
};

CompressedEntry compressFile(Level9Compressor &compressor, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Nu pot citi %1: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    // The size is checked against the format's signed 32-bit limit before reading, so a larger
    // file fails without being loaded.
    if (size > 0x7FFFFFFF)
        throw Error(QStringLiteral("%1 are peste 2 GB si nu incape in arhiva").arg(path));
    QByteArray content;
    try {
        content = file.read(size);
    } catch (const std::bad_alloc &) {
        throw Error(QStringLiteral("Memorie insuficienta pentru %1").arg(path));
    }
    // A short read or a read error is a failure, so no truncated entry is ever stored.
    if (content.size() != size || file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Nu pot citi %1: %2").arg(path, file.errorString()));
    CompressedEntry entry;
    entry.size = qint32(size);
    entry.stream = compressor.compress(content.constData(), content.size());
    return entry;
}

void worker(Work &work) {
    // Each worker owns its own compressor. If one cannot be built, the whole write stops with its
    // message.
    std::optional<Level9Compressor> compressor;
    try {
        compressor.emplace();
    } catch (const Error &e) {
        work.fail(e.message());
        return;
    }
    const int count = int(work.members.size());
    for (;;) {
        int index;
        {
            std::unique_lock lock(work.mutex);
            // Waits until there is an index to claim within the limit. Example: threads 2 gives
            // limit 3; with written 4, indexes 4 to 6 can be claimed, and index 7 waits until
            // entry 4 is written.
            work.changed.wait(lock, [&] {
                return work.stop || work.nextToClaim >= count || work.nextToClaim - work.written < work.inFlightLimit;
            });
            // A stop takes priority over remaining work, and a worker that finds no index left
            // simply ends.
            if (work.stop || work.nextToClaim >= count)
                return;
            index = work.nextToClaim++;
        }
        // Compression runs outside the lock so several workers can compress at the same time.
        try {
            CompressedEntry entry = compressFile(*compressor, work.members[index].path);
            std::lock_guard lock(work.mutex);
            // Stored under its own index, so the writer takes entries in list order whatever order
            // the workers finish in.
            work.done[size_t(index)] = std::move(entry);
            work.changed.notify_all();
        } catch (const Error &e) {
            work.fail(e.message());
            return;
        } catch (const std::bad_alloc &) {
            work.fail(QStringLiteral("Memorie insuficienta la compresie"));
            return;
        }
    }
}

// A partial write counts as a failure, and out.errorString() supplies the reason.
void writeAll(QIODevice &out, const QByteArray &bytes) {
    if (out.write(bytes) != bytes.size())
        throw Error(QStringLiteral("Nu pot scrie arhiva: %1").arg(out.errorString()));
}

} // namespace

void writeArchive(QIODevice &out, const QList<ArchiveMember> &members, const std::function<void()> &afterEntry,
                  int threads) {
    // The entry count is stored as a qint32.
    if (members.size() > 0x7FFFFFFF)
        throw Error(QStringLiteral("Prea multe fisiere pentru o arhiva"));
    // hardware_concurrency() may return 0, so max keeps at least one thread.
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // No more threads than members, and at least one even for an empty list, so the limit stays
    // positive. Example: 8 cores and 3 members give 3 threads and limit 4.
    threads = std::max(1, std::min<int>(threads, int(members.size())));
    Work work(members, threads + 1);

    std::vector<std::thread> pool;
    // An empty list starts no thread, and only the count is written.
    for (int t = 0; t < threads && !members.isEmpty(); ++t)
        pool.emplace_back(worker, std::ref(work));
    // Sets stop, wakes everyone and joins every worker. It runs on both success and failure, so no
    // thread outlives work.
    auto finish = [&] {
        {
            std::lock_guard lock(work.mutex);
            work.stop = true;
            work.changed.notify_all();
        }
        for (std::thread &t : pool)
            t.join();
        pool.clear();
    };

    try {
        writeAll(out, int32Bytes(qint32(members.size())));
        for (int i = 0; i < members.size(); ++i) {
            CompressedEntry entry;
            {
                std::unique_lock lock(work.mutex);
                while (!work.done[size_t(i)] && !work.stop) {
                    // Waking every 40 ms keeps the window responsive. The lock is released around
                    // processEvents so workers can store results meanwhile.
                    if (work.changed.wait_for(lock, std::chrono::milliseconds(40)) == std::cv_status::timeout) {
                        lock.unlock();
                        ui().processEvents();
                        lock.lock();
                    }
                }
                // The slot can only be empty here when stop is set by fail(), so error holds the
                // worker's message.
                if (!work.done[size_t(i)])
                    throw Error(work.error);
                entry = std::move(*work.done[size_t(i)]);
                // Emptying the slot and advancing written frees a claim; notify_all wakes any
                // worker blocked on the limit.
                work.done[size_t(i)].reset();
                work.written = i + 1;
                work.changed.notify_all();
            }
            // The header and stream are written outside the lock, so workers keep compressing
            // during the disk write.
            writeAll(out, entryHeader(members[i].storedName, entry.size));
            writeAll(out, entry.stream);
            if (afterEntry)
                afterEntry();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace kvt::backup
