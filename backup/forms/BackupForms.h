#pragma once
// The backup forms, created once with the program's forms and kept until it
// ends. Creating them sets the main window's hooks: "Salvare" shows the
// save-restore form, and closing the main window offers the automatic backup.
namespace kvt::backup {

class SaveRestoreDialog;

SaveRestoreDialog *saveRestoreDialog();
void createBackupForms();
void destroyBackupForms();

} // namespace kvt::backup
