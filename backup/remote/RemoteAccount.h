#pragma once
// The account side of the remote backup that needs no server: the e-mail
// check, the remark rules, the code text, and the remembered login in
// Local.set.
#include <QString>

#include <optional>

namespace kvt::backup::remote {

// The e-mail address as it is checked and sent: trimmed, runs of spaces
// reduced to one.
QString normalizedEmail(const QString &text);
// The e-mail check: the at sign at a position above 3 (counted from 1) and at
// least 5 characters before the end; before and after it only letters,
// digits, "-", "." and "_"; the part after it of at least 5 characters, its
// first "." followed by exactly 2 or 3 characters up to the end.
bool emailLooksValid(const QString &text);

// The remark of an upload: trimmed, runs of spaces reduced to one, "***" when
// empty, at most 120 characters.
QString uploadRemark(const QString &typed);

// The code of the code check as six digits (leading zeros), or nothing when
// the typed text is empty, not a whole number >= 0, or 7 characters or longer.
std::optional<QString> confirmationCode(const QString &typed);

// Each character replaced by its Windows-1250 code as three decimal digits,
// and back (nothing when the text is not such digits).
QString encodeLocalValue(const QString &text);
std::optional<QString> decodeLocalValue(const QString &digits);

struct RememberedLogin {
    QString email;
    QString password;
};

// program folder + "/Local.set".
QString localLoginPath();
// With remember, writes EM and PS (section CONST) of Local.set, the file
// readable by its owner only, and sets the settings key MEMOPASS to "DA";
// otherwise sets MEMOPASS to "NU" and removes the remembered values. Throws
// kvt::Error when a file cannot be written.
void storeLogin(const QString &email, const QString &password, bool remember);
// The remembered login when MEMOPASS is "DA" and Local.set holds it.
// MEMOPASS is read from the local settings file, where it is written.
std::optional<RememberedLogin> rememberedLogin();

} // namespace kvt::backup::remote
