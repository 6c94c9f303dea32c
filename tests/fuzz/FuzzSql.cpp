// Fuzzes the statement front end (tokens, syntax, names and types, the SQL
// written for the executor) without any file: any text must give a statement
// or a SqlError with a place inside the text, never a crash, a hang or a
// runaway recursion. A statement that resolves must also generate SQL whose
// numbered parameters all exist.
#include "store/sql/SqlParser.h"
#include "store/sql/SqlResolver.h"
#include "store/sql/SqlToSqlite.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kvt::store;
using namespace kvt::store::sql;

namespace {

DbfField field(const char *name, char type, int length, int decimals = 0) {
    DbfField f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    return f;
}

const TableInfo &tableFor(const QString &path) {
    static const TableInfo a{QStringLiteral("/d/A.dbf"),
                             QStringLiteral("t1"),
                             {field("ID", 'N', 10), field("NUME", 'C', 32), field("DATA", 'D', 8),
                              field("SUMA", 'N', 8, 2), field("MARCA", 'C', 1)}};
    static const TableInfo b{
        QStringLiteral("/d/B.dbf"),
        QStringLiteral("t2"),
        {field("ID", 'N', 10), field("IDA", 'N', 10), field("TEXT", 'C', 80), field("ZI", 'D', 8)}};
    return path.size() % 2 ? b : a;
}

void checkParams(const GeneratedSql &g) {
    static const QRegularExpression param(QStringLiteral("\\?(\\d+)"));
    auto it = param.globalMatch(g.sql);
    while (it.hasNext()) {
        const int n = it.next().captured(1).toInt();
        if (n < 1 || n > g.params.size())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(text.count(u'\n')) + 1;
    try {
        std::unique_ptr<Statement> st = parseStatement(text);
        resolveStatement(*st, [](const TableRef &ref) { return &tableFor(ref.path); });
        switch (st->kind) {
        case StatementKind::Select:
            checkParams(generateSelect(*st->select));
            break;
        case StatementKind::Update:
            checkParams(generateUpdateSource(*st));
            break;
        case StatementKind::Delete:
            checkParams(generateDeleteSource(*st));
            break;
        case StatementKind::Insert:
            if (st->select)
                checkParams(generateSelect(*st->select));
            for (const auto &row : st->values)
                checkParams(generateValuesRow(row));
            break;
        default:
            break;
        }
    } catch (const SqlError &e) {
        if (e.pos().line < 0 || e.pos().line >= lines || e.reason().isEmpty())
            std::abort(); // errors must point into the statement
    }
    return 0;
}
