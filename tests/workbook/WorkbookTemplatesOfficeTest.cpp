// Every shipped workbook template opens in LibreOffice and is laid out as
// docs/workbook-templates.md says: the sheets, the data rows with their markers
// in their columns, the header, signature and category placeholders, the totals.
// The templates are written by the program into a temporary folder and turned
// into CSV by one soffice run (every sheet, formulas as text).
#include "documents/Templates.h"
#include "tests/OfficeConvert.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::documents;

namespace {

using Grid = QList<QStringList>; // rows of cells, from A1

// One placeholder or marker check: the cell holds the texts (within its own
// text) or, when exact, holds exactly the one text.
struct CellCheck {
    QString item, address;
    QStringList texts;
    bool exact = false;
};

struct DataRow {
    int row = 0;
    QMap<int, QString> cells; // column (0-based) -> text; absent columns are empty
};

struct SheetLayout {
    QString name;
    QList<DataRow> dataRows;
    QList<CellCheck> checks;
};

struct TemplateLayout {
    QString key, file;
    QStringList fields;
    QList<SheetLayout> sheets;
};

int columnIndex(const QString &letters) {
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.unicode() - 'A' + 1);
    return n - 1;
}

QStringList backticked(const QString &text) {
    QStringList all;
    static const QRegularExpression tick(QStringLiteral("`([^`]*)`"));
    for (auto it = tick.globalMatch(text); it.hasNext();)
        all << it.next().captured(1);
    return all;
}

// Reads the per-template tables of docs/workbook-templates.md.
QList<TemplateLayout> readContract(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<TemplateLayout> all;
    static const QRegularExpression heading(QStringLiteral("^### (\\S+) .*`([^`]+)`"));
    static const QRegularExpression address(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    static const QRegularExpression dataCell(QStringLiteral("^([A-Z]+) (?:`([^`]*)`|\\(.*\\))$"));
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (const auto m = heading.match(line); m.hasMatch()) {
            all.append({m.captured(1), m.captured(2), {}, {}});
            continue;
        }
        if (all.isEmpty() || !line.startsWith(QLatin1String("| ")))
            continue;
        const QStringList cols = line.split(u'|');
        if (cols.size() < 5)
            continue;
        const QString item = cols[1].trimmed(), where = cols[2].trimmed(), content = cols[3].trimmed();
        TemplateLayout &t = all.last();
        if (item == QLatin1String("fields")) {
            t.fields = backticked(content);
        } else if (item.startsWith(QLatin1String("sheet "))) {
            t.sheets.append({backticked(content).value(0), {}, {}});
        } else if (t.sheets.isEmpty()) {
            continue;
        } else if (item == QLatin1String("data row")) {
            DataRow row{where.toInt(), {}};
            for (const QString &cell : content.split(QStringLiteral(" · "))) {
                const auto m = dataCell.match(cell.trimmed());
                EXPECT_TRUE(m.hasMatch()) << t.key.toStdString() << ": data cell '" << cell.toStdString() << "'";
                if (m.hasMatch() && !m.captured(2).isEmpty())
                    row.cells.insert(columnIndex(m.captured(1)), m.captured(2));
            }
            t.sheets.last().dataRows.append(row);
        } else if (address.match(where).hasMatch() && !backticked(content).isEmpty()) {
            const bool exact = item == QLatin1String("total") || item == QLatin1String("put number");
            const bool contained = item == QLatin1String("header") || item == QLatin1String("signature") ||
                                   item == QLatin1String("category") || item == QLatin1String("member count");
            if (exact || contained)
                t.sheets.last().checks.append({item, where, backticked(content), exact});
        }
    }
    return all;
}

// A CSV file as LibreOffice writes it: "," between cells, '"' around cells
// holding a comma, quote or line break, a doubled quote inside.
Grid readCsv(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF));
    Grid grid;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            grid << row;
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty())
        grid << (row << cell);
    return grid;
}

QString cellAt(const Grid &grid, int row, int column) {
    return row >= 1 && row <= grid.size() ? grid[row - 1].value(column) : QString();
}

// Separator ",", quote '"', UTF-8, raw values (not as shown), formulas as
// text, every sheet into a file of its own (<base>-<sheet>.csv).
const QString kEverySheetCsv =
    QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,true,false,-1");

} // namespace

TEST(WorkbookTemplatesInOffice, EveryTemplateOpensAndIsLaidOutAsItsContractSays) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice not found: install libreoffice-calc-nogui (scripts/install-deps.sh) to run this test";

    const QList<TemplateLayout> contract = readContract(QStringLiteral(KVT_SOURCE_DIR "/docs/workbook-templates.md"));
    QStringList carried;
    for (const TemplateInfo &info : shippedTemplates())
        if (info.kind == TemplateKind::Workbook)
            carried << info.key;
    QStringList described;
    int dataRows = 0, checks = 0;
    for (const TemplateLayout &t : contract) {
        described << t.key;
        EXPECT_FALSE(t.sheets.isEmpty()) << t.key.toStdString();
        for (const SheetLayout &s : t.sheets) {
            dataRows += int(s.dataRows.size());
            checks += int(s.checks.size());
        }
    }
    // Every template but the calculation sheet has a data row; the students
    // list has two, and the 2020 aid list one on each of its two sheets.
    EXPECT_EQ(dataRows, 20);
    EXPECT_GE(checks, 60);
    described.sort();
    carried.sort();
    ASSERT_EQ(described.join(u' ').toStdString(), carried.join(u' ').toStdString())
        << "every workbook template the program carries is described, once";

    QTemporaryDir tmp;
    const QString d = tmp.path();
    QStringList files;
    for (const TemplateLayout &t : contract) {
        ASSERT_EQ(templateByKey(t.key)->fileName, t.file);
        ASSERT_TRUE(WriteTemplate(t.key, d + u'/' + t.file));
        files << d + u'/' + t.file;
    }
    const QString failure = test::convertWithOffice(soffice, d + "/profile", kEverySheetCsv, d + "/csv", files);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    for (const TemplateLayout &t : contract) {
        SCOPED_TRACE(t.file.toStdString());
        const QString base = t.file.section(u'.', 0, 0);
        QStringList expectedSheets, madeSheets;
        for (const SheetLayout &s : t.sheets)
            expectedSheets << base + u'-' + s.name + QStringLiteral(".csv");
        for (const QString &name : QDir(d + "/csv").entryList({base + "-*.csv"}, QDir::Files))
            if (name.section(u'-', 0, 0) == base)
                madeSheets << name;
        expectedSheets.sort();
        EXPECT_EQ(madeSheets.join(u'|').toStdString(), expectedSheets.join(u'|').toStdString())
            << "the sheets of the workbook";

        for (const SheetLayout &s : t.sheets) {
            SCOPED_TRACE(s.name.toStdString());
            const Grid grid = readCsv(d + "/csv/" + base + u'-' + s.name + QStringLiteral(".csv"));
            ASSERT_FALSE(grid.isEmpty());

            // The data rows hold exactly their markers, each in its column.
            for (const DataRow &row : s.dataRows) {
                SCOPED_TRACE("data row " + std::to_string(row.row));
                const QStringList cells = grid.value(row.row - 1);
                for (int c = 0; c < std::max<int>(cells.size(), row.cells.isEmpty() ? 0 : row.cells.lastKey() + 1); ++c)
                    EXPECT_EQ(cells.value(c).toStdString(), row.cells.value(c).toStdString()) << "column " << c + 1;
                ASSERT_FALSE(row.cells.isEmpty());
                EXPECT_EQ(row.cells.last(), QStringLiteral("#DBF")) << "the marker closes the row";
                for (const QString &marker : row.cells) {
                    if (!marker.startsWith(u'#') || marker == QLatin1String("#DBF"))
                        continue;
                    // A field of the report's result, or a header placeholder
                    // replaced before the export (so every row repeats it).
                    bool known = false;
                    for (const QString &field : t.fields)
                        known = known || marker.mid(1).compare(field, Qt::CaseInsensitive) == 0;
                    for (const CellCheck &check : s.checks)
                        known = known || (check.item == QLatin1String("header") && check.texts.contains(marker));
                    EXPECT_TRUE(known) << marker.toStdString() << " names no field of the report";
                }
            }
            // No other row is a data row.
            int marked = 0;
            for (const QStringList &row : grid)
                marked += row.count(QStringLiteral("#DBF"));
            EXPECT_EQ(marked, s.dataRows.size());

            for (const CellCheck &check : s.checks) {
                static const QRegularExpression address(QStringLiteral("^([A-Z]+)([0-9]+)$"));
                const auto m = address.match(check.address);
                const QString text = cellAt(grid, m.captured(2).toInt(), columnIndex(m.captured(1)));
                for (const QString &expected : check.texts) {
                    if (check.exact)
                        EXPECT_EQ(text.toStdString(), expected.toStdString())
                            << check.item.toStdString() << " " << check.address.toStdString();
                    else
                        EXPECT_TRUE(text.contains(expected))
                            << check.item.toStdString() << " " << check.address.toStdString() << ": '"
                            << text.toStdString() << "' lacks " << expected.toStdString();
                }
            }
        }
    }
}
