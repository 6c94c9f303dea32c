#pragma once
// The forms of the program: created once, in program order, at start; they
// live until the program ends. Other subsystems add their forms and set their
// hooks (MainHooks.h, ReportMenu.h) in createForms().
namespace kvt {

class Balloon;
class ProgressWindow;
class NewPasswordDialog;
class MessageDialog;
class StartupWindow;
class AboutDialog;
class MainWindow;
class SettingsWindow;
class PasswordPrompt;
class WidgetInteraction;

struct AppForms {
    StartupWindow *startupWindow = nullptr;         // start-up window (the application's main form)
    AboutDialog *aboutDialog = nullptr;             // About
    MainWindow *mainWindow = nullptr;               // main window
    SettingsWindow *settingsWindow = nullptr;       // settings
    PasswordPrompt *passwordPrompt = nullptr;       // password prompt
    ProgressWindow *progressWindow = nullptr;       // progress window
    MessageDialog *messageDialog = nullptr;         // message dialog
    NewPasswordDialog *newPasswordDialog = nullptr; // new-password dialog
    Balloon *balloon = nullptr;
    WidgetInteraction *interaction = nullptr; // kvt::ui() while the forms live
};

AppForms &appForms();

// Creates every form in program order and installs the widget interaction.
void createForms();
// Deletes them again (tests; the program simply ends).
void destroyForms();

} // namespace kvt
