#pragma once
// Saving the data folder into a backup archive: SaveArchive(target), used by
// the save-restore form, the automatic backup at closing and the remote
// backup; and the form's "Salveaza baza de date" with its questions.
#include "backup/FileMoves.h"

#include <QStringList>

namespace kvt::backup {

// What a save put in the archive, for callers that report it (kvtctl).
struct SaveSummary {
    QList<FolderFile> archived; // in archive order
    QStringList leftOut;        // files whose names the archive cannot hold
    qint64 archiveSize = 0;
};

// SaveArchive(target): copies the data folder's non-empty files into a work
// folder "SaveKVT" + k of the Temp folder (the tables under a shared lock, so
// no workstation changes one mid-copy), writes the archive to program folder +
// "/SaveKVT" + k + ".tmp" and moves it onto target only once it is whole and
// on disk. Progress captions "Pregatesc datele..." and "Salvez datele...".
// No work folder, nothing to save or a failed copy: the error
// "\rNu pot scrie pe harddisk!!" titled "Salvare". A failed write or move: an
// error saying so; target is then as it was before. Returns whether the
// archive is at target. threads: compressing threads, 0 for one per core.
bool saveArchive(const QString &target, SaveSummary *summary = nullptr, int threads = 0);

// The form's save button: asks the target ("Unde salvam arhiva ?"), asks
// before replacing an existing file, runs SaveArchive under the caption
// "Salvez starea actuala..." and reports "Salvare incheiata cu succes !".
// Returns false when the user cancelled (the form stays open), true once a
// save ran (the form closes).
bool saveToChosenArchive();

} // namespace kvt::backup
