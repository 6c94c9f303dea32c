// Registry values kept in an INI file, one section per key number.
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt::platform;

// KVT_REGISTRY chooses the file, and the key number starts at 83. Each key number has its own
// section, so switching to 49 gives an empty CALE until it is written there. Names are read
// without regard to case, and the file holds one section per key number with CRLF lines in writing
// order.
TEST(Registry, ValuesLiveInTheSectionOfTheKeyNumber) {
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/Dorlan/registry.ini"; // folder created on first write
    qputenv("KVT_REGISTRY", path.toLocal8Bit());
    EXPECT_EQ(registryPath(), path);
    EXPECT_EQ(registryKeyNumber(), 83);
    EXPECT_EQ(registryRead("CALE"), "");

    registryWrite("CALE", "/opt/kvt");
    registryWrite("VER", "K.V.T.2013 v.1.94");
    registryWrite("CALESALVARI", "-");
    setRegistryKeyNumber(49);
    EXPECT_EQ(registryRead("CALE"), "");
    registryWrite("CALE", "/opt/old");
    setRegistryKeyNumber(83);
    EXPECT_EQ(registryRead("cale"), "/opt/kvt");

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        f.readAll(),
        QByteArray("[83]\r\nCALE=/opt/kvt\r\nVER=K.V.T.2013 v.1.94\r\nCALESALVARI=-\r\n[49]\r\nCALE=/opt/old\r\n"));
    // Without KVT_REGISTRY, the file sits under the home folder's .config/Dorlan.
    qunsetenv("KVT_REGISTRY");
    EXPECT_EQ(registryPath(), QDir::homePath() + "/.config/Dorlan/registry.ini");
}
