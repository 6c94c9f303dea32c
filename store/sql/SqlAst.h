#pragma once
// The syntax tree of one statement, as the parser builds it and the resolver
// annotates it (types, tables, fields, constants read as dates or numbers).
#include "store/dbf/DbfFile.h"
#include "store/sql/SqlTypes.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace kvt::store::sql {

struct Select;
struct TableRef;

enum class ExprKind {
    Constant, // number, text or NULL
    Column,   // [qualifier.]name
    Unary,    // op: "-", "+"
    Arith,    // op: "+", "-", "*", "/"
    Compare,  // op: "=", "<>", "<", ">", "<=", ">="
    And,
    Or,
    Not,
    Like,     // negated for NOT LIKE
    IsNull,   // negated for IS NOT NULL
    InList,   // negated for NOT IN
    InSelect, // negated for NOT IN
    Between,  // negated for NOT BETWEEN
    Exists,
    Function, // name: MAX, MIN, SUM, AVG, COUNT, UPPER, LOWER, TRIM
    Cast,     // castType: FLOAT, INTEGER, CHAR, DATE
    Subquery, // scalar sub-select
};

enum class ConstantKind { Null, Number, Text };

struct Expr {
    ExprKind kind = ExprKind::Constant;
    SourcePos pos;

    // Constant
    ConstantKind constantKind = ConstantKind::Null;
    QString text; // the number as written, or the text value

    // Column
    QString qualifier; // alias or table name, may be empty
    QString name;

    // Operators and functions
    QString op;            // operator, function name (upper case) or cast type
    bool negated = false;  // NOT LIKE, IS NOT NULL, NOT IN, NOT BETWEEN
    bool distinct = false; // COUNT(DISTINCT x)
    bool star = false;     // COUNT(*)
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Select> select; // InSelect, Exists, Subquery

    // --- filled by the resolver ---
    SqlType type = SqlType::Unknown;
    const TableRef *table = nullptr; // Column: the table it belongs to
    int field = -1;                  // Column: field index in that table
    QVariant value;                  // Constant: the value as it will be bound
    bool aggregate = false;          // contains an aggregate of this query level
};

using ExprPtr = std::unique_ptr<Expr>;

enum class JoinKind { First, Comma, Inner, Left };

// One table of the data, with what the resolver learns about it.
struct TableInfo {
    QString path;           // resolved path on disk
    QString sqlName;        // name of its copy in the in-memory database
    QList<DbfField> fields; // the layout
};

struct TableRef {
    QString path; // as written
    QString alias;
    SourcePos pos;
    JoinKind join = JoinKind::First;
    ExprPtr on;

    // --- filled by the resolver ---
    const TableInfo *info = nullptr;
    QString sqlAlias; // a1, a2, ... unique in the statement
    QString baseName; // file name without extension: a name the table answers to without alias
};

struct SelectItem {
    ExprPtr expr; // null for * and alias.*
    QString alias;
    bool star = false;
    QString starQualifier;
    SourcePos pos;
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
    SourcePos pos;
    // --- filled by the resolver ---
    int outputPosition = 0; // 1-based output column when ordering by position or alias
};

// A result column after the resolver expanded * and named everything.
struct OutputColumn {
    QString name;
    SqlType type = SqlType::Unknown;
    const Expr *expr = nullptr;
};

struct Select {
    SourcePos pos;
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;

    // --- filled by the resolver ---
    std::vector<OutputColumn> columns;
    std::vector<ExprPtr> expanded; // column expressions made for * items
    std::vector<int> groupByAlias; // per GROUP BY item: output column index used, or -1
};

struct Assignment {
    QString qualifier;
    QString field;
    ExprPtr value;
    SourcePos pos;
    int fieldIndex = -1; // resolver
};

struct ColumnDef {
    DbfField field;
    SourcePos pos;
};

struct AlterItem {
    bool add = true;
    ColumnDef column; // for DROP only the name is used
};

enum class StatementKind { Select, Insert, Update, Delete, Create, Alter };

struct Statement {
    StatementKind kind = StatementKind::Select;
    SourcePos pos;
    std::unique_ptr<Select> select; // SELECT, INSERT ... SELECT
    TableRef target;                // INSERT, UPDATE, DELETE, CREATE, ALTER

    // INSERT
    QStringList columns;
    QList<SourcePos> columnPos;
    std::vector<std::vector<ExprPtr>> values;
    std::vector<int> columnFields; // resolver: field index per inserted column

    // UPDATE / DELETE
    std::vector<Assignment> assignments;
    ExprPtr where;

    // CREATE / ALTER
    std::vector<ColumnDef> columnDefs;
    std::vector<AlterItem> alterItems;
};

// Every table path the statement names, in order of appearance (sub-selects included).
void collectTablePaths(const Statement &statement, QList<const TableRef *> &out);

} // namespace kvt::store::sql
