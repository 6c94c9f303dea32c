// The automatic backup when the main window closes: when it asks, the day's
// names, a failure that keeps the program open, and the hand-over of a copy
// to the remote backup.
#include "BackupFixture.h"

#include "backup/AutomaticBackup.h"
#include "backup/RemoteHandOff.h"
#include "platform/Formats.h"
#include "settings/Settings.h"

namespace kvt::test {
namespace {

// The two questions in the "title | text" shape that messageTexts builds.
const QString kQuestion = QStringLiteral("Salvare Automata | Doriti sa facem o copie la datele de azi?");
const QString kRemoteQuestion = QStringLiteral("Copie la Distanta | \rDoriti sa transmiteti salvarea si pe Server?");

// CALESALVARI points at an existing folder and Data holds one file, so a backup has something to
// save. TearDown clears the openRemoteBackup hook so that a test's lambda, which captures locals,
// is not kept after the test.
class AutomaticBackupTest : public BackupFixture {
protected:
    QString folder;
    void SetUp() override {
        BackupFixture::SetUp();
        folder = path("Salvari_KVT");
        QDir().mkpath(folder);
        platform::registryWrite("CALESALVARI", folder);
        writeFile(dataFile("Cereri.dbf"), "cereri");
    }
    void TearDown() override {
        backup::openRemoteBackup() = nullptr;
        BackupFixture::TearDown();
    }
    // The archive name for today with number n: the date text, an underscore, n and .as2.
    QString today(int n) const {
        return folder + u'/' + platform::dateText(QDate::currentDate()) + QStringLiteral("_%1.as2").arg(n);
    }
};

TEST_F(AutomaticBackupTest, TwoBackupsOnOneDayAreNumberedFromZero) {
    script.answers = {ResultDA, ResultDA};
    EXPECT_TRUE(backup::automaticBackupAtClose());
    EXPECT_TRUE(backup::automaticBackupAtClose());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QFileInfo(today(0)).fileName(), QFileInfo(today(1)).fileName()}));
    EXPECT_EQ(messageTexts(), (QStringList{kQuestion, kQuestion})); // no remote backup yet: no second question
    EXPECT_EQ(script.messages[0].kind, KindConfirmare);
    // The test file is gone again.
    EXPECT_FALSE(QFileInfo::exists(folder + "/Test.txt"));
}

// With _0 and _2 taken, the smallest unused number, 1, is chosen. The fixed date shows the day and
// month padded to two digits, in day.month.year order.
TEST_F(AutomaticBackupTest, TheSmallestFreeNumberIsTaken) {
    writeFile(today(0), "x");
    writeFile(today(2), "x");
    EXPECT_EQ(backup::dailyArchivePath(folder, QDate::currentDate()), today(1));
    EXPECT_EQ(backup::dailyArchivePath(folder, QDate(2024, 3, 5)), folder + "/05.03.2024_0.as2");
}

// An off marker, an empty value, a missing folder and a path to a plain file all return true
// without asking anything or writing an archive.
TEST_F(AutomaticBackupTest, NothingIsAskedWhenOffOrTheFolderCannotTakeFiles) {
    const QString cases[] = {"-", "", path("nu-exista"), path("fisier.txt")};
    writeFile(path("fisier.txt"), "a file, not a folder");
    for (const QString &value : cases) {
        platform::registryWrite("CALESALVARI", value);
        EXPECT_TRUE(backup::automaticBackupAtClose()) << value.toStdString();
    }
    EXPECT_TRUE(script.messages.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

// The folder check must not overwrite or remove a Test.txt that is already there. Answering NU
// still returns true, so the program may close.
TEST_F(AutomaticBackupTest, AnExistingTestFileIsLeftAlone) {
    writeFile(folder + "/Test.txt", "the user's own file");
    script.answers = {ResultNU};
    EXPECT_TRUE(backup::automaticBackupAtClose());
    EXPECT_EQ(messageTexts(), QStringList{kQuestion});
    EXPECT_EQ(readFile(folder + "/Test.txt"), "the user's own file");
    EXPECT_FALSE(QFileInfo::exists(today(0))); // "NU": no archive
}

// With Data empty, the save fails and two messages follow the question. false tells the caller to
// keep the program open.
TEST_F(AutomaticBackupTest, AFailedSaveKeepsTheProgramOpen) {
    QFile::remove(dataFile("Cereri.dbf")); // nothing to save
    script.answers = {ResultDA};
    EXPECT_FALSE(backup::automaticBackupAtClose());
    EXPECT_EQ(messageTexts(), (QStringList{kQuestion, "Salvare | \rNu pot scrie pe harddisk!!",
                                           "Salvare automata | \rEroare la salvare!"}));
    EXPECT_FALSE(QFileInfo::exists(today(0)));
}

// The answers are DA to the backup, DA to the remote copy, then DA and NU for the second close.
// The hook receives Sav0.as2 in the program folder, holding the same bytes as the day's first
// archive. The NU adds nothing to handed.
TEST_F(AutomaticBackupTest, TheRemoteBackupGetsACopyOfTheDaysArchive) {
    QStringList handed;
    backup::openRemoteBackup() = [&](const QString &archive) { handed << archive; };
    settings::writeSetting("CONST", "URLSALVARI", "http://127.0.0.1:9/adresa.txt");
    script.answers = {ResultDA, ResultDA, ResultDA, ResultNU};
    EXPECT_TRUE(backup::automaticBackupAtClose());
    EXPECT_EQ(handed, QStringList{program + "/Sav0.as2"});
    EXPECT_EQ(readFile(program + "/Sav0.as2"), readFile(today(0)));
    EXPECT_TRUE(backup::automaticBackupAtClose()); // "NU" to the remote copy
    EXPECT_EQ(handed.size(), 1);
    EXPECT_EQ(messageTexts(), (QStringList{kQuestion, kRemoteQuestion, kQuestion, kRemoteQuestion}));
}

// Without a URLSALVARI setting, the remote question is never asked and no copy is made.
TEST_F(AutomaticBackupTest, WithoutAServerAddressTheRemoteCopyIsNotOffered) {
    QStringList handed;
    backup::openRemoteBackup() = [&](const QString &archive) { handed << archive; };
    script.answers = {ResultDA};
    EXPECT_TRUE(backup::automaticBackupAtClose());
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{kQuestion});
    EXPECT_FALSE(QFileInfo::exists(program + "/Sav0.as2"));
}

} // namespace
} // namespace kvt::test
