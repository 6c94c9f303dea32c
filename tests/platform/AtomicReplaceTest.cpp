// Replacing a file without breaking a symbolic link: where the new file goes
// for links, chains of links and relative links, and settings counters drawn
// through links from two workstations' folders into one shared file.
#include "platform/AtomicReplace.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "tests/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::platform;
using namespace kvt::test;

// replacementTarget must follow every kind of link to the real file: a link given as a relative
// path counts from the link's own folder (local/ plus ../server/Data reaches server/Data), a chain
// of two links ends at the same file, and a path that does not exist comes back unchanged.
TEST(AtomicReplace, TargetIsTheEndOfTheChainOfLinks) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("server/Data");
    QDir(dir.path()).mkpath("local");
    const QString shared = dir.filePath("server/Data/Vozadazuv.set");
    writeBytes(shared, "[INDEX]\r\n");
    // This relative target only reaches the shared file when read from local/, not from the
    // current folder.
    ASSERT_TRUE(QFile::link("../server/Data/Vozadazuv.set", dir.filePath("local/relative.set"))); // relative
    ASSERT_TRUE(QFile::link(dir.filePath("local/relative.set"), dir.filePath("chain.set")));
    // a.set and b.set point at each other, so following them never reaches a file.
    ASSERT_TRUE(QFile::link(dir.filePath("a.set"), dir.filePath("b.set")));
    ASSERT_TRUE(QFile::link(dir.filePath("b.set"), dir.filePath("a.set")));
    const struct {
        const char *path;
        QString target;
    } cases[] = {
        {"server/Data/Vozadazuv.set", shared},
        {"local/relative.set", shared},
        {"chain.set", shared},
        {"missing.set", dir.filePath("missing.set")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replacementTarget(dir.filePath(c.path)), c.target) << c.path;
    // A loop of links must end in kvt::Error instead of following the links without end.
    EXPECT_THROW(replacementTarget(dir.filePath("a.set")), kvt::Error);
}

// Six counter increments alternate between two links to one file, so each one must read the value
// the other link last wrote there; the counter then runs 23 to 28 in the shared file.
TEST(AtomicReplace, CountersDrawnThroughLinksStayInTheSharedFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("server");
    const QString shared = dir.filePath("server/Vozadazuv.set");
    writeBytes(shared, "[INDEX]\r\nIDCERERE=22\r\n");
    const QStringList workstations = {dir.filePath("one.set"), dir.filePath("two.set")};
    for (const QString &link : workstations)
        ASSERT_TRUE(QFile::link(shared, link));
    QStringList drawn;
    // i % 2 picks the first link for even i and the second for odd i.
    for (int i = 0; i < 6; ++i)
        drawn << IniFile::update(workstations[i % 2], "INDEX", "IDCERERE",
                                 [](const QString &v) { return QString::number(v.toInt() + 1); });
    EXPECT_EQ(drawn, (QStringList{"23", "24", "25", "26", "27", "28"}));
    // The new content went into the target, so neither link was replaced by a plain file.
    for (const QString &link : workstations)
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString();
    EXPECT_EQ(IniFile::read(shared, "INDEX", "IDCERERE"), "28");
    // QDir::Hidden is included so that a hidden temporary or lock file left next to the shared
    // file would also fail this check.
    EXPECT_EQ(QDir(dir.filePath("server")).entryList(QDir::Files | QDir::Hidden), QStringList{"Vozadazuv.set"});
}
