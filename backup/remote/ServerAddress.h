#pragma once
// The address of the remote backup server: a small text file downloaded over
// HTTP from the web address kept in the settings file (section CONST, key
// URLSALVARI; empty means the program has no remote backup).
#include <QByteArray>
#include <QString>

#include <optional>

namespace kvt::backup::remote {

// The settings key holding the web address of the server-address file.
QString serverAddressUrlKey(); // "URLSALVARI"
// Its trimmed value (section CONST of the settings file); empty when unset.
QString serverAddressUrl();
// Whether the program has a remote backup at all (a web address is set).
bool remoteBackupConfigured();

// The largest address file read; the rule below accepts at most 20 characters.
constexpr qint64 kMaxAddressFile = 4096;

// The server host from the address file's text: the trimmed content, counted
// with a CR LF after each of its lines, must be longer than 6 and at most 20
// characters (5 to 18 characters for a one-line file); the host is its first
// line, trimmed. Nothing otherwise.
std::optional<QString> serverHostFromAddressFile(const QByteArray &content);

// Downloads the address file from url (agent "Sugestii", no cache) and reads
// the host from it, waiting with a local event loop at most timeoutMs.
// Nothing when the download fails, takes too long, is larger than
// kMaxAddressFile or breaks the size rule.
std::optional<QString> downloadServerHost(const QString &url, int timeoutMs = 30000);

} // namespace kvt::backup::remote
