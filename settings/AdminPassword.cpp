/*
 * Carries out the administrator password actions against one stored value, kept under the registry
 * name kStoredPassword. unlockOrOpenSettings reads that value, and adminAction, from it and the
 * shared unlocked flag, picks between opening the settings, asking for the password, or warning
 * and unlocking. Unlocking sets the shared flag and then calls refreshLock. changePassword writes
 * either the scrambled new password or an empty value under the same name. memorizeNewPassword
 * only reduces the text and rejects an empty result. Each callback is tested before it is called,
 * so a missing one is skipped.
 */
#include "settings/AdminPassword.h"

#include "platform/AppState.h"
#include "platform/Interaction.h"
#include "platform/Registry.h"
#include "settings/Password.h"
#include "settings/SettingsForm.h"

namespace kvt::settings {
namespace {
// The registry name under which the password is stored.
const QString kStoredPassword = QStringLiteral("Erori");

// The flag is set before refreshLock, so the callback sees the unlocked state.
void unlock(const AdminCallbacks &callbacks) {
    platform::setAdminUnlocked(true);
    if (callbacks.refreshLock)
        callbacks.refreshLock();
}
} // namespace

void unlockOrOpenSettings(const AdminCallbacks &callbacks) {
    const QString stored = platform::registryRead(kStoredPassword);
    switch (adminAction(platform::adminUnlocked(), stored)) {
    case AdminAction::OpenSettings:
        if (callbacks.showSettingsForm)
            callbacks.showSettingsForm();
        return;
    case AdminAction::AskPassword: {
        // A missing askPassword behaves like a cancelled prompt: nothing happens.
        const auto typed = callbacks.askPassword
                               ? callbacks.askPassword(QStringLiteral("IDENTIFICARE ADMIN"), QStringLiteral("PAROLA :"))
                               : std::nullopt;
        if (!typed)
            return;
        // The typed text is passed with the stored value exactly as read from the registry.
        if (passwordMatches(*typed, stored))
            unlock(callbacks);
        else
            ui().message(QStringLiteral("Greseala!"), QStringLiteral("PAROLA INCORECTA !"), KindEroare, ButtonOK);
        return;
    }
    // The warning is shown and then the program unlocks, without any prompt.
    case AdminAction::WarnAndUnlock:
        ui().message(QStringLiteral("Administrare"), QStringLiteral("        ATENTIE!\rNu aveti nici o parola!"),
                     KindAtentie, ButtonOK);
        unlock(callbacks);
        return;
    }
}

PasswordChangeResult changePassword(SettingsFields &fields) {
    // The branch is chosen only from the two fields; the stored password is not read here.
    switch (passwordChange(fields.edit2, fields.edit3)) {
    case PasswordChange::Mismatch:
        ui().message(QStringLiteral("Eroare la completare"),
                     QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"), KindEroare, ButtonOK);
        return PasswordChangeResult::Mismatch;
    case PasswordChange::Store:
        platform::registryWrite(kStoredPassword, scramble(fields.edit2));
        ui().message(QStringLiteral("Confirmare"), QStringLiteral("Parola a fost schimbata cu succes!"), KindInformatie,
                     ButtonOK);
        // Both fields are emptied only after a successful store. A mismatch leaves them for
        // correcting.
        fields.edit2.clear();
        fields.edit3.clear();
        return PasswordChangeResult::Changed;
    case PasswordChange::AskSwitchOff:
        if (ui().message(QStringLiteral("Eroare la completare"),
                         QStringLiteral("ATENTIE !\r\nDoriti sa dezactivati parola de administrator?"), KindAtentie,
                         ButtonDA | ButtonNU) != ResultDA)
            return PasswordChangeResult::Unchanged;
        // An empty string replaces the stored value. No confirmation message follows.
        platform::registryWrite(kStoredPassword, QString());
        return PasswordChangeResult::SwitchedOff;
    }
    // Reached only if passwordChange gives a value outside the three cases above.
    return PasswordChangeResult::Unchanged;
}

QString collapseSpaces(const QString &text) {
    QString result = text.trimmed();
    // Repeating the replace reduces any run. For example, "a    b" becomes "a  b", then "a b".
    while (result.contains(QLatin1String("  ")))
        result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

bool memorizeNewPassword(QString &passN) {
    // The reduced text is written back through the reference even when it is empty.
    passN = collapseSpaces(passN);
    if (passN.isEmpty()) {
        ui().balloon(QStringLiteral("Nu ati scris nicio parola!"), QStringLiteral("PassN"));
        return false;
    }
    return true;
}

} // namespace kvt::settings
