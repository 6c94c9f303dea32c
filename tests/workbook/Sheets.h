#pragma once
// Small workbooks for the tests, written as flat OpenDocument (.fods) text and
// turned into real .xls / .xlsx files by the engine itself; and LibreOffice's
// own reading of a saved file (soffice --convert-to csv).
#include "platform/Error.h"
#include "tests/OfficeConvert.h"
#include "workbook/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// Readable values in failure messages.
inline void PrintTo(const QVariant &v, std::ostream *os) {
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace kvt::test {

// A cell of a test sheet: "t:text", "n:12.5", "d:45000" (a number shown as a
// date dd.mm.yyyy), "s:text" (a text in a date-formatted cell), "f:=SUM(C8:C9)"
// (a formula, spreadsheet syntax), "" (empty).
using SheetRows = QList<QStringList>;

inline QString xmlEscape(QString s) {
    return s.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

// "=SUM(C8:C9)" -> "of:=SUM([.C8:.C9])" (plain cell references only).
inline QString odfFormula(const QString &formula) {
    QString out;
    static const QRegularExpression ref(QStringLiteral("([A-Z]+[0-9]+)(:([A-Z]+[0-9]+))?"));
    qsizetype last = 0;
    auto it = ref.globalMatch(formula);
    while (it.hasNext()) {
        const auto m = it.next();
        out += formula.mid(last, m.capturedStart() - last);
        out += QStringLiteral("[.") + m.captured(1) +
               (m.captured(3).isEmpty() ? QString() : QStringLiteral(":.") + m.captured(3)) + u']';
        last = m.capturedEnd();
    }
    out += formula.mid(last);
    return QStringLiteral("of:") + out;
}

inline QString fodsSheet(const QString &name, const SheetRows &rows) {
    QString xml = QStringLiteral("<table:table table:name=\"%1\">\n").arg(xmlEscape(name));
    for (const QStringList &row : rows) {
        xml += QStringLiteral("<table:table-row>");
        for (const QString &cell : row) {
            const QString kind = cell.left(2), body = cell.mid(2);
            if (cell.isEmpty())
                xml += QStringLiteral("<table:table-cell/>");
            else if (kind == QLatin1String("t:"))
                xml += QStringLiteral(
                           "<table:table-cell office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                           .arg(xmlEscape(body));
            else if (kind == QLatin1String("s:"))
                xml += QStringLiteral("<table:table-cell table:style-name=\"cedate\" "
                                      "office:value-type=\"string\"><text:p>%1</text:p></table:table-cell>")
                           .arg(xmlEscape(body));
            else if (kind == QLatin1String("n:"))
                xml += QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\"/>").arg(body);
            else if (kind == QLatin1String("d:"))
                xml += QStringLiteral("<table:table-cell table:style-name=\"cedate\" office:value-type=\"float\" "
                                      "office:value=\"%1\"/>")
                           .arg(body);
            else if (kind == QLatin1String("f:"))
                xml += QStringLiteral(
                           "<table:table-cell table:formula=\"%1\" office:value-type=\"float\" office:value=\"0\"/>")
                           .arg(xmlEscape(odfFormula(body)));
            else
                ADD_FAILURE() << "bad test cell " << cell.toStdString();
        }
        xml += QStringLiteral("</table:table-row>\n");
    }
    return xml + QStringLiteral("</table:table>\n");
}

// Writes a flat OpenDocument spreadsheet with the given sheets.
inline void writeFods(const QString &path, const QList<QPair<QString, SheetRows>> &sheets) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">\n"
        "<office:automatic-styles>\n"
        "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>.</number:text>"
        "<number:month number:style=\"long\"/><number:text>.</number:text><number:year "
        "number:style=\"long\"/></number:date-style>\n"
        "<style:style style:name=\"cedate\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>\n"
        "</office:automatic-styles>\n"
        "<office:body><office:spreadsheet>\n");
    for (const auto &sheet : sheets)
        xml += fodsSheet(sheet.first, sheet.second);
    xml += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
}

// A real workbook file (by its extension: .xls, .xlsx, .ods) with these sheets.
inline void writeWorkbook(const QString &path, const QList<QPair<QString, SheetRows>> &sheets) {
    const QString fods = path + QStringLiteral(".fods");
    writeFods(fods, sheets);
    workbook::Workbook book;
    book.open(fods);
    book.saveAs(path);
    book.close();
    QFile::remove(fods);
}

inline void writeWorkbook(const QString &path, const SheetRows &rows) {
    writeWorkbook(path, {{QStringLiteral("Foaie1"), rows}});
}

// LibreOffice's own reading of the first sheet of a saved file, as CSV lines
// (a separate soffice run with its own profile, not the engine's office).
inline QStringList sofficeCsv(const QString &file, const QString &workDir) {
    const QString outDir = workDir + QStringLiteral("/csv");
    const QString failure = kvt::test::convertWithOffice(
        QStringLiteral("soffice"), workDir + QStringLiteral("/convert-profile"), kvt::test::kCsv, outDir, {file});
    if (!failure.isEmpty()) {
        ADD_FAILURE() << "soffice --convert-to failed: " << failure.toStdString();
        return {};
    }
    QFile f(outDir + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no csv for " << file.toStdString();
        return {};
    }
    QString text = QString::fromUtf8(f.readAll());
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The message of the kvt::Error the call throws (empty when it throws none).
template <class F>
QString errorOf(F &&f) {
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace kvt::test
