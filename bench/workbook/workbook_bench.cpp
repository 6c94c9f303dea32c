// workbook_bench [--rows N] [--reps R] [--cell-rows M]
// Times a list export of N records (default 10,000) through TExportXLSModel:
// office start, OpenModel, three ReplaceText, ExportDataSet, SaveModel (.xls),
// R times (median). Next to it, in the same run: LibreOffice's own load+save of
// the filled workbook (soffice --convert-to, less the same command on the
// one-row template, i.e. less its start-up), and a cell-by-cell fill of M
// records (one office call per cell) to show what the block writes save.
// Prints Markdown.
#include "reports/ExportXlsModel.h"
#include "shell/Folders.h"
#include "store/Database.h"
#include "store/Query.h"
#include "workbook/Office.h"
#include "workbook/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

using namespace kvt;

namespace {

const char *const kFods = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:date-style style:name="N1"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
<style:style style:name="cedate" style:family="table-cell" style:data-style-name="N1"/>
</office:automatic-styles><office:body><office:spreadsheet><table:table table:name="Lista">
<table:table-row><table:table-cell office:value-type="string"><text:p>Judetul [JUDET]</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Primaria [LOCALIT]</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Borderou pe luna [LUNA]</text:p></table:table-cell></table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>Nr</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Nume</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Prenume</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>CNP</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Localitate</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Strada</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Nr</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Copii</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Tip</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Dispozitie</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Data</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Suma</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>Doc</text:p></table:table-cell></table:table-row>
<table:table-row>
<table:table-cell office:value-type="string"><text:p>%NRCRT</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#NUME</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>#PRENUME</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#CNP</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>#LOCALIT</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#STRADA</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>#STRNR</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#NRCOPII</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>#TIPF</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#NRDEC</text:p></table:table-cell>
<table:table-cell table:style-name="cedate" office:value-type="string"><text:p>#DATADEC</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#SUMA</text:p></table:table-cell>
<table:table-cell office:value-type="string"><text:p>X</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>#DBF</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>TOTAL</text:p></table:table-cell><table:table-cell table:number-columns-repeated="10"/>
<table:table-cell table:formula="of:=SUM([.L4:.L5])" office:value-type="float" office:value="0"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

const char *const kNames[] = {"POPESCU", "IONESCU", "POPA", "RADU", "DUMITRU", "STAN", "STOICA", "GHEORGHE", "MATEI", "CIOBANU"};
const char *const kFirst[] = {"ION", "MARIA", "ELENA", "GHEORGHE", "VASILE", "ANA", "MIHAI", "IOANA", "ANDREI", "CRISTINA"};

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Wall time (ms) of soffice --convert-to xls on the file, with a profile made beforehand.
double convertMs(const QString &file, const QString &outDir, const QString &profile) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                        QStringLiteral("--convert-to"), QStringLiteral("xls:MS Excel 97"),
                                        QStringLiteral("--outdir"), outDir, file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "soffice --convert-to failed\n");
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rows = 10000, reps = 3, cellRows = 500;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--reps"))
            reps = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--cell-rows"))
            cellRows = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    shell::Folders::setProgramFolder(dir.path());
    store::Database &db = store::Database::shared();

    // The records: a deterministic list like the borderou's.
    const QString table = dir.filePath(QStringLiteral("Lista.dbf"));
    db.execute({QStringLiteral("CREATE TABLE \"%1\" (NUME CHAR(30), PRENUME CHAR(30), CNP CHAR(13), LOCALIT CHAR(30), "
                               "STRADA CHAR(40), STRNR CHAR(6), NRCOPII DECIMAL(2,0), TIPF CHAR(1), NRDEC CHAR(10), "
                               "DATADEC DATE, SUMA DECIMAL(8,2))")
                    .arg(table)});
    for (int first = 0; first < rows; first += 250) {
        QStringList values;
        for (int i = first; i < std::min(rows, first + 250); ++i)
            values << QStringLiteral("(\"%1\", \"%2\", \"%3\", \"FOCSANI\", \"STR. UNIRII\", \"%4\", %5, \"%6\", \"%7/2024\", "
                                     "\"%8.%9.2024\", %10)")
                          .arg(QLatin1String(kNames[i % 10]))
                          .arg(QLatin1String(kFirst[(i / 10) % 10]))
                          .arg(QStringLiteral("1%1").arg(850101000000LL + i))
                          .arg(i % 97 + 1)
                          .arg(i % 5)
                          .arg(i % 2 ? QLatin1String("M") : QLatin1String("N"))
                          .arg(i + 1)
                          .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                          .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                          .arg(QString::number(100 + (i % 300) + 0.5 * (i % 2)));
        db.execute({QStringLiteral("INSERT INTO \"%1\" (NUME, PRENUME, CNP, LOCALIT, STRADA, STRNR, NRCOPII, TIPF, NRDEC, "
                                   "DATADEC, SUMA) VALUES %2")
                        .arg(table, values.join(QStringLiteral(", ")))});
    }

    QElapsedTimer clock;
    clock.start();
    workbook::startOffice();
    const double startMs = double(clock.nsecsElapsed()) / 1e6;

    const QString fods = dir.filePath(QStringLiteral("Lista.fods")), templ = dir.filePath(QStringLiteral("Lista.xls"));
    {
        QFile f(fods);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(kFods);
    }
    {
        workbook::Workbook book;
        book.open(fods);
        book.saveAs(templ);
    }

    reports::TExportXLSModel &model = reports::exportXLSModel();
    QList<double> open, replace, exportMs, save, total;
    QString firstOut;
    for (int r = 0; r < reps; ++r) {
        store::Query q;
        q.sql() << QStringLiteral("SELECT * FROM \"%1\"").arg(table) << QStringLiteral("ORDER BY NUME, PRENUME");
        q.open();
        const QString out = dir.filePath(QStringLiteral("out%1.xls").arg(r));
        if (firstOut.isEmpty())
            firstOut = out;
        QElapsedTimer t;
        t.start();
        model.OpenModel(templ);
        const double a = double(t.nsecsElapsed()) / 1e6;
        model.ReplaceText(QStringLiteral("[JUDET]"), QStringLiteral("VRANCEA"));
        model.ReplaceText(QStringLiteral("[LOCALIT]"), QStringLiteral("FOCSANI"));
        model.ReplaceText(QStringLiteral("[LUNA]"), QStringLiteral("martie"));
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
        workbook::Workbook check;
        check.open(firstOut);
        const int last = check.lastRow();
        const QVariant sum = check.cell(last, 12);
        double expected = 0;
        for (int i = 0; i < rows; ++i)
            expected += 100 + (i % 300) + 0.5 * (i % 2);
        std::printf("check: last row %d (expected %d), total %s (expected %.1f)\n", last, rows + 5,
                    qPrintable(sum.toString()), expected);
    }

    // Cell by cell: the same fill with one office call per cell, on fewer records.
    double cellMs = 0, insertMs = 0;
    {
        workbook::Workbook book;
        book.open(templ);
        QElapsedTimer ti;
        ti.start();
        book.insertRowCopies(5, 5, 5, rows - 1);
        insertMs = double(ti.nsecsElapsed()) / 1e6;
        store::Query q;
        q.sql() << QStringLiteral("SELECT * FROM \"%1\"").arg(table) << QStringLiteral("ORDER BY NUME, PRENUME");
        q.open();
        const QStringList fields = {QStringLiteral("NUME"), QStringLiteral("PRENUME"), QStringLiteral("CNP"),
                                    QStringLiteral("LOCALIT"), QStringLiteral("STRADA"), QStringLiteral("STRNR"),
                                    QStringLiteral("NRCOPII"), QStringLiteral("TIPF"), QStringLiteral("NRDEC"),
                                    QStringLiteral("DATADEC"), QStringLiteral("SUMA")};
        QElapsedTimer t;
        t.start();
        int n = 0;
        for (q.first(); !q.eof() && n < cellRows; q.next(), ++n) {
            book.setCell(5 + n, 1, n + 1);
            for (int c = 0; c < fields.size(); ++c)
                book.setCell(5 + n, 2 + c, q.field(fields[c]));
        }
        cellMs = double(t.nsecsElapsed()) / 1e6;
    }

    // LibreOffice's own load+save of the filled workbook, less its start-up
    // (the same conversion of the one-row template).
    const QString profile = dir.filePath(QStringLiteral("convert-profile"));
    convertMs(templ, dir.filePath(QStringLiteral("warm")), profile); // makes the profile
    QList<double> big, small;
    for (int r = 0; r < reps; ++r) {
        small << convertMs(templ, dir.filePath(QStringLiteral("small")), profile);
        big << convertMs(firstOut, dir.filePath(QStringLiteral("big")), profile);
    }
    workbook::shutdownOffice();

    const double loadSave = median(big) - median(small);
    std::printf("\nrecords: %d, repetitions: %d (medians, ms)\n\n", rows, reps);
    std::printf("| step | ms |\n|---|---:|\n");
    std::printf("| office start (first use, fresh profile) | %.0f |\n", startMs);
    std::printf("| OpenModel | %.0f |\n| ReplaceText x3 | %.0f |\n| ExportDataSet (%d rows) | %.0f |\n", median(open),
                median(replace), rows, median(exportMs));
    std::printf("| the %d row copies alone (insertRowCopies, timed apart) | %.0f |\n", rows - 1, insertMs);
    std::printf("| SaveModel (.xls) | %.0f |\n| whole export | %.0f |\n", median(save), median(total));
    std::printf("| soffice --convert-to xls of the result, less start-up (LibreOffice load+save) | %.0f |\n", loadSave);
    std::printf("| cell by cell: %d rows x 12 cells, one call each | %.0f (%.2f ms per row; blocks: %.3f ms per row) |\n",
                cellRows, cellMs, cellMs / cellRows, median(exportMs) / rows);
    std::printf("\nratio whole export / LibreOffice load+save: %.2fx\n", median(total) / loadSave);
    std::printf("ratio cell by cell / blocks, per row: %.0fx\n", (cellMs / cellRows) / (median(exportMs) / rows));
    return 0;
}
