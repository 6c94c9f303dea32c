#pragma once
// In-memory copies of the table files in the SQLite connection, one per path,
// with their record numbers. A copy is made on first use and made again only
// when the file changed (its stamp differs, or was not trustworthy); the
// engine's own writes patch the copy row by row and record the new stamp, so
// repeated statements on a large table cost almost nothing.
//
// Every copy is a table "t<n>" with the column "_recno" (0-based record number,
// the primary key) and one column "c<i>" per field: TEXT for C (blank: ''),
// INTEGER for N without decimals, REAL for N with decimals and F, INTEGER
// Julian day for D, 0/1 for L; blank numbers, dates and logicals are NULL.
// Deleted records are not copied.
#include "store/dbf/FileStamp.h"
#include "store/engine/TablePreloader.h"
#include "store/sql/SqlAst.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace kvt::store {

class SqliteConnection;

class TableCache {
public:
    explicit TableCache(SqliteConnection &db);
    ~TableCache();

    // The current copy of the table at path (resolved, existing; the caller
    // holds its lock). The reference stays valid until the copy is forgotten.
    const sql::TableInfo &table(const QString &path);

    // Starts making the copies of these tables (resolved paths) on a thread of
    // its own, each with an index on the given fields (see TablePreloader).
    // table() takes a finished copy as if it had made it, waits for one being
    // made, and makes one not yet begun itself; tables that already have a
    // copy are read too: the copy made ahead, with its indexes, takes the place
    // of theirs when it is of the same file and nothing reads theirs any more
    // (so the statement thread does not build those indexes itself). A preload
    // still running is cancelled first.
    void preload(const QList<QPair<QString, QStringList>> &tables);
    // Whether the preload has finished (true when none was started).
    bool preloadFinished() const;
    bool preloadStarted() const { return m_preloader != nullptr; }
    void waitForPreload();
    // Abandons the preload (the copies not yet taken are dropped).
    void cancelPreload();

    // Drops the copy (the file was replaced or written by other means).
    void forget(const QString &path);
    void forgetAll();
    // Drops the copies of files that no longer exist (work tables their
    // creators deleted). Call between statements.
    void pruneMissing();

    // After the engine wrote the file itself (under the exclusive lock): rows as
    // they now read from the file, in field order.
    void updateRows(const QString &path, const QList<int> &recnos, const QList<QList<QVariant>> &rows);
    void deleteRows(const QString &path, const QList<int> &recnos);
    void insertRows(const QString &path, int firstRecno, const QList<QList<QVariant>> &rows);
    // The same from the appended records' bytes (DbfTable::encode, back to back),
    // read exactly as a copy of the file reads them.
    void insertRecords(const QString &path, int firstRecno, const QByteArray &records);
    // Records the stamp of our own write.
    void restamp(const QString &path);

    // Gives a large copy an index on a field that statements compare for
    // equality (joins, lookups by identifier); small copies are left alone.
    void ensureIndex(const QString &path, int field);

    // A reader that goes on reading a copy after its statement ran (a result
    // whose rows are read when needed) and must keep seeing the rows as they
    // were: told once, just before the copy of its table is patched, made
    // again or dropped (also when the cache goes away), while the copy still
    // holds the old rows; it is no longer watched afterwards.
    class Watcher {
    public:
        virtual void copyChanging() noexcept = 0;

    protected:
        ~Watcher() = default;
    };
    void watch(const QString &path, Watcher *watcher);
    void unwatch(Watcher *watcher);

private:
    struct Entry;
    Entry &load(const QString &path, Entry *old);
    // The preloader's copy of path, attached to the connection; null when none.
    Entry *adoptPreloaded(const QString &path);
    Entry *adopt(const QString &path, TablePreloader::Copy &copy);
    // e is current: a finished preloaded copy of the same file with indexes e
    // lacks takes its place when nothing reads e any more; null otherwise.
    Entry *upgradeFromPreload(const QString &path, const Entry &e);
    void bindRow(class SqliteStatement &stmt, int recno, const QList<QVariant> &row);
    // Tells the watchers of path (if any) that its copy is about to change.
    void changing(const QString &path);

    SqliteConnection &m_db;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
    QMultiHash<QString, Watcher *> m_watchers;
    int m_nextId = 1;
    std::unique_ptr<TablePreloader> m_preloader;
};

} // namespace kvt::store
