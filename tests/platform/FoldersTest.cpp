// The program's folders and the private stand-in for the Windows folder.
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using kvt::platform::Folders;

namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // m_had records whether the variable was set, since qgetenv gives an empty value both for an
    // unset variable and for one set to empty; the destructor needs the difference to restore the
    // exact state.
    EnvVar(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    // Puts the variable back as it was: the old value if one was set, otherwise unset.
    ~EnvVar() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Folders is reset before and after each test so a folder set or worked out in one test cannot
// carry over into the next; tmp is a fresh temporary folder for each test.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { Folders::reset(); }
    void TearDown() override { Folders::reset(); }
    QTemporaryDir tmp;
};

} // namespace

// A trailing slash in KVT_HOME is dropped, and the Data and Temp folders follow from it.
TEST_F(FoldersTest, ProgramFolderFromKvtHomeAndTheFoldersUnderIt) {
    EnvVar home("KVT_HOME", (tmp.path() + "/kvt/").toLocal8Bit());
    EXPECT_EQ(Folders::programFolder(), tmp.path() + "/kvt");
    EXPECT_EQ(Folders::localDataFolder(), tmp.path() + "/kvt/Data");
    EXPECT_EQ(Folders::dataFolder(), tmp.path() + "/kvt/Data");
    EXPECT_EQ(Folders::tempFolder(), tmp.path() + "/kvt/Temp");

    // setDataFolder moves only the data folder; the local data folder stays under the program
    // folder.
    Folders::setDataFolder(tmp.path() + "/server/");
    EXPECT_EQ(Folders::dataFolder(), tmp.path() + "/server");
    EXPECT_EQ(Folders::localDataFolder(), tmp.path() + "/kvt/Data");
    // The temp folder follows the program folder.
    Folders::setProgramFolder(tmp.path() + "/other");
    EXPECT_EQ(Folders::tempFolder(), tmp.path() + "/other/Temp");
    // After reset the program folder is worked out from KVT_HOME again.
    Folders::reset();
    EXPECT_EQ(Folders::programFolder(), tmp.path() + "/kvt");
}

TEST_F(FoldersTest, WithoutKvtHomeTheExecutablesWritableFolder) {
    // This is done by hand rather than with EnvVar, which can only set a value, while this test
    // needs the variable unset; the old value is restored only if there was one.
    const bool had = qEnvironmentVariableIsSet("KVT_HOME");
    const QByteArray old = qgetenv("KVT_HOME");
    qunsetenv("KVT_HOME");
    // The test runs from the build tree, which is writable.
    EXPECT_EQ(Folders::programFolder(), QCoreApplication::applicationDirPath());
    if (had)
        qputenv("KVT_HOME", old);
}

// forceDirectories creates all three levels at once and returns true again when the folder already
// exists.
TEST_F(FoldersTest, ForceDirectoriesCreatesEveryLevel) {
    const QString deep = tmp.path() + "/a/b/c";
    EXPECT_FALSE(kvt::platform::directoryExists(deep));
    EXPECT_TRUE(kvt::platform::forceDirectories(deep));
    EXPECT_TRUE(kvt::platform::directoryExists(deep));
    EXPECT_TRUE(kvt::platform::forceDirectories(deep)); // already there
    QFile file(tmp.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // It returns false when a part of the path is a plain file, and directoryExists does not count
    // that file as a folder.
    EXPECT_FALSE(kvt::platform::forceDirectories(tmp.path() + "/plain/sub"));
    EXPECT_FALSE(kvt::platform::directoryExists(tmp.path() + "/plain"));
}

// lstat does not follow links, so a link to a folder fails S_ISDIR; the folder must also belong to
// the effective user and have exactly mode 0700.
static bool privateFolderOfMine(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

// With XDG_RUNTIME_DIR set, the Windows folder is the runtime folder plus /kvt, created private
// and with a TEMP folder inside.
TEST_F(FoldersTest, WindowsFolderIsPrivateUnderTheRuntimeFolder) {
    EnvVar runtime("XDG_RUNTIME_DIR", tmp.path().toLocal8Bit());
    const QString windows = Folders::windowsFolder();
    EXPECT_EQ(windows, tmp.path() + "/kvt");
    EXPECT_TRUE(privateFolderOfMine(windows));
    EXPECT_TRUE(QFileInfo(windows + "/TEMP").isDir());
}

// A link already standing at the runtime folder's kvt name is not used: another private folder is
// returned instead, and nothing is created through the link.
TEST_F(FoldersTest, WindowsFolderRefusesALinkOrAForeignFolder) {
    EnvVar runtime("XDG_RUNTIME_DIR", tmp.path().toLocal8Bit());
    QDir(tmp.path()).mkdir("elsewhere");
    ASSERT_TRUE(QFile::link(tmp.path() + "/elsewhere", tmp.path() + "/kvt"));
    const QString windows = Folders::windowsFolder();
    EXPECT_NE(windows, tmp.path() + "/kvt");
    EXPECT_FALSE(windows.isEmpty());
    EXPECT_TRUE(privateFolderOfMine(windows));
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/elsewhere/TEMP"));

    // chown to another user id succeeds only for root, so the foreign-folder case runs only then.
    if (::geteuid() == 0) { // only root can give a folder away
        // The reset keeps windowsFolder from handing back the folder it found earlier.
        Folders::reset();
        QFile::remove(tmp.path() + "/kvt");
        QDir(tmp.path()).mkdir("kvt");
        ASSERT_EQ(::chown(QFile::encodeName(tmp.path() + "/kvt").constData(), 65534, 65534), 0);
        const QString again = Folders::windowsFolder();
        EXPECT_NE(again, tmp.path() + "/kvt");
        EXPECT_TRUE(privateFolderOfMine(again));
    }
}
