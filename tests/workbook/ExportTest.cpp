// The two template exporters over real workbooks and a real result: markers,
// placeholders, amounts, copied data rows and their totals, saving and showing.
#include "Sheets.h"

#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "reports/ExpXlsOle.h"
#include "reports/ExportXlsModel.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>

using namespace kvt;
using namespace kvt::test;
using reports::TExportXLSModel;
using reports::TExpXLSOLE;
using workbook::Row;
using workbook::Workbook;

namespace {

// The list template: header placeholders in rows 1-3, column titles in row 4,
// the data row 5 and a total row 6 summing rows 4..5 (the row above the data
// row and the data row). C3 is a formula whose result shows a placeholder.
// "#suma " is written in another case with a blank after it; "#INCETARE"
// names no field of the result; "X" is a fixed text.
const SheetRows kTemplate = {
    {"t:Lista [privind] pe luna [Luna]"},
    {"t:nr. [DispNr] din [DispData]"},
    {"t:[Titlu]", "t:[NR]", "f:=\"[Titlu]\"&\"!\""},
    {"t:Nr", "t:Nume", "t:Suma", "t:Data", "t:Copii", "t:Doc", "t:Incetare", ""},
    {"t:%NRCRT", "t:#NUME", "t:#suma ", "s:#DATAN", "t:#NRCOPII", "t:X", "t:#INCETARE", "t:#DBF"},
    {"t:TOTAL", "", "f:=SUM(C4:C5)", "", "", "", "t:#TSUM1", ""},
};

// Each test gets a fresh temporary folder set as the program folder, a three-record DBF table and
// the template written as Lista.xls. Outputs such as RapXLS0.xls and XLSTmp0.xls land in that
// folder.
class Exporters : public ::testing::Test {
protected:
    // The third record gives only NUME and SUMA, leaving DATAN and NRCOPII empty, which shows how
    // each exporter writes a missing value.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::Folders::setProgramFolder(dir.path());
        table = dir.filePath(QStringLiteral("Lista.dbf"));
        exec(QStringLiteral("CREATE TABLE \"%1\" (NUME CHAR(30), SUMA DECIMAL(8,2), DATAN DATE, NRCOPII DECIMAL(2,0))")
                 .arg(table));
        exec(QStringLiteral(
                 "INSERT INTO \"%1\" (NUME, SUMA, DATAN, NRCOPII) VALUES (\"POP ION\", 150.5, \"01.02.2020\", 2)")
                 .arg(table));
        exec(QStringLiteral(
                 "INSERT INTO \"%1\" (NUME, SUMA, DATAN, NRCOPII) VALUES (\"IONESCU ANA\", 0, \"15.01.2024\", 0)")
                 .arg(table));
        exec(QStringLiteral("INSERT INTO \"%1\" (NUME, SUMA) VALUES (\"RUS MIHAI\", 200)").arg(table));
        templ = dir.filePath(QStringLiteral("Lista.xls"));
        writeWorkbook(templ, kTemplate);
    }
    // Resetting keeps later tests from using this test's temporary folder, which goes away with
    // the fixture.
    void TearDown() override { platform::Folders::reset(); }

    // The statement is handed to execute split into lines.
    static void exec(const QString &statement) { store::Database::shared().execute(statement.split(u'\n')); }

    // The records ordered as the list shows them; where narrows them.
    void openQuery(store::Query &q, const QString &where = QString()) {
        // Descending order gives RUS MIHAI, POP ION, IONESCU ANA, the order the filled rows are
        // checked in. A where clause goes between the SELECT and the ORDER BY.
        q.sql() << QStringLiteral("SELECT NUME, SUMA, DATAN, NRCOPII FROM \"%1\"").arg(table);
        if (!where.isEmpty())
            q.sql() << where;
        q.sql() << QStringLiteral("ORDER BY NUME DESC");
        q.open();
    }

    // Reads rows 1..lastRow and columns 1..lastColumn, both 1-based, as a list of value rows.
    QList<Row> sheet(const QString &path, int lastRow, int lastColumn) {
        Workbook book;
        book.open(path);
        return book.readBlock(1, 1, lastRow, lastColumn);
    }

    QTemporaryDir dir;
    QString table, templ;
    // script.opened records each file an exporter asks to show.
    ScriptedInteraction script;
};

} // namespace

TEST_F(Exporters, ModelFillsNumberedRowsUnderHeadersAndTheTotalCoversThem) {
    store::Query q;
    openQuery(q);
    // Moving to record 2 first lets the test check that the export puts the cursor back where it
    // was.
    q.setRecNo(2);
    TExportXLSModel model;
    ASSERT_TRUE(model.OpenModel(templ));
    EXPECT_TRUE(model.fileOpen());
    EXPECT_EQ(model.rowsPerRecord(), 1);
    model.ReplaceText(QStringLiteral("[Privind]"), QStringLiteral("ajutoarelor"));        // written [privind]
    model.ReplaceText(QStringLiteral("[DispNr]"), QStringLiteral("12"));                  // keeps its surroundings
    model.ReplaceText(QStringLiteral("[Titlu]"), QStringLiteral("A [Titlu] si [titlu]")); // inserted once, no loop
    // The amount is passed scaled by 10000: 3505000 / 10000 is the 350.5 that lands in the #TSUM1
    // cell.
    model.PutNumber(QStringLiteral("#tsum1"), 3505000);                                   // 350.5
    // The one marked data row becomes three, numbered 1..3 by %NRCRT. The total row moves from row
    // 6 to row 8, its SUM range grown to cover them: 200 + 150.5 + 0 = 350.5.
    model.ExportDataSet(q);
    EXPECT_EQ(q.recNo(), 2) << "the current record is the same afterwards";
    // Saving with true writes RapXLS0.xls in the program folder, closes the model and asks for the
    // file to be shown.
    model.SaveModel(true);

    const QString out = dir.filePath(QStringLiteral("RapXLS0.xls"));
    EXPECT_EQ(model.outputFile(), out);
    EXPECT_FALSE(model.fileOpen());
    EXPECT_EQ(script.opened, QStringList{out});

    const QList<Row> rows = sheet(out, 9, 8);
    EXPECT_EQ(rows[0][0], QVariant(QStringLiteral("Lista ajutoarelor pe luna [Luna]")));
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("nr. 12 din [DispData]")));
    EXPECT_EQ(rows[2][0], QVariant(QStringLiteral("A [Titlu] si [titlu]")));
    EXPECT_EQ(rows[2][2], QVariant(QStringLiteral("[Titlu]!"))); // a formula keeps its formula
    const QString none;                                          // an emptied cell
    // This exporter writes missing values as 0. #INCETARE matches no field and stays as written,
    // while the #DBF marker cell is emptied.
    EXPECT_EQ(rows[4], (Row{1.0, QStringLiteral("RUS MIHAI"), 200.0, 0.0, 0.0, QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), none}));
    // POP ION's DATAN of 01.02.2020 is stored as the day count 43862, which LibreOffice shows
    // again as that date below.
    EXPECT_EQ(rows[5], (Row{2.0, QStringLiteral("POP ION"), 150.5, 43862.0, 2.0, QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), none}));
    EXPECT_EQ(rows[6], (Row{3.0, QStringLiteral("IONESCU ANA"), 0.0, 45306.0, 0.0, QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), none}));
    EXPECT_EQ(rows[7], (Row{QStringLiteral("TOTAL"), none, 350.5, none, none, none, 350.5, none}));
    EXPECT_EQ(rows[8], (Row{none, none, none, none, none, none, none, none}));

    // LibreOffice's own reading: the date cells show dates, the total its sum
    // (the emptied "#DBF" column is no longer part of the sheet).
    const QStringList csv = sofficeCsv(out, dir.path());
    // One line per used row; RUS MIHAI's date of 0 reads back as 30.12.1899.
    ASSERT_EQ(csv.size(), 8);
    EXPECT_EQ(csv[4], QStringLiteral("1,RUS MIHAI,200,30.12.1899,0,X,#INCETARE"));
    EXPECT_EQ(csv[5], QStringLiteral("2,POP ION,150.5,01.02.2020,2,X,#INCETARE"));
    EXPECT_EQ(csv[6], QStringLiteral("3,IONESCU ANA,0,15.01.2024,0,X,#INCETARE"));
    EXPECT_EQ(csv[7], QStringLiteral("TOTAL,,350.5,,,,350.5"));

    // The next report gets the same name again once the file may be deleted.
    ASSERT_TRUE(model.OpenModel(templ));
    // Saving without showing reuses the name RapXLS0.xls and leaves script.opened with just the
    // earlier entry.
    model.SaveModel(false);
    EXPECT_EQ(model.outputFile(), out);
    EXPECT_EQ(script.opened, QStringList{out});
}

// On an empty result, TExportXLSModel deletes the data row so the total moves up to row 5 and sums
// to 0. TExpXLSOLE leaves the marker row as written and the total in row 6.
TEST_F(Exporters, EmptyResultRemovesTheDataRowOnlyInTheModel) {
    store::Query q;
    openQuery(q, QStringLiteral("WHERE NUME=\"NIMENI\""));
    ASSERT_TRUE(q.isEmpty());

    TExportXLSModel model;
    ASSERT_TRUE(model.OpenModel(templ));
    model.ExportDataSet(q);
    const QString modelOut = dir.filePath(QStringLiteral("model.xls"));
    // Saved to an explicit path without showing, so nothing is opened.
    model.SaveModel(false, modelOut);
    EXPECT_TRUE(script.opened.isEmpty());
    // The total row moved up and sums nothing.
    EXPECT_EQ(sheet(modelOut, 5, 3)[4], (Row{QStringLiteral("TOTAL"), QString(), 0.0}));

    TExpXLSOLE ole;
    ASSERT_TRUE(ole.OpenModel(templ));
    EXPECT_FALSE(ole.automation());
    ole.ExportDataSet(q);
    // The work file is read back after a close that showed nothing.
    ole.CloseModel(false);
    const QList<Row> rows = sheet(ole.workFile(), 6, 8);
    EXPECT_EQ(rows[4], (Row{QStringLiteral("%NRCRT"), QStringLiteral("#NUME"), QStringLiteral("#suma "),
                            QStringLiteral("#DATAN"), QStringLiteral("#NRCOPII"), QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), QString()}));
    EXPECT_EQ(rows[5][0], QVariant(QStringLiteral("TOTAL")));
}

// The first ExportDataSet fills the first #DBF row and the second call fills the next one, each
// list numbered from 1.
TEST_F(Exporters, OleFillsTheFirstMarkedRowAndLeavesZerosEmpty) {
    // Two lists: the second "#DBF" waits for a second call with another query.
    SheetRows twoLists = kTemplate;
    twoLists << SheetRows{{"t:Copii"}, {"t:%NRCRT", "t:#NUME", "t:#DBF"}, {"t:[NR] copii"}};
    const QString xlsx = dir.filePath(QStringLiteral("Doua.xlsx"));
    writeWorkbook(xlsx, twoLists);

    store::Query q, children;
    openQuery(q);
    openQuery(children, QStringLiteral("WHERE NRCOPII>0"));
    TExpXLSOLE &ole = reports::expXLSOLE();
    ASSERT_TRUE(ole.OpenModel(xlsx));
    // The work file is XLSTmp0.xls in the program folder, with the .xls extension even though the
    // template is .xlsx.
    const QString work = dir.filePath(QStringLiteral("XLSTmp0.xls"));
    EXPECT_EQ(ole.workFile(), work);
    // "[nr]" matches the template's "[NR]" without regard to case.
    ole.ReplaceText(QStringLiteral("[nr]"), 5); // alone in its cell: a number; inside a text: its text
    ole.ReplaceText(QStringLiteral("[DispNr]"), QStringLiteral("7/2024"));
    ole.ExportDataSet(q);
    ole.ExportDataSet(children);
    // PutCell takes the row, then the column, both 1-based, so (1, 3) lands in rows[0][2].
    ole.PutCell(1, 3, 2.5);
    ole.CloseModel(true);
    EXPECT_EQ(script.opened, QStringList{work});

    // An .xlsx template still gives a real Excel 97-2003 file under ".xls".
    QFile f(work);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the first four bytes are checked, the file format's header, not its content.
    EXPECT_EQ(f.read(4), QByteArray("\xD0\xCF\x11\xE0", 4));
    f.close();

    const QList<Row> rows = sheet(work, 14, 8);
    const QString none;
    EXPECT_EQ(rows[0][2], QVariant(2.5));
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("nr. 7/2024 din [DispData]")));
    EXPECT_EQ(rows[2][1], QVariant(5.0));
    // This exporter leaves zero and missing values empty: RUS MIHAI has no date and no children,
    // and IONESCU ANA's 0 amount and 0 children stay blank.
    EXPECT_EQ(rows[4], (Row{1.0, QStringLiteral("RUS MIHAI"), 200.0, none, none, QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), none}));
    EXPECT_EQ(rows[5], (Row{2.0, QStringLiteral("POP ION"), 150.5, 43862.0, 2.0, QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), none}));
    EXPECT_EQ(rows[6], (Row{3.0, QStringLiteral("IONESCU ANA"), none, 45306.0, none, QStringLiteral("X"),
                            QStringLiteral("#INCETARE"), none}));
    // The total row, pushed from row 6 to row 8, sums the three amounts to 350.5.
    EXPECT_EQ(rows[7][2], QVariant(350.5));
    EXPECT_EQ(rows[8][0], QVariant(QStringLiteral("Copii")));
    // The second list is pushed down two rows by the first. It holds only POP ION, the one record
    // with NRCOPII > 0, so no row is added and "[NR] copii" right below becomes "5 copii".
    EXPECT_EQ(rows[9], (Row{1.0, QStringLiteral("POP ION"), none, none, none, none, none, none}));
    EXPECT_EQ(rows[10][0], QVariant(QStringLiteral("5 copii")));
}

// A failed OpenModel closes the model that was already open, so later calls report "There is no
// open file". SaveModel with nothing open does nothing and leaves outputFile empty.
TEST_F(Exporters, MissingTemplateLeavesTheModelClosed) {
    TExportXLSModel model;
    ASSERT_TRUE(model.OpenModel(templ));
    EXPECT_FALSE(model.OpenModel(dir.filePath(QStringLiteral("Lipsa.xls"))));
    EXPECT_FALSE(model.fileOpen());
    EXPECT_EQ(errorOf([&] { model.ReplaceText(QStringLiteral("[JUDET]"), QStringLiteral("VRANCEA")); }),
              QStringLiteral("There is no open file"));
    model.SaveModel(true); // nothing to save
    EXPECT_TRUE(model.outputFile().isEmpty());

    TExpXLSOLE ole;
    // After its own failed open, TExpXLSOLE reports the same error from both PutCell and
    // CloseModel, and nothing is shown.
    EXPECT_FALSE(ole.OpenModel(dir.filePath(QStringLiteral("Lipsa.xls"))));
    EXPECT_EQ(errorOf([&] { ole.PutCell(1, 1, 1); }), QStringLiteral("There is no open file"));
    EXPECT_EQ(errorOf([&] { ole.CloseModel(true); }), QStringLiteral("There is no open file"));
    EXPECT_TRUE(script.opened.isEmpty());

    // The template name is found without regard to case, as on the office's shares.
    EXPECT_TRUE(model.OpenModel(dir.filePath(QStringLiteral("LISTA.XLS"))));
    // The first save creates copie.xls. The second save to the same path throws instead of
    // overwriting, and the model ends up closed all the same.
    model.SaveModel(false, dir.filePath(QStringLiteral("copie.xls")));
    EXPECT_EQ(errorOf([&] {
                  model.OpenModel(templ);
                  model.SaveModel(false, dir.filePath(QStringLiteral("copie.xls")));
              }),
              QStringLiteral("The file %1 exists already; it is not overwritten")
                  .arg(dir.filePath(QStringLiteral("copie.xls"))));
    EXPECT_FALSE(model.fileOpen());
}

// xls-fill runs the exporter from the command line. --data names the table's folder, --replace and
// --number give the placeholder values, and stdout names the output with its record count.
TEST_F(Exporters, KvtctlFillsATemplate) {
    const QString sql = dir.filePath(QStringLiteral("lista.sql"));
    QFile f(sql);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // WHERE SUMA>0 drops IONESCU ANA, leaving POP ION then RUS MIHAI in name order. DATAN is not
    // selected, so its marker stays in the sheet.
    f.write(QStringLiteral("SELECT NUME, SUMA FROM \"%1\"\nWHERE SUMA>0\nORDER BY NUME\n").arg(table).toUtf8());
    f.close();
    const QString out = dir.filePath(QStringLiteral("raport.xlsx"));
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), {"xls-fill", "--data", dir.path(), templ, out, "--sql", sql, "--replace",
                                          "[privind]=plati", "--replace", "[Luna]=martie", "--number", "#TSUM1=350.5"});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), out + QStringLiteral(" (2 records)\n"));
    const QList<Row> rows = sheet(out, 7, 7);
    EXPECT_EQ(rows[0][0], QVariant(QStringLiteral("Lista plati pe luna martie")));
    EXPECT_EQ(rows[4].mid(0, 4), (Row{1.0, QStringLiteral("POP ION"), 150.5, QStringLiteral("#DATAN")}));
    EXPECT_EQ(rows[5].mid(0, 4), (Row{2.0, QStringLiteral("RUS MIHAI"), 200.0, QStringLiteral("#DATAN")}));
    // With two records, the total sits in row 7. Column 3 sums 150.5 + 200, and column 7 holds the
    // --number value, both 350.5.
    EXPECT_EQ(rows[6][2], QVariant(350.5));
    EXPECT_EQ(rows[6][6], QVariant(350.5));

    QProcess bad;
    bad.start(QStringLiteral(KVTCTL_PATH),
              {"xls-fill", "--data", dir.path(), templ, out, "--sql", sql, "--number", "#T=1.23456"});
    ASSERT_TRUE(bad.waitForFinished(60000));
    // This --number value is refused with exit code 2, unlike 350.5 above.
    EXPECT_EQ(bad.exitCode(), 2);
}
