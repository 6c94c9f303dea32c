// kvtctl remote: the remote backup from the command line, for scripted
// off-site copies. One exchange per command, through the same client as the
// program's remote backup form; work files go to a private folder that is
// removed at the end.
#include "tools/Command.h"
#include "tools/CommandLineInteraction.h"

#include "backup/remote/RemoteBackup.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace kvt::tools {
namespace {

// The command line has two parts: the login options, with a choice of settings folder or URL, and
// then one of five verb forms.
const char kUsage[] = "remote --email E --password P [--settings DIR | --url URL] "
                      "info | upload FILE [--remark R] | list | download ID OUT | delete ID";

// Messages of the exchange go to standard error; nobody answers questions.
class RemoteConsole : public CommandLineInteraction {
public:
    // The body's line endings are made uniform: CRLF first, then any lone CR becomes LF. The
    // message is written to stderr as "title: body". It is answered ResultOK only when ButtonOK is
    // offered and ResultNU otherwise, so no question is ever answered yes.
    int message(const QString &title, const QString &text, int, int buttons) override {
        QString body = text;
        body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        err(title + QStringLiteral(": ") + body.trimmed() + u'\n');
        return buttons & ButtonOK ? ResultOK : ResultNU;
    }
    void balloon(const QString &text, const QString &) override { err(text + u'\n'); }
};

// A field is quoted only when it holds a comma, a quote or a newline, and inner quotes are
// doubled.
QString csvField(const QString &text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

int usage() {
    err(QStringLiteral("usage: kvtctl %1\n").arg(QLatin1String(kUsage)));
    return Usage;
}

int run(const QStringList &argv) {
    // The five listed names are the options that take a value.
    const Args args = Args::parse(argv, {"--email", "--password", "--settings", "--url", "--remark"});
    // --email and --password are required for every verb, info included.
    if (args.positional.isEmpty() || !args.options.contains("--email") || !args.options.contains("--password"))
        return usage();
    const QString verb = args.positional[0];
    const QStringList rest = args.positional.mid(1);
    // Counts the words each verb needs after it: info and list take 0, upload and delete take 1,
    // download takes 2. Any other verb also gets 2 here but is refused by the next check.
    const int wanted = verb == "info" || verb == "list" ? 0 : verb == "upload" || verb == "delete" ? 1 : 2;
    if (!QStringList{"info", "list", "upload", "delete", "download"}.contains(verb) || rest.size() != wanted)
        return usage();

    const QString settingsDir = args.options.value("--settings");
    // A --settings value must name an existing folder. Without it, the current data folder is
    // used.
    if (!settingsDir.isEmpty() && !platform::directoryExists(settingsDir)) {
        err(QStringLiteral("kvtctl remote: %1 is not a folder\n").arg(settingsDir));
        return Failed;
    }
    // The settings are read where they are; the work files go to a private
    // folder that goes away with the command.
    const QString data = settingsDir.isEmpty() ? platform::Folders::dataFolder() : settingsDir;
    // QTemporaryDir removes its folder when work goes out of scope, so every return below cleans
    // up the work files.
    QTemporaryDir work;
    if (!work.isValid()) {
        err(QStringLiteral("kvtctl remote: no temporary folder\n"));
        return Failed;
    }
    // The folders are set before the client is built. The program folder becomes the temporary
    // one, while the data and local-data folders both point at the settings folder.
    platform::Folders::setProgramFolder(work.path());
    platform::Folders::setDataFolder(data);
    platform::Folders::setLocalDataFolder(data);

    RemoteConsole console;
    backup::remote::RemoteBackup remote;
    // --url replaces the address the client would otherwise use.
    if (args.options.contains("--url"))
        remote.setAddressUrl(args.options.value("--url"));
    using Login = backup::remote::RemoteBackup::LoginResult;
    // No code is passed at login. Any result other than LoggedIn or NeedsCode ends the command as
    // Failed.
    const Login login = remote.login(args.options.value("--email"), args.options.value("--password"), std::nullopt);
    if (login != Login::LoggedIn && login != Login::NeedsCode)
        return Failed;

    // info prints the reply's key and value pairs even when the account still needs its code.
    if (verb == "info") {
        for (const auto &line : remote.replyLines())
            out(line.key + u' ' + line.value + u'\n');
        return Ok;
    }
    // Every verb other than info needs a full login.
    if (login == Login::NeedsCode) {
        err(QStringLiteral("kvtctl remote: the account still needs its e-mail code (confirm it in the program)\n"));
        return Failed;
    }
    if (verb == "upload") {
        // The upload path must name an existing regular file before anything is sent.
        if (!QFileInfo(rest[0]).isFile()) {
            err(QStringLiteral("kvtctl remote: %1 is not a file\n").arg(rest[0]));
            return Failed;
        }
        return remote.uploadFile(rest[0], args.options.value("--remark")) ? Ok : Failed;
    }
    if (verb == "list") {
        // The catalogue is fetched, printed as CSV under a fixed header and then dropped. Only the
        // remark is quoted, since it is the only free-text column.
        if (!remote.fetchCatalogue())
            return Failed;
        out(QStringLiteral("IDSTOC,DATAS,ORAS,OBS\n"));
        for (const auto &copy : remote.catalogue())
            out(QStringList{copy.id, copy.dateText(), copy.timeText(), csvField(copy.remark)}.join(u',') + u'\n');
        remote.dropCatalogue();
        return Ok;
    }
    if (verb == "delete")
        return remote.deleteCopy(rest[0], false) ? Ok : Failed;
    // download ID OUT
    if (!remote.download(rest[0], rest[1])) {
        err(QStringLiteral("kvtctl remote: %1\n").arg(remote.reason()));
        return Failed;
    }
    // On success the absolute path of OUT is printed.
    out(QFileInfo(rest[1]).absoluteFilePath() + u'\n');
    return Ok;
}

} // namespace

KVTCTL_COMMAND({"remote", kUsage,
                "Remote backup over the backup service: the account's keys (info), send an archive FILE with a "
                "remark (upload), the stored copies as CSV (list), fetch copy ID into OUT (download), delete copy "
                "ID (delete). The server address file's web address comes from the settings of DIR (CONST/"
                "URLSALVARI) or --url; the port from $KVT_REMOTE_PORT (default 1235)",
                run});

} // namespace kvt::tools
