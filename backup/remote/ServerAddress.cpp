// The server-address file: download and size rule.
#include "backup/remote/ServerAddress.h"

#include "settings/Settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace kvt::backup::remote {

QString serverAddressUrlKey() { return QStringLiteral("URLSALVARI"); }

QString serverAddressUrl() { return settings::readSetting(QStringLiteral("CONST"), serverAddressUrlKey()).trimmed(); }

bool remoteBackupConfigured() { return !serverAddressUrl().isEmpty(); }

std::optional<QString> serverHostFromAddressFile(const QByteArray &content) {
    const QString text = QString::fromLatin1(content).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString normal = text;
    // Turns CR LF and lone CR into LF, so each line break counts once whatever the file's line
    // endings.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    const QStringList lines = normal.split(u'\n');
    // Counts each line plus two for a CR LF, so one line of 4 characters gives 6 and is refused,
    // while 18 characters give 20 and pass; trimming first means trailing empty lines never add to
    // the count.
    qsizetype counted = 0;
    for (const QString &line : lines)
        counted += line.size() + 2;
    if (counted <= 6 || counted > 20)
        return std::nullopt;
    const QString host = lines.first().trimmed();
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

std::optional<QString> downloadServerHost(const QString &url, int timeoutMs) {
    const QUrl address(url);
    // A bare host name or a relative path parses as a QUrl with no scheme and is refused here
    // rather than requested.
    if (!address.isValid() || address.scheme().isEmpty())
        return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sugestii"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QByteArray content;
    bool tooLarge = false;
    QEventLoop loop;
    // Collects data as it arrives and aborts as soon as the total passes kMaxAddressFile, so a
    // large file is never read whole.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        content += reply->readAll();
        if (content.size() > kMaxAddressFile) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Caps the whole download at timeoutMs; the transfer time-out alone fires only when no data
    // moves for that long.
    QTimer::singleShot(timeoutMs, &loop, [reply] { reply->abort(); });
    // A reply that has already finished skips the loop, which would otherwise wait for a finished
    // signal that has already been sent.
    if (!reply->isFinished())
        loop.exec();
    // Picks up any bytes that arrived after the last readyRead.
    if (!tooLarge)
        content += reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && content.size() <= kMaxAddressFile;
    delete reply;
    if (!ok)
        return std::nullopt;
    return serverHostFromAddressFile(content);
}

} // namespace kvt::backup::remote
