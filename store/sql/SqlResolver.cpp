/*
 * Checks a parsed SQL statement and fills in its meaning in place: it binds table references
 * through the supplied lookup, ties each column name to a table and field, and gives every
 * expression it visits a SqlType. The first problem found is thrown as SqlError with its source
 * position. Each SELECT gets a Scope of its FROM tables, and a subquery's Scope points to its
 * enclosing one, so a name not found inside is looked up in the outer query. A constant first gets
 * a type from its own text, then may be read again (coerce, unify, assign) as the type of the
 * value it is compared with or stored into. Output columns get unique names, and GROUP BY and
 * ORDER BY may refer to them by 1-based number or by name.
 */
#include "store/sql/SqlResolver.h"

#include "store/sql/SqlLimits.h"
#include "store/sql/SqlValues.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kvt::store::sql {
namespace {

// Tables visible to one query level, in FROM order. parent is the enclosing query's scope, or null
// at the top level. The pointers refer into the statement's own TableRefs, so a Scope must not
// outlive the statement.
struct Scope {
    std::vector<TableRef *> tables;
    const Scope *parent = nullptr;
};

// Field names, aliases and qualifiers compare with this case-insensitive test.
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Unknown, the type of NULL or of an untyped value, fits anything, and any two numeric types mix.
// Otherwise the types must be equal, so Integer with Float passes but Text with Date fails.
bool compatible(SqlType a, SqlType b) {
    if (a == SqlType::Unknown || b == SqlType::Unknown)
        return true;
    if (isNumeric(a) && isNumeric(b))
        return true;
    return a == b;
}

// Always throws. It is [[noreturn]] so callers need no code after it.
[[noreturn]] void clash(SqlType a, SqlType b, SourcePos pos) {
    throw SqlError(QStringLiteral("Tipuri nepotrivite: %1 si %2").arg(typeName(a), typeName(b)), pos);
}

// Linear scan that returns the first case-insensitive match, or -1 when the table has no such
// field.
int fieldIndexOf(const TableInfo &info, const QString &name) {
    for (int i = 0; i < info.fields.size(); ++i)
        if (sameName(info.fields[i].name, name))
            return i;
    return -1;
}

// Used only in error messages. A path with alias C is shown as "path (C)".
QString tableLabel(const TableRef &ref) {
    return ref.alias.isEmpty() ? ref.path : QStringLiteral("%1 (%2)").arg(ref.path, ref.alias);
}

// The names a table answers to: its alias, or its file name when it has none.
bool answersTo(const TableRef &ref, const QString &qualifier) {
    // An alias hides the file name. Once a table is aliased, a qualifier equal to its base name no
    // longer matches it. baseName is set by bindTable, so this must only run on bound tables.
    if (!ref.alias.isEmpty())
        return sameName(ref.alias, qualifier);
    return sameName(ref.baseName, qualifier);
}

// Holds the lookup by reference plus a counter for generated aliases. One instance resolves
// exactly one statement.
class Resolver {
public:
    explicit Resolver(const TableLookup &lookup) : m_lookup(lookup) {}

    // Dispatches on the statement kind. CREATE is the only kind that binds no table.
    void statement(Statement &st) {
        switch (st.kind) {
        case StatementKind::Select:
            select(*st.select, nullptr);
            break;
        case StatementKind::Insert:
            insert(st);
            break;
        case StatementKind::Update:
            update(st);
            break;
        // Only the target table is in scope for DELETE, and aggregates are not allowed in its
        // WHERE.
        case StatementKind::Delete: {
            bindTable(st.target);
            Scope scope;
            scope.tables.push_back(&st.target);
            if (st.where)
                expr(*st.where, scope, false);
            break;
        }
        case StatementKind::Create:
            create(st);
            break;
        case StatementKind::Alter:
            alter(st);
            break;
        }
    }

private:
    // A null result from the lookup means the table does not exist. sqlAlias is numbered in
    // binding order across the whole statement, subqueries included, so the first bound table is
    // a1 and the next a2. completeBaseName drops only the last suffix, so "dir/x.y.dbf" answers to
    // "x.y".
    void bindTable(TableRef &ref) {
        ref.info = m_lookup(ref);
        if (!ref.info)
            throw SqlError(QStringLiteral("Tabela nu exista: %1").arg(ref.path), ref.pos);
        ref.sqlAlias = QStringLiteral("a%1").arg(++m_aliasCounter);
        ref.baseName = QFileInfo(ref.path).completeBaseName();
    }

    // ---- SELECT ----
    void select(Select &s, const Scope *parent) {
        // parent links this query to the outer one, so a subquery's names can reach the outer
        // query's tables.
        Scope scope;
        scope.parent = parent;
        // Tables are bound and checked in FROM order. Each ON condition is resolved right after
        // its own table is added, so it sees that table, the earlier ones and the outer scopes,
        // but not later tables.
        for (TableRef &ref : s.from) {
            bindTable(ref);
            // Two tables clash when both have the same alias, or when neither has an alias and
            // their base names match. An aliased table and an unaliased one with the same name are
            // both accepted.
            for (const TableRef *other : scope.tables) {
                const bool clashAlias =
                    !ref.alias.isEmpty() && !other->alias.isEmpty() && sameName(ref.alias, other->alias);
                const bool clashBare =
                    ref.alias.isEmpty() && other->alias.isEmpty() && sameName(ref.baseName, other->baseName);
                if (clashAlias || clashBare)
                    throw SqlError(QStringLiteral("Aliasul %1 este folosit de doua ori")
                                       .arg(ref.alias.isEmpty() ? ref.baseName : ref.alias),
                                   ref.pos);
            }
            scope.tables.push_back(&ref);
            // Aggregates are not allowed in ON.
            if (ref.on)
                expr(*ref.on, scope, false);
        }

        // Holds upper-cased names, so uniqueness is case-insensitive.
        QSet<QString> usedNames;
        QHash<QString, int> lastSuffix; // per repeated name: the last _k given, so that
                                        // a name given n times costs n steps, not n * n
        auto addColumn = [&](QString name, const Expr *e) {
            // The limit is checked before adding, so a query never gets more than
            // kMaxResultColumns output columns.
            if (s.columns.size() >= size_t(kMaxResultColumns))
                throw SqlError(QStringLiteral("Prea multe coloane in SELECT (cel mult %1)").arg(kMaxResultColumns),
                               e->pos);
            QString unique = name;
            // A name already taken gets the next free _k suffix. NAME, NAME, NAME become NAME,
            // NAME_1, NAME_2. If a real column is already called NAME_1, the loop skips to NAME_2.
            // The counter is kept per upper-cased base name, so later repeats continue from the
            // last suffix given.
            if (usedNames.contains(unique.toUpper())) {
                int &k = lastSuffix[name.toUpper()];
                do
                    unique = name + QStringLiteral("_%1").arg(++k);
                while (usedNames.contains(unique.toUpper()));
            }
            usedNames.insert(unique.toUpper());
            // The OutputColumn keeps a non-owning pointer to its expression. ORDER BY and INSERT
            // ... SELECT rely on that pointer.
            s.columns.push_back({unique, e->type, e});
        };
        for (size_t i = 0; i < s.items.size(); ++i) {
            SelectItem &item = s.items[i];
            // Unqualified * expands every table of this level only, not outer ones, and cannot
            // fail, which is why found starts true. Qualified * expands only the tables that
            // answer to the qualifier.
            if (item.star) {
                bool found = item.starQualifier.isEmpty();
                for (TableRef *ref : scope.tables) {
                    if (!item.starQualifier.isEmpty()) {
                        if (!answersTo(*ref, item.starQualifier))
                            continue;
                        found = true;
                    }
                    for (int f = 0; f < ref->info->fields.size(); ++f) {
                        // Builds a resolved Column expression directly instead of calling
                        // column(). s.expanded owns it, so the pointer stored by addColumn stays
                        // valid.
                        auto e = std::make_unique<Expr>();
                        e->kind = ExprKind::Column;
                        e->pos = item.pos;
                        e->name = ref->info->fields[f].name;
                        e->table = ref;
                        e->field = f;
                        e->type = fieldType(ref->info->fields[f]);
                        addColumn(e->name, e.get());
                        s.expanded.push_back(std::move(e));
                    }
                }
                if (!found)
                    throw SqlError(QStringLiteral("Alias necunoscut: %1").arg(item.starQualifier), item.pos);
                continue;
            }
            // The select list may contain aggregates.
            expr(*item.expr, scope, true);
            QString name = item.alias;
            // A plain column is named after its field, as spelled in the table. Any other item is
            // named EXPR plus its 1-based item position, counting star items, so an unaliased
            // third item becomes EXPR3.
            if (name.isEmpty())
                name = item.expr->kind == ExprKind::Column ? item.expr->table->info->fields[item.expr->field].name
                                                           : QStringLiteral("EXPR%1").arg(i + 1);
            addColumn(name, item.expr.get());
        }

        // WHERE is resolved after the select list and may not contain aggregates.
        if (s.where)
            expr(*s.where, scope, false);

        // Each entry is -1 when that GROUP BY term is an expression, or the 0-based index of the
        // output column it names.
        s.groupByAlias.assign(s.groupBy.size(), -1);
        for (size_t i = 0; i < s.groupBy.size(); ++i) {
            Expr &g = *s.groupBy[i];
            // GROUP BY 2 refers to the second output column and stores 1. Numbers outside
            // 1..column count, or not parseable as int, are rejected.
            if (g.kind == ExprKind::Constant && g.constantKind == ConstantKind::Number) { // a column position
                bool ok = false;
                const int n = g.text.toInt(&ok);
                if (!ok || n < 1 || n > int(s.columns.size()))
                    throw SqlError(QStringLiteral("GROUP BY %1: nu exista coloana cu acest numar").arg(g.text), g.pos);
                s.groupByAlias[i] = n - 1;
                continue;
            }
            // An unqualified name that no table in this or any outer scope has may name an output
            // column, such as an item alias. Table fields win over output names here.
            if (g.kind == ExprKind::Column && g.qualifier.isEmpty() && !visible(g.name, scope)) {
                const int alias = aliasColumn(s, g.name);
                if (alias >= 0) {
                    s.groupByAlias[i] = alias;
                    continue;
                }
            }
            // Any other term is an ordinary expression, and aggregates are not allowed in it.
            expr(g, scope, false);
        }
        // HAVING may use aggregates.
        if (s.having)
            expr(*s.having, scope, true);

        for (OrderItem &o : s.orderBy)
            orderItem(s, o, scope);
    }

    // outputPosition is 1-based, unlike the 0-based groupByAlias. When it is set, the expression
    // itself is left unresolved.
    void orderItem(Select &s, OrderItem &o, const Scope &scope) {
        Expr &e = *o.expr;
        // ORDER BY 3 stores outputPosition 3. The range check matches GROUP BY.
        if (e.kind == ExprKind::Constant && e.constantKind == ConstantKind::Number) {
            bool ok = false;
            const int n = e.text.toInt(&ok);
            if (!ok || n < 1 || n > int(s.columns.size()))
                throw SqlError(QStringLiteral("ORDER BY %1: nu exista coloana cu acest numar").arg(e.text), e.pos);
            o.outputPosition = n;
            return;
        }
        // For an unqualified name, an explicit item alias is tried first and beats a table field
        // with the same name. The column is found by pointer, so it still matches after addColumn
        // added a suffix to its name.
        if (e.kind == ExprKind::Column && e.qualifier.isEmpty()) {
            for (size_t i = 0; i < s.items.size(); ++i) {
                if (!s.items[i].alias.isEmpty() && sameName(s.items[i].alias, e.name)) {
                    for (size_t c = 0; c < s.columns.size(); ++c)
                        if (s.columns[c].expr == s.items[i].expr.get())
                            o.outputPosition = int(c) + 1;
                    return;
                }
            }
            // A name that no table can see, or that is ambiguous among this level's tables, falls
            // back to the first output column of that name. For example, with two tables that both
            // have NAME and a star in the select list, ORDER BY NAME picks the first expanded NAME
            // column instead of failing.
            if (!visible(e.name, scope) || ambiguous(e.name, scope)) {
                const int c = aliasColumn(s, e.name);
                if (c >= 0) {
                    o.outputPosition = c + 1;
                    return;
                }
            }
        }
        // Otherwise ORDER BY is an expression that may use aggregates.
        expr(e, scope, true);
    }

    // Output column whose name (alias, or field name) is `name`; -1 when none.
    static int aliasColumn(const Select &s, const QString &name) {
        // Matches against the final unique names, so a suffixed column such as NAME_1 can be named
        // directly.
        for (size_t c = 0; c < s.columns.size(); ++c)
            if (sameName(s.columns[c].name, name))
                return int(c);
        return -1;
    }

    // Searches this scope and every enclosing one.
    static bool visible(const QString &name, const Scope &scope) {
        for (const Scope *sc = &scope; sc; sc = sc->parent)
            for (const TableRef *ref : sc->tables)
                if (fieldIndexOf(*ref->info, name) >= 0)
                    return true;
        return false;
    }

    // Looks only at this level's tables. A field also present in an outer scope does not make the
    // name ambiguous.
    static bool ambiguous(const QString &name, const Scope &scope) {
        int n = 0;
        for (const TableRef *ref : scope.tables)
            if (fieldIndexOf(*ref->info, name) >= 0)
                ++n;
        return n > 1;
    }

    // A qualified name goes to the first table, innermost scope first, that answers to the
    // qualifier, so an inner alias hides an outer one. If that table lacks the field, the error is
    // raised at once and outer scopes are not searched.
    void column(Expr &e, const Scope &scope) {
        if (!e.qualifier.isEmpty()) {
            for (const Scope *sc = &scope; sc; sc = sc->parent) {
                for (TableRef *ref : sc->tables) {
                    if (!answersTo(*ref, e.qualifier))
                        continue;
                    const int f = fieldIndexOf(*ref->info, e.name);
                    if (f < 0)
                        throw SqlError(QStringLiteral("Campul %1 nu exista in tabela %2").arg(e.name, tableLabel(*ref)),
                                       e.pos);
                    e.table = ref;
                    e.field = f;
                    e.type = fieldType(ref->info->fields[f]);
                    return;
                }
            }
            throw SqlError(QStringLiteral("Alias necunoscut: %1").arg(e.qualifier), e.pos);
        }
        // An unqualified name binds in the innermost scope that has the field. Two tables at that
        // level having it is an error, but a copy in an outer scope is ignored.
        for (const Scope *sc = &scope; sc; sc = sc->parent) {
            TableRef *found = nullptr;
            int foundField = -1;
            for (TableRef *ref : sc->tables) {
                const int f = fieldIndexOf(*ref->info, e.name);
                if (f < 0)
                    continue;
                if (found)
                    throw SqlError(QStringLiteral("Campul %1 este ambiguu (exista in %2 si in %3); scrieti aliasul")
                                       .arg(e.name, tableLabel(*found), tableLabel(*ref)),
                                   e.pos);
                found = ref;
                foundField = f;
            }
            if (found) {
                e.table = found;
                e.field = foundField;
                e.type = fieldType(found->info->fields[foundField]);
                return;
            }
        }
        throw SqlError(QStringLiteral("Camp necunoscut: %1").arg(e.name), e.pos);
    }

    // ---- constants ----
    static void constantDefault(Expr &e) {
        // Types a constant from its own spelling only. NULL gets Unknown and an empty QVariant. A
        // number is Float when numberConstant yields a double, else Integer. Text keeps its
        // characters as written.
        switch (e.constantKind) {
        case ConstantKind::Null:
            e.type = SqlType::Unknown;
            e.value = QVariant();
            break;
        case ConstantKind::Number:
            e.value = numberConstant(e.text);
            e.type = e.value.typeId() == QMetaType::Double ? SqlType::Float : SqlType::Integer;
            break;
        case ConstantKind::Text:
            e.type = SqlType::Text;
            e.value = e.text;
            break;
        }
    }

    // Reads a constant for the type of what it is compared with.
    static void coerce(Expr &e, SqlType target, bool trimText) {
        // NULL constants, non-constants and an Unknown target are left alone. Number constants
        // aimed at Date, and text constants aimed at Text, keep their type, so compatible() or the
        // caller decides on them.
        if (e.kind != ExprKind::Constant || e.constantKind == ConstantKind::Null || target == SqlType::Unknown)
            return;
        switch (target) {
        case SqlType::Text:
            // A number read as text keeps the spelling it was written with rather than a
            // reformatted value. trimText removes trailing spaces only, never leading ones.
            if (e.constantKind == ConstantKind::Number) {
                e.value = e.text;
                e.type = SqlType::Text;
            } else if (trimText) {
                QString t = e.text;
                while (!t.isEmpty() && t.back() == u' ')
                    t.chop(1);
                e.value = t;
            }
            break;
        case SqlType::Date:
            if (e.constantKind == ConstantKind::Text) {
                e.type = SqlType::Date;
                // Blank or all-space text becomes a null date rather than an error.
                if (e.text.trimmed().isEmpty()) {
                    e.value = QVariant();
                    break;
                }
                const QDate d = parseDateText(e.text);
                if (!d.isValid())
                    throw SqlError(QStringLiteral("Data imposibila: \"%1\" (se scrie zz.ll.aaaa)").arg(e.text), e.pos);
                e.value = d;
            }
            break;
        case SqlType::Integer:
        case SqlType::Float:
            if (e.constantKind == ConstantKind::Text) {
                // Blank text becomes a null of the target type. Otherwise the type comes from the
                // parsed value, not from the target, so '2.5' compared with an Integer column
                // becomes Float.
                if (e.text.trimmed().isEmpty()) {
                    e.type = target;
                    e.value = QVariant();
                    break;
                }
                QVariant n;
                if (!parseNumberText(e.text, n))
                    throw SqlError(QStringLiteral("Textul \"%1\" nu este un numar").arg(e.text), e.pos);
                e.value = n;
                e.type = n.typeId() == QMetaType::Double ? SqlType::Float : SqlType::Integer;
            }
            break;
        default:
            break;
        }
    }

    // Both sides of a comparison: a constant is read as the other side's type.
    static void unify(Expr &a, Expr &b, SourcePos pos) {
        // The constant side takes the other side's type. When both are constants of different
        // types, the right one is read as the left one's type, so 5 = '5' reads '5' as a number.
        // Compatibility is checked after the conversion.
        const bool ca = a.kind == ExprKind::Constant, cb = b.kind == ExprKind::Constant;
        if (cb && !ca)
            coerce(b, a.type, true);
        else if (ca && !cb)
            coerce(a, b.type, true);
        else if (ca && cb && a.type != b.type)
            coerce(b, a.type, true);
        if (!compatible(a.type, b.type))
            clash(a.type, b.type, pos);
    }

    // A value assigned to a field: constants are read as the field's type now
    // (so a wrong date is reported at its place); other values are checked.
    static void assign(Expr &e, const DbfField &field) {
        // Constants are converted through toFieldValue. They take the field's type unless a NULL
        // literal stays null, which keeps Unknown.
        if (e.kind == ExprKind::Constant) {
            e.value = toFieldValue(e.value, e.type, field, e.pos);
            if (!e.value.isNull() || e.constantKind != ConstantKind::Null)
                e.type = fieldType(field);
            return;
        }
        // Rules for computed values. Unknown, an exact type match, any value into a Text or Bool
        // field, numeric, text or Bool into a numeric field, and text into a Date field are
        // accepted. For example, a Date into a numeric field is rejected.
        const SqlType target = fieldType(field);
        const bool ok =
            e.type == SqlType::Unknown || target == SqlType::Text || e.type == target ||
            (isNumeric(target) && (isNumeric(e.type) || e.type == SqlType::Text || e.type == SqlType::Bool)) ||
            (target == SqlType::Date && e.type == SqlType::Text) || target == SqlType::Bool;
        if (!ok)
            throw SqlError(QStringLiteral("Valoare nepotrivita pentru campul %1 (%2): %3")
                               .arg(field.name, typeName(target), typeName(e.type)),
                           e.pos);
    }

    // ---- expressions ----
    SqlType expr(Expr &e, const Scope &scope, bool allowAggregate) {
        // Resolves children first, then sets e.type and returns it. allowAggregate is passed down
        // unchanged except inside function().
        switch (e.kind) {
        case ExprKind::Constant:
            constantDefault(e);
            break;
        case ExprKind::Column:
            column(e, scope);
            break;
        case ExprKind::Unary: {
            Expr &a = *e.args[0];
            expr(a, scope, allowAggregate);
            // A text constant such as -'3' is parsed as a number. Its type comes from the parsed
            // text, so '3' ends up Integer, not Float.
            coerce(a, SqlType::Float, false);
            if (!(isNumeric(a.type) || a.type == SqlType::Unknown))
                throw SqlError(QStringLiteral("Semnul %1 se aplica doar numerelor").arg(e.op), e.pos);
            e.type = a.type;
            break;
        }
        case ExprKind::Arith:
            arith(e, scope, allowAggregate);
            break;
        case ExprKind::Compare: {
            expr(*e.args[0], scope, allowAggregate);
            expr(*e.args[1], scope, allowAggregate);
            // Both sides are resolved before unify, because unify needs each side's type.
            unify(*e.args[0], *e.args[1], e.pos);
            e.type = SqlType::Bool;
            break;
        }
        // Operands are resolved but not required to be Bool.
        case ExprKind::And:
        case ExprKind::Or:
        case ExprKind::Not:
            for (ExprPtr &a : e.args)
                expr(*a, scope, allowAggregate);
            e.type = SqlType::Bool;
            break;
        case ExprKind::Like: {
            Expr &a = *e.args[0];
            Expr &b = *e.args[1];
            expr(a, scope, allowAggregate);
            expr(b, scope, allowAggregate);
            // A number constant on either side is read as its text. Any other non-text operand
            // other than Unknown is rejected.
            coerce(b, SqlType::Text, false);
            coerce(a, SqlType::Text, false);
            if (!compatible(a.type, SqlType::Text) || !compatible(b.type, SqlType::Text))
                throw SqlError(QStringLiteral("LIKE se aplica doar textelor (aici: %1)")
                                   .arg(typeName(a.type == SqlType::Text ? b.type : a.type)),
                               e.pos);
            e.type = SqlType::Bool;
            break;
        }
        case ExprKind::IsNull:
            expr(*e.args[0], scope, allowAggregate);
            e.type = SqlType::Bool;
            break;
        case ExprKind::InList: {
            Expr &left = *e.args[0];
            expr(left, scope, allowAggregate);
            // Each list item is unified with the left value on its own, and errors are reported at
            // that item's position.
            for (size_t i = 1; i < e.args.size(); ++i) {
                expr(*e.args[i], scope, allowAggregate);
                unify(left, *e.args[i], e.args[i]->pos);
            }
            e.type = SqlType::Bool;
            break;
        }
        case ExprKind::InSelect: {
            Expr &left = *e.args[0];
            expr(left, scope, allowAggregate);
            // The current scope becomes the subquery's parent, so the subquery may refer to this
            // query's columns. The left value is then read as the subquery's single column type.
            select(*e.select, &scope);
            const SqlType t = singleColumn(*e.select, e.pos);
            coerce(left, t, true);
            if (!compatible(left.type, t))
                clash(left.type, t, e.pos);
            e.type = SqlType::Bool;
            break;
        }
        case ExprKind::Between: {
            for (ExprPtr &a : e.args)
                expr(*a, scope, allowAggregate);
            // args[0] is the tested value, args[1] and args[2] the bounds. Each bound is unified
            // with the value separately.
            unify(*e.args[0], *e.args[1], e.pos);
            unify(*e.args[0], *e.args[2], e.pos);
            e.type = SqlType::Bool;
            break;
        }
        // EXISTS accepts a subquery with any number of columns.
        case ExprKind::Exists:
            select(*e.select, &scope);
            e.type = SqlType::Bool;
            break;
        case ExprKind::Subquery:
            select(*e.select, &scope);
            // A scalar subquery takes the type of its only column.
            e.type = singleColumn(*e.select, e.pos);
            break;
        case ExprKind::Function:
            function(e, scope, allowAggregate);
            break;
        case ExprKind::Cast:
            cast(e, scope, allowAggregate);
            break;
        }
        return e.type;
    }

    // Used by IN (SELECT ...) and scalar subqueries. Any column count other than one is an error.
    static SqlType singleColumn(const Select &s, SourcePos pos) {
        if (s.columns.size() != 1)
            throw SqlError(
                QStringLiteral("Sub-selectia trebuie sa intoarca o singura coloana (are %1)").arg(s.columns.size()),
                pos);
        return s.columns[0].type;
    }

    // Rules are tried in order: text concatenation with +, then date arithmetic, then plain
    // numeric operators.
    void arith(Expr &e, const Scope &scope, bool allowAggregate) {
        Expr &a = *e.args[0];
        Expr &b = *e.args[1];
        expr(a, scope, allowAggregate);
        expr(b, scope, allowAggregate);
        const QString &op = e.op;
        auto numericResult = [&]() {
            // Division always yields Float, so 7/2 is Float. Unknown with Integer gives Integer.
            // Only two Unknowns give Unknown.
            if (a.type == SqlType::Float || b.type == SqlType::Float || op == QLatin1StringView("/"))
                return SqlType::Float;
            if (a.type == SqlType::Unknown && b.type == SqlType::Unknown)
                return SqlType::Unknown;
            return SqlType::Integer;
        };
        auto numOrNull = [](SqlType t) { return isNumeric(t) || t == SqlType::Unknown; };
        // 'A' + 1 turns the constant 1 into "1" and yields Text. A numeric column joined with text
        // still clashes, because only constants are converted.
        if (op == QLatin1StringView("+") && (a.type == SqlType::Text || b.type == SqlType::Text)) {
            // concatenation: a number written as a constant joins as its text
            coerce(a, SqlType::Text, false);
            coerce(b, SqlType::Text, false);
            if (!compatible(a.type, SqlType::Text) || !compatible(b.type, SqlType::Text))
                clash(a.type, b.type, e.pos);
            e.type = SqlType::Text;
            return;
        }
        // Date + number, in either order, gives Date. Date - Date gives Integer. Date - number
        // gives Date. A text constant after a date minus is read as a date first. Any other mix
        // involving a Date, such as number - Date, clashes.
        if (a.type == SqlType::Date || b.type == SqlType::Date) {
            if (op == QLatin1StringView("+") &&
                ((a.type == SqlType::Date && numOrNull(b.type)) || (b.type == SqlType::Date && numOrNull(a.type)))) {
                e.type = SqlType::Date;
                return;
            }
            if (op == QLatin1StringView("-") && a.type == SqlType::Date) {
                coerce(b, SqlType::Date, false);
                if (b.type == SqlType::Date) {
                    e.type = SqlType::Integer;
                    return;
                }
                if (numOrNull(b.type)) {
                    e.type = SqlType::Date;
                    return;
                }
            }
            clash(a.type, b.type, e.pos);
        }
        // What remains needs numeric or Unknown operands on both sides.
        if (!numOrNull(a.type) || !numOrNull(b.type))
            throw SqlError(
                QStringLiteral("Operatia %1 cere numere (aici: %2 si %3)").arg(op, typeName(a.type), typeName(b.type)),
                e.pos);
        e.type = numericResult();
    }

    void function(Expr &e, const Scope &scope, bool allowAggregate) {
        const QString &f = e.op;
        // Function names are matched only against these upper-case spellings.
        const bool aggregate = f == QLatin1StringView("MAX") || f == QLatin1StringView("MIN") ||
                               f == QLatin1StringView("SUM") || f == QLatin1StringView("AVG") ||
                               f == QLatin1StringView("COUNT");
        const bool scalar =
            f == QLatin1StringView("UPPER") || f == QLatin1StringView("LOWER") || f == QLatin1StringView("TRIM");
        if (!aggregate && !scalar)
            throw SqlError(QStringLiteral("Functie necunoscuta: %1").arg(f), e.pos);
        if (aggregate && !allowAggregate)
            throw SqlError(QStringLiteral("Functia %1 nu este permisa aici").arg(f), e.pos);
        // Only COUNT accepts *, and it needs no argument check.
        if (e.star) {
            if (f != QLatin1StringView("COUNT"))
                throw SqlError(QStringLiteral("%1(*) nu este permis; doar Count(*)").arg(f), e.pos);
            e.type = SqlType::Integer;
            e.aggregate = true;
            return;
        }
        if (e.args.size() != 1)
            throw SqlError(QStringLiteral("Functia %1 cere un singur argument").arg(f), e.pos);
        if (e.distinct && !aggregate)
            throw SqlError(QStringLiteral("DISTINCT nu este permis in %1").arg(f), e.pos);
        Expr &a = *e.args[0];
        // The argument of an aggregate may not itself contain an aggregate, so MAX(MAX(x)) fails.
        // A scalar function passes the caller's permission on, so UPPER(MAX(x)) is accepted in the
        // select list.
        expr(a, scope, scalar && allowAggregate);
        e.aggregate = aggregate;
        if (scalar) {
            coerce(a, SqlType::Text, false);
            if (!compatible(a.type, SqlType::Text))
                throw SqlError(QStringLiteral("Functia %1 se aplica doar textelor (aici: %2)").arg(f, typeName(a.type)),
                               e.pos);
            e.type = SqlType::Text;
        } else if (f == QLatin1StringView("COUNT")) {
            e.type = SqlType::Integer;
        } else if (f == QLatin1StringView("MAX") || f == QLatin1StringView("MIN")) {
            if (a.type == SqlType::Bool)
                throw SqlError(QStringLiteral("Functia %1 nu se aplica unei conditii").arg(f), e.pos);
            e.type = a.type;
        } else {
            if (!(isNumeric(a.type) || a.type == SqlType::Unknown))
                throw SqlError(QStringLiteral("Functia %1 cere numere (aici: %2)").arg(f, typeName(a.type)), e.pos);
            // SUM of Integer stays Integer. SUM of anything else and AVG are Float, including SUM
            // of Unknown.
            e.type = f == QLatin1StringView("SUM") && a.type == SqlType::Integer ? SqlType::Integer : SqlType::Float;
        }
    }

    // FLOAT, INTEGER and CHAR set the type without checking the argument beyond rejecting
    // conditions. Any other target spelling is handled as a date cast.
    void cast(Expr &e, const Scope &scope, bool allowAggregate) {
        Expr &a = *e.args[0];
        expr(a, scope, allowAggregate);
        if (a.type == SqlType::Bool)
            throw SqlError(QStringLiteral("CAST nu se aplica unei conditii"), e.pos);
        if (e.op == QLatin1StringView("FLOAT"))
            e.type = SqlType::Float;
        else if (e.op == QLatin1StringView("INTEGER"))
            e.type = SqlType::Integer;
        else if (e.op == QLatin1StringView("CHAR"))
            e.type = SqlType::Text;
        else {
            // A text constant is parsed as a date here, so an impossible date is reported at
            // resolve time. Numbers are refused.
            coerce(a, SqlType::Date, false);
            if (isNumeric(a.type))
                throw SqlError(QStringLiteral("Un numar nu se poate citi ca data"), e.pos);
            e.type = SqlType::Date;
        }
    }

    // ---- other statements ----
    void insert(Statement &st) {
        // columnFields maps each value position to a field index. Without a column list it covers
        // every field in table order.
        bindTable(st.target);
        const TableInfo &info = *st.target.info;
        if (st.columns.isEmpty()) {
            for (int f = 0; f < info.fields.size(); ++f)
                st.columnFields.push_back(f);
        } else {
            for (int i = 0; i < st.columns.size(); ++i) {
                const int f = fieldIndexOf(info, st.columns[i]);
                if (f < 0)
                    throw SqlError(
                        QStringLiteral("Campul %1 nu exista in tabela %2").arg(st.columns[i], st.target.path),
                        st.columnPos[i]);
                // Linear duplicate check against the columns already listed.
                for (int prev : st.columnFields)
                    if (prev == f)
                        throw SqlError(QStringLiteral("Campul %1 apare de doua ori").arg(st.columns[i]),
                                       st.columnPos[i]);
                st.columnFields.push_back(f);
            }
        }
        const size_t count = st.columnFields.size();
        // VALUES is resolved in an empty scope, so any column name there reports an unknown field.
        Scope none;
        for (auto &row : st.values) {
            // The error points at the row's first value, or at the statement when the row is
            // empty.
            if (row.size() != count)
                throw SqlError(QStringLiteral("Sunt %1 valori pentru %2 campuri").arg(row.size()).arg(count),
                               row.empty() ? st.pos : row.front()->pos);
            for (size_t i = 0; i < count; ++i) {
                expr(*row[i], none, false);
                assign(*row[i], info.fields[st.columnFields[i]]);
            }
        }
        if (st.select) {
            // The source SELECT has no parent scope, and its column count must equal the target
            // column count.
            select(*st.select, nullptr);
            if (st.select->columns.size() != count)
                throw SqlError(QStringLiteral("SELECT intoarce %1 coloane pentru %2 campuri")
                                   .arg(st.select->columns.size())
                                   .arg(count),
                               st.select->pos);
            for (size_t i = 0; i < count; ++i) {
                const OutputColumn &c = st.select->columns[i];
                // A temporary expression carrying only the output column's type and position is
                // run through assign(), so each source column is type-checked against its target
                // field.
                Expr probe;
                probe.kind = ExprKind::Column; // checked as a computed value, never as a constant
                probe.type = c.type;
                probe.pos = c.expr ? c.expr->pos : st.select->pos;
                assign(probe, info.fields[st.columnFields[i]]);
            }
        }
    }

    void update(Statement &st) {
        bindTable(st.target);
        Scope scope;
        scope.tables.push_back(&st.target);
        const TableInfo &info = *st.target.info;
        for (Assignment &a : st.assignments) {
            // A qualifier must be the target's alias, or its file base name when it has no alias.
            if (!a.qualifier.isEmpty() && !answersTo(st.target, a.qualifier))
                throw SqlError(QStringLiteral("Alias necunoscut: %1").arg(a.qualifier), a.pos);
            a.fieldIndex = fieldIndexOf(info, a.field);
            if (a.fieldIndex < 0)
                throw SqlError(QStringLiteral("Campul %1 nu exista in tabela %2").arg(a.field, st.target.path), a.pos);
            // Compares only with earlier assignments, which already have fieldIndex set, so the
            // second SET of a field is the one reported.
            for (const Assignment &other : st.assignments) {
                if (&other == &a)
                    break;
                if (other.fieldIndex == a.fieldIndex)
                    throw SqlError(QStringLiteral("Campul %1 apare de doua ori in SET").arg(a.field), a.pos);
            }
            // The value may use the target's fields but not aggregates.
            expr(*a.value, scope, false);
            assign(*a.value, info.fields[a.fieldIndex]);
        }
        if (st.where)
            expr(*st.where, scope, false);
    }

    // Only checks for duplicate column names, compared exactly as stored, whereas alter() compares
    // upper-cased names.
    static void create(Statement &st) {
        QSet<QString> names;
        for (const ColumnDef &def : st.columnDefs) {
            if (names.contains(def.field.name))
                throw SqlError(QStringLiteral("Campul %1 apare de doua ori").arg(def.field.name), def.pos);
            names.insert(def.field.name);
        }
    }

    // Applies ADD and DROP in order to an upper-cased copy of the field list. A name may appear
    // only once per statement, even across ADD and DROP. For a table with fields A and B, DROP A,
    // DROP B leaves no fields and is rejected.
    void alter(Statement &st) {
        bindTable(st.target);
        QStringList names;
        for (const DbfField &f : st.target.info->fields)
            names.append(f.name.toUpper());
        QSet<QString> touched;
        for (const AlterItem &item : st.alterItems) {
            const QString name = item.column.field.name.toUpper();
            if (touched.contains(name))
                throw SqlError(QStringLiteral("Campul %1 apare de doua ori").arg(name), item.column.pos);
            touched.insert(name);
            if (item.add) {
                if (names.contains(name))
                    throw SqlError(QStringLiteral("Campul %1 exista deja in tabela %2").arg(name, st.target.path),
                                   item.column.pos);
                names.append(name);
            } else {
                if (!names.contains(name))
                    throw SqlError(QStringLiteral("Campul %1 nu exista in tabela %2").arg(name, st.target.path),
                                   item.column.pos);
                names.removeAll(name);
            }
        }
        if (names.isEmpty())
            throw SqlError(QStringLiteral("Tabela nu poate ramane fara campuri"), st.pos);
        if (names.size() > kMaxTableFields)
            throw SqlError(QStringLiteral("Prea multe campuri in tabela (cel mult %1)").arg(kMaxTableFields), st.pos);
    }

    // Held by reference, so the lookup must outlive the Resolver.
    const TableLookup &m_lookup;
    // Starts at 0 so the first generated alias is a1.
    int m_aliasCounter = 0;
};

} // namespace

// A fresh Resolver per call restarts alias numbering at a1 for each statement. The statement is
// changed in place, and an exception leaves it only partly resolved.
void resolveStatement(Statement &statement, const TableLookup &lookup) { Resolver(lookup).statement(statement); }

} // namespace kvt::store::sql
