// kvtctl f2201: the same files as the report menu writes, reproducible with --now.
#include "F2201Fixture.h"

#include "reports/F2201Declaration.h"

#include <QProcessEnvironment>

namespace kvt::test {
namespace {

// What one kvtctl run left behind: the exit code (-1 unless the process reports one), and its
// standard output and error decoded as UTF-8.
struct ToolRun {
    int code = -1;
    QString out, err;
};

class F2201Tool : public F2201Folder {
protected:
    // Starts the kvtctl binary at KVTCTL_PATH with the current environment plus KVT_HOME set to
    // the program folder, so any work table it leaves is seen by workTablesLeft; waits up to two
    // minutes.
    ToolRun kvtctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KVT_HOME"), platform::Folders::programFolder()); // the work table goes there
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Writes a settings file in the data folder with a [SETARI] section holding CUI, lines ending
    // in CRLF; the tool's answer changes with this value, as the refusal test shows.
    void setFiscalCode(const QByteArray &code) {
        writeBytes(data + "/Vozadazuv.set", "[SETARI]\r\nCUI=" + code + "\r\n");
    }
};

TEST_F(F2201Tool, WritesWhatTheMenuWritesAndPrintsTheFiles) {
    QList<MemberRow> rows;
    // 502 families with numbers "0001" to "0502" and distinct birth dates and serials; the two
    // files expected, the second holding only rows[500] and rows[501], mean 500 members per file.
    for (int i = 1; i <= 502; ++i)
        rows << MemberRow{QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2023, 3, 1),
                          personalCode(QDate(1975, 1, 1).addDays(i), i)};
    addRows(rows);
    setFiscalCode("4267117");
    // Passed as --now and parsed with the same dd.MM.yyyy HH:mm:ss pattern for writeF2201, so both
    // writers stamp one moment.
    const QString now = QStringLiteral("01.01.2024 12:30:00");

    const ToolRun first = kvtctl({"f2201", "--data", data, "--out", out + "/cli", "--now", now});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, out + "/cli/F2201_1.xml\n" + out + "/cli/F2201_2.xml\n");
    EXPECT_EQ(workTablesLeft(), QStringList());

    // The program's run at the same moment into the same folder gives the same bytes.
    const QByteArray one = readBytes(out + "/cli/F2201_1.xml"), two = readBytes(out + "/cli/F2201_2.xml");
    // The scripted folder answer points the program's run at the tool's folder, so it overwrites
    // the same two files.
    ui.folders << out + "/cli";
    reports::F2201Options options;
    options.fiscalCode = QStringLiteral("4267117");
    options.now = QDateTime::fromString(now, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    ASSERT_EQ(reports::writeF2201(options).files.size(), 2);
    EXPECT_EQ(readBytes(out + "/cli/F2201_1.xml"), one);
    EXPECT_EQ(readBytes(out + "/cli/F2201_2.xml"), two);
    EXPECT_EQ(codesIn(out + "/cli/F2201_2.xml"), (QStringList{rows[500].cnp, rows[501].cnp}));

    // And again from the command line: reproducible.
    const ToolRun again = kvtctl({"f2201", "--data", data, "--out", out + "/cli", "--now", now});
    ASSERT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(readBytes(out + "/cli/F2201_1.xml"), one);
}

TEST_F(F2201Tool, RefusalsAndBadUsage) {
    addRows({{"1", QDate(2023, 5, 2), personalCode(QDate(1979, 4, 4), 1)}});
    // A fiscal code of "999" is refused: exit 1, the message on standard error, nothing printed
    // and no file made.
    setFiscalCode("999");
    ToolRun r = kvtctl({"f2201", "--data", data, "--out", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Completati Codul fiscal la Administrare!")) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(outputFiles(), QStringList());

    setFiscalCode("4267117");
    // With every application ceased there is nobody to declare: exit 1, no files, and the work
    // table is still removed.
    db().execute({"UPDATE " + quoted(table("Cereri.dbf")), "SET STARE=\"INCETATA\""});
    r = kvtctl({"f2201", "--data", data, "--out", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Nu aveti nicio persoana pe luna curenta!")) << r.err.toStdString();
    EXPECT_EQ(outputFiles(), QStringList());
    EXPECT_EQ(workTablesLeft(), QStringList());

    // Bad usage exits 2: no --out, no --data, --now in another format, or a data folder that does
    // not exist.
    EXPECT_EQ(kvtctl({"f2201", "--data", data}).code, 2);
    EXPECT_EQ(kvtctl({"f2201", "--out", out}).code, 2);
    EXPECT_EQ(kvtctl({"f2201", "--data", data, "--out", out, "--now", "2024-01-01 12:00"}).code, 2);
    EXPECT_EQ(kvtctl({"f2201", "--data", data + "/nu-exista", "--out", out}).code, 2);
}

} // namespace
} // namespace kvt::test
