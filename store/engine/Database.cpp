/*
 * Runs one statement end to end: parse it, resolve each table's path against the base folder and
 * the on-disk letter case, lock every file once in path order, take its in-memory copy from the
 * TableCache, resolve names, build indexes for equality lookups, then either run the SELECT in
 * SQLite or hand the statement to the writers. The public entry points wrap Impl::run and turn
 * parser errors (with their line) and engine errors into one Error carrying the reason, the line
 * and the statement text. Configuration setters only change fields read by later statements.
 */
#include "store/engine/Database.h"

#include "platform/Error.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/LazyResult.h"
#include "store/engine/SchemaChange.h"
#include "store/engine/SqliteConnection.h"
#include "store/engine/TableCache.h"
#include "store/engine/TableLock.h"
#include "store/engine/TableWriter.h"
#include "store/sql/IndexHints.h"
#include "store/sql/SqlParser.h"
#include "store/sql/SqlResolver.h"
#include "store/sql/SqlToSqlite.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <exception>

namespace kvt::store {
namespace {

// "‹reason›", the offending line when known, then the statement.
// A long statement or line is shown by its beginning: a message is read by a
// person, and a runaway statement must not make a runaway message.
QString shown(const QString &text) {
    // At most 2000 characters are shown, followed by " [...]" when the text was longer.
    constexpr qsizetype kShownChars = 2000;
    return text.size() <= kShownChars ? text : text.left(kShownChars) + QStringLiteral(" [...]");
}

Error statementError(const QString &text, const QString &reason, int line) {
    QString message = reason;
    const QStringList lines = text.split(u'\n');
    // line is zero-based and printed one-based: a failure at index 2 shows "Linia 3: ..."; -1
    // (engine errors) and out-of-range values add no line.
    if (line >= 0 && line < lines.size())
        message += QStringLiteral("\nLinia %1: %2").arg(line + 1).arg(shown(lines[line].trimmed()));
    message += QStringLiteral("\nInstructiunea:\n") + shown(text);
    return Error(message);
}

} // namespace

struct Database::Impl {
    SqliteConnection db;
    TableCache cache{db};
    // Milliseconds: 10 s for statements waiting on another process's lock, 1 s for pack.
    int lockTimeoutMs = 10000;
    int packTimeoutMs = 1000;
    bool flushToDisk = true;
    QString baseFolder;
    // Counts every parsed statement, CREATE included; it paces the pruning in run.
    quint64 statements = 0;

    QString tablePath(const QString &written) const {
        // A relative path is joined to baseFolder (or the current folder when none is set) and
        // cleaned, so with base /x "data/../Cereri.dbf" becomes /x/Cereri.dbf before its on-disk
        // spelling is looked up.
        const QString absolute =
            QFileInfo(written).isAbsolute()
                ? written
                : QDir(baseFolder.isEmpty() ? QDir::currentPath() : baseFolder).absoluteFilePath(written);
        return resolvePathCaseInsensitive(QDir::cleanPath(absolute));
    }

    // lazy: a SELECT that qualifies is not read but handed out as a LazyResult.
    Outcome run(const QString &text, std::shared_ptr<LazyResult> *lazy = nullptr) {
        std::unique_ptr<sql::Statement> st = sql::parseStatement(text);
        // Every 16th statement drops cached copies whose files are gone.
        if (++statements % 16 == 0)
            cache.pruneMissing();
        Outcome outcome;
        outcome.isSelect = st->kind == sql::StatementKind::Select;
        // CREATE is handled before any locking or existence check, since its target does not exist
        // yet.
        if (st->kind == sql::StatementKind::Create) {
            runCreate(*st, tablePath(st->target.path));
            return outcome;
        }

        // The files, each locked once, in path order: exclusive for the one written.
        QList<const sql::TableRef *> refs;
        sql::collectTablePaths(*st, refs);
        QMap<QString, FileLock::Mode> modes;
        QHash<QString, QString> pathOf; // as written -> on disk
        for (const sql::TableRef *ref : refs) {
            const QString path = tablePath(ref->path);
            const QFileInfo info(path);
            if (!info.exists())
                throw sql::SqlError(QStringLiteral("Tabela nu exista: %1").arg(ref->path), ref->pos);
            if (!info.isFile()) // a folder, a pipe, a device
                throw sql::SqlError(QStringLiteral("Tabela %1 nu este un fisier obisnuit").arg(ref->path), ref->pos);
            pathOf.insert(ref->path, path);
            // Only the target reference, compared by address, writes; a file that is also read
            // elsewhere in the statement is raised to Exclusive, because each path gets a single
            // lock.
            const bool writes = ref == &st->target;
            auto it = modes.find(path);
            // QMap keeps paths sorted, so every process takes its locks in the same order and two
            // statements never each hold a file the other waits for.
            if (it == modes.end())
                modes.insert(path, writes ? FileLock::Mode::Exclusive : FileLock::Mode::Shared);
            else if (writes)
                *it = FileLock::Mode::Exclusive;
        }
        std::vector<TableLock> locks;
        QHash<QString, const sql::TableInfo *> infos;
        // All locks are taken before any copy is read; the vector holds them until run returns, so
        // they span reading, resolving and writing.
        for (auto it = modes.cbegin(); it != modes.cend(); ++it)
            locks.push_back(TableLock::acquire(it.key(), it.value(), lockTimeoutMs));
        // Copies are fetched only after locking, so what is read matches the file as locked.
        for (auto it = modes.cbegin(); it != modes.cend(); ++it)
            infos.insert(it.key(), &cache.table(it.key()));

        // References are mapped by their written path to the on-disk path, so two spellings of one
        // file share one TableInfo.
        sql::resolveStatement(*st, [&](const sql::TableRef &ref) { return infos.value(pathOf.value(ref.path)); });
        // Indexes are built before the SQL is generated or run, so equality lookups on large
        // copies use them instead of scanning.
        for (const auto &lookup : sql::equalityLookups(*st))
            cache.ensureIndex(lookup.first, lookup.second);

        switch (st->kind) {
        case sql::StatementKind::Select: {
            // Only openResult passes lazy, and only a SELECT that LazyResult accepts is left
            // unread here.
            if (lazy && LazyResult::readsLazily(*st->select)) {
                *lazy = std::make_shared<LazyResult>(db, cache, *st->select);
                break;
            }
            const sql::GeneratedSql gen = sql::generateSelect(*st->select);
            SqliteStatement stmt = db.prepare(gen.sql);
            stmt.bindAll(gen.params);
            std::vector<ResultSet::Column> columns;
            for (const sql::OutputColumn &c : st->select->columns)
                columns.push_back({c.name, c.type});
            outcome.rows = ResultSet::collect(stmt, std::move(columns));
            break;
        }
        case sql::StatementKind::Update:
            // flushToDisk decides whether the writers flush journal and table.
            outcome.affected = runUpdate(db, cache, *st, flushToDisk);
            break;
        case sql::StatementKind::Delete:
            outcome.affected = runDelete(db, cache, *st, flushToDisk);
            break;
        case sql::StatementKind::Insert:
            outcome.affected = runInsert(db, cache, *st, flushToDisk);
            break;
        case sql::StatementKind::Alter:
            runAlter(cache, *st);
            break;
        // Already returned above; listed so the switch covers every kind.
        case sql::StatementKind::Create:
            break;
        }
        return outcome;
    }
};

Database::Database() : d(std::make_unique<Impl>()) {}
Database::~Database() = default;

Database &Database::shared() {
    static Database engine;
    return engine;
}

Database::Outcome Database::run(const QStringList &lines) {
    const QString text = lines.join(u'\n');
    try {
        return d->run(text);
    } catch (const sql::SqlError &e) {
        // Catching SqlError first keeps its line position for the message.
        throw statementError(text, e.reason(), e.pos().line);
    } catch (const Error &e) {
        throw statementError(text, e.message(), -1);
    }
}

ResultSet Database::select(const QStringList &lines) {
    // Checked on the text before parsing, so a non-SELECT is refused without touching any table.
    if (!isSelectStatement(lines))
        throw statementError(lines.join(u'\n'), QStringLiteral("Instructiunea nu este un SELECT"), -1);
    return run(lines).rows;
}

std::shared_ptr<LazyResult> Database::openResult(const QStringList &lines) {
    const QString text = lines.join(u'\n');
    if (!isSelectStatement(lines))
        throw statementError(text, QStringLiteral("Instructiunea nu este un SELECT"), -1);
    try {
        std::shared_ptr<LazyResult> lazy;
        Outcome outcome = d->run(text, &lazy);
        // A SELECT that did not qualify was read whole; its rows are wrapped in an already
        // complete LazyResult.
        return lazy ? lazy : std::make_shared<LazyResult>(std::move(outcome.rows));
    } catch (const sql::SqlError &e) {
        throw statementError(text, e.reason(), e.pos().line);
    } catch (const Error &e) {
        throw statementError(text, e.message(), -1);
    }
}

int Database::execute(const QStringList &lines) {
    if (isSelectStatement(lines))
        throw statementError(lines.join(u'\n'), QStringLiteral("Un SELECT se deschide, nu se executa"), -1);
    return run(lines).affected;
}

void Database::pack(const QString &path) {
    try {
        packTable(d->cache, d->tablePath(path), d->packTimeoutMs);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Nu pot compacta tabela %1: %2").arg(path, e.message()));
    }
}

void Database::preload(const QList<QPair<QString, QStringList>> &tables) {
    QList<QPair<QString, QStringList>> found;
    for (const auto &t : tables) {
        const QString path = d->tablePath(t.first);
        // Missing tables and names that are not regular files are dropped without error.
        if (QFileInfo(path).isFile())
            found.append({path, t.second});
    }
    try {
        d->cache.preload(found);
    } catch (const std::exception &) {
        // no thread to be had: the statements read the tables when they need them
    }
}

bool Database::preloadFinished() const { return d->cache.preloadFinished(); }
bool Database::preloadStarted() const { return d->cache.preloadStarted(); }
void Database::waitForPreload() { d->cache.waitForPreload(); }
void Database::cancelPreload() { d->cache.cancelPreload(); }

void Database::forget(const QString &path) { d->cache.forget(d->tablePath(path)); }
void Database::setLockTimeout(int ms) { d->lockTimeoutMs = ms; }
void Database::setPackTimeout(int ms) { d->packTimeoutMs = ms; }
void Database::setFlushToDisk(bool flush) { d->flushToDisk = flush; }
void Database::setBaseFolder(const QString &folder) { d->baseFolder = folder; }

// "SELECT*" and "select\nNUME" pass; "SELECTED" fails because a letter follows, and "(SELECT"
// fails because the text must begin with the word.
bool isSelectStatement(const QStringList &lines) {
    const QString text = lines.join(u'\n').trimmed();
    return text.left(6).compare(QLatin1StringView("SELECT"), Qt::CaseInsensitive) == 0 &&
           (text.size() == 6 || !text[6].isLetterOrNumber());
}

} // namespace kvt::store
