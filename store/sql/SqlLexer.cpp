/*
 * Turns statement text into a list of tokens in one left-to-right pass. tokenize checks the
 * overall length first. A Lexer then walks the text with a single index and picks each token's
 * kind from its first character: a quote, a letter or underscore, a digit or a dot before a digit,
 * or anything else as a symbol. Every move goes through advance, which also tracks the current
 * line and the index where that line began, so each token records where it starts. The list ends
 * with an End token, and a character that fits no rule stops the scan with SqlError.
 */
#include "store/sql/SqlLexer.h"

#include "platform/Cp1250.h"
#include "store/sql/SqlLimits.h"

namespace kvt::store::sql {
namespace {

// QChar::isLetter also accepts non-ASCII letters, so those can start an identifier. A digit
// cannot, so text like "1a" is sent to the number path instead.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

class Lexer {
public:
    // Only a reference to the text is kept, so the string must outlive the Lexer. tokenize meets
    // this because the Lexer is a temporary used within its call.
    explicit Lexer(const QString &text) : m_text(text) {}

    // Each pass skips white space and then records the position before reading anything. As a
    // result, every token's pos is its first character, and the End token's pos is where the text
    // stops.
    QList<Token> run() {
        QList<Token> tokens;
        for (;;) {
            skipSpace();
            Token t;
            t.pos = here();
            if (m_i >= m_text.size()) {
                t.kind = TokenKind::End;
                tokens.append(t);
                return tokens;
            }
            const QChar c = m_text[m_i];
            if (c == u'"' || c == u'\'') {
                t.kind = c == u'"' ? TokenKind::Quoted : TokenKind::SingleQuoted;
                t.text = quoted(c);
            } else if (isIdentStart(c)) {
                t.kind = TokenKind::Identifier;
                const qsizetype start = m_i;
                while (m_i < m_text.size() && isIdentPart(m_text[m_i]))
                    advance();
                t.text = m_text.mid(start, m_i - start);
            } else if (isDigit(c) || (c == u'.' && m_i + 1 < m_text.size() && isDigit(m_text[m_i + 1]))) {
                t.kind = TokenKind::Number;
                t.text = number();
            } else {
                t.kind = TokenKind::Symbol;
                t.text = symbol();
            }
            tokens.append(t);
        }
    }

private:
    // Both parts count from zero: the line starts at 0, and the column is the distance from the
    // character after the last newline passed.
    SourcePos here() const { return {m_line, int(m_i - m_lineStart)}; }

    // Every step, including those inside quoted text, comes through here. A newline inside a
    // literal therefore still advances the line count, and positions after it stay correct.
    void advance() {
        if (m_text[m_i] == u'\n') {
            ++m_line;
            m_lineStart = m_i + 1;
        }
        ++m_i;
    }

    void skipSpace() {
        while (m_i < m_text.size()) {
            const QChar c = m_text[m_i];
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' || c == QChar(0xA0))
                advance();
            else
                break;
        }
    }

    // Reads up to the matching quote and undoubles doubled quotes, so 'it''s' yields it's. A quote
    // of the other kind is kept as an ordinary character. If the text ends first, the error points
    // at the opening quote, not at the end.
    QString quoted(QChar quote) {
        const SourcePos start = here();
        advance(); // opening quote
        QString value;
        for (;;) {
            if (m_i >= m_text.size())
                throw SqlError(QStringLiteral("Text neterminat: lipseste ghilimeaua de inchidere"), start);
            const QChar c = m_text[m_i];
            if (c == quote) {
                if (m_i + 1 < m_text.size() && m_text[m_i + 1] == quote) {
                    value += quote;
                    advance();
                    advance();
                    continue;
                }
                advance();
                // Stored text has only the cedilla forms: a literal or a
                // pattern typed with comma-below letters must find it.
                return cedillaForms(value);
            }
            value += c;
            advance();
        }
    }

    // Reads digits, then at most one dot with more digits; "12." is accepted as "12.". A letter or
    // underscore right after the number throws. For example, "12abc" reports the text "12a", which
    // includes the offending character.
    QString number() {
        const qsizetype start = m_i;
        while (m_i < m_text.size() && isDigit(m_text[m_i]))
            advance();
        if (m_i < m_text.size() && m_text[m_i] == u'.') {
            advance();
            while (m_i < m_text.size() && isDigit(m_text[m_i]))
                advance();
        }
        if (m_i < m_text.size() && isIdentStart(m_text[m_i]))
            throw SqlError(QStringLiteral("Numar scris gresit: %1").arg(m_text.mid(start, m_i - start + 1)), here());
        return m_text.mid(start, m_i - start);
    }

    // Two-character operators are checked before the single-character switch, so "<=" is not split
    // into "<" and "=". A lone "!" is in neither list and throws.
    QString symbol() {
        const QChar c = m_text[m_i];
        const QChar n = m_i + 1 < m_text.size() ? m_text[m_i + 1] : QChar();
        // Consumes through advance rather than jumping the index, so the line bookkeeping stays
        // consistent.
        auto take = [&](int len) {
            const QString s = m_text.mid(m_i, len);
            for (int k = 0; k < len; ++k)
                advance();
            return s;
        };
        if ((c == u'<' && (n == u'>' || n == u'=')) || (c == u'>' && n == u'=') || (c == u'!' && n == u'='))
            return take(2);
        switch (c.unicode()) {
        case '(':
        case ')':
        case ',':
        case '.':
        case '*':
        case '+':
        case '-':
        case '/':
        case '=':
        case '<':
        case '>':
        case ';':
            return take(1);
        default:
            break;
        }
        throw SqlError(QStringLiteral("Caracter nepermis in instructiune: '%1'").arg(c), here());
    }

    const QString &m_text;
    qsizetype m_i = 0;
    int m_line = 0;
    qsizetype m_lineStart = 0;
};

} // namespace

// The length limit is checked before any scanning, so oversized input costs no tokenizing work.
// Its error is placed at SourcePos{1, 1}.
QList<Token> tokenize(const QString &text) {
    if (text.size() > kMaxStatementChars)
        throw SqlError(QStringLiteral("Instructiunea este prea lunga: %1 caractere (cel mult %2)")
                           .arg(text.size())
                           .arg(kMaxStatementChars),
                       SourcePos{1, 1});
    return Lexer(text).run();
}

} // namespace kvt::store::sql
