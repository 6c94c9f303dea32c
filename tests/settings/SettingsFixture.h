#pragma once
// A program folder with a local data folder and a separate server data folder,
// both in a temporary directory.
#include "platform/Folders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kvt::test {

class SettingsFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("KVT/Data");
        QDir(tmp.path()).mkpath("server");
        local = tmp.filePath("KVT/Data");
        server = tmp.filePath("server");
        platform::Folders::reset();
        platform::Folders::setProgramFolder(tmp.filePath("KVT"));
    }
    void TearDown() override { platform::Folders::reset(); }
    // Work on the local data folder only, or on the server folder.
    void workLocally() { platform::Folders::setDataFolder(QString()); }
    void workOnServer() { platform::Folders::setDataFolder(server); }

    QTemporaryDir tmp;
    QString local;
    QString server;
};

} // namespace kvt::test
