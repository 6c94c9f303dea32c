// workbook_bench [--rows N] [--reps R] [--cell-rows M]
// Times the borderou of decisions: N records of ten fields (default 5,000)
// exported into the shipped BordDisp.xls through TExportXLSModel: office
// start, OpenModel, four ReplaceText, ExportDataSet, SaveModel (.xls), R times
// (median). Next to it, in the same run and the same running office: its own
// load+save of the template, and of the filled result (a workbook of the same
// size), and a cell-by-cell fill of M records (one office call per cell) to
// show what the block writes save. Prints Markdown.
#include "documents/Templates.h"
#include "platform/Folders.h"
#include "reports/ExportXlsModel.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"
#include "workbook/Office.h"
#include "workbook/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace kvt;

namespace {

const char *const kNames[] = {"POPESCU", "IONESCU", "POPA",     "RADU",  "DUMITRU",
                              "STAN",    "STOICA",  "GHEORGHE", "MATEI", "CIOBANU"};
const char *const kFirst[] = {"ION", "MARIA", "ELENA", "GHEORGHE", "VASILE",
                              "ANA", "MIHAI", "IOANA", "ANDREI",   "CRISTINA"};

// Sorts its copy and takes the upper middle for an even count; an empty list gives 0. Three values
// 5, 9, 7 give 7.
double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rows = 5000, reps = 3, cellRows = 500;
    const QStringList args = app.arguments();
    // Reads options in pairs; unknown options are skipped, and a value that is not a number
    // becomes 0 through toInt.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--reps"))
            reps = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--cell-rows"))
            cellRows = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    // The temporary folder serves as the program folder, so tables and workbooks live there and go
    // away with it.
    platform::Folders::setProgramFolder(dir.path());
    store::Database &db = store::Database::shared();

    // The records: a deterministic list of ten fields, like the borderou's statement.
    const QString table = dir.filePath(QStringLiteral("Lista.dbf"));
    db.execute({QStringLiteral("CREATE TABLE \"%1\" (NUME CHAR(60), CNP CHAR(13), LOCALIT CHAR(30), STRADA CHAR(40), "
                               "STRNR CHAR(6), NRCOPII DECIMAL(2,0), SUMA DECIMAL(8,0), SUMA2 DECIMAL(8,0), "
                               "TIPDEC CHAR(30), DATADEC DATE)")
                    .arg(table)});
    // Rows go in 250 per INSERT statement.
    for (int first = 0; first < rows; first += 250) {
        QStringList values;
        for (int i = first; i < std::min(rows, first + 250); ++i)
            values << QStringLiteral("(\"%1 %2\", \"%3\", \"FOCSANI\", \"STR. UNIRII\", \"%4\", %5, %6, %7, "
                                     "\"modificarea alocatiei\", \"%8.%9.2024\")")
                          .arg(QLatin1String(kNames[i % 10]))
                          .arg(QLatin1String(kFirst[(i / 10) % 10]))
                          .arg(QStringLiteral("1%1").arg(850101000000LL + i))
                          .arg(i % 97 + 1)
                          .arg(i % 5)
                          .arg(100 + i % 300)
                          .arg(150 + i % 300)
                          .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                          .arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        db.execute(
            {QStringLiteral("INSERT INTO \"%1\" (NUME, CNP, LOCALIT, STRADA, STRNR, NRCOPII, SUMA, SUMA2, TIPDEC, "
                            "DATADEC) VALUES %2")
                 .arg(table, values.join(QStringLiteral(", ")))});
    }

    QElapsedTimer clock;
    clock.start();
    // Measures the office's first start once, apart from the repeated steps.
    workbook::startOffice();
    const double startMs = double(clock.nsecsElapsed()) / 1e6;

    const QString templ = dir.filePath(QStringLiteral("BordDisp.xls"));
    documents::WriteTemplate(QStringLiteral("BordDisp"), templ);

    reports::TExportXLSModel &model = reports::exportXLSModel();
    QList<double> open, replace, exportMs, save, total;
    QString firstOut;
    // Each repetition reopens the query and writes its own file; the first output is kept for the
    // check and the result load and save.
    for (int r = 0; r < reps; ++r) {
        store::Query q;
        q.sql() << QStringLiteral("SELECT * FROM \"%1\"").arg(table) << QStringLiteral("ORDER BY LOCALIT, NUME");
        q.open();
        const QString out = dir.filePath(QStringLiteral("out%1.xls").arg(r));
        if (firstOut.isEmpty())
            firstOut = out;
        QElapsedTimer t;
        t.start();
        // t runs through all four steps, so each step's time is the difference of two readings.
        model.OpenModel(templ);
        const double a = double(t.nsecsElapsed()) / 1e6;
        model.ReplaceText(QStringLiteral("[LIN1]"), QStringLiteral("JUDETUL VRANCEA"));
        model.ReplaceText(QStringLiteral("[LIN2]"), QStringLiteral("U.A.T. FOCSANI"));
        model.ReplaceText(QStringLiteral("[privind]"), QStringLiteral("privind modificarea alocatiei"));
        model.ReplaceText(QStringLiteral("[Titlu]"), QStringLiteral("perioada 01.01.2024 - 31.12.2024"));
        const double b = double(t.nsecsElapsed()) / 1e6;
        model.ExportDataSet(q);
        const double c = double(t.nsecsElapsed()) / 1e6;
        model.SaveModel(false, out);
        const double d = double(t.nsecsElapsed()) / 1e6;
        open << a;
        replace << b - a;
        exportMs << c - b;
        save << d - c;
        total << d;
    }
    {
        // The borderou's data row is row 9; the total of the amounts (column F) lands under the records.
        workbook::Workbook check;
        check.open(firstOut);
        // The total lands in the row just after the last record, column 6 (F). The expected sum
        // repeats the SUMA formula: 5000 rows give 1237500.
        const QVariant sum = check.cell(9 + rows, 6);
        double expected = 0;
        for (int i = 0; i < rows; ++i)
            expected += 100 + i % 300;
        std::printf("check: %s in F%d (expected %.0f), first name %s\n", qPrintable(sum.toString()), 9 + rows, expected,
                    qPrintable(check.cell(9, 2).toString()));
    }

    // Cell by cell: the same fill with one office call per cell, on fewer records.
    double cellMs = 0, insertMs = 0;
    {
        workbook::Workbook book;
        book.open(templ);
        QElapsedTimer ti;
        ti.start();
        // Copies the data row for every record, even when fewer than that are filled cell by cell,
        // and this time is reported apart.
        book.insertRowCopies(9, 9, 9, rows - 1);
        insertMs = double(ti.nsecsElapsed()) / 1e6;
        store::Query q;
        q.sql() << QStringLiteral("SELECT * FROM \"%1\"").arg(table) << QStringLiteral("ORDER BY LOCALIT, NUME");
        q.open();
        const QStringList fields = {QStringLiteral("NUME"), QStringLiteral("CNP"), QStringLiteral("LOCALIT"),
                                    QStringLiteral("NRCOPII"), QStringLiteral("SUMA")};
        QElapsedTimer t;
        t.start();
        int n = 0;
        // Fills at most cellRows records, or fewer if the query ends first: a running number, then
        // five fields, six calls per record.
        for (q.first(); !q.eof() && n < cellRows; q.next(), ++n) {
            book.setCell(9 + n, 1, n + 1);
            for (int c = 0; c < fields.size(); ++c)
                book.setCell(9 + n, 2 + c, q.field(fields[c]));
        }
        cellMs = double(t.nsecsElapsed()) / 1e6;
    }

    // The peer: the same running office loading and saving the template, and
    // the filled result (a workbook of the export's size), with nothing else.
    auto loadSave = [&](const QString &file, const QString &tag) {
        // Each repetition opens, saves under a name of its own and closes, measuring the office's
        // load and save with no filling.
        QList<double> ms;
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            workbook::Workbook book;
            book.open(file);
            book.saveAs(dir.filePath(QStringLiteral("%1%2.xls").arg(tag).arg(r)));
            book.close();
            ms << double(t.nsecsElapsed()) / 1e6;
        }
        return median(ms);
    };
    const double templateLoadSave = loadSave(templ, QStringLiteral("bare"));
    const double resultLoadSave = loadSave(firstOut, QStringLiteral("full"));
    // The office is shut down only after every workbook step, before printing.
    workbook::shutdownOffice();

    std::printf("\nrecords: %d, repetitions: %d (medians, ms)\n\n", rows, reps);
    std::printf("| step | ms |\n|---|---:|\n");
    std::printf("| office start (first use, fresh profile) | %.0f |\n", startMs);
    std::printf("| OpenModel | %.0f |\n| ReplaceText x4 | %.0f |\n| ExportDataSet (%d records) | %.0f |\n",
                median(open), median(replace), rows, median(exportMs));
    std::printf("| the %d row copies alone (insertRowCopies, timed apart) | %.0f |\n", rows - 1, insertMs);
    std::printf("| SaveModel (.xls) | %.0f |\n| **whole export** | **%.0f** |\n", median(save), median(total));
    std::printf("| peer: the office's load+save of the template BordDisp.xls | %.0f |\n", templateLoadSave);
    std::printf("| peer: the office's load+save of the filled result (%d rows) | %.0f |\n", rows, resultLoadSave);
    std::printf("| cell by cell: %d records x 6 cells, one call each | %.0f (%.2f ms per record; blocks: %.3f ms per "
                "record) |\n",
                cellRows, cellMs, cellMs / cellRows, median(exportMs) / rows);
    std::printf("\nwhole export / load+save of the template: %.2fx\n", median(total) / templateLoadSave);
    std::printf("whole export / load+save of the result: %.2fx\n", median(total) / resultLoadSave);
    // Compares per-record time of cell calls with that of the block export.
    std::printf("cell by cell / blocks, per record: %.0fx\n", (cellMs / cellRows) / (median(exportMs) / rows));
    return 0;
}
