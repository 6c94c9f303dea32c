// SaveArchive and RestoreArchive on a real data folder: what goes into the
// archive, what a restore replaces and keeps in DataBAK, and that no failure
// leaves the data folder or an existing target changed.
#include "BackupFixture.h"

#include "backup/ArchiveFormat.h"
#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSave.h"
#include "platform/Error.h"
#include "platform/FileLock.h"

#include <QBuffer>

#include <sys/stat.h>

namespace kvt::test {
namespace {

using backup::RestoreOrigin;

// The success message after a restore from the form, in the "title | text" shape that messageTexts
// builds. Its two sentences are joined by CR LF.
const QString kSuccess =
    QStringLiteral("Informatie | Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !");

// Collects a written archive into a map keyed by name, so comparisons ignore entry order. A name
// appearing twice would keep only its last content.
QMap<QString, QByteArray> entriesOf(const QString &archive) {
    QFile file(archive);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    backup::ArchiveReader reader(file);
    QMap<QString, QByteArray> entries;
    backup::ArchiveEntry entry;
    while (reader.next(entry))
        entries.insert(entry.name, entry.content);
    return entries;
}

// Data gets three non-empty files directly in it, plus three that a save must leave out: an empty
// file, a file in a subfolder and the word processor's lock mark. Each test can then see exactly
// what the filter keeps.
class SaveTest : public BackupFixture {
protected:
    void SetUp() override {
        BackupFixture::SetUp();
        writeFile(dataFile("Cereri.dbf"), QByteArray(4000, 'C'));
        writeFile(dataFile("Oameni.dbf"), "oameni");
        writeFile(dataFile("Vozadazuv.set"), "[SETARI]\r\nCONSILIU=ARAD\r\n");
        writeFile(dataFile("Gol.txt"), "");                     // empty: left out
        writeFile(dataFile("Documente/Cere1.rtf"), "{\\rtf1}"); // subfolder: left out
        writeFile(dataFile(".~lock.Cere2.rtf#"), "lock");       // the word processor's mark: left out
    }
};

// The progress log shows a preparation phase of 100, then a save phase sized to the three archived
// files with one step each, then hide.
TEST_F(SaveTest, ArchivesTheNonEmptyFilesDirectlyInTheDataFolder) {
    const QString target = path("copie.as2");
    backup::SaveSummary summary;
    ASSERT_TRUE(backup::saveArchive(target, &summary));
    EXPECT_EQ(entriesOf(target), (QMap<QString, QByteArray>{{"Cereri.dbf", QByteArray(4000, 'C')},
                                                            {"Oameni.dbf", "oameni"},
                                                            {"Vozadazuv.set", "[SETARI]\r\nCONSILIU=ARAD\r\n"}}));
    EXPECT_EQ(summary.archived.size(), 3);
    // archiveSize must equal the size of the finished file on disk.
    EXPECT_EQ(summary.archiveSize, QFileInfo(target).size());
    EXPECT_EQ(script.progressLog,
              (QStringList{"show:Pregatesc datele...:100", "show:Salvez datele...:3", "step", "step", "step", "hide"}));
    EXPECT_TRUE(script.messages.isEmpty());
    // The work copy and the archive being written are gone.
    EXPECT_EQ(QDir(program + "/Temp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(program).entryList({"SaveKVT*"}, QDir::AllEntries), QStringList());
}

// Every file is removed, hidden ones included so the lock mark goes too, and only an empty file is
// left, so there is nothing to archive. The earlier target must survive byte for byte, and the
// "cannot write" message is shown even though the disk is fine.
TEST_F(SaveTest, NothingToSaveLeavesAnExistingTargetAsItWas) {
    for (const QString &f : QDir(data).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dataFile(f));
    writeFile(dataFile("Gol.txt"), "");
    const QString target = path("copie.as2");
    writeFile(target, "the previous archive");
    EXPECT_FALSE(backup::saveArchive(target));
    EXPECT_EQ(readFile(target), "the previous archive");
    EXPECT_EQ(messageTexts(), QStringList{"Salvare | \rNu pot scrie pe harddisk!!"});
    EXPECT_EQ(script.progressLog.last(), "hide");
}

// The target's folder does not exist. The failure message begins with the target path, and neither
// the target nor a SaveKVT work file is left behind.
TEST_F(SaveTest, UnwritableTargetLeavesNothingBehind) {
    const QString target = path("nu-exista/copie.as2");
    EXPECT_FALSE(backup::saveArchive(target));
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages[0].text.startsWith("\rNu pot scrie arhiva in " + target))
        << script.messages[0].text.toStdString();
    EXPECT_EQ(QDir(program).entryList({"SaveKVT*"}, QDir::AllEntries), QStringList());
}

TEST_F(SaveTest, ReplacesAnExistingTargetOnAnotherFileSystemInOneStep) {
    // /dev/shm is a file system of its own here: the archive cannot be renamed
    // onto the target and goes through a new file beside it instead.
    struct stat shm {
    }, tmp{};
    // Equal st_dev values mean /dev/shm is on the same file system as the program folder. The test
    // would then prove nothing, so it is skipped.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(program).constData(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "no second file system";
    QTemporaryDir other(QStringLiteral("/dev/shm/kvt-backup-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    const QString target = other.filePath("copie.as2");
    writeFile(target, "old");
    ASSERT_TRUE(backup::saveArchive(target));
    EXPECT_EQ(entriesOf(target).value("Oameni.dbf"), "oameni");
    // Only the target remains in the other folder, hidden entries included, so the new file
    // written beside it took its place and nothing else was left there.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"copie.as2"});
}

// script.folders feeds the file dialog and script.answers the message boxes, one value per call.
// The first call answers NU to the question about replacing the file, so it returns false and the
// old target stays.
TEST_F(SaveTest, FormSaveAsksBeforeReplacingAndReportsSuccess) {
    const QString target = path("copie.as2");
    writeFile(target, "old");
    script.folders = {target};
    script.answers = {ResultNU};
    EXPECT_FALSE(backup::saveToChosenArchive()); // "NU": nothing happens, the form stays
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(messageTexts(), QStringList{"Atentionare | Vreti sa inlocuiti salvarea " + target + "?"});

    script.messages.clear();
    script.folders = {target};
    // DA to replacing the file, then OK to the success message.
    script.answers = {ResultDA, ResultOK};
    EXPECT_TRUE(backup::saveToChosenArchive());
    EXPECT_EQ(entriesOf(target).size(), 3);
    EXPECT_EQ(messageTexts(), (QStringList{"Atentionare | Vreti sa inlocuiti salvarea " + target + "?",
                                           "Informatie | Salvare incheiata cu succes !"}));

    script.folders = {std::nullopt}; // cancelled file dialog
    EXPECT_FALSE(backup::saveToChosenArchive());

    script.messages.clear();
    script.folders = {path("fara-extensie")}; // the archive's extension is added
    EXPECT_TRUE(backup::saveToChosenArchive());
    EXPECT_TRUE(QFileInfo::exists(path("fara-extensie.as2")));
}

// Data holds two files the archive replaces, one it lacks, an empty file and a subfolder. DataBAK
// holds a file from an earlier restore and a subfolder. before is taken after the archive is
// written, so failing tests can demand the whole program folder unchanged.
class RestoreTest : public BackupFixture {
protected:
    QString archive;
    QMap<QString, QByteArray> before;

    void SetUp() override {
        BackupFixture::SetUp();
        writeFile(dataFile("Cereri.dbf"), "old cereri");
        writeFile(dataFile("Oameni.dbf"), "old oameni");
        writeFile(dataFile("Numai.aici"), "not in the archive");
        writeFile(dataFile("Gol.txt"), "");
        writeFile(dataFile("Documente/Cere1.rtf"), "subfolder");
        writeFile(program + "/DataBAK/Vechi.dbf", "from the restore before");
        writeFile(program + "/DataBAK/Pastrat/x.txt", "a subfolder of DataBAK stays");
        // Temp exists beforehand, so it is part of before, and any work folder a restore leaves
        // inside it would show up.
        QDir().mkpath(program + "/Temp");
        archive = path("copie.as2");
        writeFile(archive, rawArchive({{"Cereri.dbf", "new cereri"},
                                       {"Oameni.dbf", QByteArray(20000, 'o')},
                                       {"Decizii.dbf", "new decizii"}}));
        before = snapshot(program);
    }
};

// Data ends with exactly the archive's entries plus what a restore never touches: empty files and
// subfolders. DataBAK loses its old top-level file Vechi.dbf, keeps its subfolder, and receives
// every non-empty file Data had.
TEST_F(RestoreTest, ReplacesTheDataAndKeepsWhatItReplacedInDataBAK) {
    ASSERT_TRUE(backup::restoreArchive(archive, RestoreOrigin::Form));
    EXPECT_EQ(snapshot(data), (QMap<QString, QByteArray>{{"Cereri.dbf", "new cereri"},
                                                         {"Oameni.dbf", QByteArray(20000, 'o')},
                                                         {"Decizii.dbf", "new decizii"},
                                                         {"Gol.txt", ""}, // empty: neither archived nor moved
                                                         {"Documente", "<dir>"},
                                                         {"Documente/Cere1.rtf", "subfolder"}}));
    EXPECT_EQ(snapshot(program + "/DataBAK"),
              (QMap<QString, QByteArray>{{"Cereri.dbf", "old cereri"},
                                         {"Oameni.dbf", "old oameni"},
                                         {"Numai.aici", "not in the archive"}, // every file the archive lacks
                                         {"Pastrat", "<dir>"},
                                         {"Pastrat/x.txt", "a subfolder of DataBAK stays"}}));
    EXPECT_EQ(messageTexts(), QStringList{kSuccess});
    EXPECT_EQ(script.progressLog.first(), "show:Desfac baza de date...:100");
    // The first phase is sized 100. The unpacking phase is then sized to the archive's three
    // entries, with one step per entry.
    EXPECT_EQ(script.progressLog.mid(1, 4), (QStringList{"show:Desfac baza de date...:3", "step", "step", "step"}));
    // The work folder "GMT" + k is gone.
    EXPECT_EQ(QDir(program + "/Temp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// For each case, the archive file is rewritten, and restoreArchive must return false, give a
// non-empty reason and show the one failure message. It must leave the program folder equal to
// before.
TEST_F(RestoreTest, DamagedArchivesLeaveEverythingByteIdentical) {
    const QByteArray good = readFile(archive);
    QByteArray flipped = good; // a bit of the last stream's deflate data
    // The last four bytes are the Adler-32 trailer, so the byte six from the end lies inside the
    // last stream's deflate data.
    flipped[flipped.size() - 6] = char(flipped[flipped.size() - 6] ^ 0x40);
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"zero entries", le32(0)},
        {"only empty files", rawArchive({{"Cereri.dbf", ""}})},
        {"truncated in the last stream", good.left(good.size() - 3)},
        {"truncated in a header", good.left(20)},
        {"trailing bytes", good + "xyz"},
        {"damaged stream", flipped},
        {"path in a name", rawArchive({{"Cereri.dbf", "x"}, {"../Oameni.dbf", "x"}})},
        {"absolute path", rawArchive({{"/etc/passwd", "x"}})},
        {"backslash path", rawArchive({{"..\\..\\Oameni.dbf", "x"}})},
        {"dot dot", rawArchive({{"..", "x"}})},
        {"control character", rawArchive({{"Cereri.dbf\r", "x"}})},
        {"name over 255 bytes", rawArchive({{QByteArray(256, 'n'), "x"}})},
        {"more bytes than declared", rawArchive({{"Cereri.dbf", "new cereri", 5}})},
        {"fewer bytes than declared", rawArchive({{"Cereri.dbf", "new cereri", 50}, {"Oameni.dbf", "x"}})},
        {"negative size", rawArchive({{"Cereri.dbf", "x", -7}})},
        {"absurd size", rawArchive({{"Cereri.dbf", "x", 2000000000}})},
        {"negative count", le32(-3) + good.mid(4)},
        {"absurd count", le32(0x7FFFFFFF) + good.mid(4)},
        {"one name twice", rawArchive({{"Cereri.dbf", "a"}, {"CERERI.DBF", "b"}})},
        {"not an archive", QByteArray("PK\x03\x04 a zip file, say")},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases) {
        writeFile(archive, c.bytes);
        script.messages.clear();
        QString reason;
        EXPECT_FALSE(backup::restoreArchive(archive, RestoreOrigin::Form, &reason)) << c.what;
        EXPECT_FALSE(reason.isEmpty()) << c.what;
        // A restore from the form shows the failure text with a leading CR; the remote restore
        // below shows it without one.
        EXPECT_EQ(messageTexts(), QStringList{"Restaurare date | \rRestaurare esuata!"}) << c.what;
        EXPECT_EQ(snapshot(program), before) << c.what; // data, DataBAK and Temp's work folders alike
    }
    // A remote copy fails with its own text.
    script.messages.clear();
    writeFile(archive, le32(0));
    EXPECT_FALSE(backup::restoreArchive(archive, RestoreOrigin::Remote));
    EXPECT_EQ(messageTexts(), QStringList{"Restaurare date | Restaurare esuata!"});
    // A missing archive too.
    script.messages.clear();
    // A missing archive gets the same form message, and nothing changes.
    EXPECT_FALSE(backup::restoreArchive(path("nu-exista.as2"), RestoreOrigin::Form));
    EXPECT_EQ(messageTexts(), QStringList{"Restaurare date | \rRestaurare esuata!"});
    EXPECT_EQ(snapshot(program), before);
}

// A shared lock on one table stands for another workstation. The restore is refused, names the
// table in both the reason and the message, and changes nothing. After release() the same restore
// succeeds, so the lock was the only obstacle.
TEST_F(RestoreTest, RefusesWhileAnotherWorkstationHoldsATable) {
    // Another workstation in the middle of a statement on Oameni.dbf.
    FileLock held = FileLock::acquire(dataFile("Oameni.dbf"), FileLock::Mode::Shared, 1000);
    QString reason;
    EXPECT_FALSE(backup::restoreArchive(archive, RestoreOrigin::Form, &reason));
    EXPECT_TRUE(reason.contains("Oameni.dbf")) << reason.toStdString();
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages[0].text.startsWith("\rRestaurare esuata!\rTabela "));
    EXPECT_TRUE(script.messages[0].text.endsWith("\rDatele nu au fost modificate."));
    EXPECT_EQ(snapshot(program), before);

    held.release();
    script.messages.clear();
    EXPECT_TRUE(backup::restoreArchive(archive, RestoreOrigin::Form));
}

TEST_F(RestoreTest, AFailedInstallPutsTheReplacedFilesBack) {
    // A folder in the data folder under a name the archive brings: the last
    // new file cannot be put in its place, after the old files went to DataBAK
    // and the first new ones were installed. Everything is undone.
    QDir().mkpath(dataFile("Decizii.dbf"));
    writeFile(dataFile("Decizii.dbf/in.txt"), "keeps the folder non-empty");
    // before is taken again after the folder is made, so the undo is judged against a Data folder
    // that includes it.
    before = snapshot(program);
    QString reason;
    EXPECT_FALSE(backup::restoreArchive(archive, RestoreOrigin::Form, &reason));
    EXPECT_TRUE(reason.contains("Decizii.dbf")) << reason.toStdString();
    ASSERT_EQ(script.messages.size(), 1);
    EXPECT_TRUE(script.messages[0].text.startsWith("\rRestaurare esuata!\rNu pot pune Decizii.dbf"));
    EXPECT_TRUE(script.messages[0].text.endsWith("\rDatele de dinainte au fost puse la loc."));
    EXPECT_EQ(snapshot(program), before); // DataBAK of the restore before included
}

// CERERI.DBF and an empty decizii.dbf differ from the archive's names only in case. Afterwards
// only the archive's spellings remain. The old upper-case file is in DataBAK under its own name,
// and the empty one has been replaced rather than kept beside Decizii.dbf.
TEST_F(RestoreTest, NamesAreOneFileWhateverTheirLetterCase) {
    QFile::remove(dataFile("Cereri.dbf"));
    writeFile(dataFile("CERERI.DBF"), "old, upper case");
    writeFile(dataFile("decizii.dbf"), ""); // an empty file under the archive's name in another case
    ASSERT_TRUE(backup::restoreArchive(archive, RestoreOrigin::Form));
    const QStringList names = QDir(data).entryList(QDir::Files);
    EXPECT_EQ(names, (QStringList{"Cereri.dbf", "Decizii.dbf", "Gol.txt", "Oameni.dbf"}));
    EXPECT_EQ(readFile(program + "/DataBAK/CERERI.DBF"), "old, upper case");
}

// First a warning question with DA and NU; NU returns false. DA followed by a cancelled dialog
// also returns false, without calling the hide callback or touching any file. Only with an archive
// chosen does the callback run, exactly once, and the restore happen.
TEST_F(RestoreTest, FormRestoreAsksFirstAndHidesTheFormBeforeRunning) {
    int hidden = 0;
    script.answers = {ResultNU};
    EXPECT_FALSE(backup::restoreFromChosenArchive([&] { ++hidden; }));
    EXPECT_EQ(messageTexts(), QStringList{"Incarcare date | Prin preluarea datelor dintr-o salvare anterioara,\rse "
                                          "sterg datele curente si sunt inlocuite cu cele din salvare!\rContinuam "
                                          "operatiunea?"});
    EXPECT_EQ(script.messages[0].kind, KindAtentie);
    EXPECT_EQ(script.messages[0].buttons, ButtonDA | ButtonNU);

    script.answers = {ResultDA};
    script.folders = {std::nullopt};
    EXPECT_FALSE(backup::restoreFromChosenArchive([&] { ++hidden; }));
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(snapshot(program), before);

    script.answers = {ResultDA, ResultOK};
    script.folders = {archive};
    EXPECT_TRUE(backup::restoreFromChosenArchive([&] { ++hidden; }));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(readFile(dataFile("Decizii.dbf")), "new decizii");
}

// The folder is saved, then Data is changed by editing one file and adding another, then the
// archive is restored. Data must be back to exactly what was saved, including a name with a
// Windows-1250 letter and a 70000-byte file. Nou.dbf is not in the archive, so it goes to DataBAK.
TEST_F(RestoreTest, SaveThenRestoreGivesTheSameData) {
    writeFile(dataFile("Vozadazuv.set"), "[SETARI]\r\nJUDET=ARAD\r\n");
    writeFile(dataFile(QStringLiteral("\u0162ara.txt")), QByteArray(70000, 't'));
    const QString copy = path("round.as2");
    ASSERT_TRUE(backup::saveArchive(copy));
    const QMap<QString, QByteArray> saved = snapshot(data);
    writeFile(dataFile("Cereri.dbf"), "changed after the save");
    writeFile(dataFile("Nou.dbf"), "made after the save");
    ASSERT_TRUE(backup::restoreArchive(copy, RestoreOrigin::Form));
    EXPECT_EQ(snapshot(data), saved);
}

} // namespace
} // namespace kvt::test
