#include "store/engine/TablePreloader.h"

#include "platform/Error.h"
#include "store/engine/SqliteConnection.h"
#include "store/engine/TableCopy.h"
#include "store/engine/TableLock.h"

#include <sqlite3.h>

namespace kvt::store {
namespace {

// Copies smaller than this are not indexed (as in the table cache).
constexpr qint64 kIndexedRows = 2000;

quint64 nextPreloaderId() {
    static std::atomic<quint64> next{1};
    return next++;
}

} // namespace

TablePreloader::TablePreloader(const QList<Request> &requests) : m_id(nextPreloaderId()) {
    for (const Request &r : requests)
        m_tables.push_back(Table{r, State::Pending, std::nullopt});
    m_thread = std::thread([this] { run(); });
}

TablePreloader::~TablePreloader() { cancel(); }

void TablePreloader::cancel() {
    m_cancelled = true;
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_finished = true;
    for (Table &t : m_tables)
        t.copy.reset(); // closes the background connections: the files go with them
}

bool TablePreloader::finished() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_finished;
}

void TablePreloader::waitUntilFinished() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_finished; });
}

std::optional<TablePreloader::Copy> TablePreloader::take(const QString &path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (Table &t : m_tables) {
        if (t.request.path != path)
            continue;
        m_changed.wait(lock, [&] { return t.state != State::Loading; });
        switch (t.state) {
        case State::Pending:
            t.state = State::Claimed;
            return std::nullopt;
        case State::Done: {
            t.state = State::Taken;
            std::optional<Copy> copy = std::move(t.copy);
            t.copy.reset();
            return copy;
        }
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<TablePreloader::Copy> TablePreloader::takeFinished(const QString &path) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (Table &t : m_tables) {
        if (t.request.path != path || t.state != State::Done)
            continue;
        t.state = State::Taken;
        std::optional<Copy> copy = std::move(t.copy);
        t.copy.reset();
        return copy;
    }
    return std::nullopt;
}

void TablePreloader::discard(const QString &path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (Table &t : m_tables) {
        if (t.request.path != path)
            continue;
        m_changed.wait(lock, [&] { return t.state != State::Loading; });
        if (t.state == State::Pending || t.state == State::Done)
            t.state = State::Claimed;
        t.copy.reset();
    }
}

void TablePreloader::discardAll() {
    QStringList paths;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        for (const Table &t : m_tables)
            paths.append(t.request.path);
    }
    for (const QString &p : paths)
        discard(p);
}

void TablePreloader::run() {
    for (int i = 0;; ++i) {
        Request request;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            if (size_t(i) >= m_tables.size() || m_cancelled)
                break;
            if (m_tables[size_t(i)].state != State::Pending)
                continue;
            m_tables[size_t(i)].state = State::Loading;
            request = m_tables[size_t(i)].request;
        }
        std::optional<Copy> copy;
        try {
            copy = load(request, i);
        } catch (...) {
            // any failure (a lock held by someone, a damaged file, cancelled):
            // the statement that needs the table reads it itself and reports
            // what is wrong with it
        }
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_tables[size_t(i)].state = copy ? State::Done : State::Failed;
            m_tables[size_t(i)].copy = std::move(copy);
        }
        m_changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

TablePreloader::Copy TablePreloader::load(const Request &request, int number) {
    // Never waits for a lock: whoever holds the table may be the statement
    // thread, which could be waiting for this very copy.
    TableLock lock = TableLock::acquire(request.path, FileLock::Mode::Shared, 0);
    DbfTable file = DbfTable::open(request.path, false);

    Copy copy;
    copy.path = request.path;
    copy.uri = QStringLiteral("file:/kvt-preload-%1-%2?vfs=memdb").arg(m_id).arg(number);
    copy.connection = std::make_unique<SqliteConnection>(copy.uri);
    copy.fields = file.fields();
    SqliteConnection &db = *copy.connection;
    // an in-memory file may hold 1 GB by default: enough for the case tables
    // of the largest folders, but a copy must never fail for its size alone
    sqlite3_int64 sizeLimit = sqlite3_int64(1) << 40;
    sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_SIZE_LIMIT, &sizeLimit);
    const QString table = QLatin1StringView(kTableName);
    const CopySql sql = copySql(table, copy.fields);
    db.exec(sql.create);
    copy.rows = fillCopy(db, sql.insert, file, [this] { return m_cancelled.load(); });
    // Taken after reading, still under the lock (as the cache does).
    copy.stamp = stampAfterRead(request.path);
    lock.release();

    if (copy.rows >= kIndexedRows) {
        for (const QString &name : request.indexedFields) {
            if (m_cancelled)
                throw CopyAbandoned{};
            const int field = file.fieldIndex(name);
            if (field < 0 || copy.indexed.contains(field))
                continue;
            for (const QString &statement : indexStatements(table, field))
                db.exec(statement);
            copy.indexed.append(field);
        }
    }
    return copy;
}

} // namespace kvt::store
