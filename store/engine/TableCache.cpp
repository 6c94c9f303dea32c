#include "store/engine/TableCache.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/dbf/DbfWriter.h"
#include "store/engine/RecordBinder.h"
#include "store/engine/SqliteConnection.h"
#include "store/sql/SqlToSqlite.h"

#include <QSet>

namespace kvt::store {
namespace {

// Copies with fewer rows are scanned; larger ones get an index on the fields
// statements look up by equality (kept until the copy is made again).
constexpr qint64 kIndexedRows = 2000;

QString declaredType(const DbfField &f) {
    switch (f.type) {
    case 'C':
        return QStringLiteral("TEXT");
    case 'N':
        return f.decimals == 0 ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
    case 'F':
        return QStringLiteral("REAL");
    case 'D':
    case 'L':
        return QStringLiteral("INTEGER");
    default:
        return QString();
    }
}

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
        if (e.stamp.trusted && stampOf(path) == e.stamp.stamp)
            return e.info;
        return load(path, &e).info;
    }
    return load(path, nullptr).info;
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

    QString create =
        QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY").arg(name, QLatin1StringView(sql::kRecnoColumn));
    QString insert = QStringLiteral("INSERT INTO %1 VALUES (?1").arg(name);
    QString update = QStringLiteral("UPDATE %1 SET ").arg(name);
    for (int i = 0; i < fields.size(); ++i) {
        create += QStringLiteral(", %1 %2").arg(sql::copyColumn(i), declaredType(fields[i]));
        insert += QStringLiteral(", ?%1").arg(i + 2);
        update += QStringLiteral("%1%2 = ?%3").arg(i ? QStringLiteral(", ") : QString(), sql::copyColumn(i)).arg(i + 2);
    }
    create += u')';
    insert += u')';
    update += QStringLiteral(" WHERE %1 = ?1").arg(QLatin1StringView(sql::kRecnoColumn));
    entry->insertSql = insert;
    entry->updateSql = fields.isEmpty() ? QString() : update;
    entry->deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(name, QLatin1StringView(sql::kRecnoColumn));

    m_entries.remove(path);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
    m_db.exec(create);
    m_db.exec(QStringLiteral("BEGIN"));
    try {
        SqliteStatement stmt = m_db.prepare(insert);
        RecordBinder binder(fields);
        file.forEachRaw([&](int recno, const char *raw) {
            if (raw[0] == '*')
                return;
            stmt.bindInt(1, recno);
            binder.bind(stmt, raw, 2);
            stmt.step();
            stmt.resetKeepBindings();
            ++entry->rows;
        });
        m_db.exec(QStringLiteral("COMMIT"));
        // Taken after reading, still under the caller's lock: no writer that
        // respects the lock can have come in between.
        entry->stamp = stampAfterRead(path);
    } catch (...) {
        m_db.exec(QStringLiteral("ROLLBACK"));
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
    auto it = m_entries.find(path);
    if (it == m_entries.end())
        return;
    changing(path);
    m_db.forgetStatements();
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg((*it)->info.sqlName));
    m_entries.erase(it);
}

void TableCache::forgetAll() {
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
    const QString index = e.info.sqlName + u'_' + sql::copyColumn(field);
    m_db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index, e.info.sqlName, sql::copyColumn(field)));
    // how selective it is, so the planner prefers IDANCHET=.. to NRCRT=..
    m_db.exec(QStringLiteral("ANALYZE %1").arg(index));
    e.indexed.insert(field);
}

void TableCache::restamp(const QString &path) {
    auto it = m_entries.find(path);
    if (it != m_entries.end())
        (*it)->stamp = stampAfterOwnWrite(path);
}

} // namespace kvt::store
