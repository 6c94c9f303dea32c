#pragma once
// Access to the settings file Vozadazuv.set: office data, amounts, counters, switches.
// Every read or write opens the file, handles one key and closes it again.
#include <QString>

namespace kvt::settings {

QString settingsFileName();  // "Vozadazuv.set"
QString dataSettingsPath();  // data folder's file
QString localSettingsPath(); // local data folder's file

// Data folder's file, except CONST/SERVER (always local) and CONST/MEMOPASS
// (read from the data folder's file, written to the local one).
QString readSetting(const QString &section, const QString &key);
void writeSetting(const QString &section, const QString &key, const QString &value);
QString readLocalSetting(const QString &section, const QString &key);
void writeLocalSetting(const QString &section, const QString &key, const QString &value);

// Counters of section INDEX. Take next returns the stored value ("1" when
// missing) and stores it plus 1, under a lock held across the read and the
// write so that workstations sharing the file never get the same number.
// A stored value that is not a whole number raises kvt::Error and the counter
// is left unchanged.
QString counterTakeNext(const QString &key);
QString counterPeek(const QString &key);
void counterSet(const QString &key, const QString &value);

} // namespace kvt::settings
