#pragma once
// "--data DIR": the data folder (and local data folder) a command works on.
#include "tools/Command.h"

#include "platform/Folders.h"

namespace kvt::tools {

// Applies --data when given; false when DIR is not a folder.
inline bool applyDataOption(const Args &args) {
    const QString dir = args.options.value(QStringLiteral("--data"));
    if (dir.isEmpty())
        return !args.options.contains(QStringLiteral("--data"));
    if (!platform::directoryExists(dir))
        return false;
    platform::Folders::setDataFolder(dir);
    platform::Folders::setLocalDataFolder(dir);
    return true;
}

} // namespace kvt::tools
