/*
 * Turns a resolved statement tree into SQLite text over the in-memory table copies. One Generator
 * walks the tree recursively. Each time it writes a placeholder for a non-null constant, it
 * appends that constant to the shared output parameter list. Placeholders are numbered in the
 * order text is produced, so parts() builds head, WHERE, grouping and ORDER BY in the same order
 * that select() later joins them. Each free function starts a fresh GeneratedSql and Generator, so
 * every result numbers its parameters from ?1. Update, delete and values-row sources share expr()
 * with SELECT, so texts, dates and blanks are handled the same way in each.
 */
#include "store/sql/SqlToSqlite.h"

#include "store/sql/RomanianOrder.h"
#include "store/sql/SqlValues.h"

namespace kvt::store::sql {

// Field index 3 gives "c3"; the generator always addresses a column by this name after its table
// alias, never by the field's own name.
QString copyColumn(int field) { return u'c' + QString::number(field); }

namespace {

// Keeps only a reference to the output whose params list grows while expr() runs. Placeholder
// numbers come from that list's size, so the text and its parameters match only when both are
// built through the same Generator.
class Generator {
public:
    explicit Generator(GeneratedSql &out) : m_out(out) {}

    // The parts are joined in the same order parts() generated them in, so the parameter numbers
    // fixed there still match their positions in the final text.
    QString select(const Select &s) {
        const SelectParts p = parts(s);
        QString sql = p.head;
        if (!p.where.isEmpty())
            sql += QStringLiteral(" WHERE ") + p.where;
        sql += p.grouping;
        if (!p.orderBy.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + p.orderBy;
        return sql;
    }

    // Parameters are numbered in the order the parts are written.
    SelectParts parts(const Select &s) {
        SelectParts p;
        QString &sql = p.head;
        sql = QStringLiteral("SELECT ");
        if (s.distinct)
            sql += QStringLiteral("DISTINCT ");
        for (size_t i = 0; i < s.columns.size(); ++i) {
            if (i)
                sql += QStringLiteral(", ");
            sql += expr(*s.columns[i].expr);
        }
        sql += QStringLiteral(" FROM ");
        for (const TableRef &ref : s.from) {
            switch (ref.join) {
            case JoinKind::First:
                break;
            case JoinKind::Comma:
                sql += QStringLiteral(", ");
                break;
            case JoinKind::Inner:
                sql += QStringLiteral(" JOIN ");
                break;
            case JoinKind::Left:
                sql += QStringLiteral(" LEFT JOIN ");
                break;
            }
            sql += table(ref);
            if (ref.on)
                sql += QStringLiteral(" ON ") + expr(*ref.on);
        }
        if (s.where)
            p.where = expr(*s.where);
        for (size_t i = 0; i < s.groupBy.size(); ++i) {
            p.grouping += i ? QStringLiteral(", ") : QStringLiteral(" GROUP BY ");
            // A non-negative alias index means the GROUP BY item named an output column, so that
            // column's expression is written again and its constants are bound again under new
            // numbers. A missing entry or -1 uses the grouping expression itself.
            const int alias = i < s.groupByAlias.size() ? s.groupByAlias[i] : -1;
            p.grouping += alias >= 0 ? expr(*s.columns[size_t(alias)].expr) : expr(*s.groupBy[i]);
        }
        if (s.having)
            p.grouping += QStringLiteral(" HAVING ") + expr(*s.having);
        for (size_t i = 0; i < s.orderBy.size(); ++i) {
            const OrderItem &o = s.orderBy[i];
            if (i)
                p.orderBy += QStringLiteral(", ");
            // A positive output position sorts by column number, e.g. ORDER BY 2, and the text
            // check then reads that column's type from columns[1]. A position beyond the column
            // count falls back to o.expr, and a null expr gives no collation.
            p.orderBy += o.outputPosition > 0 ? QString::number(o.outputPosition) : expr(*o.expr);
            const bool text = o.outputPosition > 0 && size_t(o.outputPosition) <= s.columns.size()
                                  ? s.columns[size_t(o.outputPosition - 1)].type == SqlType::Text
                                  : o.expr && o.expr->type == SqlType::Text;
            if (text)
                p.orderBy += romanian();
            if (o.descending)
                p.orderBy += QStringLiteral(" DESC");
        }
        return p;
    }

    static QString romanian() { return QStringLiteral(" COLLATE ") + QLatin1StringView(kRomanianCollation); }

    // Needs ref.info filled in by resolution. Column references use the alias written here, not
    // the copy's real name.
    static QString table(const TableRef &ref) { return ref.info->sqlName + QStringLiteral(" AS ") + ref.sqlAlias; }

    // NULL and invalid values are written inline rather than bound. Any other value is appended
    // and its 1-based index returned: with two parameters already present, the next one becomes
    // ?3.
    QString param(const QVariant &v) {
        if (!v.isValid() || v.isNull())
            return QStringLiteral("NULL");
        // numbered, so a sub-expression written twice binds the same value
        m_out.params.append(v);
        return u'?' + QString::number(m_out.params.size());
    }

    QString expr(const Expr &e) {
        switch (e.kind) {
        case ExprKind::Constant:
            return param(e.value);
        case ExprKind::Column:
            // The alias plus the copy column, e.g. alias t1 with field 0 gives t1.c0.
            return e.table->sqlAlias + u'.' + copyColumn(e.field);
        case ExprKind::Unary:
            return QStringLiteral("(%1%2)").arg(e.op, expr(*e.args[0]));
        case ExprKind::Arith:
            return arith(e);
        case ExprKind::Compare:
            // texts are ordered by the Romanian alphabet; equality stays exact
            if (e.op != QLatin1StringView("=") && e.op != QLatin1StringView("<>") &&
                (e.args[0]->type == SqlType::Text || e.args[1]->type == SqlType::Text))
                return QStringLiteral("(%1%4 %2 %3)").arg(expr(*e.args[0]), e.op, expr(*e.args[1]), romanian());
            return QStringLiteral("(%1 %2 %3)").arg(expr(*e.args[0]), e.op, expr(*e.args[1]));
        case ExprKind::And:
            return QStringLiteral("(%1 AND %2)").arg(expr(*e.args[0]), expr(*e.args[1]));
        case ExprKind::Or:
            return QStringLiteral("(%1 OR %2)").arg(expr(*e.args[0]), expr(*e.args[1]));
        case ExprKind::Not:
            return QStringLiteral("(NOT %1)").arg(expr(*e.args[0]));
        case ExprKind::Like:
            return QStringLiteral("(%1 %2LIKE %3)")
                .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), expr(*e.args[1]));
        case ExprKind::IsNull: {
            const QString x = expr(*e.args[0]);
            // a blank text counts as NULL: both spellings of "no value" work
            if (e.args[0]->type == SqlType::Text)
                return e.negated ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(x)
                                 : QStringLiteral("(%1 IS NULL OR %1 = '')").arg(x);
            return QStringLiteral("(%1 IS %2NULL)").arg(x, e.negated ? QStringLiteral("NOT ") : QString());
        }
        // args[0] is the tested value and each later argument is one list item, so the loop starts
        // at 1 and writes a comma only before the second item onward.
        case ExprKind::InList: {
            QString sql =
                QStringLiteral("(%1 %2IN (").arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString());
            for (size_t i = 1; i < e.args.size(); ++i) {
                if (i > 1)
                    sql += QStringLiteral(", ");
                sql += expr(*e.args[i]);
            }
            return sql + QStringLiteral("))");
        }
        case ExprKind::InSelect:
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), select(*e.select));
        case ExprKind::Between:
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                .arg(expr(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(), expr(*e.args[1]),
                     expr(*e.args[2]));
        case ExprKind::Exists:
            return QStringLiteral("EXISTS (%1)").arg(select(*e.select));
        case ExprKind::Subquery:
            return QStringLiteral("(%1)").arg(select(*e.select));
        case ExprKind::Function:
            return function(e);
        case ExprKind::Cast:
            return cast(e);
        }
        // Reached only for a kind that none of the cases above handles.
        return QStringLiteral("NULL");
    }

    // Text addition concatenates with NULL read as blank, so 'a' + NULL gives 'a'. A date result
    // puts the date operand first and casts the other to whole days, so 5 + d and d + 5 both
    // become (d + CAST(5 AS INTEGER)) on Julian day numbers. Division casts the left side to REAL,
    // so 7 / 2 gives 3.5 instead of 3.
    QString arith(const Expr &e) {
        const Expr &a = *e.args[0];
        const Expr &b = *e.args[1];
        if (e.type == SqlType::Text)
            return QStringLiteral("(ifnull(%1, '') || ifnull(%2, ''))").arg(expr(a), expr(b));
        if (e.type == SqlType::Date) // a date moved by a number of days
            return QStringLiteral("(%1 %2 CAST(%3 AS INTEGER))")
                .arg(a.type == SqlType::Date ? expr(a) : expr(b), e.op, a.type == SqlType::Date ? expr(b) : expr(a));
        if (e.op == QLatin1StringView("/"))
            return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(expr(a), expr(b));
        return QStringLiteral("(%1 %2 %3)").arg(expr(a), e.op, expr(b));
    }

    // COUNT(*) is tested first because a star call has no argument to read. UPPER and LOWER map to
    // the registered functions and TRIM to SQLite's own. Every other name is written lower-cased,
    // with DISTINCT when the call had it.
    QString function(const Expr &e) {
        const QString &f = e.op;
        if (e.star)
            return QStringLiteral("count(*)");
        const Expr &a = *e.args[0];
        QString x = expr(a);
        const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
        if (f == QLatin1StringView("UPPER"))
            return QStringLiteral("%1(%2)").arg(QLatin1StringView(kUpperFunction), x);
        if (f == QLatin1StringView("LOWER"))
            return QStringLiteral("%1(%2)").arg(QLatin1StringView(kLowerFunction), x);
        if (f == QLatin1StringView("TRIM"))
            return QStringLiteral("trim(%1)").arg(x);
        // blank texts are no value for COUNT and MIN, as NULL is
        if (a.type == SqlType::Text && (f == QLatin1StringView("COUNT") || f == QLatin1StringView("MIN")))
            x = QStringLiteral("nullif(%1, '')").arg(x);
        // MIN and MAX on text take the same collation that sorting uses. For MIN the collation
        // follows the nullif wrapper, giving min(nullif(t1.c0, '') COLLATE ...).
        if (a.type == SqlType::Text && (f == QLatin1StringView("MIN") || f == QLatin1StringView("MAX")))
            x += romanian();
        return QStringLiteral("%1(%2%3)").arg(f.toLower(), distinct, x);
    }

    // FLOAT and INTEGER of a date give days since the zero date by subtracting its Julian day, so
    // 31.12.1899 becomes 1. CHAR of a date goes through the registered text function. CHAR of a
    // float drops the fraction only when it is whole, so 3.0 gives '3' and 3.5 gives '3.5'. Any
    // other target is a date: a date passes through unchanged, and anything else goes through the
    // registered date function.
    QString cast(const Expr &e) {
        const Expr &a = *e.args[0];
        const QString x = expr(a);
        if (e.op == QLatin1StringView("FLOAT")) {
            if (a.type == SqlType::Date)
                return QStringLiteral("CAST((%1 - %2) AS REAL)").arg(x, QString::number(zeroDateJulian()));
            return QStringLiteral("CAST(%1 AS REAL)").arg(x);
        }
        if (e.op == QLatin1StringView("INTEGER")) {
            if (a.type == SqlType::Date)
                return QStringLiteral("(%1 - %2)").arg(x, QString::number(zeroDateJulian()));
            return QStringLiteral("CAST(%1 AS INTEGER)").arg(x);
        }
        if (e.op == QLatin1StringView("CHAR")) {
            if (a.type == SqlType::Date)
                return QStringLiteral("%1(%2)").arg(QLatin1StringView(kDateTextFunction), x);
            if (a.type == SqlType::Float)
                return QStringLiteral("(CASE WHEN %1 = CAST(%1 AS INTEGER) THEN CAST(CAST(%1 AS INTEGER) AS TEXT) "
                                      "ELSE CAST(%1 AS TEXT) END)")
                    .arg(x);
            return QStringLiteral("CAST(%1 AS TEXT)").arg(x);
        }
        if (a.type == SqlType::Date)
            return x;
        return QStringLiteral("%1(%2)").arg(QLatin1StringView(kDateFunction), x);
    }

private:
    GeneratedSql &m_out;
};

} // namespace

// Each call starts its own output, so parameter numbering begins at ?1.
GeneratedSql generateSelect(const Select &select) {
    GeneratedSql out;
    out.sql = Generator(out).select(select);
    return out;
}

// The Generator writes into a scratch GeneratedSql whose sql stays empty; only its parameters are
// copied into the parts.
SelectParts generateSelectParts(const Select &select) {
    GeneratedSql out;
    SelectParts p = Generator(out).parts(select);
    p.params = out.params;
    return p;
}

// Columns come out as recno, then every field c0 to cN-1, then one value per assignment, so
// assignment k sits at column index 1 + fieldCount + k. Three fields and two assignments give six
// columns. Assignment constants are bound before those of the WHERE.
GeneratedSql generateUpdateSource(const Statement &st) {
    GeneratedSql out;
    Generator g(out);
    const TableRef &t = st.target;
    QString sql = QStringLiteral("SELECT %1.%2").arg(t.sqlAlias, QLatin1StringView(kRecnoColumn));
    for (int f = 0; f < t.info->fields.size(); ++f)
        sql += QStringLiteral(", %1.%2").arg(t.sqlAlias, copyColumn(f));
    for (const Assignment &a : st.assignments)
        sql += QStringLiteral(", ") + g.expr(*a.value);
    sql += QStringLiteral(" FROM ") + Generator::table(t);
    if (st.where)
        sql += QStringLiteral(" WHERE ") + g.expr(*st.where);
    out.sql = sql;
    return out;
}

// Only record numbers are selected, so the WHERE is the only part that can bind parameters.
GeneratedSql generateDeleteSource(const Statement &st) {
    GeneratedSql out;
    Generator g(out);
    const TableRef &t = st.target;
    QString sql =
        QStringLiteral("SELECT %1.%2 FROM %3").arg(t.sqlAlias, QLatin1StringView(kRecnoColumn), Generator::table(t));
    if (st.where)
        sql += QStringLiteral(" WHERE ") + g.expr(*st.where);
    out.sql = sql;
    return out;
}

// The SELECT has no FROM clause. Each expression becomes one result column, in the row's order.
GeneratedSql generateValuesRow(const std::vector<ExprPtr> &row) {
    GeneratedSql out;
    Generator g(out);
    QString sql = QStringLiteral("SELECT ");
    for (size_t i = 0; i < row.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        sql += g.expr(*row[i]);
    }
    out.sql = sql;
    return out;
}

} // namespace kvt::store::sql
