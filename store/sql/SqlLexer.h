#pragma once
// Splits statement text into tokens. White space between tokens may be blanks,
// tabs or line breaks. Double-quoted tokens are table paths or text constants
// (the parser decides by position); inside them a doubled quote "" stands for
// one ". Single-quoted texts are accepted as text constants too.
#include "store/sql/SqlTypes.h"

#include <QList>
#include <QString>

namespace kvt::store::sql {

enum class TokenKind {
    End,        // after the last token
    Identifier, // names and keywords (case-insensitive)
    Quoted,     // "..." with the quotes removed and "" undoubled
    SingleQuoted,
    Number, // digits with an optional fraction
    Symbol, // ( ) , . * + - / = <> != < > <= >= ;
};

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    SourcePos pos;

    bool isSymbol(QLatin1StringView s) const { return kind == TokenKind::Symbol && text == s; }
    bool isKeyword(QLatin1StringView k) const {
        return kind == TokenKind::Identifier && text.compare(k, Qt::CaseInsensitive) == 0;
    }
};

// Tokenizes the whole text (lines joined with '\n'); the last token is End.
// Throws SqlError on an unterminated quote or a character outside the language.
QList<Token> tokenize(const QString &text);

} // namespace kvt::store::sql
