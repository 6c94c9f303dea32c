#pragma once
// Value types of the statement language and the error the front end raises.
#include <QString>

#include <exception>

namespace kvt::store::sql {

// Where a token stands in the statement: line index (0-based) and column.
struct SourcePos {
    int line = 0;
    int column = 0;
};

// The front end's own failure: a reason and the place in the statement.
// The engine turns it into a kvt::Error carrying the statement text.
class SqlError : public std::exception {
public:
    SqlError(QString reason, SourcePos pos) : m_reason(std::move(reason)), m_pos(pos) {}
    const QString &reason() const { return m_reason; }
    SourcePos pos() const { return m_pos; }
    const char *what() const noexcept override { return "statement error"; }

private:
    QString m_reason;
    SourcePos m_pos;
};

// Inferred type of an expression. Unknown: not decided (a NULL constant takes
// the type of what it meets).
enum class SqlType { Unknown, Text, Integer, Float, Date, Bool };

inline bool isNumeric(SqlType t) { return t == SqlType::Integer || t == SqlType::Float; }

inline QString typeName(SqlType t) {
    switch (t) {
    case SqlType::Text:
        return QStringLiteral("text");
    case SqlType::Integer:
        return QStringLiteral("numar intreg");
    case SqlType::Float:
        return QStringLiteral("numar");
    case SqlType::Date:
        return QStringLiteral("data");
    case SqlType::Bool:
        return QStringLiteral("conditie");
    case SqlType::Unknown:
        break;
    }
    return QStringLiteral("NULL");
}

} // namespace kvt::store::sql
