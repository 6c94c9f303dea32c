/*
 * Parses a screen's filter text into a tree of nodes and tests the rows of a ResultSet against it.
 * The parser tokenizes with the SQL lexer, then descends through OR, AND, NOT and brackets down to
 * comparisons. Each comparison fixes its column index and the column's type when it is parsed, so
 * the value is converted once and matching only reads the row. FilterExpr owns the root; a blank
 * text leaves it null, and then every row matches. equalities() walks the same tree to pull out
 * the AND-joined "column = value" tests.
 */
#include "store/sql/FilterExpr.h"

#include "platform/Error.h"
#include "store/sql/SqlLexer.h"
#include "store/sql/SqlValues.h"

#include <QDate>

#include <cmath>

namespace kvt::store {

using sql::SqlType;
using sql::Token;
using sql::TokenKind;

// One node of the filter. And and Or use both children, Not uses only left, and Compare uses the
// column, the operator and the value field that the column's type selects.
struct FilterExpr::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    std::unique_ptr<Node> left, right;

    // Compare
    int column = -1;
    SqlType type = SqlType::Text;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
    bool blank = false;  // the value is empty: compares with "no value"
    bool prefix = false; // 'TEXT*'
    QString text;
    double number = 0;
    qint64 day = 0;
    bool flag = false;

    // Turns a three-way result (negative, zero, positive) into the node's operator; for example,
    // Le with c = -1 gives true.
    bool compare(int c) const {
        switch (op) {
        case Eq:
            return c == 0;
        case Ne:
            return c != 0;
        case Lt:
            return c < 0;
        case Gt:
            return c > 0;
        case Le:
            return c <= 0;
        case Ge:
            return c >= 0;
        }
        return false;
    }

    bool matches(const ResultSet &rows, int row) const {
        switch (kind) {
        case And:
            return left->matches(rows, row) && right->matches(rows, row);
        case Or:
            return left->matches(rows, row) || right->matches(rows, row);
        case Not:
            return !left->matches(rows, row);
        case Compare:
            break;
        }
        // A blank value only tests for a missing field: "= NULL" keeps rows without a value, "<>
        // NULL" keeps those with one, and any ordering operator keeps none.
        if (blank) {
            const bool none = rows.isNull(row, column);
            return op == Eq ? none : op == Ne ? !none : false;
        }
        switch (type) {
        case SqlType::Integer:
        case SqlType::Float: {
            double d = 0;
            // A row whose field gives no number fails every comparison, "<>" included, so a
            // missing value is reached only through a blank comparison.
            if (!rows.number(row, column, d))
                return false;
            // Compared as doubles: with number 5, a field of 3 gives -1, so "<>" and "<" keep the
            // row and "=" does not.
            return compare(d < number ? -1 : d > number ? 1 : 0);
        }
        case SqlType::Date: {
            qint64 j = 0;
            if (!rows.julianDay(row, column, j))
                return false;
            return compare(j < day ? -1 : j > day ? 1 : 0);
        }
        case SqlType::Bool: {
            const QVariant v = rows.value(row, column);
            if (v.isNull())
                return false;
            // Bools have no order: equal gives 0 and different gives 1. So "<" never matches a
            // non-null field, ">=" always does, and ">" keeps only the different ones.
            return compare(v.toBool() == flag ? 0 : 1);
        }
        default: {
            const QString s = rows.value(row, column).toString();
            // The prefix test ignores letter case. Eq keeps rows beginning with the text and any
            // other operator the rest; value() sets prefix only for Eq or Ne.
            if (prefix) {
                const bool starts = s.startsWith(text, Qt::CaseInsensitive);
                return op == Eq ? starts : !starts;
            }
            // Compares case-sensitively by UTF-16 code units, not by the Romanian order used for
            // SQL text.
            const int c = QString::compare(s, text, Qt::CaseSensitive);
            return compare(c < 0 ? -1 : c > 0 ? 1 : 0);
        }
        }
    }
};

namespace {

constexpr int kMaxDepth = 200;

class FilterParser {
public:
    // A lexer error is rethrown through fail(), so every parse problem reaches the caller as a
    // kvt::Error quoting the whole filter text.
    FilterParser(const QString &text, const ResultSet &rows) : m_text(text), m_rows(rows) {
        try {
            m_tokens = sql::tokenize(text);
        } catch (const sql::SqlError &e) {
            fail(e.reason());
        }
    }

    // The whole text must form one expression; a leftover token, such as a second comparison
    // without AND, is an error naming that token.
    std::unique_ptr<FilterExpr::Node> run() {
        auto node = orExpr();
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("text neasteptat: %1").arg(peek().text));
        return node;
    }

private:
    using Node = FilterExpr::Node;

    // Clamps the position to the last token, so looking past the end repeats it; take() does not
    // advance past an End token.
    const Token &peek() const { return m_tokens[qMin(m_pos, int(m_tokens.size()) - 1)]; }
    const Token &take() {
        const Token &t = peek();
        if (t.kind != TokenKind::End)
            ++m_pos;
        return t;
    }
    [[noreturn]] void fail(const QString &why) const {
        throw Error(QStringLiteral("Filtru gresit \"%1\": %2").arg(m_text, why));
    }

    // Builds an And, Or or Not node that owns its children; for Not the right child is null.
    std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // m_depth only grows: each bracketed group, OR, AND and NOT adds one. The limit therefore
    // counts them across the whole filter, not just the current nesting, and it also bounds the
    // parser's recursion.
    void deeper() {
        if (++m_depth > kMaxDepth)
            fail(QStringLiteral("prea multe paranteze"));
    }

    // Lowest precedence: OR joins AND-groups left to right, so "A OR B AND C" reads as A OR (B AND
    // C).
    std::unique_ptr<Node> orExpr() {
        deeper();
        auto l = andExpr();
        while (peek().isKeyword(QLatin1StringView("OR"))) {
            take();
            deeper();
            l = join(Node::Or, std::move(l), andExpr());
        }
        return l;
    }

    std::unique_ptr<Node> andExpr() {
        auto l = unary();
        while (peek().isKeyword(QLatin1StringView("AND"))) {
            take();
            deeper();
            l = join(Node::And, std::move(l), unary());
        }
        return l;
    }

    std::unique_ptr<Node> unary() {
        if (peek().isKeyword(QLatin1StringView("NOT"))) {
            take();
            deeper();
            // NOT binds only the next unary item, so "NOT A AND B" reads as (NOT A) AND B.
            return join(Node::Not, unary(), nullptr);
        }
        if (peek().isSymbol(QLatin1StringView("("))) {
            take();
            // A bracket restarts at OR level, so each group also passes through deeper().
            auto n = orExpr();
            if (!peek().isSymbol(QLatin1StringView(")")))
                fail(QStringLiteral("lipseste ')'"));
            take();
            return n;
        }
        return comparison();
    }

    std::unique_ptr<Node> comparison() {
        if (peek().kind != TokenKind::Identifier)
            fail(QStringLiteral("lipseste numele campului"));
        QString name = take().text;
        if (peek().isSymbol(QLatin1StringView("."))) { // A.NUME: the result's column is NUME
            take();
            if (peek().kind != TokenKind::Identifier)
                fail(QStringLiteral("lipseste numele campului"));
            name = take().text;
        }
        auto n = std::make_unique<Node>();
        // The column is resolved now against the result set's columns; its type decides how
        // value() reads the text and how matches() compares.
        n->column = m_rows.columnIndex(name);
        if (n->column < 0)
            fail(QStringLiteral("campul %1 nu exista").arg(name));
        n->type = m_rows.columns()[size_t(n->column)].type;
        // Whatever token follows is taken as the operator; a token that is none of the listed
        // symbols fails below, naming the field.
        const Token &opToken = take();
        static const struct {
            const char *text;
            Node::Op op;
        } ops[] = {{"=", Node::Eq}, {"<>", Node::Ne}, {"!=", Node::Ne}, {"<", Node::Lt},
                   {">", Node::Gt}, {"<=", Node::Le}, {">=", Node::Ge}};
        bool known = false;
        // "<>" and "!=" both give Ne.
        for (const auto &o : ops) {
            if (opToken.isSymbol(QLatin1StringView(o.text))) {
                n->op = o.op;
                known = true;
            }
        }
        if (!known)
            fail(QStringLiteral("lipseste comparatia dupa %1").arg(name));
        value(*n, name);
        return n;
    }

    void value(Node &n, const QString &name) {
        QString text;
        bool quotedValue = false;
        // Accepted values are a quoted text, a number, a minus sign followed by a number (e.g. -1,
        // kept as the text "-1"), or NULL, which marks the node blank.
        const Token &t = take();
        if (t.kind == TokenKind::Quoted || t.kind == TokenKind::SingleQuoted) {
            text = t.text;
            quotedValue = true;
        } else if (t.kind == TokenKind::Number) {
            text = t.text;
        } else if (t.isSymbol(QLatin1StringView("-")) && peek().kind == TokenKind::Number) {
            text = u'-' + take().text;
        } else if (t.isKeyword(QLatin1StringView("NULL"))) {
            n.blank = true;
            return;
        } else {
            fail(QStringLiteral("lipseste valoarea pentru %1").arg(name));
        }
        switch (n.type) {
        case SqlType::Integer:
        case SqlType::Float: {
            // An empty or all-space value for a number field is treated like NULL.
            if (text.trimmed().isEmpty()) {
                n.blank = true;
                return;
            }
            QVariant v;
            if (!sql::parseNumberText(text, v))
                fail(QStringLiteral("'%1' nu este un numar (campul %2)").arg(text, name));
            n.number = v.toDouble();
            return;
        }
        case SqlType::Date: {
            if (text.trimmed().isEmpty()) {
                n.blank = true;
                return;
            }
            // A date is kept as a Julian day so matches() compares integers; a date that cannot be
            // read stops the parse.
            const QDate d = sql::parseDateText(text);
            if (!d.isValid())
                fail(QStringLiteral("data imposibila '%1' (campul %2, se scrie zz.ll.aaaa)").arg(text, name));
            n.day = d.toJulianDay();
            return;
        }
        case SqlType::Bool: {
            // T, TRUE, 1 or DA, in any case and with surrounding spaces, mean true; any other
            // text, a blank one included, means false.
            const QString u = text.trimmed().toUpper();
            n.flag = u == QLatin1StringView("T") || u == QLatin1StringView("TRUE") || u == QLatin1StringView("1") ||
                     u == QLatin1StringView("DA");
            return;
        }
        default:
            break;
        }
        // Only a quoted value ending in "*" with = or <> becomes "begins with"; with an ordering
        // operator the star stays part of the text.
        if (quotedValue && text.endsWith(u'*') && (n.op == Node::Eq || n.op == Node::Ne)) {
            n.prefix = true;
            text.chop(1);
            n.text = text;
            return;
        }
        // Trailing spaces are dropped, and a value left empty (e.g. '   ') becomes blank, matching
        // fields without a value.
        while (text.endsWith(u' '))
            text.chop(1);
        n.text = text;
        n.blank = text.isEmpty();
    }

    // Refers to the caller's text and is used only to quote it in errors while parse() runs.
    const QString &m_text;
    const ResultSet &m_rows;
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_depth = 0;
};

} // namespace

FilterExpr::FilterExpr() = default;
FilterExpr::~FilterExpr() = default;
FilterExpr::FilterExpr(FilterExpr &&) noexcept = default;
FilterExpr &FilterExpr::operator=(FilterExpr &&) noexcept = default;

FilterExpr FilterExpr::parse(const QString &text, const ResultSet &rows) {
    FilterExpr f;
    // A blank filter leaves the root null, so isEmpty() is true and matches() keeps every row.
    if (!text.trimmed().isEmpty())
        f.m_root = FilterParser(text, rows).run();
    return f;
}

bool FilterExpr::isEmpty() const { return !m_root; }

bool FilterExpr::matches(const ResultSet &rows, int row) const { return !m_root || m_root->matches(rows, row); }

namespace {

// Whole numbers up to 2^53 are exact as doubles, so the filter's comparison
// in doubles and SQLite's exact one agree for them.
constexpr double kExactWhole = 9007199254740992.0;

// Descends only through And nodes. An Or or Not ends the walk on that branch, since its
// comparisons need not hold for every kept row.
void collectEqualities(const FilterExpr::Node *n, std::vector<FilterEquality> &out) {
    if (!n)
        return;
    if (n->kind == FilterExpr::Node::And) {
        collectEqualities(n->left.get(), out);
        collectEqualities(n->right.get(), out);
        return;
    }
    // Blank and prefix comparisons, and any operator other than "=", give no equality.
    if (n->kind != FilterExpr::Node::Compare || n->op != FilterExpr::Node::Eq || n->blank || n->prefix)
        return;
    switch (n->type) {
    case SqlType::Integer:
    case SqlType::Float:
        if (!(std::fabs(n->number) < kExactWhole))
            return; // also NaN
        // Whole numbers go out as qlonglong (5.0 gives 5), other numbers as double (2.5 stays
        // 2.5).
        if (std::floor(n->number) == n->number)
            out.push_back({n->column, QVariant(qlonglong(n->number))});
        else
            out.push_back({n->column, QVariant(n->number)});
        return;
    case SqlType::Date:
        // The same Julian day the node compares against.
        out.push_back({n->column, QVariant(qlonglong(n->day))});
        return;
    case SqlType::Text:
        out.push_back({n->column, QVariant(n->text)});
        return;
    // Bool fields and other types give no equality.
    default:
        return;
    }
}

} // namespace

// Equalities come in left-to-right order along the AND chain.
std::vector<FilterEquality> FilterExpr::equalities() const {
    std::vector<FilterEquality> out;
    collectEqualities(m_root.get(), out);
    return out;
}

} // namespace kvt::store
