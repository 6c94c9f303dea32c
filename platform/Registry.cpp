/*
 * Reads and writes registry values as INI entries whose section is the current key number, kept in
 * an atomic that all threads share; the file path is worked out again at each call.
 */
#include "platform/Registry.h"

#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace kvt::platform {

static std::atomic<int> g_keyNumber{83};

// Checked on every call, so a change to $KVT_REGISTRY takes effect at once.
QString registryPath() {
    const QString path = qEnvironmentVariable("KVT_REGISTRY");
    if (!path.isEmpty())
        return path;
    return QDir::homePath() + QStringLiteral("/.config/Dorlan/registry.ini");
}

int registryKeyNumber() { return g_keyNumber; }
void setRegistryKeyNumber(int key) { g_keyNumber = key; }

QString registryRead(const QString &valueName) {
    return platform::IniFile::read(registryPath(), QString::number(g_keyNumber), valueName);
}

void registryWrite(const QString &valueName, const QString &text) {
    const QString path = registryPath();
    forceDirectories(QFileInfo(path).absolutePath()); // the key is opened with creation allowed
    platform::IniFile::write(path, QString::number(g_keyNumber), valueName, text);
}

} // namespace kvt::platform
