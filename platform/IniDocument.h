#pragma once
// The text of one INI file in memory, with the rules Windows applies to its
// profile files: section and key names compared without regard to case, blanks
// around names and values ignored, a value enclosed in one pair of quotes read
// without them, the first section and the first key of a name winning.
//
// Changing a value rewrites only that value's line (or adds the key at the end
// of its section, or a new section at the end of the file); every other line,
// comment and unknown section stays byte for byte as it was. Lines are written
// with CR LF; CR LF, LF and a lone CR are read as line ends. Text is Windows-1250 (see AnsiText.h); a file that starts with a
// UTF-8 byte-order mark is read as UTF-8 and stays UTF-8 when written.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kvt::platform {

class IniDocument {
public:
    static IniDocument fromBytes(const QByteArray &bytes);
    // True for text this class cannot read or write back faithfully: UTF-16
    // (with its byte-order mark or zero bytes between the letters). Reading
    // such a file as Windows-1250 would find no key, and a write would append
    // single-byte text to it.
    static bool isForeignEncoding(const QByteArray &bytes);
    QByteArray toBytes() const;

    bool contains(const QString &section, const QString &key) const;
    // Empty text when the section or key is missing.
    QString value(const QString &section, const QString &key) const;
    // Throws kvt::Error for names or values an INI line cannot hold (line
    // breaks, '=' in a key, ']' in a section name, empty names).
    void setValue(const QString &section, const QString &key, const QString &value);

    // The form a value takes on its line: quoted when blanks at either end or
    // enclosing quotes would otherwise be lost on reading.
    static QString quoteValue(const QString &value);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray raw; // as read, without the line end
        Kind kind = Kind::Other;
        QString name;  // section name or key name, trimmed
        QString value; // key lines: the value as read
    };
    static Line parseLine(const QByteArray &raw, bool utf8);
    QByteArray encode(const QString &text) const;
    qsizetype findSection(const QString &section) const; // header line, -1 when missing
    qsizetype findKey(qsizetype header, const QString &key) const;

    bool m_utf8 = false;
    QList<Line> m_lines;
};

} // namespace kvt::platform
