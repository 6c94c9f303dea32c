#include "documents/RTFReplace.h"

#include "platform/Cp1250.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/WorkFiles.h"
#include "store/dbf/DbfFile.h"

#include <QFile>
#include <QFileInfo>

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace kvt {
namespace {

const QByteArray kPard = QByteArrayLiteral("\\pard");
const QByteArray kDots = QByteArrayLiteral("..........");

// Byte-for-byte upper case of the code page: a letter whose upper form is one
// byte of the code page becomes that byte, everything else stays.
const std::array<char, 256> &upperTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            t[size_t(b)] = c;
            const QString s = fromCp1250(&c, 1);
            if (s.size() != 1 || s[0] == QChar(0xFFFD))
                continue;
            const QString u = upperRo(s);
            const QByteArray e = toCp1250(u);
            if (e.size() == 1 && fromCp1250(e) == u)
                t[size_t(b)] = e[0];
        }
        return t;
    }();
    return table;
}

int braceBalance(const QByteArray &line) { return int(line.count('{')) - int(line.count('}')); }

// Template lines end in CR LF, LF or CR; a line break at the very end of the
// file does not start another line.
QList<QByteArray> splitLines(const QByteArray &data) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(data.mid(start));
    return lines;
}

qsizetype firstPardLine(const QList<QByteArray> &lines) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].contains(kPard))
            return i;
    return -1;
}

} // namespace

QByteArray upperCp1250(const QByteArray &bytes) {
    const auto &t = upperTable();
    QByteArray out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = t[uchar(bytes[i])];
    return out;
}

// How a value reaches the RTF text so that the document still opens whatever
// the user typed:
// - "{" and "}" become "(" and ")", so a value never opens or closes a group;
// - a backslash becomes "\\" (a printed backslash), so a value never starts a
//   control word: "C:\new" or a trailing "\" cannot eat the template's next
//   characters or unbalance its braces;
// - capital S and T with cedilla (bytes 0xAA and 0xDE) are written as the hex
//   escapes "\'aa" and "\'de"; the other letters of Windows-1250 (a with
//   breve, i with circumflex, s and t with cedilla ...) go as raw bytes, which
//   the template's \ansicpg1250 declares;
// - a character Windows-1250 lacks is written as the Unicode control word
//   "\uN?" (N the signed 16-bit code unit, "?" the fallback for old readers),
//   instead of being lost as a question mark; the comma-below s and t are
//   first mapped to their cedilla forms, which the code page has;
// - a tab becomes "\tab ", a line break "\line ", other control characters
//   are dropped; quotes and every other printable character stay as they are.
QByteArray escapeRtfValue(const QString &value) {
    QByteArray out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const char16_t u = c.unicode();
        if (u == '{') {
            out += '(';
        } else if (u == '}') {
            out += ')';
        } else if (u == '\\') {
            out += "\\\\";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out += "\\line ";
        } else if (u < 0x20 || u == 0x7F) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            const QByteArray b = toCp1250(QString(c));
            if (b.size() == 1 && b[0] != '?' && fromCp1250(b) != QString(QChar(0xFFFD))) {
                const uchar byte = uchar(b[0]);
                if (byte == 0xAA)
                    out += "\\'aa";
                else if (byte == 0xDE)
                    out += "\\'de";
                else
                    out += b[0];
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
    return out;
}

struct TRTFReplace::Output {
    QFile file;
    explicit Output(const QString &path) : file(path) {
        // Appending needs the output BeginDocument created.
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw Error(QStringLiteral("Nu pot scrie in fisierul ") + path + QStringLiteral(" !"));
    }
    void write(const QByteArray &line) {
        if (file.write(line) != line.size() || file.write("\r\n", 2) != 2)
            throw Error(QStringLiteral("Eroare la scrierea fisierului ") + file.fileName() + QStringLiteral(" !"));
    }
    void close() {
        if (!file.flush())
            throw Error(QStringLiteral("Eroare la scrierea fisierului ") + file.fileName() + QStringLiteral(" !"));
        file.close();
    }
};

// A write that fails takes the whole output with it: a half-written document
// would otherwise be reopened as the stored one at every later print.
struct RemoveOutputOnFailure {
    const QString &path;
    bool done = false;
    ~RemoveOutputOnFailure() {
        if (!done && !path.isEmpty())
            QFile::remove(path);
    }
};

// Empties the fields when a write ends, by success or by error.
struct ClearOnExit {
    TRTFReplace &r;
    ~ClearOnExit() { r.ClearFields(); }
};

bool TRTFReplace::NewDestination(const QString &prefix) {
    for (int n = 0; n < 100; ++n) {
        const QString candidate = prefix + QString::number(n) + QStringLiteral(".rtf");
        const QFileInfo info(candidate);
        if (!info.exists() && !info.isSymLink()) {
            RTFDest = candidate;
            return true;
        }
        if (info.isDir() || platform::heldOpenByAnotherProgram(candidate))
            continue;
        if (QFile::remove(candidate)) {
            RTFDest = candidate;
            return true;
        }
    }
    return false;
}

QList<QByteArray> TRTFReplace::readTemplate() const {
    QFile src(store::resolvePathCaseInsensitive(RTFSursa));
    if (RTFSursa.isEmpty() || !src.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Nu pot deschide modelul ") + RTFSursa + QStringLiteral(" !"));
    const QByteArray data = src.readAll();
    if (src.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Eroare la citirea modelului ") + RTFSursa + QStringLiteral(" !"));
    return splitLines(data);
}

bool TRTFReplace::BeginDocument() {
    ClearFields();
    if (RTFSursa.isEmpty())
        return false;
    const QString source = store::resolvePathCaseInsensitive(RTFSursa);
    if (!QFileInfo(source).isFile())
        return false;
    QFile dest(RTFDest);
    if (RTFDest.isEmpty() || !dest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly)) {
        dest.close();
        QFile::remove(RTFDest);
        return false;
    }
    const QByteArray data = src.readAll();
    src.close();
    if (data.isEmpty()) {
        dest.close();
        QFile::remove(RTFDest);
        return false;
    }
    bool ok = false;
    QByteArray header;
    for (const QByteArray &line : splitLines(data)) {
        const qsizetype at = line.indexOf(kPard);
        if (at < 0) {
            header += line + "\r\n";
            continue;
        }
        const QByteArray before = line.left(at).trimmed();
        if (!before.isEmpty())
            header += before + "\r\n";
        ok = true;
        break;
    }
    const bool written = dest.write(header) == header.size() && dest.flush();
    dest.close();
    ClearFields();
    if (!ok || !written) {
        QFile::remove(RTFDest); // no header without its body
        return false;
    }
    return true;
}

void TRTFReplace::AddField(const QString &key, const QString &value) {
    QString text = value;
    const QLatin1String mark(kParagraphMark);
    const bool paragraph = text.endsWith(mark);
    if (paragraph)
        text.chop(mark.size());
    const QByteArray tail = paragraph ? QByteArrayLiteral(" \\par ") : QByteArray();
    Field f;
    f.key = toCp1250(key);
    f.upperKey = upperCp1250(f.key);
    f.value = escapeRtfValue(text) + tail;
    f.upperValue = escapeRtfValue(upperRo(text)) + tail;
    m_fields.append(f);
}

void TRTFReplace::ClearFields() {
    m_fields.clear();
    m_repeat = -1;
}

int TRTFReplace::runLength(int n) const {
    int end = n + 1;
    while (end < m_fields.size() && m_fields[end].key == m_fields[n].key)
        ++end;
    return end - n;
}

QByteArray TRTFReplace::ReplaceLine(QByteArray line) {
    bool held = false;
    int next = -1; // the next value of a repeated field this line has not used yet
    QByteArray upper = upperCp1250(line);
    for (int n = 0; n < m_fields.size(); ++n) {
        if (m_fields[n].key.isEmpty())
            continue;
        qsizetype pos = upper.indexOf(m_fields[n].upperKey);
        if (pos < 0)
            continue;
        // A repeated field gives the copy of the line being written the value
        // of the same number; several repeated fields on one line go together,
        // a shorter one keeping its last value.
        const int run = runLength(n);
        const int at = n + qMin(m_copy, run - 1);
        if (m_copy + 1 < run && next < 0)
            next = at + 1;
        const Field &f = m_fields[at];
        const qsizetype keyLength = f.key.size();
        while (pos >= 0) {
            held = true;
            const QByteArray matched = line.mid(pos, keyLength);
            const bool upperCase = matched.size() > 4 && matched == upperCp1250(matched);
            QByteArray value = upperCase ? f.upperValue : f.value;
            if (value.isEmpty())
                value = kDots;
            line.replace(pos, keyLength, value);
            upper.replace(pos, keyLength, upperCp1250(value));
            pos = upper.indexOf(f.upperKey, pos + value.size());
        }
        n += run - 1;
    }
    m_repeat = held ? next : -1;
    return line;
}

void TRTFReplace::writeRepeated(const QByteArray &line, Output &out) {
    m_copy = 0;
    do {
        out.write(ReplaceLine(line));
        ++m_copy;
    } while (m_repeat != -1 && m_copy < m_fields.size());
    m_copy = 0;
    m_repeat = -1;
}

void TRTFReplace::WriteBody() {
    ClearOnExit clear{*this};
    RemoveOutputOnFailure guard{RTFDest};
    const QList<QByteArray> lines = readTemplate();
    Output out(RTFDest);
    qsizetype i = firstPardLine(lines);
    if (i < 0)
        throw Error(QStringLiteral("Modelul ") + RTFSursa + QStringLiteral(" nu are corp de document (\\pard) !"));
    QByteArray line = lines[i].mid(lines[i].indexOf(kPard));
    int balance = 1 + braceBalance(line);
    const qsizetype last = lines.size() - 1;
    while (i < last && balance != 0) {
        if (!line.isEmpty())
            writeRepeated(line, out);
        line = lines[++i];
        balance += braceBalance(line);
    }
    // The document's last line: without the "}" that closes the document,
    // which EndDocument writes.
    line = line.trimmed();
    line.chop(1);
    if (!line.isEmpty())
        out.write(ReplaceLine(line));
    m_repeat = -1;
    out.close();
    guard.done = true;
}

void TRTFReplace::WriteBodyUntil(const QString &marker) {
    ClearOnExit clear{*this};
    RemoveOutputOnFailure guard{RTFDest};
    const QList<QByteArray> lines = readTemplate();
    Output out(RTFDest);
    qsizetype i = firstPardLine(lines);
    if (i < 0)
        throw Error(QStringLiteral("Modelul ") + RTFSursa + QStringLiteral(" nu are corp de document (\\pard) !"));
    const QByteArray mark = toCp1250(marker);
    QByteArray line = lines[i].mid(lines[i].indexOf(kPard));
    const qsizetype last = lines.size() - 1;
    while (i < last) {
        if (!line.isEmpty())
            writeRepeated(line, out);
        line = lines[++i];
        if (!mark.isEmpty() && line.contains(mark))
            break;
    }
    // The marker's line (or, without a marker, the template's last line, which
    // closes the document) goes out without replacement, then the rest verbatim.
    const qsizetype at = mark.isEmpty() ? -1 : line.indexOf(mark);
    if (at >= 0)
        line.remove(at, mark.size());
    out.write(line);
    while (i < last)
        out.write(lines[++i]);
    out.close();
    guard.done = true;
}

void TRTFReplace::EndDocument() {
    ClearOnExit clear{*this};
    RemoveOutputOnFailure guard{RTFDest};
    Output out(RTFDest);
    out.write(QByteArrayLiteral("}"));
    out.close();
    guard.done = true;
}

void TRTFReplace::OpenResult() const {
    if (RTFDest.isEmpty() || !RTFDest.contains(u'/') || !QFileInfo::exists(RTFDest))
        return;
    ui().openDocument(RTFDest);
}

} // namespace kvt
