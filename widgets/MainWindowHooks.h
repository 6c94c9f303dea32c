#pragma once
// What the main window starts in other subsystems. Each subsystem sets its
// hook when its forms are created (shell/forms/AppForms.cpp); an unset hook
// does nothing.
#include <functional>

namespace kvt {

struct MainWindowHooks {
    // "Cereri/Anchete" and F1; also run after showing when a start application
    // identifier is set (the case screen positions itself on it).
    std::function<void()> openCaseScreen;
    // "Salvare": shows the save/restore window; true when data was restored,
    // after which the program ends.
    std::function<bool()> showSaveRestore;
    // First step of closing the main window: the automatic backup. False when
    // the backup was attempted and failed: the window stays open.
    std::function<bool()> automaticBackupAtClose;
};

MainWindowHooks &mainWindowHooks();

} // namespace kvt
