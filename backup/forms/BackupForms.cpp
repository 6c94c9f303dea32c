#include "backup/forms/BackupForms.h"

#include "backup/AutomaticBackup.h"
#include "backup/forms/SaveRestoreDialog.h"
#include "widgets/MainWindowHooks.h"

namespace kvt::backup {
namespace {
SaveRestoreDialog *g_dialog = nullptr;
}

SaveRestoreDialog *saveRestoreDialog() { return g_dialog; }

void createBackupForms() {
    g_dialog = new SaveRestoreDialog();
    mainWindowHooks().showSaveRestore = [] { return g_dialog && g_dialog->execute(); };
    mainWindowHooks().automaticBackupAtClose = [] { return automaticBackupAtClose(); };
}

void destroyBackupForms() {
    mainWindowHooks().showSaveRestore = nullptr;
    mainWindowHooks().automaticBackupAtClose = nullptr;
    delete g_dialog;
    g_dialog = nullptr;
}

} // namespace kvt::backup
