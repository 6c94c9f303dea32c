#include "store/engine/TableCache.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/dbf/DbfWriter.h"
#include "store/engine/RecordBinder.h"
#include "store/engine/SqliteConnection.h"
#include "store/engine/TableCopy.h"
#include "store/engine/TablePreloader.h"
#include "store/sql/SqlToSqlite.h"

#include <QSet>

namespace kvt::store {
namespace {

// Copies with fewer rows are scanned; larger ones get an index on the fields
// statements look up by equality (kept until the copy is made again).
constexpr qint64 kIndexedRows = 2000;

} // namespace

struct TableCache::Entry {
    sql::TableInfo info;
    CheckedStamp stamp;
    qint64 rows = 0;
    QSet<int> indexed; // fields with an index on the copy
    QString insertSql;
    QString updateSql;
    QString deleteSql;
};

TableCache::TableCache(SqliteConnection &db) : m_db(db) {}
TableCache::~TableCache() {
    m_preloader.reset(); // cancelled: its thread ends between two records
    // the copies go away with the cache: readers still watching read them now
    while (!m_watchers.isEmpty())
        changing(m_watchers.cbegin().key());
}

void TableCache::watch(const QString &path, Watcher *watcher) { m_watchers.insert(path, watcher); }

void TableCache::unwatch(Watcher *watcher) {
    for (auto it = m_watchers.begin(); it != m_watchers.end();)
        it = it.value() == watcher ? m_watchers.erase(it) : std::next(it);
}

void TableCache::changing(const QString &path) {
    const QList<Watcher *> watchers = m_watchers.values(path);
    if (watchers.isEmpty())
        return;
    m_watchers.remove(path);
    for (Watcher *w : watchers)
        w->copyChanging();
}

const sql::TableInfo &TableCache::table(const QString &path) {
    auto it = m_entries.find(path);
    if (it != m_entries.end()) {
        Entry &e = **it;
        if (e.stamp.trusted && stampOf(path) == e.stamp.stamp) {
            if (Entry *better = upgradeFromPreload(path, e))
                return better->info;
            return e.info;
        }
        return load(path, &e).info;
    }
    if (Entry *adopted = adoptPreloaded(path)) {
        // the file may have changed since it was read: made again, as any copy
        if (adopted->stamp.trusted && stampOf(path) == adopted->stamp.stamp)
            return adopted->info;
        return load(path, adopted).info;
    }
    return load(path, nullptr).info;
}

void TableCache::preload(const QList<QPair<QString, QStringList>> &tables) {
    m_preloader.reset();
    QList<TablePreloader::Request> requests;
    for (const auto &t : tables)
        requests.append({t.first, t.second});
    if (!requests.isEmpty())
        m_preloader = std::make_unique<TablePreloader>(requests);
}

bool TableCache::preloadFinished() const { return !m_preloader || m_preloader->finished(); }

void TableCache::waitForPreload() {
    if (m_preloader)
        m_preloader->waitUntilFinished();
}

void TableCache::cancelPreload() { m_preloader.reset(); }

TableCache::Entry *TableCache::adoptPreloaded(const QString &path) {
    if (!m_preloader)
        return nullptr;
    std::optional<TablePreloader::Copy> copy = m_preloader->take(path);
    return copy ? adopt(path, *copy) : nullptr;
}

TableCache::Entry *TableCache::upgradeFromPreload(const QString &path, const Entry &e) {
    if (!m_preloader || m_watchers.contains(path))
        return nullptr;
    std::optional<TablePreloader::Copy> copy = m_preloader->takeFinished(path);
    if (!copy)
        return nullptr;
    bool moreIndexes = false;
    for (int field : copy->indexed)
        moreIndexes = moreIndexes || !e.indexed.contains(field);
    // the same file as ours (ours is current, so its stamp is the file's now)
    if (!moreIndexes || !copy->stamp.trusted || copy->stamp.stamp != e.stamp.stamp)
        return nullptr;
    forget(path);
    if (Entry *adopted = adopt(path, *copy))
        return adopted;
    return &load(path, nullptr); // ours is gone: made again
}

TableCache::Entry *TableCache::adopt(const QString &path, TablePreloader::Copy &copy) {
    // The copy's in-memory file becomes a database of this connection; the
    // background connection can go once it is attached (the file lives on).
    const QString schema = QStringLiteral("p%1").arg(m_nextId++);
    try {
        m_db.exec(QStringLiteral("ATTACH '%1' AS %2").arg(copy.uri, schema));
    } catch (const Error &) {
        return nullptr; // (too many attached databases) the statement reads the table itself
    }
    copy.connection.reset();
    // Pages read straight from the in-memory file rather than copied into a
    // page cache first (the engine's own copies need no cache at all).
    try {
        m_db.exec(QStringLiteral("PRAGMA %1.mmap_size = 1099511627776").arg(schema));
    } catch (const Error &) {}

    std::shared_ptr<Entry> entry = std::make_shared<Entry>();
    entry->info.path = path;
    entry->info.sqlName = schema + u'.' + QLatin1StringView(TablePreloader::kTableName);
    entry->info.fields = copy.fields;
    entry->stamp = copy.stamp;
    entry->rows = copy.rows;
    for (int field : copy.indexed)
        entry->indexed.insert(field);
    const CopySql sql = copySql(entry->info.sqlName, entry->info.fields);
    entry->insertSql = sql.insert;
    entry->updateSql = sql.update;
    entry->deleteSql = sql.remove;
    m_entries.insert(path, entry);
    return entry.get();
}

TableCache::Entry &TableCache::load(const QString &path, Entry *old) {
    if (old)
        changing(path);
    removeAbandonedTemporaries(path); // left by packs or ALTERs that were killed
    DbfTable file = DbfTable::open(path, false);
    const QList<DbfField> &fields = file.fields();

    std::shared_ptr<Entry> entry = std::make_shared<Entry>();
    entry->info.path = path;
    entry->info.sqlName = old ? old->info.sqlName : QStringLiteral("t%1").arg(m_nextId++);
    entry->info.fields = fields;
    const QString &name = entry->info.sqlName;

    const CopySql sql = copySql(name, fields);
    entry->insertSql = sql.insert;
    entry->updateSql = sql.update;
    entry->deleteSql = sql.remove;

    m_entries.remove(path);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
    m_db.exec(sql.create);
    try {
        entry->rows = fillCopy(m_db, sql.insert, file);
        // Taken after reading, still under the caller's lock: no writer that
        // respects the lock can have come in between.
        entry->stamp = stampAfterRead(path);
    } catch (...) {
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
        throw;
    }
    m_entries.insert(path, entry);
    return *entry;
}

void TableCache::pruneMissing() {
    QStringList gone;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (stampOf(it.key()).size < 0)
            gone.append(it.key());
    for (const QString &p : gone)
        forget(p);
}

void TableCache::forget(const QString &path) {
    if (m_preloader)
        m_preloader->discard(path);
    auto it = m_entries.find(path);
    if (it == m_entries.end())
        return;
    changing(path);
    m_db.forgetStatements();
    const QString name = (*it)->info.sqlName;
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
    m_entries.erase(it);
    const qsizetype dot = name.indexOf(u'.');
    if (dot > 0) {
        // a preloaded copy's own database, empty now (the number of attached
        // databases is limited); kept when a reader still has it in use
        try {
            m_db.exec(QStringLiteral("DETACH %1").arg(name.left(dot)));
        } catch (const Error &) {}
    }
}

void TableCache::forgetAll() {
    if (m_preloader)
        m_preloader->discardAll();
    const QStringList paths = m_entries.keys();
    for (const QString &p : paths)
        forget(p);
}

void TableCache::bindRow(SqliteStatement &stmt, int recno, const QList<QVariant> &row) {
    stmt.bindInt(1, recno);
    for (qsizetype i = 0; i < row.size(); ++i)
        stmt.bind(int(i) + 2, row[i]);
}

void TableCache::updateRows(const QString &path, const QList<int> &recnos, const QList<QList<QVariant>> &rows) {
    Entry &e = *m_entries.value(path);
    if (e.updateSql.isEmpty())
        return;
    changing(path);
    SqliteStatement stmt = m_db.prepare(e.updateSql);
    for (qsizetype i = 0; i < recnos.size(); ++i) {
        bindRow(stmt, recnos[i], rows[i]);
        stmt.step();
        stmt.reset();
    }
}

void TableCache::deleteRows(const QString &path, const QList<int> &recnos) {
    Entry &e = *m_entries.value(path);
    changing(path);
    SqliteStatement stmt = m_db.prepare(e.deleteSql);
    for (int recno : recnos) {
        stmt.bindInt(1, recno);
        stmt.step();
        stmt.reset();
    }
    e.rows -= recnos.size();
}

void TableCache::insertRows(const QString &path, int firstRecno, const QList<QList<QVariant>> &rows) {
    Entry &e = *m_entries.value(path);
    changing(path);
    SqliteStatement stmt = m_db.prepare(e.insertSql);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        bindRow(stmt, firstRecno + int(i), rows[i]);
        stmt.step();
        stmt.reset();
    }
    e.rows += rows.size();
}

void TableCache::insertRecords(const QString &path, int firstRecno, const QByteArray &records) {
    Entry &e = *m_entries.value(path);
    int length = 1;
    for (const DbfField &f : e.info.fields)
        length += f.length;
    const qsizetype count = records.size() / length;
    changing(path);
    SqliteStatement stmt = m_db.prepare(e.insertSql);
    RecordBinder binder(e.info.fields);
    m_db.exec(QStringLiteral("BEGIN"));
    try {
        for (qsizetype i = 0; i < count; ++i) {
            stmt.bindInt(1, firstRecno + i);
            binder.bind(stmt, records.constData() + i * length, 2);
            stmt.step();
            stmt.resetKeepBindings();
        }
        m_db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // the copy no longer matches the file: made again at the next use
        m_db.exec(QStringLiteral("ROLLBACK"));
        forget(path);
        throw;
    }
    e.rows += count;
}

void TableCache::ensureIndex(const QString &path, int field) {
    auto it = m_entries.find(path);
    if (it == m_entries.end())
        return;
    Entry &e = **it;
    if (e.rows < kIndexedRows || e.indexed.contains(field) || field < 0 || field >= e.info.fields.size())
        return;
    // with how selective it is, so the planner prefers IDANCHET=.. to NRCRT=..
    for (const QString &statement : indexStatements(e.info.sqlName, field))
        m_db.exec(statement);
    e.indexed.insert(field);
}

void TableCache::restamp(const QString &path) {
    auto it = m_entries.find(path);
    if (it != m_entries.end())
        (*it)->stamp = stampAfterOwnWrite(path);
}

} // namespace kvt::store
