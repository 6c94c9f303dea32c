/*
 * Builds a Statement tree from statement text by recursive descent over the token list that
 * tokenize produces up front. statement picks the statement kind from the first keyword and hands
 * off to the matching routine. These routines read tokens through peek, take, accept and the
 * expect helpers, and any mismatch throws SqlError at the current token's position. Expressions
 * are parsed by one routine per precedence level, from OR down to primary, and sub-selects
 * re-enter select. A shared depth counter caps how deep the tree can grow; DepthGuard raises it
 * for brackets and nesting, and ChainGuard raises it once per operator in a chain.
 */
#include "store/sql/SqlParser.h"

#include "store/sql/SqlLexer.h"
#include "store/sql/SqlLimits.h"

namespace kvt::store::sql {
namespace {

// Words that end an expression or a table name and can never be an alias.
const char *const kReserved[] = {
    "SELECT", "FROM",     "WHERE", "GROUP", "HAVING", "ORDER", "BY",  "JOIN", "INNER", "LEFT", "RIGHT", "OUTER",
    "FULL",   "CROSS",    "ON",    "AND",   "OR",     "NOT",   "AS",  "IN",   "IS",    "NULL", "LIKE",  "BETWEEN",
    "EXISTS", "DISTINCT", "UNION", "INTO",  "VALUES", "SET",   "ASC", "DESC", "ADD",   "DROP",
};

// Counts levels of the shared m_depth, not characters. Exceeding it throws instead of letting
// recursion run on.
constexpr int kMaxDepth = 400; // nesting of brackets, sub-selects and operator chains

// A linear, case-insensitive scan of kReserved. identifier, optionalAlias and the alias check in
// selectItem all use it, so a reserved word can never be taken as a name or alias there.
bool isReserved(const QString &word) {
    for (const char *r : kReserved)
        if (word.compare(QLatin1StringView(r), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

class Parser {
public:
    // Tokenizing happens here, so lexer errors such as an unterminated quote are thrown by the
    // constructor before any parsing starts.
    explicit Parser(const QString &text) : m_tokens(tokenize(text)) {}

    // SELECT is only peeked, not consumed, because select() expects the keyword itself; the same
    // routine also serves sub-selects. A single trailing ";" is allowed. After it, only End may
    // remain, so "SELECT ...; SELECT ..." is rejected as unexpected text.
    std::unique_ptr<Statement> statement() {
        auto st = std::make_unique<Statement>();
        st->pos = peek().pos;
        if (peek().isKeyword(QLatin1StringView("SELECT"))) {
            st->kind = StatementKind::Select;
            st->select = select();
        } else if (accept("INSERT")) {
            st->kind = StatementKind::Insert;
            insert(*st);
        } else if (accept("UPDATE")) {
            st->kind = StatementKind::Update;
            update(*st);
        } else if (accept("DELETE")) {
            st->kind = StatementKind::Delete;
            expectKeyword("FROM");
            targetTable(*st, true);
            if (accept("WHERE"))
                st->where = expr();
        } else if (accept("CREATE")) {
            st->kind = StatementKind::Create;
            create(*st);
        } else if (accept("ALTER")) {
            st->kind = StatementKind::Alter;
            alter(*st);
        } else {
            fail(QStringLiteral("Instructiunea trebuie sa inceapa cu SELECT, INSERT, UPDATE, DELETE, "
                                "CREATE sau ALTER"));
        }
        acceptSymbol(";");
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("Text neasteptat dupa sfarsitul instructiunii: %1").arg(describe(peek())));
        return st;
    }

private:
    // ---- token helpers ----
    const Token &peek(int ahead = 0) const {
        // Looking past the end is clamped to the last token, which is End. Lookahead such as
        // peek(2) is therefore always valid.
        const int i = qMin(m_pos + ahead, int(m_tokens.size()) - 1);
        return m_tokens[i];
    }
    // Never moves past End, so repeated take calls at the end keep returning the End token.
    const Token &take() {
        const Token &t = m_tokens[m_pos];
        if (t.kind != TokenKind::End)
            ++m_pos;
        return t;
    }
    bool accept(const char *keyword) {
        if (peek().isKeyword(QLatin1StringView(keyword))) {
            take();
            return true;
        }
        return false;
    }
    bool acceptSymbol(const char *symbol) {
        if (peek().isSymbol(QLatin1StringView(symbol))) {
            take();
            return true;
        }
        return false;
    }
    void expectKeyword(const char *keyword) {
        if (!accept(keyword))
            fail(QStringLiteral("Lipseste %1; gasit %2").arg(QLatin1StringView(keyword), describe(peek())));
    }
    void expectSymbol(const char *symbol) {
        if (!acceptSymbol(symbol))
            fail(QStringLiteral("Lipseste '%1'; gasit %2").arg(QLatin1StringView(symbol), describe(peek())));
    }
    // Quoted tokens are shown in double quotes and all others in single quotes, so the message
    // resembles what was typed. End is described as an incomplete statement.
    static QString describe(const Token &t) {
        switch (t.kind) {
        case TokenKind::End:
            return QStringLiteral("sfarsitul instructiunii (instructiune incompleta)");
        case TokenKind::Quoted:
            return QStringLiteral("\"%1\"").arg(t.text);
        case TokenKind::SingleQuoted:
            return QStringLiteral("'%1'").arg(t.text);
        default:
            return QStringLiteral("'%1'").arg(t.text);
        }
    }
    // Errors point at the token that did not fit, because the position comes from peek().
    [[noreturn]] void fail(const QString &reason) const { throw SqlError(reason, peek().pos); }

    // Only a plain identifier token that is not a reserved word is accepted. Quoted text cannot
    // serve as a field or alias name.
    QString identifier(const char *what) {
        const Token &t = peek();
        if (t.kind != TokenKind::Identifier || isReserved(t.text))
            fail(QStringLiteral("Lipseste %1; gasit %2").arg(QLatin1StringView(what), describe(t)));
        return take().text;
    }

    // Increments the shared depth on entry and decrements it on scope exit, so every nested
    // select, bracket, NOT or unary sign costs one level while it is being parsed.
    struct DepthGuard {
        explicit DepthGuard(Parser &p) : parser(p) {
            if (++parser.m_depth > kMaxDepth)
                parser.fail(QStringLiteral("Instructiune prea complexa (prea multe paranteze)"));
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser &parser;
    };

    // A run of operators of one level nests the tree as deeply as brackets do.
    struct ChainGuard {
        explicit ChainGuard(Parser &p) : parser(p) {}
        ~ChainGuard() { parser.m_depth -= steps; }
        void step() {
            ++steps;
            if (++parser.m_depth > kMaxDepth)
                parser.fail(QStringLiteral("Instructiune prea complexa (expresie prea lunga)"));
        }
        Parser &parser;
        int steps = 0;
    };

    // ---- tables ----
    void tableName(TableRef &ref) {
        const Token &t = peek();
        if (t.kind != TokenKind::Quoted)
            fail(QStringLiteral("Lipseste numele tabelei (calea completa intre ghilimele); gasit %1").arg(describe(t)));
        ref.pos = t.pos;
        ref.path = take().text;
        if (ref.path.trimmed().isEmpty())
            throw SqlError(QStringLiteral("Numele tabelei este gol"), ref.pos);
    }

    // After AS the alias must be a valid identifier. Without AS, any following non-reserved
    // identifier becomes the alias, and a reserved word like WHERE ends the table reference
    // instead.
    void optionalAlias(TableRef &ref) {
        if (accept("AS")) {
            ref.alias = identifier("aliasul tabelei");
            return;
        }
        if (peek().kind == TokenKind::Identifier && !isReserved(peek().text))
            ref.alias = take().text;
    }

    void targetTable(Statement &st, bool allowAlias) {
        tableName(st.target);
        if (allowAlias)
            optionalAlias(st.target);
    }

    // ---- SELECT ----
    std::unique_ptr<Select> select() {
        // ALL is accepted and ignored, since it is the default.
        DepthGuard guard(*this);
        auto s = std::make_unique<Select>();
        s->pos = peek().pos;
        expectKeyword("SELECT");
        if (accept("DISTINCT"))
            s->distinct = true;
        else
            accept("ALL");
        do {
            // The check comes before the push, so exactly kMaxResultColumns items are allowed and
            // the next one fails.
            if (int(s->items.size()) == kMaxResultColumns)
                fail(QStringLiteral("Prea multe coloane in SELECT (cel mult %1)").arg(kMaxResultColumns));
            s->items.push_back(selectItem());
        } while (acceptSymbol(","));
        expectKeyword("FROM");
        fromClause(*s);
        if (accept("WHERE"))
            s->where = expr();
        if (accept("GROUP")) {
            expectKeyword("BY");
            do
                s->groupBy.push_back(expr());
            while (acceptSymbol(","));
        }
        if (accept("HAVING"))
            s->having = expr();
        if (accept("ORDER")) {
            expectKeyword("BY");
            do {
                OrderItem item;
                item.pos = peek().pos;
                item.expr = expr();
                if (accept("DESC"))
                    item.descending = true;
                else
                    accept("ASC");
                s->orderBy.push_back(std::move(item));
            } while (acceptSymbol(","));
        }
        return s;
    }

    SelectItem selectItem() {
        SelectItem item;
        item.pos = peek().pos;
        if (acceptSymbol("*")) {
            item.star = true;
            return item;
        }
        // Three-token lookahead recognises "t.*" before expression parsing. Otherwise "t." would
        // be read as a qualified column and then fail on "*".
        if (peek().kind == TokenKind::Identifier && peek(1).isSymbol(QLatin1StringView(".")) &&
            peek(2).isSymbol(QLatin1StringView("*"))) {
            item.star = true;
            item.starQualifier = take().text;
            take();
            take();
            return item;
        }
        // Like tables, an item may take an alias without AS, as long as the next identifier is not
        // reserved. In "SELECT a b FROM", b is the alias of a.
        item.expr = expr();
        if (accept("AS"))
            item.alias = identifier("numele coloanei dupa AS");
        else if (peek().kind == TokenKind::Identifier && !isReserved(peek().text))
            item.alias = take().text;
        return item;
    }

    // The first table has no join kind. Each later one is joined by a comma (no ON), by JOIN or
    // INNER JOIN, or by LEFT [OUTER] JOIN, and the last two require an ON expression. Any other
    // token ends the FROM list and is left for the caller.
    void fromClause(Select &s) {
        TableRef first;
        tableName(first);
        optionalAlias(first);
        s.from.push_back(std::move(first));
        for (;;) {
            JoinKind kind;
            if (acceptSymbol(",")) {
                kind = JoinKind::Comma;
            } else if (accept("JOIN")) {
                kind = JoinKind::Inner;
            } else if (peek().isKeyword(QLatin1StringView("INNER"))) {
                take();
                expectKeyword("JOIN");
                kind = JoinKind::Inner;
            } else if (peek().isKeyword(QLatin1StringView("LEFT"))) {
                take();
                accept("OUTER");
                expectKeyword("JOIN");
                kind = JoinKind::Left;
            } else if (peek().isKeyword(QLatin1StringView("RIGHT")) || peek().isKeyword(QLatin1StringView("FULL")) ||
                       peek().isKeyword(QLatin1StringView("CROSS"))) {
                // RIGHT, FULL and CROSS get their own message so they are not silently read as an
                // alias or left for a confusing later error.
                fail(QStringLiteral("Legatura %1 JOIN nu este acceptata (folositi JOIN sau LEFT JOIN)")
                         .arg(peek().text.toUpper()));
            } else {
                return;
            }
            TableRef ref;
            ref.join = kind;
            tableName(ref);
            optionalAlias(ref);
            if (kind != JoinKind::Comma) {
                expectKeyword("ON");
                ref.on = expr();
            }
            s.from.push_back(std::move(ref));
        }
    }

    // ---- expressions ----
    ExprPtr make(ExprKind kind, SourcePos pos) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->pos = pos;
        return e;
    }

    // Each full expression, including each argument, list item and bracketed expression, costs one
    // depth level on top of the chain steps.
    ExprPtr expr() {
        DepthGuard guard(*this);
        return orExpr();
    }

    // OR binds loosest and AND next, so "a OR b AND c" becomes Or(a, And(b, c)). Both build
    // left-nested chains.
    ExprPtr orExpr() {
        ChainGuard chain(*this);
        ExprPtr left = andExpr();
        while (peek().isKeyword(QLatin1StringView("OR"))) {
            chain.step();
            auto e = make(ExprKind::Or, take().pos);
            e->args.push_back(std::move(left));
            e->args.push_back(andExpr());
            left = std::move(e);
        }
        return left;
    }

    ExprPtr andExpr() {
        ChainGuard chain(*this);
        ExprPtr left = notExpr();
        while (peek().isKeyword(QLatin1StringView("AND"))) {
            chain.step();
            auto e = make(ExprKind::And, take().pos);
            e->args.push_back(std::move(left));
            e->args.push_back(notExpr());
            left = std::move(e);
        }
        return left;
    }

    // A leading NOT wraps the whole following predicate, so "NOT a LIKE b" becomes Not(Like). The
    // form "a NOT LIKE b" is handled in predicate as a negated flag instead.
    ExprPtr notExpr() {
        if (peek().isKeyword(QLatin1StringView("NOT"))) {
            DepthGuard guard(*this);
            auto e = make(ExprKind::Not, take().pos);
            e->args.push_back(notExpr());
            return e;
        }
        return predicate();
    }

    // At most one comparison is parsed per predicate. In "a = b = c", the second "=" is left
    // unconsumed, and the caller reports it as unexpected.
    ExprPtr predicate() {
        if (peek().isKeyword(QLatin1StringView("EXISTS"))) {
            auto e = make(ExprKind::Exists, take().pos);
            expectSymbol("(");
            e->select = select();
            expectSymbol(")");
            return e;
        }
        ExprPtr left = additive();
        const Token &t = peek();
        static const char *const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char *op : ops) {
            if (t.isSymbol(QLatin1StringView(op))) {
                auto e = make(ExprKind::Compare, take().pos);
                // "!=" is stored as "<>", so later stages only need to handle one spelling of
                // inequality.
                e->op =
                    QLatin1StringView(op) == QLatin1StringView("!=") ? QStringLiteral("<>") : QString::fromLatin1(op);
                e->args.push_back(std::move(left));
                e->args.push_back(additive());
                return e;
            }
        }
        if (t.isKeyword(QLatin1StringView("IS"))) {
            auto e = make(ExprKind::IsNull, take().pos);
            e->negated = accept("NOT");
            expectKeyword("NULL");
            e->args.push_back(std::move(left));
            return e;
        }
        // NOT is consumed here only when LIKE, IN or BETWEEN follows it. Otherwise it stays for an
        // outer routine.
        bool negated = false;
        if (t.isKeyword(QLatin1StringView("NOT")) &&
            (peek(1).isKeyword(QLatin1StringView("LIKE")) || peek(1).isKeyword(QLatin1StringView("IN")) ||
             peek(1).isKeyword(QLatin1StringView("BETWEEN")))) {
            take();
            negated = true;
        }
        if (peek().isKeyword(QLatin1StringView("LIKE"))) {
            auto e = make(ExprKind::Like, take().pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            return e;
        }
        // The bounds are parsed at additive level, so the AND between them is taken by BETWEEN and
        // not by andExpr. "x BETWEEN 1 AND 5 AND y = 2" becomes And(Between(x,1,5), y = 2).
        if (peek().isKeyword(QLatin1StringView("BETWEEN"))) {
            auto e = make(ExprKind::Between, take().pos);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            expectKeyword("AND");
            e->args.push_back(additive());
            return e;
        }
        // For both forms, args[0] is the tested value. InList adds the list items after it, while
        // InSelect keeps the sub-select in select.
        if (peek().isKeyword(QLatin1StringView("IN"))) {
            const SourcePos pos = take().pos;
            expectSymbol("(");
            ExprPtr e;
            if (peek().isKeyword(QLatin1StringView("SELECT"))) {
                e = make(ExprKind::InSelect, pos);
                e->select = select();
                e->args.push_back(std::move(left));
            } else {
                e = make(ExprKind::InList, pos);
                e->args.push_back(std::move(left));
                do
                    e->args.push_back(additive());
                while (acceptSymbol(","));
            }
            e->negated = negated;
            expectSymbol(")");
            return e;
        }
        return left;
    }

    // Binary + and - sit above * and /, so "1+2*3" becomes Arith(1, Arith(2,3)).
    ExprPtr additive() {
        ChainGuard chain(*this);
        ExprPtr left = multiplicative();
        while (peek().isSymbol(QLatin1StringView("+")) || peek().isSymbol(QLatin1StringView("-"))) {
            chain.step();
            const Token &t = take();
            auto e = make(ExprKind::Arith, t.pos);
            e->op = t.text;
            e->args.push_back(std::move(left));
            e->args.push_back(multiplicative());
            left = std::move(e);
        }
        return left;
    }

    ExprPtr multiplicative() {
        ChainGuard chain(*this);
        ExprPtr left = unary();
        while (peek().isSymbol(QLatin1StringView("*")) || peek().isSymbol(QLatin1StringView("/"))) {
            chain.step();
            const Token &t = take();
            auto e = make(ExprKind::Arith, t.pos);
            e->op = t.text;
            e->args.push_back(std::move(left));
            e->args.push_back(unary());
            left = std::move(e);
        }
        return left;
    }

    // Signs may repeat. "- -5" becomes Unary(-, Unary(-, 5)), and each sign costs one depth level.
    ExprPtr unary() {
        if (peek().isSymbol(QLatin1StringView("-")) || peek().isSymbol(QLatin1StringView("+"))) {
            DepthGuard guard(*this);
            const Token &t = take();
            auto e = make(ExprKind::Unary, t.pos);
            e->op = t.text;
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    // Double- and single-quoted tokens both become text constants in an expression position. Only
    // tableName treats a double-quoted token as a path.
    ExprPtr primary() {
        const Token &t = peek();
        switch (t.kind) {
        case TokenKind::Number: {
            auto e = make(ExprKind::Constant, t.pos);
            e->constantKind = ConstantKind::Number;
            e->text = take().text;
            return e;
        }
        case TokenKind::Quoted:
        case TokenKind::SingleQuoted: {
            auto e = make(ExprKind::Constant, t.pos);
            e->constantKind = ConstantKind::Text;
            e->text = take().text;
            return e;
        }
        case TokenKind::Symbol:
            if (t.isSymbol(QLatin1StringView("("))) {
                DepthGuard guard(*this);
                const SourcePos pos = take().pos;
                ExprPtr e;
                // A bracketed expression returns its inner node with no node for the brackets. A
                // bracketed SELECT becomes a Subquery node.
                if (peek().isKeyword(QLatin1StringView("SELECT"))) {
                    e = make(ExprKind::Subquery, pos);
                    e->select = select();
                } else {
                    e = expr();
                }
                expectSymbol(")");
                return e;
            }
            break;
        case TokenKind::Identifier:
            return identifierExpr();
        case TokenKind::End:
            break;
        }
        // Reached for End and for any symbol other than "(". fail never returns, so no return
        // statement is needed.
        fail(QStringLiteral("Lipseste o expresie; gasit %1").arg(describe(t)));
    }

    ExprPtr identifierExpr() {
        const Token &t = peek();
        if (t.isKeyword(QLatin1StringView("NULL"))) {
            auto e = make(ExprKind::Constant, take().pos);
            e->constantKind = ConstantKind::Null;
            return e;
        }
        // CAST is recognised only when "(" follows. Otherwise it falls through and may be read as
        // a column name.
        if (t.isKeyword(QLatin1StringView("CAST")) && peek(1).isSymbol(QLatin1StringView("("))) {
            auto e = make(ExprKind::Cast, take().pos);
            take();
            e->args.push_back(expr());
            expectKeyword("AS");
            e->op = castType();
            expectSymbol(")");
            return e;
        }
        // Any non-reserved name followed by "(" is a function call, and its name is stored in
        // upper case. "f()" has no arguments, "COUNT(*)" sets star, and DISTINCT is accepted only
        // before the first argument.
        if (peek(1).isSymbol(QLatin1StringView("("))) {
            if (isReserved(t.text))
                fail(QStringLiteral("Lipseste o expresie; gasit %1").arg(describe(t)));
            auto e = make(ExprKind::Function, t.pos);
            e->op = take().text.toUpper();
            take(); // (
            if (acceptSymbol("*")) {
                e->star = true;
            } else if (!peek().isSymbol(QLatin1StringView(")"))) {
                if (accept("DISTINCT"))
                    e->distinct = true;
                do
                    e->args.push_back(expr());
                while (acceptSymbol(","));
            }
            expectSymbol(")");
            return e;
        }
        if (isReserved(t.text))
            fail(QStringLiteral("Lipseste o expresie; gasit %1").arg(describe(t)));
        auto e = make(ExprKind::Column, t.pos);
        e->name = take().text;
        // The name after the dot only has to be an identifier token, so unlike the first name it
        // is not checked against the reserved words.
        if (acceptSymbol(".")) {
            e->qualifier = e->name;
            const Token &n = peek();
            if (n.kind != TokenKind::Identifier)
                fail(QStringLiteral("Lipseste numele campului dupa '%1.'; gasit %2").arg(e->qualifier, describe(n)));
            e->name = take().text;
        }
        return e;
    }

    // Maps each accepted type name to one of FLOAT, INTEGER, CHAR or DATE. A size in brackets is
    // parsed and discarded for the FLOAT and CHAR groups. A size after INTEGER or DATE makes the
    // following expectSymbol(")") fail.
    QString castType() {
        const Token &t = peek();
        if (t.kind != TokenKind::Identifier)
            fail(QStringLiteral("Lipseste tipul din CAST; gasit %1").arg(describe(t)));
        const QString type = take().text.toUpper();
        if (type == QLatin1StringView("FLOAT") || type == QLatin1StringView("DOUBLE") ||
            type == QLatin1StringView("NUMERIC") || type == QLatin1StringView("DECIMAL") ||
            type == QLatin1StringView("REAL")) {
            skipTypeSize();
            return QStringLiteral("FLOAT");
        }
        if (type == QLatin1StringView("INTEGER") || type == QLatin1StringView("INT") ||
            type == QLatin1StringView("SMALLINT"))
            return QStringLiteral("INTEGER");
        if (type == QLatin1StringView("CHAR") || type == QLatin1StringView("VARCHAR") ||
            type == QLatin1StringView("CHARACTER")) {
            skipTypeSize();
            return QStringLiteral("CHAR");
        }
        if (type == QLatin1StringView("DATE"))
            return QStringLiteral("DATE");
        throw SqlError(QStringLiteral("Tip necunoscut in CAST: %1").arg(t.text), t.pos);
    }

    void skipTypeSize() {
        if (!acceptSymbol("("))
            return;
        integer("dimensiunea");
        if (acceptSymbol(","))
            integer("numarul de zecimale");
        expectSymbol(")");
    }

    // Only a Number token that QString::toInt fully accepts will do. "3.5" or a value beyond int
    // range fails. A minus sign is a separate symbol, so a negative size cannot be written.
    int integer(const char *what) {
        const Token &t = peek();
        bool ok = false;
        const int n = t.kind == TokenKind::Number ? t.text.toInt(&ok) : 0;
        if (!ok)
            fail(QStringLiteral("Lipseste %1 (numar intreg); gasit %2").arg(QLatin1StringView(what), describe(t)));
        take();
        return n;
    }

    // ---- INSERT / UPDATE ----
    void insert(Statement &st) {
        expectKeyword("INTO");
        targetTable(st, false);
        if (acceptSymbol("(")) {
            do {
                st.columnPos.append(peek().pos);
                st.columns.append(identifier("numele campului"));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (accept("VALUES")) {
            do {
                expectSymbol("(");
                std::vector<ExprPtr> row;
                do
                    row.push_back(expr());
                while (acceptSymbol(","));
                expectSymbol(")");
                st.values.push_back(std::move(row));
            } while (acceptSymbol(","));
        } else if (peek().isKeyword(QLatin1StringView("SELECT"))) {
            st.select = select();
        } else {
            fail(QStringLiteral("Lipseste VALUES sau SELECT; gasit %1").arg(describe(peek())));
        }
    }

    // The target may have an alias, and each assigned field may be qualified, as in "t.f = 1".
    // WHERE is optional.
    void update(Statement &st) {
        targetTable(st, true);
        expectKeyword("SET");
        do {
            Assignment a;
            a.pos = peek().pos;
            a.field = identifier("numele campului");
            if (acceptSymbol(".")) {
                a.qualifier = a.field;
                a.field = identifier("numele campului");
            }
            expectSymbol("=");
            a.value = expr();
            st.assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        if (accept("WHERE"))
            st.where = expr();
    }

    // ---- CREATE / ALTER ----
    ColumnDef columnDef() {
        ColumnDef def;
        def.pos = peek().pos;
        def.field.name = fieldName();
        const Token &t = peek();
        if (t.kind != TokenKind::Identifier)
            fail(QStringLiteral("Lipseste tipul campului %1; gasit %2").arg(def.field.name, describe(t)));
        const QString type = take().text.toUpper();
        if (type == QLatin1StringView("CHAR") || type == QLatin1StringView("CHARACTER") ||
            type == QLatin1StringView("VARCHAR")) {
            expectSymbol("(");
            const SourcePos sizePos = peek().pos;
            def.field.type = 'C';
            def.field.length = integer("lungimea");
            expectSymbol(")");
            if (def.field.length < 1 || def.field.length > 254)
                throw SqlError(QStringLiteral("Lungime nepermisa pentru %1: %2 (1..254)")
                                   .arg(def.field.name)
                                   .arg(def.field.length),
                               sizePos);
        } else if (type == QLatin1StringView("DECIMAL") || type == QLatin1StringView("NUMERIC") ||
                   type == QLatin1StringView("NUMBER")) {
            expectSymbol("(");
            const SourcePos sizePos = peek().pos;
            def.field.type = 'N';
            def.field.length = integer("numarul de cifre");
            if (acceptSymbol(","))
                def.field.decimals = integer("numarul de zecimale");
            expectSymbol(")");
            if (def.field.length < 1 || def.field.length > 20 || def.field.decimals < 0 ||
                (def.field.decimals > 0 && def.field.decimals > def.field.length - 2))
                throw SqlError(QStringLiteral("Dimensiune nepermisa pentru %1: DECIMAL(%2,%3)")
                                   .arg(def.field.name)
                                   .arg(def.field.length)
                                   .arg(def.field.decimals),
                               sizePos);
        } else if (type == QLatin1StringView("DATE")) {
            def.field.type = 'D';
            def.field.length = 8;
        } else {
            throw SqlError(
                QStringLiteral("Tip de camp necunoscut: %1 (se accepta CHAR(n), DECIMAL(n,m), DATE)").arg(t.text),
                t.pos);
        }
        return def;
    }

    // Identifier tokens already contain only letters, digits and "_". The extra ASCII test rules
    // out non-ASCII letters, and the name is returned in upper case, so "cod_1" becomes "COD_1".
    QString fieldName() {
        const Token &t = peek();
        const QString name = identifier("numele campului");
        bool ascii = true;
        for (QChar c : name)
            ascii = ascii && c.unicode() < 128;
        if (name.size() > 10 || !ascii)
            throw SqlError(QStringLiteral("Nume de camp nepermis: %1 (cel mult 10 litere, cifre sau _)").arg(name),
                           t.pos);
        return name.toUpper();
    }

    void create(Statement &st) {
        expectKeyword("TABLE");
        targetTable(st, false);
        expectSymbol("(");
        do {
            // Checked before the push, so exactly kMaxTableFields columns are allowed and the next
            // one fails.
            if (int(st.columnDefs.size()) == kMaxTableFields)
                fail(QStringLiteral("Prea multe campuri in tabela (cel mult %1)").arg(kMaxTableFields));
            st.columnDefs.push_back(columnDef());
        } while (acceptSymbol(","));
        expectSymbol(")");
    }

    // Several ADD and DROP items may follow one another, separated by commas, and COLUMN is
    // optional. A dropped name is upper-cased but, unlike an added one, is not checked by
    // fieldName.
    void alter(Statement &st) {
        expectKeyword("TABLE");
        targetTable(st, false);
        do {
            AlterItem item;
            if (accept("ADD")) {
                accept("COLUMN");
                item.add = true;
                item.column = columnDef();
            } else if (accept("DROP")) {
                accept("COLUMN");
                item.add = false;
                item.column.pos = peek().pos;
                item.column.field.name = identifier("numele campului").toUpper();
            } else {
                fail(QStringLiteral("Lipseste ADD sau DROP; gasit %1").arg(describe(peek())));
            }
            st.alterItems.push_back(std::move(item));
        } while (acceptSymbol(","));
    }

    // m_pos indexes m_tokens and stops at the final End token, and m_depth is the nesting level
    // shared by DepthGuard and ChainGuard.
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace

// A fresh Parser per call, so no token or depth state carries over between statements.
std::unique_ptr<Statement> parseStatement(const QString &text) { return Parser(text).statement(); }

} // namespace kvt::store::sql
