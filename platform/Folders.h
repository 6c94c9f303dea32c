#pragma once
// The folders fixed at start-up and used by every part of the program
// (none ends with a separator).
#include <QString>

namespace kvt::platform {

class Folders {
public:
    // $KVT_HOME when set; otherwise the executable's folder when writable;
    // otherwise ~/.local/share/KVT.
    static QString programFolder();
    static QString localDataFolder(); // program folder + "/Data"
    static QString dataFolder();      // local data folder, or the server folder joined at start-up
    static QString tempFolder();      // program folder + "/Temp", deleted when the program ends
    // Private per-user folder standing in for the Windows directory:
    // $XDG_RUNTIME_DIR/kvt or /tmp/kvt-<uid> (mode 0700). Its "TEMP" subfolder
    // holds the scratch members table and the referat work files.
    static QString windowsFolder();

    // Set once by start-up (and by tests / kvtctl --data).
    static void setProgramFolder(const QString &path);
    static void setDataFolder(const QString &path);
    // Overrides program folder + "/Data" (kvtctl --data, tests).
    static void setLocalDataFolder(const QString &path);
    // Forgets everything set, back to the environment's defaults (tests).
    static void reset();
};

// Creates every missing level of path; true when the folder exists afterwards.
bool forceDirectories(const QString &path);
bool directoryExists(const QString &path);

} // namespace kvt::platform
