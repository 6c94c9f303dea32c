/*
 * Collects the (table path, field) pairs that a resolved statement tests by equality. It walks
 * inserted values, assignments, WHERE, and, inside every select and sub-select, the join
 * conditions, select items, WHERE and HAVING. GROUP BY and ORDER BY are not walked.
 */
#include "store/sql/IndexHints.h"

namespace kvt::store::sql {
namespace {

// Declared ahead because fromExpr and fromSelect call each other.
void fromSelect(const Select &s, QList<QPair<QString, int>> &out);

void fromExpr(const Expr *e, QList<QPair<QString, int>> &out) {
    if (!e)
        return;
    const bool lookup = (e->kind == ExprKind::Compare && e->op == QLatin1StringView("=")) ||
                        (e->kind == ExprKind::InList && !e->negated) || (e->kind == ExprKind::InSelect && !e->negated);
    if (lookup) {
        // "=" may have a column on either side, so both operands count; for IN only the tested
        // operand, the first argument, does.
        const size_t operands = e->kind == ExprKind::Compare ? 2 : 1;
        for (size_t i = 0; i < operands && i < e->args.size(); ++i) {
            const Expr *a = e->args[i].get();
            // Only columns the resolver tied to a known table give a pair; constants and
            // unresolved columns are skipped.
            if (a->kind == ExprKind::Column && a->table && a->table->info)
                out.append({a->table->info->path, a->field});
        }
    }
    for (const ExprPtr &a : e->args)
        fromExpr(a.get(), out);
    if (e->select)
        fromSelect(*e->select, out);
}

void fromSelect(const Select &s, QList<QPair<QString, int>> &out) {
    for (const TableRef &ref : s.from)
        fromExpr(ref.on.get(), out);
    for (const SelectItem &item : s.items)
        fromExpr(item.expr.get(), out);
    fromExpr(s.where.get(), out);
    fromExpr(s.having.get(), out);
}

} // namespace

QList<QPair<QString, int>> equalityLookups(const Statement &st) {
    QList<QPair<QString, int>> out;
    if (st.select)
        fromSelect(*st.select, out);
    for (const auto &row : st.values)
        for (const ExprPtr &e : row)
            fromExpr(e.get(), out);
    for (const Assignment &a : st.assignments)
        fromExpr(a.value.get(), out);
    fromExpr(st.where.get(), out);
    return out;
}

} // namespace kvt::store::sql
