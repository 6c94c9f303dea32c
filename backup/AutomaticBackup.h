#pragma once
// The daily backup offered when the main window closes: into the backup folder
// of the settings (registry value CALESALVARI, "-" when it is off), under the
// name dd.MM.yyyy_n.as2, then optionally passed on to the remote backup.
#include <QDate>
#include <QString>

namespace kvt::backup {

// folder + "/" + day as "dd.MM.yyyy" + "_" + n + ".as2" with the smallest n
// from 0 for which no such file exists.
QString dailyArchivePath(const QString &folder, const QDate &day);

// The first step of closing the main window. Nothing happens when the backup
// folder is "-" (or not set) or cannot be written (a "Test.txt" made and
// deleted in it); otherwise the question "Doriti sa facem o copie la datele de
// azi?" and, on "DA", SaveArchive into today's name. A failed save shows
// "\rEroare la salvare!" and returns false: the window stays open. After a
// save, when the program has a remote backup, the question "\rDoriti sa
// transmiteti salvarea si pe Server?" and on "DA" a copy "Sav" + k + ".as2"
// in the program folder handed to it. True in every other case.
bool automaticBackupAtClose();

} // namespace kvt::backup
