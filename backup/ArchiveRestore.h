#pragma once
// Restoring the data folder from a backup archive: Unpack, RestoreArchive
// (from the save-restore form and from a downloaded remote copy) and the
// form's "Restaureaza baza de date" with its question and file choice.
//
// Nothing in the data folder changes until the whole archive has been
// unpacked and checked (names, sizes, streams, nothing after the last one).
// The tables are then locked for the restore alone, every unpacked file is
// first brought into the data folder's file system beside it, the old files
// are moved into DataBAK and the new ones renamed into place; if any step of
// that fails, what was done is undone and the data folder is as it was.
#include <QList>
#include <QString>

#include <functional>

namespace kvt::backup {

// Where a restore comes from: the form (work folder "GMT", failure text
// "\rRestaurare esuata!") or a downloaded remote copy ("GMS",
// "Restaurare esuata!").
enum class RestoreOrigin { Form, Remote };

struct UnpackedFile {
    QString name;
    qint64 size = 0;
};

// Unpack(archive, folder): writes every entry of the archive into folder,
// the progress bar's maximum set to the entry count and stepped per entry.
// Returns the files in archive order. Throws kvt::Error when the archive
// cannot be read, is damaged in any way, or holds one name twice (letter case
// ignored); files written by then stay in folder.
QList<UnpackedFile> unpackArchive(const QString &archive, const QString &folder);

// RestoreArchive: unpacks into a unique work folder of the Temp folder, then
// installs into the data folder, keeping the files it replaces in program
// folder + "/DataBAK", and reports "Restaurare incheiata cu succes !" with the
// request to start the program again. On any failure the data folder is
// unchanged and the user is told why; reason (when given) gets the cause.
bool restoreArchive(const QString &archive, RestoreOrigin origin = RestoreOrigin::Remote, QString *reason = nullptr);

// The form's restore button: the warning question, the choice of the archive
// ("Indicati salvarea precedenta KVT"); then beforeRestore (the form hides
// itself) and RestoreArchive from the form. True when the data was restored.
bool restoreFromChosenArchive(const std::function<void()> &beforeRestore = {});

// program folder + "/DataBAK".
QString displacedDataFolder();

} // namespace kvt::backup
