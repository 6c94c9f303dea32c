/*
 * Lists every table reference in a statement, depth-first in order of appearance. The target of a
 * statement other than SELECT comes first, then each FROM table before its ON condition, then
 * tables of sub-selects found anywhere in expressions. The same path may appear more than once.
 */
#include "store/sql/SqlAst.h"

namespace kvt::store::sql {
namespace {

// Declared ahead for the mutual recursion with collectExpr.
void collectSelect(const Select &select, QList<const TableRef *> &out);

// Expressions hold tables only through sub-selects, so this just recurses into the arguments and
// any nested select.
void collectExpr(const Expr *expr, QList<const TableRef *> &out) {
    if (!expr)
        return;
    for (const ExprPtr &arg : expr->args)
        collectExpr(arg.get(), out);
    if (expr->select)
        collectSelect(*expr->select, out);
}

void collectSelect(const Select &select, QList<const TableRef *> &out) {
    for (const TableRef &ref : select.from) {
        out.append(&ref);
        collectExpr(ref.on.get(), out);
    }
    for (const SelectItem &item : select.items)
        collectExpr(item.expr.get(), out);
    collectExpr(select.where.get(), out);
    for (const ExprPtr &g : select.groupBy)
        collectExpr(g.get(), out);
    collectExpr(select.having.get(), out);
    for (const OrderItem &o : select.orderBy)
        collectExpr(o.expr.get(), out);
}

} // namespace

void collectTablePaths(const Statement &statement, QList<const TableRef *> &out) {
    if (statement.kind != StatementKind::Select)
        out.append(&statement.target);
    if (statement.select)
        collectSelect(*statement.select, out);
    for (const auto &row : statement.values)
        for (const ExprPtr &e : row)
            collectExpr(e.get(), out);
    for (const Assignment &a : statement.assignments)
        collectExpr(a.value.get(), out);
    collectExpr(statement.where.get(), out);
}

} // namespace kvt::store::sql
