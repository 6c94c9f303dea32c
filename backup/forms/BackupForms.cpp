/*
 * Creates the two backup forms, exposes them through getters, and wires them into the remote
 * hand-off and the main window hooks. destroyBackupForms clears every hook and the callback before
 * deleting the forms, so nothing can call a deleted form.
 */
#include "backup/forms/BackupForms.h"

#include "backup/AutomaticBackup.h"
#include "backup/RemoteHandOff.h"
#include "backup/forms/RemoteBackupDialog.h"
#include "backup/forms/SaveRestoreDialog.h"
#include "widgets/MainWindowHooks.h"

namespace kvt::backup {
namespace {
SaveRestoreDialog *g_dialog = nullptr;
RemoteBackupDialog *g_remote = nullptr;
} // namespace

SaveRestoreDialog *saveRestoreDialog() { return g_dialog; }
RemoteBackupDialog *remoteBackupDialog() { return g_remote; }

void createBackupForms() {
    g_dialog = new SaveRestoreDialog();
    g_remote = new RemoteBackupDialog();
    // The lambda reads g_remote when it is called, not when it is set.
    openRemoteBackup() = [](const QString &archive) {
        if (g_remote)
            g_remote->execute(archive);
    };
    // The save-restore hook returns false while no form exists, otherwise whatever the form's
    // execute() returns.
    mainWindowHooks().showSaveRestore = [] { return g_dialog && g_dialog->execute(); };
    mainWindowHooks().automaticBackupAtClose = [] { return automaticBackupAtClose(); };
}

void destroyBackupForms() {
    mainWindowHooks().showSaveRestore = nullptr;
    mainWindowHooks().automaticBackupAtClose = nullptr;
    openRemoteBackup() = nullptr;
    delete g_remote;
    g_remote = nullptr;
    delete g_dialog;
    g_dialog = nullptr;
}

} // namespace kvt::backup
