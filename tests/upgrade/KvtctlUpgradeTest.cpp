// kvtctl upgrade as a separate process: the steps it prints, its failure, and
// a process killed in the middle of an upgrade of a large old folder.
#include "UpgradeFixture.h"

#include <QProcess>

using namespace kvt;
using namespace kvt::test;

// A fresh folder has no stored version, so the process starts from version 1 and must print only
// the version and renumbering steps.
TEST_F(UpgradeFolder, KvtctlPrintsEachStepOfAFreshFolder) {
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), {"upgrade", "--data", data});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QStringList steps;
    // Keeps only the text before the first colon, e.g. "step 13", so the wording after it can
    // change without failing the test.
    for (const QString &line : lines)
        if (line.startsWith("step "))
            steps << line.section(u':', 0, 0);
    EXPECT_EQ(steps, (QStringList{"step 1", "step 2", "step 9", "step 13", "step 14", "step 19"}));
    EXPECT_TRUE(lines.contains("Actualizare: Am actualizat cunatumurile cu ISR valabil de la 01.03.2023."));
    // The last output line names the version read at the start and the one written at the end.
    EXPECT_EQ(lines.last(), "data version 1 -> 194");
    for (store::CaseTable t : store::kCaseTables)
        EXPECT_TRUE(QFile::exists(table(store::caseLayout(t).openName))) << "missing tables are created first";
}

// One table with unreadable content makes the run exit with 1 and a prefixed reason on standard
// error, and the stored version stays empty.
TEST_F(UpgradeFolder, KvtctlFailsWithTheReason) {
    writeOldestFolder();
    TempHome::writeFile(table("Oameni.dbf"), "not a table");
    QProcess p;
    p.start(QStringLiteral(KVTCTL_PATH), {"upgrade", "--data", data});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().startsWith("kvtctl upgrade: "));
    EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "") << "nothing counts as upgraded";
}

// A reference folder is upgraded fully; then for each kill point an identical folder is cut after
// that many printed steps, checked readable, upgraded twice more, and must match the reference.
TEST_F(UpgradeFolder, KilledUpgradeLosesNothingAndTheNextStartFinishesIt) {
    const auto prepare = [&](const QString &folder) {
        useFolder(folder);
        writeLargeOldestFolder(300);
        settings::writeSetting("SETARI", "PRIMAR", kMayor);
        setVersion("120");
    };
    // Runs kvtctl upgrade; with killAfter > 0, kills it at once when it has
    // printed that many steps. Returns the step lines it printed.
    const auto upgradeProcess = [&](int killAfter) {
        QProcess p;
        p.start(QStringLiteral(KVTCTL_PATH), {"upgrade", "--data", data});
        QStringList steps;
        // Keeps reading while lines remain buffered, so lines printed just before exit are not
        // lost; each wait is bounded to 100 ms.
        while (p.state() != QProcess::NotRunning || p.canReadLine()) {
            if (!p.canReadLine() && !p.waitForReadyRead(100))
                continue;
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            if (!line.startsWith("step "))
                continue;
            steps << line;
            // A size is at least 1 after the append, so killAfter 0 never matches and the run goes
            // to the end.
            if (steps.size() == killAfter) {
                p.kill();
                p.waitForFinished();
                return steps;
            }
        }
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return steps;
    };

    prepare("Reference");
    const int stepCount = int(upgradeProcess(0).size());
    // A second full run matches the two runs that follow each killed one, so both snapshots come
    // after the same number of starts.
    upgradeProcess(0);
    const QStringList reference = snapshot();
    ASSERT_GT(stepCount, 10);

    for (int killAfter = 1; killAfter < stepCount; ++killAfter) {
        SCOPED_TRACE(killAfter);
        prepare(QStringLiteral("Killed%1").arg(killAfter));
        upgradeProcess(killAfter);
        // Every table must still parse after the kill, with no half-written file.
        for (const char *file : {"Cereri.dbf", "Anchete.dbf", "Oameni.dbf", "Decizii.dbf"}) {
            const store::DbfTable t = store::DbfTable::open(table(file));
            EXPECT_NO_THROW(t.readAll()) << file;
        }
        upgradeProcess(0);
        upgradeProcess(0);
        EXPECT_EQ(snapshot(), reference);
        EXPECT_EQ(settings::readSetting("INDEX", "Versiune"), "194");
    }
}
