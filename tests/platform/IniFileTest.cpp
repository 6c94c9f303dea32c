// INI files on disk: missing files, whole-file replacement, the lock.
#include "platform/IniFile.h"
#include "platform/Error.h"
#include "tests/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kvt::platform::IniFile;
using namespace kvt::test;

// Reading a missing file gives an empty string and does not create the file; a missing key and a
// path that is a folder also read as empty rather than throwing.
TEST(IniFile, MissingFileOrKeyReadsEmptyAndReadCreatesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Vozadazuv.set");
    EXPECT_EQ(IniFile::read(path, "SETARI", "V1"), "");
    EXPECT_FALSE(QFileInfo::exists(path));
    writeBytes(path, "[SETARI]\r\nV1=1\r\n");
    EXPECT_EQ(IniFile::read(path, "SETARI", "V2"), "");
    EXPECT_EQ(IniFile::read(dir.path(), "SETARI", "V1"), ""); // a folder is no settings file
}

// The first write creates the file and later sections are appended in the order they are written;
// the value is stored in Windows-1250, as the expected bytes show.
TEST(IniFile, WriteCreatesTheFileWithCrLfAndLeavesNoTemporary) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Vozadazuv.set");
    IniFile::write(path, "SETARI", "JUDET", QString::fromUtf8("Vâlcea"));
    IniFile::write(path, "INDEX", "IDCERERE", "1");
    EXPECT_EQ(readBytes(path), QByteArray("[SETARI]\r\nJUDET=V\xE2lcea\r\n[INDEX]\r\nIDCERERE=1\r\n"));
    EXPECT_EQ(IniFile::read(path, "setari", "judet"), QString::fromUtf8("Vâlcea"));
    // Only the settings file is left in the folder, so no temporary or lock file remains after the
    // write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Vozadazuv.set"});
}

// LF lines, blanks around '=', a comment and another section are read, and they survive the write,
// which puts CRLF on every line.
TEST(IniFile, UnknownContentSurvivesAndLfOnlyFileIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.set");
    writeBytes(path, "[SETARI]\nCUI = 18547290\n;note\n[ALTA]\nz=1\n");
    EXPECT_EQ(IniFile::read(path, "Setari", "cui"), "18547290");
    IniFile::write(path, "SETARI", "CUI", "124");
    EXPECT_EQ(readBytes(path), QByteArray("[SETARI]\r\nCUI=124\r\n;note\r\n[ALTA]\r\nz=1\r\n"));
}

// The replaced file must keep owner read-write and group read.
TEST(IniFile, ReplacementKeepsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.set");
    writeBytes(path, "[S]\r\nk=1\r\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    IniFile::write(path, "S", "k", "2");
    // The mask keeps only the nine owner, group and other bits, because QFile::permissions also
    // reports the current user's own rights.
    const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                    QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & mask, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(IniFile::read(path, "S", "k"), "2");
}

// When update's function throws, the error passes out and the file keeps its bytes, LF endings
// included.
TEST(IniFile, FailedChangeWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.set");
    writeBytes(path, "[S]\nk=abc\n");
    EXPECT_THROW(IniFile::update(path, "S", "k", [](const QString &) -> QString { throw kvt::Error("no"); }),
                 kvt::Error);
    EXPECT_EQ(readBytes(path), QByteArray("[S]\nk=abc\n"));
    // A missing file that a failed change would have created is not left behind.
    const QString missing = dir.filePath("new.set");
    EXPECT_THROW(IniFile::update(missing, "S", "k", [](const QString &) -> QString { throw kvt::Error("no"); }),
                 kvt::Error);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Writing does not create a missing parent folder; it throws instead.
TEST(IniFile, WriteIntoMissingFolderFails) {
    QTemporaryDir dir;
    EXPECT_THROW(IniFile::write(dir.filePath("nope/x.set"), "S", "k", "1"), kvt::Error);
}
