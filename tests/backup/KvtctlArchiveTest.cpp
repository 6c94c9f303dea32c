// kvtctl archive save, list and restore, run as a separate process the way a
// cron job runs them.
#include "BackupFixture.h"

#include <QProcess>

namespace kvt::test {
namespace {

// Result of one child run. exitCode stays -1 unless the process ended normally, so a crash is
// never read as a success code.
struct ProcessRun {
    int exitCode = -1;
    QString out, err;
};

// Runs the real kvtctl binary as a child process. The fixture's registry is passed in and the home
// folder is pointed away from the program folder.
class KvtctlArchiveTest : public BackupFixture {
protected:
    // Starts KVTCTL_PATH with the given arguments and waits up to 120 s. Only a normal exit
    // reports the child's own exit code; otherwise -1 is returned beside the captured stdout and
    // stderr.
    ProcessRun kvtctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KVT_REGISTRY", registry);
        // The data and home folders must therefore come from the command line, as --data and
        // --home in the tests below.
        env.insert("KVT_HOME", path("elsewhere")); // a command must not need the program's own folder
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KVTCTL_PATH), args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
};

TEST_F(KvtctlArchiveTest, SaveListAndRestore) {
    // Two non-empty files of 10000 and 6 bytes, plus an empty one. The save reports 2 files and
    // 10000 + 6 = 10006 bytes, so the empty file is neither counted nor stored.
    writeFile(dataFile("Cereri.dbf"), QByteArray(10000, 'c'));
    writeFile(dataFile("Oameni.dbf"), "oameni");
    writeFile(dataFile("Gol.txt"), "");
    const QString archive = path("copii/noapte.as2");
    QDir().mkpath(path("copii"));

    const ProcessRun saved = kvtctl({"archive", "save", "--data", data, archive});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // Only the start of the line is checked, since the elapsed time that follows varies.
    EXPECT_TRUE(saved.out.startsWith(archive + ": 2 files, 10006 bytes in ")) << saved.out.toStdString();
    // Not a terminal: one progress line per entry.
    EXPECT_TRUE(saved.err.contains("Salvez datele... 1/2\nSalvez datele... 2/2\n")) << saved.err.toStdString();
    // Nothing of the work stays beside the archive.
    EXPECT_EQ(QDir(path("copii")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"noapte.as2"});

    // list prints one "name<TAB>size" line per stored entry, in stored order, with the empty file
    // absent.
    const ProcessRun listed = kvtctl({"archive", "list", archive});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "Cereri.dbf\t10000\nOameni.dbf\t6\n");

    // Changed after the save, so the restore must overwrite it. The replaced copy is expected
    // under DataBAK.
    writeFile(dataFile("Cereri.dbf"), "changed");
    const ProcessRun restored = kvtctl({"archive", "restore", "--home", program, archive});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_TRUE(restored.err.contains("Restaurare incheiata cu succes !")) << restored.err.toStdString();
    EXPECT_EQ(readFile(dataFile("Cereri.dbf")), QByteArray(10000, 'c'));
    EXPECT_EQ(readFile(program + "/DataBAK/Cereri.dbf"), "changed");
}

TEST_F(KvtctlArchiveTest, ADamagedArchiveFailsAndChangesNothing) {
    writeFile(dataFile("Cereri.dbf"), "cereri");
    const QString archive = path("rupt.as2");
    // A valid one-entry archive of 5000 bytes with its last 2 bytes cut off, so the damage is
    // found at the end of the stream.
    const QByteArray whole = rawArchive({{"Cereri.dbf", QByteArray(5000, 'x')}});
    writeFile(archive, whole.left(whole.size() - 2));
    const auto before = snapshot(program);

    const ProcessRun listed = kvtctl({"archive", "list", archive});
    // Exit code 1 marks a failed operation; exit code 2 marks bad usage, as in BadUsage below.
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_TRUE(listed.err.contains("Arhiva este deteriorata")) << listed.err.toStdString();

    const ProcessRun restored = kvtctl({"archive", "restore", "--home", program, archive});
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_TRUE(restored.err.contains("Restaurare esuata!")) << restored.err.toStdString();
    EXPECT_TRUE(restored.err.contains("Arhiva este deteriorata")) << restored.err.toStdString();
    QMap<QString, QByteArray> after = snapshot(program);
    // The restore may leave an empty Temp folder behind. It is dropped before comparing, so only
    // the data must match the earlier snapshot.
    after.remove("Temp"); // the program's work area, empty again
    EXPECT_EQ(after, before);
}

TEST_F(KvtctlArchiveTest, BadUsage) {
    // Cases: a missing subcommand, an unknown one, save without --data, save without the archive,
    // list without the archive, restore without --home, and restore with a home that does not
    // exist.
    const QStringList cases[] = {
        {"archive"},
        {"archive", "pack", "x"},
        {"archive", "save", "out.as2"},
        {"archive", "save", "--data", data},
        {"archive", "list"},
        {"archive", "restore", "x.as2"},
        {"archive", "restore", "--home", path("nu-exista"), "x.as2"},
    };
    for (const QStringList &args : cases)
        EXPECT_EQ(kvtctl(args).exitCode, 2) << args.join(' ').toStdString();
    // Saving a folder with nothing to save fails.
    QDir().mkpath(path("gol"));
    // A folder with no files to save is a runtime failure (1), not a usage error, and leaves no
    // archive file behind.
    const ProcessRun empty = kvtctl({"archive", "save", "--data", path("gol"), path("x.as2")});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(empty.err.contains("Nu pot scrie pe harddisk!!")) << empty.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("x.as2")));
}

} // namespace
} // namespace kvt::test
