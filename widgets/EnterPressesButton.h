#pragma once
// Enter (Return or the keypad's Enter) presses the focused button in every
// window of the program, as Space does, the way the office's Windows desktops
// behave. Installed once on the application.
class QApplication;

namespace kvt {

void installEnterPressesFocusedButton(QApplication &application);

} // namespace kvt
