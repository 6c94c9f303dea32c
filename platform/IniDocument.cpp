/*
 * Holds an INI file as a list of Line records, each keeping its raw bytes beside its parsed kind,
 * name and value. fromBytes removes a UTF-8 mark (recording m_utf8), splits the bytes into lines
 * and parses each one. toBytes writes every raw line back with CR LF, so untouched lines come out
 * unchanged. Lookups go through findSection and then findKey, each stopping at its first match.
 * setValue checks the names and then replaces or inserts a single Line, encoding its raw text in
 * the document's own encoding.
 */
#include "platform/IniDocument.h"

#include "platform/AnsiText.h"
#include "platform/Error.h"

namespace kvt::platform {

static const char kBom[] = "\xEF\xBB\xBF";

// Uses Qt's Unicode case-insensitive comparison.
static bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Strips exactly one matching pair: 'a' gives a, "a' is kept as it is, and "" gives empty text.
static QString unquote(const QString &trimmed) {
    if (trimmed.size() >= 2) {
        const QChar first = trimmed.front();
        if ((first == u'"' || first == u'\'') && trimmed.back() == first)
            return trimmed.mid(1, trimmed.size() - 2);
    }
    return trimmed;
}

// Blank lines, comments and lines without a usable '=' stay Kind::Other and survive only as raw
// bytes.
IniDocument::Line IniDocument::parseLine(const QByteArray &raw, bool utf8) {
    Line line;
    line.raw = raw;
    const QString text = (utf8 ? QString::fromUtf8(raw) : fromAnsi(raw)).trimmed();
    if (text.isEmpty() || text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        line.kind = Kind::Section;
        // A header missing its ']' takes the rest of the line as its name.
        line.name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    // A line that starts with '=' has no key name and is left as Other.
    if (eq <= 0)
        return line;
    line.kind = Kind::Key;
    line.name = text.left(eq).trimmed();
    // Only the first '=' splits the line, so "a=b=c" gives key a with value b=c.
    line.value = unquote(text.mid(eq + 1).trimmed());
    return line;
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes) {
    IniDocument doc;
    QByteArrayView rest(bytes);
    if (rest.startsWith(QByteArrayView(kBom, 3))) {
        doc.m_utf8 = true;
        rest = rest.sliced(3);
    }
    // Lines end in CR LF, LF or a lone CR (as some editors write).
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QByteArrayView raw = rest.first(end);
        // A CR directly followed by LF is one line end; the ++end makes the slice below skip both
        // bytes.
        if (end < rest.size() && rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n')
            ++end;
        // A final line end leaves the view empty, so no empty trailing line is added; for example
        // "a\r\n" gives one line, and toBytes writes it back as "a\r\n".
        rest = end < rest.size() ? rest.sliced(end + 1) : QByteArrayView();
        doc.m_lines.append(parseLine(raw.toByteArray(), doc.m_utf8));
    }
    return doc;
}

bool IniDocument::isForeignEncoding(const QByteArray &bytes) {
    const bool utf16Mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // A zero byte anywhere counts, even in otherwise single-byte text.
    return utf16Mark || bytes.contains('\0'); // UTF-16 (or UTF-32) text, marked or not
}

QByteArray IniDocument::toBytes() const {
    QByteArray out;
    if (m_utf8)
        out.append(kBom, 3);
    for (const Line &line : m_lines) {
        out.append(line.raw);
        out.append("\r\n");
    }
    return out;
}

QByteArray IniDocument::encode(const QString &text) const { return m_utf8 ? text.toUtf8() : toAnsi(text); }

qsizetype IniDocument::findSection(const QString &section) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return i;
    return -1;
}

qsizetype IniDocument::findKey(qsizetype header, const QString &key) const {
    // The scan stops at the next header, so a key in a later section of the same name is never
    // found, and the first section wins.
    for (qsizetype i = header + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i)
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, key))
            return i;
    return -1;
}

bool IniDocument::contains(const QString &section, const QString &key) const {
    // Stored names are trimmed, so the query is trimmed too.
    const qsizetype header = findSection(section.trimmed());
    return header >= 0 && findKey(header, key.trimmed()) >= 0;
}

QString IniDocument::value(const QString &section, const QString &key) const {
    const qsizetype header = findSection(section.trimmed());
    if (header < 0)
        return QString();
    const qsizetype at = findKey(header, key.trimmed());
    return at < 0 ? QString() : m_lines[at].value;
}

QString IniDocument::quoteValue(const QString &value) {
    if (value.isEmpty())
        return value;
    const bool blankEnds = value.front().isSpace() || value.back().isSpace();
    // For example, 'x' is written as "'x'" so that reading it strips only the outer pair, and " a"
    // is written as " a" in quotes so its leading blank survives.
    const bool looksQuoted = unquote(value) != value;
    return blankEnds || looksQuoted ? u'"' + value + u'"' : value;
}

static bool hasLineBreak(const QString &text) {
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

void IniDocument::setValue(const QString &sectionIn, const QString &keyIn, const QString &value) {
    const QString section = sectionIn.trimmed();
    const QString key = keyIn.trimmed();
    // A ']' would end the header early; an '=' would split the key, and a leading '[' or ';' would
    // read back as a header or a comment.
    if (section.isEmpty() || section.contains(u']') || hasLineBreak(section))
        throw Error(QStringLiteral("Nume de sectiune incorect: \"%1\"").arg(sectionIn));
    if (key.isEmpty() || key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';') || hasLineBreak(key))
        throw Error(QStringLiteral("Nume de cheie incorect: \"%1\"").arg(keyIn));
    if (hasLineBreak(value))
        throw Error(QStringLiteral("Valoarea cheii %1 nu poate contine sfarsit de rand").arg(key));

    qsizetype header = findSection(section);
    if (header < 0) {
        Line head;
        head.kind = Kind::Section;
        head.name = section;
        // A new section goes at the end of the file with its key directly under it.
        head.raw = encode(u'[' + section + u']');
        m_lines.append(head);
        header = m_lines.size() - 1;
    }
    const qsizetype at = findKey(header, key);
    Line line;
    line.kind = Kind::Key;
    line.name = at >= 0 ? m_lines[at].name : key; // an existing key keeps its spelling
    line.value = value;
    line.raw = encode(line.name + u'=' + quoteValue(value));
    if (at >= 0) {
        m_lines[at] = line;
        return;
    }
    // A new key goes after the section's last key (blank lines and comments
    // before the next section stay where they are).
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i)
        if (m_lines[i].kind == Kind::Key)
            insertAt = i + 1;
    m_lines.insert(insertAt, line);
}

} // namespace kvt::platform
