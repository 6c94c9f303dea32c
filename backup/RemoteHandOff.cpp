/*
 * Holds the single remote-backup callback in a function-local static, empty until set.
 */
#include "backup/RemoteHandOff.h"

namespace kvt::backup {

std::function<void(const QString &archive)> &openRemoteBackup() {
    static std::function<void(const QString &)> open;
    return open;
}

} // namespace kvt::backup
