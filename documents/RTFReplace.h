#pragma once
// TRTFReplace: copies an RTF template line by line into a new RTF file and
// replaces the bracketed placeholders ("[NUME]", "[CNP]") with values on the
// way. It does not parse RTF; it relies on three properties of the templates:
// the header ends where the first "\pard" begins, the body is one brace group
// closed by the file's last "}", and no placeholder spans two lines.
//
// A document is one sequence: BeginDocument, AddField..., then WriteBody +
// EndDocument (or WriteBodyUntil), then OpenResult. Templates and outputs are
// Windows-1250 bytes; output lines end in CR LF.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kvt {

class TRTFReplace {
public:
    QString RTFSursa; // full path of the template
    QString RTFDest;  // full path of the output

    // A key added several times in a row ([X]=a, [X]=b, [X]=c) is a repeated
    // field: the template line holding [X] is written once per value, in order.
    // Several repeated fields on one line (a table row of [NUMEB], [CNPB]) go
    // together: the i-th copy takes the i-th value of each, a shorter field
    // keeping its last value.
    // Keys are compared with each other case-sensitively and searched in the
    // template case-insensitively. A placeholder written in upper case and longer
    // than 4 characters ("[JUDET]") gets the value in upper case; any other
    // ("[Judet]", "[NR]") gets it as added. An empty value prints as "..........".

    // RTFDest = prefix + N + ".rtf" for the smallest N in 0..99 whose file is
    // absent, or present and deletable (it is deleted). A file another program
    // holds open (a lock on it, or LibreOffice's ".~lock.<name>#" beside it)
    // counts as not deletable. False, RTFDest unchanged, after the hundredth name.
    bool NewDestination(const QString &prefix);

    // Empties the fields and writes the template header (everything before the
    // first "\pard") to a new RTFDest. False when RTFSursa is empty or missing,
    // RTFDest cannot be created or written, the template is empty or has no
    // "\pard"; the output is then deleted, so no half document is left.
    bool BeginDocument();

    // Appends a (placeholder, value) pair. The value is escaped for RTF here:
    // see RTFReplace.cpp, escapeValue.
    void AddField(const QString &key, const QString &value);

    // Appends the body with placeholders replaced (the closing "}" is left to
    // EndDocument), then empties the fields. Throws kvt::Error when the template
    // cannot be read or the output cannot be written; the output is then deleted.
    // WriteBodyUntil and EndDocument do the same on failure.
    void WriteBody();
    // Appends the body with replacement up to the first line holding marker,
    // that line without the marker and the rest of the template verbatim, then
    // empties the fields. No EndDocument follows.
    void WriteBodyUntil(const QString &marker);
    // Appends the line "}" and empties the fields.
    void EndDocument();
    // Hands RTFDest to the shell "open" (kvt::ui().openDocument); nothing when
    // RTFDest is empty, has no folder part or does not exist.
    void OpenResult() const;

    // Internal steps, public for tests.
    void ClearFields();
    QByteArray ReplaceLine(QByteArray line);
    int repeatIndex() const { return m_repeat; }
    int fieldCount() const { return int(m_fields.size()); }

    // A paragraph break at the very end of a value (" \par"): kept as the RTF
    // control word, so that a builder can put each value of a repeated field in
    // its own paragraph. Every other backslash of a value prints as a backslash.
    static constexpr const char *kParagraphMark = " \\par";

private:
    struct Field {
        QByteArray key;        // Windows-1250 bytes as added
        QByteArray upperKey;   // for the case-insensitive search
        QByteArray value;      // escaped value
        QByteArray upperValue; // escaped upper-case value
    };
    QList<Field> m_fields;
    int m_repeat = -1;
    int m_copy = 0; // the copy of a repeated line being written

    struct Output; // the output file, opened for appending while a write runs

    int runLength(int n) const;
    QList<QByteArray> readTemplate() const;
    void writeRepeated(const QByteArray &line, Output &out);
};

// The escaped bytes of a value (exposed for tests and the command-line tool).
QByteArray escapeRtfValue(const QString &value);
// Upper case of Windows-1250 bytes, byte for byte (Romanian letters included).
QByteArray upperCp1250(const QByteArray &bytes);

} // namespace kvt
