#pragma once
// The backup forms, created once with the program's forms and kept until it
// ends. Creating them sets the main window's hooks: "Salvare" shows the
// save-restore form, and closing the main window offers the automatic backup.
// The remote backup form fills in openRemoteBackup() (the save-restore form's
// third button and the remote copy offered at closing).
namespace kvt::backup {

class SaveRestoreDialog;
class RemoteBackupDialog;

SaveRestoreDialog *saveRestoreDialog();
RemoteBackupDialog *remoteBackupDialog();
void createBackupForms();
void destroyBackupForms();

} // namespace kvt::backup
