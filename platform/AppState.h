#pragma once
// Process-wide state fixed at start-up: the version string, the start
// application identifier, the administrator unlocked flag and the server line
// of the main window's status bar.
#include <QString>

namespace kvt::platform {

// "K.V.T.2013 v.1.94": caption of the main window, title labels of the
// start-up and About windows, registry value VER.
QString versionString();
// The application title the single-instance test looks for.
QString applicationTitle(); // "KVT 2013"
// Data version of the tables and settings (schema upgrade).
constexpr int kDataVersion = 194;

// Empty, or the decimal form of the whole number given as the first
// command-line argument.
QString startApplicationId();
void setStartApplicationId(const QString &id);

// False at every start; the administrator password sets it.
bool adminUnlocked();
void setAdminUnlocked(bool unlocked);

// Second panel of the main window's status bar: empty, or
// "Lucru pe Server: " + the server folder joined at start-up.
QString serverStatusText();
void setServerStatusText(const QString &text);

} // namespace kvt::platform
