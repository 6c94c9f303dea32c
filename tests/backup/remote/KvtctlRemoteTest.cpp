// kvtctl remote against the reference server: an off-site copy by script,
// listed as CSV, fetched back byte for byte, deleted.
#include "tests/backup/BackupFixture.h"
#include "tests/backup/remote/ReferenceServer.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace kvt::test {
namespace {

// No environment is set here, so the child inherits the test process's environment, including what
// server.use() puts into it.
class KvtctlRemoteTest : public BackupFixture {
protected:
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run kvtctl(const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(KvtctlRemoteTest, UploadListDownloadDelete) {
    // A reference server with one account given as "email:password".
    ReferenceServer server(path("server"), {"ana@primarie.ro:p1"});
    ASSERT_TRUE(server.ready());
    server.use(); // the URL into Data/Vozadazuv.set, the port into the environment
    // The same login arguments go before every subcommand, and --settings reads the server URL
    // from the data folder.
    const QStringList login{"remote", "--email", "ana@primarie.ro", "--password", "p1", "--settings", data};
    const QString archive = path("copie.as2");
    // 200007 bytes, which takes more than one stream chunk to upload and download.
    writeFile(archive, QByteArray(200000, 'a') + "sfarsit"); // more than one chunk

    Run r = kvtctl(login + QStringList{"info"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // info prints the reply lines as "key value".
    EXPECT_TRUE(r.out.contains("/PASS OK\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("/CODCONF OK\n"));

    r = kvtctl(login + QStringList{"upload", archive, "--remark", "noaptea, automat"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = kvtctl(login + QStringList{"list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // list prints CSV: a header, then one row per stored copy. The first upload gets ID 1, and the
    // remark contains a comma, so it comes back quoted.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines[0], "IDSTOC,DATAS,ORAS,OBS");
    EXPECT_TRUE(lines[1].startsWith("1," + QDate::currentDate().toString("dd.MM.yyyy") + ","));
    EXPECT_TRUE(lines[1].endsWith(",\"noaptea, automat\""));

    const QString back = path("inapoi.as2");
    r = kvtctl(login + QStringList{"download", "1", back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(back), readFile(archive));

    r = kvtctl(login + QStringList{"delete", "1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = kvtctl(login + QStringList{"list"});
    // After the delete, only the header remains.
    EXPECT_EQ(r.out, "IDSTOC,DATAS,ORAS,OBS\n");

    // Here --url replaces --settings. The wrong password gives exit code 1 and the server's
    // message on stderr.
    r = kvtctl({"remote", "--email", "ana@primarie.ro", "--password", "gresita", "--url", server.addressUrl(), "info"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Parola este incorecta!")) << r.err.toStdString();
    // Without login arguments, the command is a usage error.
    EXPECT_EQ(kvtctl({"remote", "list"}).code, 2);
}

} // namespace
} // namespace kvt::test
