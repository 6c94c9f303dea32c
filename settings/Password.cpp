/*
 * Turns an administrator password into a scrambled byte string and decides what the "Administrare"
 * and password-change actions do. The scramble converts the text to its Windows-1250 bytes and
 * seeds a generator with their byte sum. It inserts random characters, then shuffles the result.
 * So the same password always gives the same stored text, and matching is a plain comparison of
 * scrambles.
 */
#include "settings/Password.h"

#include "platform/AnsiText.h"

namespace kvt::settings {

quint32 LcgRandom::next(quint32 n) {
    m_seed = m_seed * 134775813u + 1u;
    // Takes the high word of seed times n, which lies in 0..n-1: a seed of 2^31 with n = 30 gives
    // 15.
    return quint32((quint64(m_seed) * n) >> 32);
}

QByteArray scrambleBytes(const QByteArray &password) {
    // The sum wraps modulo 2^32; an empty password seeds 0.
    quint32 sum = 0;
    for (char c : password)
        sum += static_cast<unsigned char>(c);
    LcgRandom random(sum);
    QByteArray text = password;

    // Insert 6 to 35 characters with codes 32..181 at random places.
    const quint32 count = random.next(30) + 6;
    for (quint32 k = 0; k < count; ++k) {
        // Gives positions 1..size+1, so the insert index runs from 0 up to the end of the text.
        const quint32 position = random.next(quint32(text.size())) + 1;
        const char c = char(random.next(150) + 32);
        text.insert(qsizetype(position) - 1, c);
    }

    // Exchange characters through position 1, a blank put in front.
    const quint32 swaps = random.next(50) + 50;
    // Index 0 is the swap temporary, so it ends holding the last moved byte rather than the blank.
    text.prepend(' ');
    for (quint32 k = 0; k < swaps; ++k) {
        // Gives i - 1 in 1..size-2, so index 0 is never swapped. The text has at least 7 bytes
        // here (6 inserted plus the blank), so size - 2 cannot underflow.
        const qsizetype i = random.next(quint32(text.size() - 2)) + 2;
        const qsizetype j = random.next(quint32(text.size() - 2)) + 2;
        text[0] = text[i - 1];
        text[i - 1] = text[j - 1];
        text[j - 1] = text[0];
    }
    return text;
}

QString scramble(const QString &password) { return platform::fromAnsi(scrambleBytes(platform::toAnsi(password))); }

bool passwordMatches(const QString &typed, const QString &stored) { return scramble(typed) == stored; }

AdminAction adminAction(bool unlocked, const QString &storedPassword) {
    if (unlocked)
        return AdminAction::OpenSettings;
    return storedPassword.isEmpty() ? AdminAction::WarnAndUnlock : AdminAction::AskPassword;
}

PasswordChange passwordChange(const QString &newPassword, const QString &again) {
    if (newPassword != again)
        return PasswordChange::Mismatch;
    return newPassword.isEmpty() ? PasswordChange::AskSwitchOff : PasswordChange::Store;
}

} // namespace kvt::settings
