// The workbook engine against a real LibreOffice: cells, blocks, formulas,
// copied and deleted rows, saving, and the life of the office process.
#include "Sheets.h"

#include "workbook/Office.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

#include <signal.h>

using namespace kvt;
using namespace kvt::test;
using workbook::Row;
using workbook::Workbook;

namespace {

// A small list: a header, a data row and a total under it.
const SheetRows kList = {
    {"t:Nume", "t:Suma", "t:Data", "t:Dublu"},
    {"t:POP", "n:12.5", "d:45000", "f:=B2*2"},
    {"", "", "", ""},
    {"t:TOTAL", "f:=SUM(B1:B3)", "", ""},
};

QString makeList(const QTemporaryDir &dir, const QString &name = QStringLiteral("list.xls")) {
    const QString path = dir.filePath(name);
    writeWorkbook(path, kList);
    return path;
}

} // namespace

TEST(WorkbookEngine, EveryOperationNeedsAnOpenFile) {
    Workbook book;
    const QList<std::function<void()>> operations = {
        [&] { book.sheetCount(); },
        [&] { book.selectSheet(1); },
        [&] { book.activeSheet(); },
        [&] { book.lastRow(); },
        [&] { book.lastColumn(); },
        [&] { book.cell(1, 1); },
        [&] { book.setCell(1, 1, 5); },
        [&] { book.readBlock(1, 1, 2, 2); },
        [&] { book.writeBlock(1, 1, {Row{1.0}}); },
        [&] { book.formulaCells(1, 1, 2, 2); },
        [&] { book.insertRowCopies(1, 1, 1, 2); },
        [&] { book.deleteRows(1, 1); },
        [&] { book.saveAs(QStringLiteral("/tmp/never-written.xls")); },
    };
    for (int i = 0; i < operations.size(); ++i)
        EXPECT_EQ(errorOf(operations[i]), QStringLiteral("There is no open file")) << "operation " << i;
    EXPECT_FALSE(book.isOpen());
    book.close(); // closing nothing is fine

    // The same after a workbook was open and closed again.
    QTemporaryDir dir;
    book.open(makeList(dir));
    EXPECT_TRUE(book.isOpen());
    book.close();
    for (int i = 0; i < operations.size(); ++i)
        EXPECT_EQ(errorOf(operations[i]), QStringLiteral("There is no open file"))
            << "operation " << i << " after close";
}

TEST(WorkbookEngine, ReadsAndWritesCellsKeepingTheirFormat) {
    QTemporaryDir dir;
    Workbook book;
    book.open(makeList(dir));
    EXPECT_EQ(book.activeSheet(), 1);
    EXPECT_EQ(book.lastRow(), 4);
    EXPECT_EQ(book.lastColumn(), 4);
    EXPECT_EQ(book.cell(1, 1), QVariant(QStringLiteral("Nume")));
    // No lock file beside the template: others may open it at the same time.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.xls"});
    EXPECT_EQ(book.cell(2, 2), QVariant(12.5));
    EXPECT_EQ(book.cell(2, 3), QVariant(45000.0));
    EXPECT_EQ(book.cell(3, 1), QVariant(QString()));
    EXPECT_EQ(book.cell(4, 2), QVariant(12.5)); // a formula reads as its result
    EXPECT_EQ(book.formulaCells(1, 1, 4, 4), (QList<QPair<int, int>>{{2, 4}, {4, 2}}));

    // Text stays text (never read as a number or a formula), numbers are numbers.
    book.setCell(3, 1, QStringLiteral("001"));
    book.setCell(3, 4, QStringLiteral("=1+1"));
    book.setCell(3, 2, 7);
    book.setCell(2, 3, QDate(2024, 1, 15));
    EXPECT_EQ(book.cell(3, 1), QVariant(QStringLiteral("001")));
    EXPECT_EQ(book.cell(3, 4), QVariant(QStringLiteral("=1+1")));
    EXPECT_EQ(book.cell(2, 3), QVariant(45306.0));
    EXPECT_EQ(book.cell(4, 2), QVariant(19.5)); // the total follows

    // Blocks: one call each way.
    book.writeBlock(2, 1, {Row{QStringLiteral("ION"), 1.25}, Row{QStringLiteral("ANA"), 2.0}});
    EXPECT_EQ(book.readBlock(1, 1, 4, 2),
              (QList<Row>{Row{QStringLiteral("Nume"), QStringLiteral("Suma")}, Row{QStringLiteral("ION"), 1.25},
                          Row{QStringLiteral("ANA"), 2.0}, Row{QStringLiteral("TOTAL"), 3.25}}));
    // Empty text and a null value empty the cell.
    book.writeBlock(3, 1, {Row{QString(), QVariant()}});
    EXPECT_EQ(book.readBlock(3, 1, 3, 2), (QList<Row>{Row{QString(), QString()}}));
    EXPECT_NE(errorOf([&] { book.writeBlock(1, 1, {Row{1.0, 2.0}, Row{3.0}}); }), QString());
    EXPECT_NE(errorOf([&] { book.cell(0, 1); }), QString());

    // Saved as .xls, read back by the engine and by LibreOffice itself: the
    // date cell still shows a date, the total its value, "001" its zeros.
    const QString out = dir.filePath(QStringLiteral("out.xls"));
    book.saveAs(out);
    EXPECT_EQ(errorOf([&] { book.saveAs(out); }),
              QStringLiteral("The file %1 exists already; it is not overwritten").arg(out));
    book.close();
    book.open(out);
    EXPECT_EQ(book.cell(2, 1), QVariant(QStringLiteral("ION")));
    EXPECT_EQ(book.cell(4, 2), QVariant(1.25));
    EXPECT_EQ(book.formulaCells(1, 1, 4, 4), (QList<QPair<int, int>>{{2, 4}, {4, 2}}));
    book.close();
    EXPECT_EQ(sofficeCsv(out, dir.path()),
              (QStringList{"Nume,Suma,Data,Dublu", "ION,1.25,15.01.2024,2.5", ",,,=1+1", "TOTAL,1.25,,"}));

    // .xlsx the same way.
    book.open(out);
    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    book.saveAs(xlsx);
    book.close();
    book.open(xlsx);
    EXPECT_EQ(book.readBlock(2, 1, 2, 3), (QList<Row>{Row{QStringLiteral("ION"), 1.25, 45306.0}}));
    EXPECT_EQ(errorOf([&] { book.saveAs(dir.filePath(QStringLiteral("out.pdf"))); }),
              QStringLiteral("The workbook cannot be saved as %1: unknown file type")
                  .arg(dir.filePath(QStringLiteral("out.pdf"))));
}

TEST(WorkbookEngine, InsertedRowCopiesGrowTheTotalAndDeletedRowsShrinkIt) {
    QTemporaryDir dir;
    Workbook book;
    book.open(makeList(dir));
    // Three more copies of the data row at the data row: the copies keep the
    // formula of their own row, and the total over rows 1..3 covers them all.
    book.insertRowCopies(2, 2, 2, 3);
    EXPECT_EQ(book.lastRow(), 7);
    const QList<Row> rows = book.readBlock(2, 1, 7, 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r], (Row{QStringLiteral("POP"), 12.5, 45000.0, 25.0})) << "row " << r + 2;
    EXPECT_EQ(rows[5], (Row{QStringLiteral("TOTAL"), 50.0, QString(), QString()}));
    book.setCell(3, 2, 100);
    EXPECT_EQ(book.cell(3, 4), QVariant(200.0));
    EXPECT_EQ(book.cell(7, 2), QVariant(137.5));

    // Removing the data rows again: the total moves up and sums what is left.
    book.deleteRows(2, 4);
    EXPECT_EQ(book.lastRow(), 3);
    EXPECT_EQ(book.readBlock(3, 1, 3, 2), (QList<Row>{Row{QStringLiteral("TOTAL"), 0.0}}));

    // A block of two rows copied five times at a row below it.
    book.writeBlock(5, 1, {Row{QStringLiteral("a"), 1.0}, Row{QStringLiteral("b"), 2.0}});
    book.insertRowCopies(5, 6, 7, 5);
    QList<Row> expected;
    for (int k = 0; k < 6; ++k)
        expected << Row{QStringLiteral("a"), 1.0} << Row{QStringLiteral("b"), 2.0};
    EXPECT_EQ(book.readBlock(5, 1, 16, 2), expected);
    EXPECT_NE(errorOf([&] { book.insertRowCopies(5, 6, 6, 1); }), QString());
    book.insertRowCopies(5, 5, 5, 0); // nothing
    EXPECT_EQ(book.lastRow(), 16);
}

TEST(WorkbookEngine, SheetsAreSelectedByNumber) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.xlsx"));
    writeWorkbook(path, {{QStringLiteral("Unu"), {{"t:[JUDET]"}}}, {QStringLiteral("Doi"), {{"t:a", "t:b"}, {"n:2"}}}});
    Workbook book;
    book.open(path);
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.lastColumn(), 1);
    book.selectSheet(2);
    EXPECT_EQ(book.activeSheet(), 2);
    EXPECT_EQ(book.lastRow(), 2);
    EXPECT_EQ(book.lastColumn(), 2);
    EXPECT_EQ(book.cell(2, 1), QVariant(2.0));
    EXPECT_EQ(errorOf([&] { book.selectSheet(3); }), QStringLiteral("The workbook has no sheet 3"));
    EXPECT_EQ(book.activeSheet(), 2);
    book.selectSheet(1);
    EXPECT_EQ(book.cell(1, 1), QVariant(QStringLiteral("[JUDET]")));
}

TEST(WorkbookEngine, FilesThatAreNoWorkbooks) {
    QTemporaryDir dir;
    Workbook book;
    const QString missing = dir.filePath(QStringLiteral("lipsa.xls"));
    EXPECT_EQ(errorOf([&] { book.open(missing); }), QStringLiteral("The workbook %1 does not exist").arg(missing));
    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just a note\n");
    f.close();
    EXPECT_EQ(errorOf([&] { book.open(text); }), QStringLiteral("The file %1 is not a workbook").arg(text));
    EXPECT_FALSE(book.isOpen());
}

// ---------------------------------------------------------------------------
// The office process.

namespace {

bool processGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype paren = line.lastIndexOf(')');
    return paren >= 0 && line.size() > paren + 2 && line.at(paren + 2) == 'Z'; // a zombie has ended
}

// Processes (not zombies) whose command line mentions the text.
QList<qint64> processesMentioning(const QString &text) {
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == QCoreApplication::applicationPid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(cmdline.readAll()).contains(text) &&
            !processGone(pid))
            found << pid;
    }
    return found;
}

bool waitUntilGone(qint64 pid, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!processGone(pid)) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

struct ChildOffice {
    qint64 officePid = 0;
    QString profile;
};

// Runs this test program as a child that opens a workbook through the engine,
// reports its office and then either ends normally or waits to be killed.
ChildOffice startChild(QProcess &child, const QString &workbookPath, const QString &mode) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVT_WORKBOOK_CHILD"), mode);
    env.insert(QStringLiteral("KVT_WORKBOOK_CHILD_FILE"), workbookPath);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=OfficeChild.DISABLED_Run")});
    ChildOffice office;
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    while (clock.elapsed() < 180000) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
        const qsizetype at = out.indexOf("office ");
        const qsizetype end = out.indexOf('\n', at);
        if (at >= 0 && end > at) {
            const QList<QByteArray> parts = out.mid(at, end - at).split(' ');
            if (parts.size() == 3) {
                office.officePid = parts[1].toLongLong();
                office.profile = QString::fromLocal8Bit(parts[2]);
            }
            break;
        }
        if (child.state() == QProcess::NotRunning)
            break;
    }
    return office;
}

} // namespace

// The child's side of the tests below (runs only when asked for by them).
TEST(OfficeChild, DISABLED_Run) {
    const QString mode = qEnvironmentVariable("KVT_WORKBOOK_CHILD");
    ASSERT_FALSE(mode.isEmpty());
    // Left open on purpose: the office must end with the program all the same.
    Workbook &book = *new Workbook;
    book.open(qEnvironmentVariable("KVT_WORKBOOK_CHILD_FILE"));
    ASSERT_EQ(book.cell(1, 1), QVariant(QStringLiteral("Nume")));
    std::printf("office %lld %s\n", workbook::officeProcessId(),
                workbook::officeProfileFolder().toLocal8Bit().constData());
    std::fflush(stdout);
    if (mode == QLatin1String("hold"))
        QThread::sleep(120); // killed long before
    // "exit": the program ends with the workbook still open.
}

TEST(OfficeProcess, EndsWhenTheProgramIsKilledOrEnds) {
    QTemporaryDir dir;
    const QString path = makeList(dir);
    QString killedProfile;
    for (const QString &mode : {QStringLiteral("hold"), QStringLiteral("exit")}) {
        QProcess child;
        const ChildOffice office = startChild(child, path, mode);
        ASSERT_GT(office.officePid, 0) << mode.toStdString() << ": " << child.readAllStandardError().toStdString();
        ASSERT_FALSE(office.profile.isEmpty());
        EXPECT_FALSE(processesMentioning(office.profile).isEmpty()) << "the office runs with its profile";
        if (mode == QLatin1String("hold")) {
            ::kill(pid_t(child.processId()), SIGKILL);
            killedProfile = office.profile;
        }
        ASSERT_TRUE(child.waitForFinished(60000));
        if (mode == QLatin1String("exit")) {
            EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        }
        EXPECT_TRUE(waitUntilGone(office.officePid, 30000))
            << mode.toStdString() << ": office " << office.officePid << " still runs";
        EXPECT_TRUE(processesMentioning(office.profile).isEmpty()) << mode.toStdString();
        if (mode == QLatin1String("exit")) {
            EXPECT_FALSE(QFileInfo::exists(office.profile)) << "the profile is removed";
            // The killed run could not remove its profile; the next run did.
            EXPECT_FALSE(QFileInfo::exists(killedProfile)) << killedProfile.toStdString();
        }
    }
}

TEST(OfficeProcess, StartsAgainAfterItDied) {
    QTemporaryDir dir;
    const QString path = makeList(dir);
    Workbook book;
    book.open(path);
    const qint64 first = workbook::officeProcessId();
    ASSERT_GT(first, 0);
    ::kill(pid_t(first), SIGKILL);
    ASSERT_TRUE(waitUntilGone(first, 10000));
    // The workbook that was open is lost, with a clear message; then it is closed.
    const QString lost = errorOf([&] { book.cell(1, 1); });
    EXPECT_TRUE(lost.contains(QStringLiteral("LibreOffice stopped"))) << lost.toStdString();
    EXPECT_EQ(errorOf([&] { book.cell(1, 1); }), QStringLiteral("There is no open file"));
    // The next open starts a new office.
    book.open(path);
    EXPECT_EQ(book.cell(1, 1), QVariant(QStringLiteral("Nume")));
    const qint64 second = workbook::officeProcessId();
    EXPECT_NE(second, first);

    // Dead while no workbook is open: the next open notices and starts again.
    book.close();
    ::kill(pid_t(second), SIGKILL);
    ASSERT_TRUE(waitUntilGone(second, 10000));
    book.open(path);
    EXPECT_EQ(book.cell(2, 1), QVariant(QStringLiteral("POP")));
    EXPECT_NE(workbook::officeProcessId(), second);
}

TEST(OfficeProcess, MissingOrBrokenOfficeGivesAClearError) {
    QTemporaryDir dir;
    const QString path = makeList(dir);
    workbook::shutdownOffice();
    EXPECT_EQ(workbook::officeProcessId(), 0);
    Workbook book;
    qputenv("KVT_SOFFICE", "/nonexistent/soffice.bin");
    const QString missing = errorOf([&] { book.open(path); });
    EXPECT_TRUE(missing.startsWith(QStringLiteral("LibreOffice was not found: /nonexistent/soffice.bin cannot be run")))
        << missing.toStdString();
    qputenv("KVT_SOFFICE", "/bin/false");
    const QString broken = errorOf([&] { book.open(path); });
    EXPECT_TRUE(broken.startsWith(QStringLiteral("LibreOffice stopped while starting (exit code 1)")))
        << broken.toStdString();
    EXPECT_FALSE(book.isOpen());
    qunsetenv("KVT_SOFFICE");
    book.open(path);
    EXPECT_EQ(book.cell(1, 2), QVariant(QStringLiteral("Suma")));
}
