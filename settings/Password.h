#pragma once
// The administrator password: its scrambled form (stored as registry value
// "Erori") and the decisions of "Administrare" and "&Schimba parola".
// Pure rules; the prompts and messages belong to the forms.
#include <QByteArray>
#include <QString>

namespace kvt::settings {

// The program's pseudo-random generator: 32-bit linear congruential,
// seed := seed * 134775813 + 1 (mod 2^32) before every draw; random(n) is the
// high 32 bits of seed * n, from 0 to n - 1 (0 when n is 0).
class LcgRandom {
public:
    explicit LcgRandom(quint32 seed) : m_seed(seed) {}
    quint32 next(quint32 n);
    quint32 seed() const { return m_seed; }

private:
    quint32 m_seed;
};

// Scrambles the Windows-1250 bytes of a password. The result is as long as
// the password + the inserted characters (6 to 35) + 1 and depends only on
// the password.
QByteArray scrambleBytes(const QByteArray &password);
// The same on text: the password's Windows-1250 form scrambled, read back as
// the text stored in "Erori" (every byte kept, see AnsiText.h).
QString scramble(const QString &password);

// Unlock: the typed password matches when its scramble equals the stored
// value exactly.
bool passwordMatches(const QString &typed, const QString &stored);

// What "Administrare" does.
enum class AdminAction {
    OpenSettings,  // already unlocked
    AskPassword,   // a password is stored: prompt, then compare
    WarnAndUnlock, // no password stored: warn, then unlock
};
AdminAction adminAction(bool unlocked, const QString &storedPassword);

// What "&Schimba parola" does with the two fields.
enum class PasswordChange {
    Mismatch,     // the fields differ: error message and beep
    Store,        // write scramble(new password) to "Erori"
    AskSwitchOff, // both empty: ask whether to switch the password off
};
PasswordChange passwordChange(const QString &newPassword, const QString &again);

} // namespace kvt::settings
