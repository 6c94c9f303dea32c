// The archive against an independent reader and writer: a short Python script
// (tests/backup/archive_peer.py, nothing but zlib and struct) reads what the
// program writes, and the program restores what the script writes, byte for
// byte.
#include "BackupFixture.h"

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSave.h"

#include <QProcess>
#include <QRandomGenerator>

namespace kvt::test {
namespace {

const QString kPeer = QStringLiteral(KVT_SOURCE_DIR "/tests/backup/archive_peer.py");

struct ProcessRun {
    int exitCode = -1;
    QString out, err;
};

ProcessRun python(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{kPeer} + args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray noise(int size, quint32 seed) {
    QByteArray b(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : b)
        c = char(random.bounded(256));
    return b;
}

class PythonPeerTest : public BackupFixture {
protected:
    void SetUp() override {
        BackupFixture::SetUp();
        // Tables, a name in Windows-1250, incompressible bytes, a large file.
        writeFile(dataFile("Cereri.dbf"), QByteArray(30000, ' ') + "POPESCU ION");
        writeFile(dataFile(QStringLiteral("\u015Eedin\u0163\u0103.rtf")), "{\\rtf1 sedinta}");
        writeFile(dataFile("Zgomot.bin"), noise(100000, 3));
        writeFile(dataFile("Oameni.dbf"), QByteArray(3000000, 'o') + noise(1000, 4));
        writeFile(dataFile("Gol.txt"), "");
    }
};

TEST_F(PythonPeerTest, PythonReadsWhatTheProgramWrites) {
    const QString archive = path("program.as2");
    ASSERT_TRUE(backup::saveArchive(archive));
    const QString out = path("python-out");
    QDir().mkpath(out);
    const ProcessRun run = python({"read", archive, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QMap<QString, QByteArray> expected = snapshot(data);
    expected.remove("Gol.txt");
    EXPECT_EQ(snapshot(out), expected);
    EXPECT_EQ(run.out.count(u'\n'), 4);
}

TEST_F(PythonPeerTest, TheProgramRestoresWhatPythonWrites) {
    const QString source = path("source");
    writeFile(source + "/Decizii.dbf", QByteArray(50000, 'd'));
    writeFile(source + QStringLiteral("/\u0162ara.txt"), noise(5000, 9));
    writeFile(source + "/Anchete.dbf", "anchete");
    const QString archive = path("python.as2");
    const ProcessRun run = python({"write", archive, source + "/Decizii.dbf", source + QStringLiteral("/\u0162ara.txt"),
                                   source + "/Anchete.dbf"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(backup::restoreArchive(archive, backup::RestoreOrigin::Form));
    QMap<QString, QByteArray> restored = snapshot(data);
    EXPECT_EQ(restored.take("Gol.txt"), QByteArray()); // the empty file stays where it was
    EXPECT_EQ(restored, snapshot(source));
}

TEST_F(PythonPeerTest, PythonRefusesADamagedArchiveToo) {
    // The independent reader agrees that a stream declaring a wrong size is damage.
    const QString archive = path("bad.as2");
    writeFile(archive, rawArchive({{"a.dbf", "abc", 4}}));
    const ProcessRun run = python({"read", archive, path(".")});
    EXPECT_EQ(run.exitCode, 1);
}

} // namespace
} // namespace kvt::test
