#pragma once
// The program's registry values, kept in an INI file: $KVT_REGISTRY when set,
// otherwise ~/.config/Dorlan/registry.ini. Key n is section [n]: 83 is the
// program key, 49 the previous product's key.
#include <QString>

namespace kvt::platform {

QString registryPath();
int registryKeyNumber();                        // 83 unless switched
void setRegistryKeyNumber(int key);             // the migration step reads key 49 once
QString registryRead(const QString &valueName); // empty when missing
void registryWrite(const QString &valueName, const QString &text);

} // namespace kvt::platform
