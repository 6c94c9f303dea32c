#pragma once
// The table engine: runs one statement of the Local SQL dialect over the dBase
// tables it names. A statement is given as text lines (joined with line breaks).
// SELECT gives its rows; every other statement executes and reports the number
// of records it wrote.
//
//   Database &db = Database::shared();
//   ResultSet rows = db.select({"SELECT NUME, CNP", "FROM " + quoted(path), "WHERE STARE=\"ACTIVA\""});
//   int n = db.execute({"UPDATE " + quoted(path), "SET STARE=\"ACTIVA\"", "WHERE IDCERERE=7"});
//
// Tables are named by their full path in double quotes (found without regard
// to letter case). Each statement locks the files it touches (shared to read,
// exclusive to write, in path order), so it is atomic for other processes, and
// keeps the original bytes it changes in a rollback journal beside the table
// until it is complete, so a statement killed half-way is undone by the next
// one that locks the table (see RollbackJournal).
// Errors are kvt::Error carrying the reason, the offending line and the
// statement text; when a statement fails nothing of it has been written.
//
// One engine per process is enough (Database::shared()); it is used from one
// thread at a time (its preload works on a thread of its own, apart from it).
#include "store/engine/ResultSet.h"

#include <QStringList>

#include <memory>

namespace kvt::store {

class LazyResult;

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The engine of this process.
    static Database &shared();

    struct Outcome {
        bool isSelect = false;
        ResultSet rows;   // SELECT
        int affected = 0; // others: records written
    };

    // Runs any statement.
    Outcome run(const QStringList &lines);
    // Runs a SELECT (anything else is an error).
    ResultSet select(const QStringList &lines);
    // Runs a statement other than SELECT; returns the records written.
    int execute(const QStringList &lines);
    // Opens a SELECT whose rows are read when they are needed (see
    // LazyResult; a SELECT that does not qualify is read whole now). Errors of
    // the statement are raised here, as by select(). The result must not
    // outlive the engine's use from this thread.
    std::shared_ptr<LazyResult> openResult(const QStringList &lines);

    // Removes the deleted records of a table for good. Needs the table for
    // itself: fails with a clear error when another process holds it.
    void pack(const QString &path);

    // Starts reading tables into the engine in the background (a thread of
    // its own, see TablePreloader), each with an index on the given fields,
    // so that the statements that need them later find them ready. Nothing a
    // statement sees changes: a statement that needs a table still being read
    // waits for it, one not yet begun is read by the statement as usual, and
    // a copy whose file changed meanwhile is made again. Missing tables are
    // left out. Tables as statements name them (relative ones against the
    // base folder).
    void preload(const QList<QPair<QString, QStringList>> &tables);
    // Whether the preload has read every table (true when none runs).
    bool preloadFinished() const;
    // Whether a preload was started on this engine (finished or not).
    bool preloadStarted() const;
    void waitForPreload();
    // Abandons it (also done when the engine goes away).
    void cancelPreload();

    // Forgets the in-memory copy of a table (e.g. after writing it through
    // DbfTable directly; changes are also noticed by the file's stamp).
    void forget(const QString &path);

    // How long a statement waits for another process's lock (default 10 s),
    // and pack for the exclusive one (default 1 s).
    void setLockTimeout(int ms);
    void setPackTimeout(int ms);
    // Whether UPDATE, DELETE and INSERT flush their rollback journal and the
    // table to disk (default on): with it a statement is all or nothing also
    // across a power cut; without it only across a killed program (the
    // benchmarks measure what the flushes cost).
    void setFlushToDisk(bool flush);
    // Relative table paths are read against this folder (default: the current one).
    void setBaseFolder(const QString &folder);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True when the statement text starts with SELECT (after blanks).
bool isSelectStatement(const QStringList &lines);

} // namespace kvt::store
