#pragma once
// The rollback journal of one statement on one table file.
//
// Statements change a table in place (records rewritten, deletion flags set,
// records appended and the header's count and date updated). Before the first
// byte of the table changes, the journal holds the original bytes of every
// range the statement will overwrite (the header included) and the table's
// original size, and it is flushed to disk. The journal is removed when the
// statement is complete and the table flushed: its removal is the moment the
// statement counts as done. A process killed (or a machine stopped) anywhere in
// between leaves the journal behind; the next one to open or lock the table
// finds it "hot" (its writer is gone, as no lock is held on the table) and puts
// the original bytes back and the original size, so every statement is applied
// entirely or not at all.
//
// The journal lies beside the table's final file (after symbolic links), named
// "." + file name + "-journal", so every workstation sharing the folder finds it.
//
// On disk (integers little-endian):
//   header, 32 bytes: "KVTJRNL1", nonce (4), range count (4), original size (8),
//                     header checksum (4), 4 bytes zero
//   ranges:           offset (8), length (4), the original bytes, checksum (4)
// Each checksum is a CRC-32 seeded with the nonce, so a range left over from an
// earlier journal in reused disk blocks never passes. The header and the ranges
// are written in one go and flushed once before the table changes; a journal
// cut short (a kill while it was written) therefore belongs to a statement that
// changed nothing yet: its valid ranges hold the bytes the table still has,
// and playback stops at the first range that is incomplete or fails its
// checksum, as SQLite's playback does. A journal too short for its header or
// with a damaged header is simply removed.
#include <QByteArray>
#include <QString>

#include <vector>

namespace kvt::store {

class RollbackJournal {
public:
    // Starts the journal of a statement on the table open as tableFd (read and
    // write, exclusively locked by the caller). sync: flush the journal and the
    // table to disk at the right moments (off only for throwaway work tables
    // and benchmarks of the flushes' cost).
    RollbackJournal(const QString &tablePath, int tableFd, bool sync = true);
    // A journal begun and never finished puts the original bytes back.
    ~RollbackJournal();
    RollbackJournal(const RollbackJournal &) = delete;
    RollbackJournal &operator=(const RollbackJournal &) = delete;

    // The range [offset, offset + length) of the table will be overwritten.
    // Ranges past the original end of the file are not kept (the file is cut
    // back to its original size instead).
    void keep(qint64 offset, qint64 length);

    // Reads the original bytes of every kept range, writes the journal and
    // flushes it. Call once, before the first change of the table.
    // Throws kvt::Error when the journal cannot be written (nothing changed yet).
    void begin();

    // The statement is complete: flushes the table and removes the journal.
    // Throws kvt::Error when the table cannot be flushed (then rolls back).
    void commit();

    // Puts the original bytes back now (a statement failing half-way), then
    // removes the journal. Throws kvt::Error when the table cannot be restored;
    // the journal then stays for the next opener.
    void rollback();

    // Where the journal of a table lies.
    static QString pathFor(const QString &tablePath);
    // True when a journal lies beside the table (cheap: one stat).
    static bool exists(const QString &tablePath);
    // Plays back the journal left beside the table (the caller holds the
    // table's exclusive lock on tableFd, so its writer is gone) and removes it.
    // Returns false when there was none. Throws kvt::Error when the table
    // cannot be restored (e.g. read-only); the journal then stays.
    static bool recover(const QString &tablePath, int tableFd);
    // Plays journal bytes back onto the table open as tableFd (what recover()
    // does with the file it reads). Returns false, errno set, when a write to
    // the table failed. Any bytes are safe: damaged ones end the playback.
    static bool playBack(const QByteArray &journal, int tableFd);
    // For openers that take no lock: when a journal lies beside the table and
    // nobody holds the table (its writer is gone), plays it back. A table in
    // use by another process is left to that process.
    static void recoverIfAbandoned(const QString &tablePath);

private:
    struct Range {
        qint64 offset;
        qint64 length;
    };
    QString m_table;
    QString m_journal;
    int m_tableFd;
    bool m_sync;
    qint64 m_originalSize = 0;
    std::vector<Range> m_ranges;
    QByteArray m_bytes; // the journal as written
    bool m_begun = false;
    bool m_done = false;
};

} // namespace kvt::store
