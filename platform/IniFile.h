#pragma once
// INI files on disk (Vozadazuv.set, Local.set, the registry substitute). Every
// call opens the file, handles one key and closes it again, so the file is
// always current for the other workstations sharing it.
//
// Writing never changes the file in place: the whole new text goes to a
// temporary file beside it, is flushed to disk and renamed over the old file,
// so a reader (or a crash) sees the old or the new file, never half of one.
//
// Locking. A read-modify-write holds an exclusive lock on the INI file itself
// from the read to the rename. Because the rename puts a new file (a new
// inode) under the name, a lock is only good while the locked file is still
// the one the name points to: after taking the lock the writer compares the
// open file with the file now at the path and, when they differ (another
// writer renamed over it meanwhile), lets go and starts again on the new file.
// So at any moment only the holder of the current file's lock may write, and
// two processes taking counter values from one file never see the same value.
// Plain reads take no lock: the rename makes every file they open complete.
#include <QString>

#include <functional>

namespace kvt::platform {

class IniFile {
public:
    // Empty text when the file, the section or the key is missing.
    // Throws kvt::Error when the file is UTF-16 text (see IniDocument).
    static QString read(const QString &path, const QString &section, const QString &key);

    // Writes one value (creating the file and the section when missing).
    // Throws kvt::Error when the file cannot be written or is UTF-16 text;
    // then nothing is written.
    static void write(const QString &path, const QString &section, const QString &key, const QString &value);

    // Read-modify-write of one value under the lock: change receives the
    // current value (empty when missing) and returns the value to store; it
    // may throw, and then nothing is written. Returns the stored value.
    static QString update(const QString &path, const QString &section, const QString &key,
                          const std::function<QString(const QString &current)> &change, int lockTimeoutMs = 30000);
};

} // namespace kvt::platform
