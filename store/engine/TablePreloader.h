#pragma once
// Reads tables into the engine ahead of the statements that will need them, on
// a thread of its own, so that the user-interface thread does not wait for the
// large copies (the members table takes a few hundred ms).
//
// The engine's SQLite connection belongs to the thread that runs statements.
// The background thread therefore never touches it: it makes each copy in a
// database of its own, an in-memory file of SQLite's "memdb" file system with
// a name unique in the process, through a connection of its own, under the
// table's shared lock (as a statement would), with the stamp taken after
// reading and the indexes the caller asked for. The statement thread takes a
// finished copy by attaching that in-memory file to its connection (a constant
// cost: nothing is copied again) and closing the background connection.
//
// Every table goes through one state machine, guarded by a mutex:
//   Pending  -> Loading (background) -> Done | Failed
//   Pending  -> Claimed (statement thread: reads the table itself, the
//                        background thread leaves it alone)
// A statement that needs a table that is Loading waits for it; the background
// thread never waits for the statement thread (it takes its lock without
// waiting and gives the table up when someone holds it), so the two cannot
// wait for each other.
//
// Cancelling (the engine going away, the program closing) is seen between
// records: the copy in hand is abandoned and the thread ends within a few ms.
#include "store/dbf/DbfFile.h"
#include "store/dbf/FileStamp.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kvt::store {

class SqliteConnection;

class TablePreloader {
public:
    struct Request {
        QString path;              // resolved, as the engine names the table
        QStringList indexedFields; // fields statements will look up by equality
    };

    // A finished copy, handed to the statement thread.
    struct Copy {
        QString path;
        QString uri;                                  // the in-memory file to attach
        std::unique_ptr<SqliteConnection> connection; // keeps the file alive until attached
        QList<DbfField> fields;
        qint64 rows = 0;
        CheckedStamp stamp;
        QList<int> indexed; // field numbers with an index
    };

    // The table of every copy in its in-memory file.
    static constexpr const char *kTableName = "t";

    // Starts the thread at once.
    explicit TablePreloader(const QList<Request> &requests);
    // Cancels and waits for the thread (a few ms).
    ~TablePreloader();
    TablePreloader(const TablePreloader &) = delete;
    TablePreloader &operator=(const TablePreloader &) = delete;

    // For the statement thread, about a table it needs now: the finished copy
    // (waiting while it is being read), or nothing when the table was not
    // asked for, failed, or was already taken; a table not yet begun is
    // claimed (the caller reads it itself).
    std::optional<Copy> take(const QString &path);
    // The finished copy of path, if it is finished; never waits, claims nothing.
    std::optional<Copy> takeFinished(const QString &path);
    // The copy of path, if any, will not be used (the engine forgot the table).
    void discard(const QString &path);
    void discardAll();

    // Whether the thread has finished every table (or was cancelled).
    bool finished() const;
    void waitUntilFinished();
    // Stops the thread between two records and waits for it.
    void cancel();

private:
    enum class State { Pending, Loading, Done, Failed, Claimed, Taken };
    struct Table {
        Request request;
        State state = State::Pending;
        std::optional<Copy> copy;
    };

    void run();
    Copy load(const Request &request, int number);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Table> m_tables;
    bool m_finished = false;
    std::atomic<bool> m_cancelled{false};
    quint64 m_id; // makes the in-memory file names unique in the process
    std::thread m_thread;
};

} // namespace kvt::store
