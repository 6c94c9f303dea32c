// The unique-work-file rule, the unique work folder and folder removal.
#include "platform/WorkFiles.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::platform;

namespace {

void touch(const QString &path, const QByteArray &bytes = "x") {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

class WorkFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Folders::reset();
        Folders::setProgramFolder(tmp.path());
    }
    void TearDown() override { Folders::reset(); }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(WorkFiles, SameNameAgainOnceTheFileIsGone) {
    const QString first = uniqueWorkFile("SaveKVT", ".tmp");
    EXPECT_EQ(first, tmp.path() + "/SaveKVT0.tmp");
    touch(first);
    // An existing file that can be deleted is deleted and its name handed out.
    EXPECT_EQ(uniqueWorkFile("SaveKVT", ".tmp"), first);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(uniqueWorkFileIn(tmp.path(), "Sav", ".as2"), tmp.path() + "/Sav0.as2");
}

TEST_F(WorkFiles, EmptyWhenNoCandidateCanBeDeleted) {
    // Folders stand in for files that cannot be deleted (a file deletion never
    // removes a folder, whoever runs the test).
    for (int k = 0; k < 999; ++k)
        ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("W%1.dbf").arg(k)));
    EXPECT_EQ(uniqueWorkFile("W", ".dbf"), tmp.path() + "/W999.dbf");
    ASSERT_TRUE(QDir(tmp.path()).mkdir("W999.dbf"));
    EXPECT_EQ(uniqueWorkFile("W", ".dbf"), QString());
    EXPECT_TRUE(QFileInfo(tmp.path() + "/W0.dbf").isDir());
}

TEST_F(WorkFiles, AFileOpenInTheOfficeProgramIsNotReplaced) {
    // LibreOffice marks a document it has open with ".~lock.<name>#" beside it.
    touch(tmp.path() + "/RapXLS0.xls", "open");
    touch(tmp.path() + "/.~lock.RapXLS0.xls#");
    EXPECT_TRUE(heldOpenByAnotherProgram(tmp.path() + "/RapXLS0.xls"));
    EXPECT_EQ(uniqueWorkFile("RapXLS", ".xls"), tmp.path() + "/RapXLS1.xls");
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/RapXLS0.xls"));
}

TEST_F(WorkFiles, ALinkIsDeletedNotFollowed) {
    touch(tmp.path() + "/target", "keep");
    ASSERT_TRUE(QFile::link(tmp.path() + "/target", tmp.path() + "/L0.txt"));
    EXPECT_EQ(uniqueWorkFile("L", ".txt"), tmp.path() + "/L0.txt");
    EXPECT_FALSE(QFileInfo(tmp.path() + "/L0.txt").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/target"));
}

TEST_F(WorkFiles, UniqueWorkFolderIsFreshAndEmpty) {
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/Temp"));
    const QString first = uniqueWorkFolder("GMT");
    EXPECT_EQ(first, tmp.path() + "/Temp/GMT0");
    EXPECT_TRUE(QFileInfo(first).isDir());
    QDir(first).mkpath("sub/deeper");
    touch(first + "/sub/deeper/f.dbf");
    touch(first + "/a.txt");
    // The same name again, emptied.
    EXPECT_EQ(uniqueWorkFolder("GMT"), first);
    EXPECT_TRUE(QDir(first).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // A plain file in the way is removed too.
    touch(tmp.path() + "/Temp/SaveKVT0");
    EXPECT_EQ(uniqueWorkFolder("SaveKVT"), tmp.path() + "/Temp/SaveKVT0");
    EXPECT_TRUE(QFileInfo(tmp.path() + "/Temp/SaveKVT0").isDir());
}

TEST_F(WorkFiles, UniqueWorkFolderEmptyWhenTheTempFolderCannotBeMade) {
    touch(tmp.path() + "/Temp"); // a file where the Temp folder should be
    EXPECT_EQ(uniqueWorkFolder("GMS"), QString());
}

TEST_F(WorkFiles, RemoveFolderTreeTakesEverythingButFollowsNoLink) {
    const QString root = tmp.path() + "/tree";
    QDir().mkpath(root + "/a/b");
    touch(root + "/a/b/file");
    touch(root + "/.hidden");
    QDir().mkpath(tmp.path() + "/outside");
    touch(tmp.path() + "/outside/precious");
    ASSERT_TRUE(QFile::link(tmp.path() + "/outside", root + "/a/link"));
    QFile::setPermissions(root + "/a/b", QFile::ReadOwner | QFile::ExeOwner); // read-only folder
    EXPECT_TRUE(removeFolderTree(root));
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/outside/precious"));
    EXPECT_TRUE(removeFolderTree(root)); // already gone
}
