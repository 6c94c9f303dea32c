/*
 * Owns one SQLite connection and runs the engine's SQL on it. It prepares statements through a
 * most-recently-used cache keyed by their SQL text, binds and reads QVariants by SqlType, and
 * registers the engine's SQL functions and the Romanian collation when it opens. A SqliteStatement
 * borrows a handle, and its destructor hands it back through release. release resets and clears a
 * cached handle but finalizes one that was never kept. m_index maps SQL text to list positions,
 * and the inUse flags stop one cached handle from serving two borrowers at once.
 */
#include "store/engine/SqliteConnection.h"

#include "platform/Cp1250.h"
#include "platform/Error.h"
#include "store/sql/RomanianOrder.h"
#include "store/sql/SqlToSqlite.h"
#include "store/sql/SqlValues.h"

#include <QDate>

#include <cmath>
#include <sqlite3.h>

namespace kvt::store {
namespace {

// Eviction works only from the list's tail and stops at a busy entry, so the cache can briefly
// hold more than this.
constexpr int kCachedStatements = 128;

QString textArg(sqlite3_value *v) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this returns.
void resultText(sqlite3_context *ctx, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Registered for SQLITE_UTF8, so it compares the raw UTF-8 bytes with their lengths; the sign of
// the result gives the order.
int romanianCollation(void *, int aLength, const void *a, int bLength, const void *b) {
    return sql::compareRomanian(static_cast<const unsigned char *>(a), size_t(aLength),
                                static_cast<const unsigned char *>(b), size_t(bLength));
}

void upperFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, upperRo(textArg(argv[0])));
}

// Uses QString::toLower, unlike upper, which goes through upperRo.
void lowerFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).toLower());
}

// NULL and whitespace-only text give NULL. Unparseable text raises an SQL error that makes step()
// throw. A valid date gives its Julian day, the same form bind() uses for QDate.
void dateFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString text = textArg(argv[0]);
    if (text.trimmed().isEmpty())
        return sqlite3_result_null(ctx);
    const QDate d = sql::parseDateText(text);
    if (!d.isValid()) {
        const QByteArray msg = QStringLiteral("Data imposibila: \"%1\" (se scrie zz.ll.aaaa)").arg(text).toUtf8();
        return sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
    sqlite3_result_int64(ctx, d.toJulianDay());
}

// The inverse of the date function: for example, 2451545 gives "01.01.2000".
void dateTextFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QDate d = QDate::fromJulianDay(sqlite3_value_int64(argv[0]));
    resultText(ctx, d.toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace

// ---- SqliteStatement ----

SqliteStatement::~SqliteStatement() {
    // Only a statement that holds a handle gives it back.
    if (m_stmt)
        m_db->release(m_stmt, m_cached);
}

void SqliteStatement::bindAll(const QList<QVariant> &values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

void SqliteStatement::bind(int index, const QVariant &v) {
    // Invalid and null variants both bind as SQL NULL.
    if (!v.isValid() || v.isNull())
        return bindNull(index);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        return bindUtf8(index, utf8.constData(), int(utf8.size()));
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return bindInt(index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bindDouble(index, v.toDouble());
    case QMetaType::QDate:
        return bindInt(index, v.toDate().toJulianDay());
    case QMetaType::Bool:
        return bindInt(index, v.toBool() ? 1 : 0);
    // Any other type is bound as its QVariant text.
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        return bindUtf8(index, utf8.constData(), int(utf8.size()));
    }
    }
}

void SqliteStatement::bindNull(int index) { sqlite3_bind_null(m_stmt, index); }
void SqliteStatement::bindInt(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
void SqliteStatement::bindDouble(int index, double value) { sqlite3_bind_double(m_stmt, index, value); }
void SqliteStatement::bindUtf8(int index, const char *data, int size) {
    sqlite3_bind_text(m_stmt, index, data, size, SQLITE_TRANSIENT);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read before the reset, so it describes the failed step, and the reset leaves
    // the statement ready to run again.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db->handle()));
    sqlite3_reset(m_stmt);
    throw Error(message);
}

void SqliteStatement::bindUtf8Static(int index, const char *data, int size) {
    // Binds without copying, so the caller's bytes are read when the statement steps.
    sqlite3_bind_text(m_stmt, index, data, size, SQLITE_STATIC);
}

void SqliteStatement::resetKeepBindings() { sqlite3_reset(m_stmt); }

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }
bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
qint64 SqliteStatement::columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

// A text column never yields a null QVariant: NULL becomes "". Other types return null for NULL,
// text in number or date columns is parsed, and Unknown keeps the stored kind.
QVariant SqliteStatement::value(int column, sql::SqlType type) const {
    const int kind = sqlite3_column_type(m_stmt, column);
    auto text = [&]() {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
    };
    if (type == sql::SqlType::Text)
        return kind == SQLITE_NULL ? QVariant(QString()) : QVariant(text());
    if (kind == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case sql::SqlType::Integer:
        if (kind == SQLITE_INTEGER)
            return qlonglong(sqlite3_column_int64(m_stmt, column));
        if (kind == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(m_stmt, column);
            if (std::floor(d) == d && std::fabs(d) < 9.2e18)
                return qlonglong(d);
            return d;
        } else {
            QVariant n;
            return sql::parseNumberText(text(), n) ? n : QVariant();
        }
    case sql::SqlType::Float:
        if (kind == SQLITE_TEXT) {
            QVariant n;
            return sql::parseNumberText(text(), n) ? QVariant(n.toDouble()) : QVariant();
        }
        return sqlite3_column_double(m_stmt, column);
    case sql::SqlType::Date:
        if (kind == SQLITE_TEXT) {
            const QDate d = sql::parseDateText(text());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        // Non-text values are read as a Julian day, with SQLite truncating a float.
        return QDate::fromJulianDay(sqlite3_column_int64(m_stmt, column));
    case sql::SqlType::Bool:
        // Relies on SQLite's integer conversion, so text that does not start with a number reads
        // as false.
        return sqlite3_column_int64(m_stmt, column) != 0;
    default:
        break;
    }
    switch (kind) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default:
        return text();
    }
}

// ---- SqliteConnection ----

SqliteConnection::SqliteConnection(const QString &file) {
    // No global memory statistics (a mutex per allocation); refused harmlessly
    // when SQLite was already started by someone else in this process.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // The static makes the configuration run once per process, before the first open; its result
    // is ignored.
    Q_UNUSED(configured);
    // URIs also in ATTACH: copies made by the preloader are attached by theirs
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
        throw Error(
            QStringLiteral("Nu pot porni motorul de interogare: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // SQLITE_DETERMINISTIC tells SQLite that equal arguments always give equal results.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(m_db, sql::kUpperFunction, 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, sql::kLowerFunction, 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, sql::kDateFunction, 1, flags, nullptr, dateFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, sql::kDateTextFunction, 1, flags, nullptr, dateTextFunction, nullptr, nullptr,
                               nullptr);
    sqlite3_create_collation_v2(m_db, sql::kRomanianCollation, SQLITE_UTF8, nullptr, romanianCollation, nullptr);
}

SqliteConnection::~SqliteConnection() {
    // Every cached handle is finalized first; sqlite3_close_v2 defers the close while other
    // statements remain.
    for (Cached &c : m_cache)
        sqlite3_finalize(c.stmt);
    sqlite3_close_v2(m_db);
}

QString SqliteConnection::lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

void SqliteConnection::exec(const QString &sql) {
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The error text is allocated by SQLite and freed here, with a fixed text when none was
        // given.
        const QString message = QString::fromUtf8(error ? error : "eroare necunoscuta");
        sqlite3_free(error);
        throw Error(message);
    }
}

SqliteStatement SqliteConnection::prepare(const QString &sql) {
    auto found = m_index.find(sql);
    // An idle cached statement is reused and moved to the front.
    if (found != m_index.end() && !(*found)->inUse) {
        auto it = *found;
        m_cache.splice(m_cache.begin(), m_cache, it); // most recently used first
        it->inUse = true;
        return SqliteStatement(*this, it->stmt, true);
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    // SQLITE_PREPARE_PERSISTENT hints that the statement will be kept and reused.
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        // stmt may be null here, and finalizing null does nothing.
        sqlite3_finalize(stmt);
        throw Error(lastError());
    }
    // The text is cached but its handle is busy, as with a statement prepared while the same one
    // is still stepping; this handle is finalized at release.
    if (found != m_index.end()) // the cached one is busy (a nested use): this one is not kept
        return SqliteStatement(*this, stmt, false);
    m_cache.push_front({sql, stmt, true});
    m_index.insert(sql, m_cache.begin());
    // Idle statements are evicted from the tail until the cache is back at the limit.
    while (int(m_cache.size()) > kCachedStatements) {
        auto last = std::prev(m_cache.end());
        if (last->inUse)
            break;
        m_index.remove(last->sql);
        sqlite3_finalize(last->stmt);
        m_cache.erase(last);
    }
    return SqliteStatement(*this, stmt, true);
}

void SqliteConnection::release(sqlite3_stmt *stmt, bool cached) {
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    // Reset and cleared so the next borrower starts without rows or old bindings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (Cached &c : m_cache) {
        if (c.stmt == stmt) {
            c.inUse = false;
            return;
        }
    }
    // A handle no longer in the cache is finalized rather than leaked.
    sqlite3_finalize(stmt);
}

// TableCache::forget calls this before DROP TABLE; statements still borrowed stay and are returned
// through release as usual.
void SqliteConnection::forgetStatements() {
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->inUse) {
            ++it;
            continue;
        }
        m_index.remove(it->sql);
        sqlite3_finalize(it->stmt);
        it = m_cache.erase(it);
    }
}

} // namespace kvt::store
