#pragma once
// The in-memory SQLite database that holds the copies of the tables and runs
// the generated SQL: prepared statements (kept for reuse by their text), value
// binding, typed reading, and the engine's own SQL functions (Romanian upper
// case, date text conversions). LIKE is case-sensitive on this connection.
#include "store/sql/SqlTypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <list>

struct sqlite3;
struct sqlite3_stmt;

namespace kvt::store {

class SqliteConnection;

// A prepared statement borrowed from the connection's cache; reset on release.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection &db, sqlite3_stmt *stmt, bool cached)
        : m_db(&db), m_stmt(stmt), m_cached(cached) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Binds values in order (?1, ?2, ...): QString as text, whole numbers as
    // integers, double, QDate as its Julian day, bool as 0/1, null as NULL.
    void bindAll(const QList<QVariant> &values);
    void bind(int index, const QVariant &value); // 1-based
    void bindNull(int index);
    void bindInt(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindUtf8(int index, const char *data, int size); // copied
    // Not copied: data must stay unchanged until the next step().
    void bindUtf8Static(int index, const char *data, int size);

    // Next row: true when there is one. Throws kvt::Error on failure.
    bool step();
    void reset();             // and clears the bindings
    void resetKeepBindings(); // when every parameter is bound again anyway

    int columnCount() const;
    bool isNull(int column) const;
    qint64 columnInt(int column) const;
    // The value read back as the given statement type (a blank text is ""; a
    // null number or date is a null QVariant).
    QVariant value(int column, sql::SqlType type) const;

    sqlite3_stmt *handle() const { return m_stmt; }

private:
    SqliteConnection *m_db;
    sqlite3_stmt *m_stmt;
    bool m_cached;
};

class SqliteConnection {
public:
    // file: ":memory:" (a private in-memory database) or an SQLite URI
    // ("file:/name?vfs=memdb", an in-memory file other connections of this
    // process can attach).
    explicit SqliteConnection(const QString &file = QStringLiteral(":memory:"));
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Runs SQL without results (schema changes, transactions).
    void exec(const QString &sql);
    // A prepared statement for sql, from the cache when it was prepared before.
    SqliteStatement prepare(const QString &sql);
    // Finalizes every cached statement not in use.
    void forgetStatements();

    QString lastError() const;
    sqlite3 *handle() const { return m_db; }

private:
    friend class SqliteStatement;
    void release(sqlite3_stmt *stmt, bool cached);

    struct Cached {
        QString sql;
        sqlite3_stmt *stmt = nullptr;
        bool inUse = false;
    };
    sqlite3 *m_db = nullptr;
    std::list<Cached> m_cache; // most recently used first
    QHash<QString, std::list<Cached>::iterator> m_index;
};

} // namespace kvt::store
