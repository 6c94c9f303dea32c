/*
 * Holds the single AppForms record of form pointers, and creates and deletes every form in a fixed
 * order. createForms fills the record, calls the other subsystems' create functions and registers
 * the report actions. destroyForms deletes in roughly the reverse order and then resets the
 * record. The forms are created without parents, so these two functions own them.
 */
#include "shell/forms/AppForms.h"

#include "backup/forms/BackupForms.h"
#include "cases/forms/CaseForms.h"
#include "documents/Templates.h"
#include "documents/forms/TemplatesMenuBuilder.h"
#include "platform/Folders.h"
#include "platform/WorkFiles.h"
#include "reports/forms/ReportForms.h"
#include "settings/forms/NewPasswordDialog.h"
#include "settings/forms/PasswordPrompt.h"
#include "settings/forms/SettingsWindow.h"
#include "shell/forms/AboutDialog.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/ReportActions.h"
#include "shell/forms/StartupWindow.h"
#include "widgets/Balloon.h"
#include "widgets/MessageDialog.h"
#include "widgets/ProgressWindow.h"
#include "widgets/WidgetInteraction.h"

#include <QApplication>

namespace kvt {

AppForms &appForms() {
    // A function-local static, created on first use. Its pointers stay null until createForms
    // runs.
    static AppForms forms;
    return forms;
}

void createForms() {
    AppForms &f = appForms();
    f.startupWindow = new StartupWindow();
    f.aboutDialog = new AboutDialog();
    f.mainWindow = new MainWindow();
    f.settingsWindow = new SettingsWindow();
    // The settings window gets its explanations callback and a templates menu parented to it.
    f.settingsWindow->setExplanations(&documents::openExplanations);
    f.settingsWindow->setTemplatesMenu(documents::buildTemplatesMenu(f.settingsWindow));
    f.passwordPrompt = new PasswordPrompt();
    backup::createBackupForms(); // the save/restore window
    f.progressWindow = new ProgressWindow();
    f.messageDialog = new MessageDialog();
    cases::createCaseForms();     // the case screen and its dialogs
    reports::createReportForms(); // the period dialogs
    // The report builders and the remote backup window come here, in program order.
    f.newPasswordDialog = new NewPasswordDialog();
    // The actions use the dialogs from createReportForms only when they run, but those dialogs
    // must exist by then.
    registerReportActions();
    f.balloon = new Balloon();
    // Built last because it takes the message dialog, progress window and balloon created above.
    // It is deleted first in destroyForms for the same reason.
    f.interaction = new WidgetInteraction(f.messageDialog, f.progressWindow, f.balloon);
}

void destroyForms() {
    AppForms &f = appForms();
    delete f.interaction;
    delete f.balloon;
    delete f.newPasswordDialog;
    reports::destroyReportForms();
    cases::destroyCaseForms();
    backup::destroyBackupForms();
    delete f.messageDialog;
    delete f.progressWindow;
    delete f.passwordPrompt;
    delete f.settingsWindow;
    delete f.mainWindow;
    delete f.aboutDialog;
    delete f.startupWindow;
    // Puts every pointer back to null, so nothing dangles and createForms may run again.
    f = AppForms();
}

} // namespace kvt
