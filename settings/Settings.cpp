/*
 * Maps each settings key to the settings file of the data folder or of the local data folder, then
 * reads or writes one key at a time through IniFile. CONST/SERVER lives only locally;
 * CONST/MEMOPASS is read from the data file but written locally. The INDEX counters hand out
 * numbers through one locked read-modify-write. Peek and set read and write those counters without
 * that update step.
 */
#include "settings/Settings.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace kvt::settings {
namespace {

const QString kIndex = QStringLiteral("INDEX");

// Comparison trims and ignores case, so " const " matches CONST.
bool is(const QString &a, const char *b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool isServerKey(const QString &section, const QString &key) { return is(section, "CONST") && is(key, "SERVER"); }
bool isMemoPassKey(const QString &section, const QString &key) { return is(section, "CONST") && is(key, "MEMOPASS"); }

// The settings file of a folder. Folders brought from Windows may spell the
// name in another case ("VOZADAZUV.SET"); that file is the settings file too.
QString settingsFileIn(const QString &folder) {
    const QString exact = folder + u'/' + settingsFileName();
    if (QFileInfo::exists(exact))
        return exact;
    // Falls back to a case-insensitive scan that also lists hidden and system files.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        if (name.compare(settingsFileName(), Qt::CaseInsensitive) == 0)
            return folder + u'/' + name;
    // When no file exists, the canonical spelling is returned, so a first write gets the usual
    // name.
    return exact;
}

// The whole number a counter holds; empty text counts as 1.
qint64 counterValue(const QString &key, const QString &stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // The maximum is refused so that taken + 1 below cannot overflow. Text such as "12a" fails the
    // parse.
    if (!ok || n == std::numeric_limits<qint64>::max())
        throw Error(
            QStringLiteral("Contorul %1 din %2 nu este un numar intreg: \"%3\"").arg(key, settingsFileName(), stored));
    return n;
}

} // namespace

QString settingsFileName() { return QStringLiteral("Vozadazuv.set"); }
QString dataSettingsPath() { return settingsFileIn(platform::Folders::dataFolder()); }
QString localSettingsPath() { return settingsFileIn(platform::Folders::localDataFolder()); }

QString readSetting(const QString &section, const QString &key) {
    const QString path = isServerKey(section, key) ? localSettingsPath() : dataSettingsPath();
    return platform::IniFile::read(path, section, key);
}

void writeSetting(const QString &section, const QString &key, const QString &value) {
    const bool local = isServerKey(section, key) || isMemoPassKey(section, key);
    platform::IniFile::write(local ? localSettingsPath() : dataSettingsPath(), section, key, value);
}

QString readLocalSetting(const QString &section, const QString &key) {
    return platform::IniFile::read(localSettingsPath(), section, key);
}

void writeLocalSetting(const QString &section, const QString &key, const QString &value) {
    platform::IniFile::write(localSettingsPath(), section, key, value);
}

QString counterTakeNext(const QString &key) {
    qint64 taken = 0;
    // The lambda runs inside IniFile::update. When counterValue throws, the exception leaves the
    // update before a new value is returned.
    platform::IniFile::update(dataSettingsPath(), kIndex, key, [&](const QString &stored) {
        taken = counterValue(key, stored);
        return QString::number(taken + 1);
    });
    // A stored "7" returns "7" and leaves "8" in the file; a missing value returns "1" and stores
    // "2".
    return QString::number(taken);
}

QString counterPeek(const QString &key) {
    const QString value = platform::IniFile::read(dataSettingsPath(), kIndex, key);
    // Gives back the stored text unchecked; only empty becomes "1", as in counterValue.
    return value.isEmpty() ? QStringLiteral("1") : value;
}

void counterSet(const QString &key, const QString &value) {
    platform::IniFile::write(dataSettingsPath(), kIndex, key, value);
}

} // namespace kvt::settings
