// E-mail check, remark rules and the remembered login of the remote backup.
#include "backup/remote/RemoteAccount.h"

#include "platform/Cp1250.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvt::backup::remote {
namespace {

// Only ASCII letters, digits, '-', '.' and '_' pass. An empty part passes as well.
bool addressCharacters(const QString &part) {
    for (const QChar c : part) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                        u == '.' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Local.set holds the password, only encoded: nobody but its owner may read it.
void makePrivateFile(const QString &path) {
    // The 0600 mode given to open applies only when the file is created. fchmod also restricts a
    // file that already existed before the values are written into it. Without O_TRUNC, existing
    // contents are kept.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error(QStringLiteral("Nu pot scrie fisierul %1.").arg(path));
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!ok)
        throw Error(QStringLiteral("Nu pot scrie fisierul %1.").arg(path));
}

} // namespace

QString normalizedEmail(const QString &text) { return text.simplified(); }

bool emailLooksValid(const QString &text) {
    const QString email = normalizedEmail(text);
    const qsizetype at = email.indexOf(u'@'); // 0-based: the position counted from 1 is at + 1
    if (at < 0 || at + 1 <= 3 || at + 1 > email.size() - 5)
        return false;
    const QString user = email.left(at);
    const QString domain = email.mid(at + 1);
    if (!addressCharacters(user) || !addressCharacters(domain) || domain.size() < 5)
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    if (dot < 0)
        return false;
    // The count is taken after the domain's first dot. "mail.ro" leaves 2 and passes. "mail.co.uk"
    // leaves 5 and fails. A second '@' fails the character check.
    const qsizetype after = domain.size() - dot - 1;
    return after == 2 || after == 3;
}

QString uploadRemark(const QString &typed) {
    // Runs of whitespace are collapsed. An empty remark becomes "***", and the result is cut to
    // 120 characters.
    QString remark = typed.simplified();
    if (remark.isEmpty())
        remark = QStringLiteral("***");
    return remark.left(120);
}

std::optional<QString> confirmationCode(const QString &typed) {
    const QString text = typed.trimmed();
    // Only one to six ASCII digits are accepted, then left-padded with zeros to six. "42" gives
    // "000042" and " 7 " gives "000007"; "1234567" is refused.
    if (text.isEmpty() || text.size() >= 7)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return QStringLiteral("%1").arg(text.toInt(), 6, 10, QLatin1Char('0'));
}

QString encodeLocalValue(const QString &text) {
    QString out;
    // Each Windows-1250 byte becomes three decimal digits, so "A" (byte 65) becomes "065".
    for (const char c : toCp1250(text))
        out += QStringLiteral("%1").arg(int(quint8(c)), 3, 10, QLatin1Char('0'));
    return out;
}

std::optional<QString> decodeLocalValue(const QString &digits) {
    // A length that is not a multiple of three, any non-digit, or a group above 255 means nothing
    // is returned. An empty text has length 0 and decodes to an empty value.
    if (digits.size() % 3 != 0)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        for (qsizetype j = i; j < i + 3; ++j)
            if (digits[j] < u'0' || digits[j] > u'9')
                return std::nullopt;
        const int code = digits.mid(i, 3).toInt();
        if (code > 255)
            return std::nullopt;
        bytes += char(code);
    }
    return fromCp1250(bytes);
}

QString localLoginPath() { return platform::Folders::programFolder() + QStringLiteral("/Local.set"); }

void storeLogin(const QString &email, const QString &password, bool remember) {
    const QString path = localLoginPath();
    // When remembering, the file is made private first, so the encoded values are written only
    // into a file limited to its owner.
    if (remember) {
        makePrivateFile(path);
        platform::IniFile::write(path, QStringLiteral("CONST"), QStringLiteral("EM"), encodeLocalValue(email));
        platform::IniFile::write(path, QStringLiteral("CONST"), QStringLiteral("PS"), encodeLocalValue(password));
        settings::writeSetting(QStringLiteral("CONST"), QStringLiteral("MEMOPASS"), QStringLiteral("DA"));
        return;
    }
    // When not remembering, the values are blanked only if the file exists, so no file is created
    // just to hold empty values.
    settings::writeSetting(QStringLiteral("CONST"), QStringLiteral("MEMOPASS"), QStringLiteral("NU"));
    // A login that is not to be remembered does not stay on the disk either.
    if (QFile::exists(path)) {
        platform::IniFile::write(path, QStringLiteral("CONST"), QStringLiteral("EM"), QString());
        platform::IniFile::write(path, QStringLiteral("CONST"), QStringLiteral("PS"), QString());
    }
}

std::optional<RememberedLogin> rememberedLogin() {
    // MEMOPASS is written to the local settings file, beside Local.set: read
    // it there too, or with a shared server folder the tick would never come
    // back (or another workstation's would decide).
    if (settings::readLocalSetting(QStringLiteral("CONST"), QStringLiteral("MEMOPASS")).trimmed().toUpper() !=
        QLatin1String("DA"))
        return std::nullopt;
    const QString path = localLoginPath();
    const auto email = decodeLocalValue(platform::IniFile::read(path, QStringLiteral("CONST"), QStringLiteral("EM")));
    const auto password =
        decodeLocalValue(platform::IniFile::read(path, QStringLiteral("CONST"), QStringLiteral("PS")));
    // A value that fails to decode gives no remembered login, even when MEMOPASS is "DA".
    if (!email || !password)
        return std::nullopt;
    return RememberedLogin{*email, *password};
}

} // namespace kvt::backup::remote
