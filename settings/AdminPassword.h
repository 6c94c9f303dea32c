#pragma once
// The administrator password at work: "Administrare" (unlock, or open the
// settings once unlocked), "&Schimba parola" in the settings form and
// "&Memoreaza" of the new-password dialog. Messages and balloons go through
// kvt::ui(); the prompt and the forms are reached through the callbacks.
#include <QString>

#include <functional>
#include <optional>

namespace kvt::settings {

struct SettingsFields;

struct AdminCallbacks {
    // Ask password(caption, label): the typed text, or nothing when cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &label)> askPassword;
    // Shows the settings form modally.
    std::function<void()> showSettingsForm;
    // Refreshes the lock state of the main window.
    std::function<void()> refreshLock;
};

// The action of "Administrare" (MButAdm).
void unlockOrOpenSettings(const AdminCallbacks &callbacks);

enum class PasswordChangeResult {
    Mismatch,    // the two fields differ: message shown, the caller beeps
    Changed,     // new password stored, both fields emptied
    SwitchedOff, // both empty and "DA": no password any more
    Unchanged,   // both empty and not "DA"
};
// The action of "&Schimba parola" on the fields "Parola noua" and "Inca odata".
PasswordChangeResult changePassword(SettingsFields &fields);

// "&Memoreaza" of the new-password dialog: reduces the field (collapse spaces)
// and writes it back; an empty result shows the balloon at "PassN" and gives
// false (the dialog stays open).
bool memorizeNewPassword(QString &passN);

// Trim, then reduce every run of blanks to one.
QString collapseSpaces(const QString &text);

} // namespace kvt::settings
