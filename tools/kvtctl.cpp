// kvtctl: the command-line tool over the core library.
#include "tools/Command.h"

#include "platform/AppState.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QMap>

#include <cstdio>

namespace kvt::tools {

// A function-local static is constructed on first use, so registrations running in other files'
// static initialisers always find the map ready.
static QMap<QString, Command> &commands() {
    static QMap<QString, Command> all;
    return all;
}

// QMap::insert replaces an existing entry, so when two commands share a name the later
// registration wins.
bool registerCommand(const Command &command) {
    commands().insert(QString::fromLatin1(command.name), command);
    return true;
}

// Writes raw UTF-8 with no newline added. stdout stays buffered, which is why some commands flush
// it themselves.
void out(const QString &text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString &text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// A listed value option takes the next argument, "--k=v" splits at its first '=', any other "--x"
// is a flag, and the rest is positional. For example, ["--data","d","--x=1=2","--v","f"] gives
// options {--data: d, --x: 1=2}, flags [--v] and positional [f]. A repeated option keeps its last
// value.
Args Args::parse(const QStringList &args, const QStringList &valueOptions) {
    Args a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &s = args[i];
        if (s.startsWith(QLatin1String("--")) && valueOptions.contains(s) && i + 1 < args.size())
            a.options.insert(s, args[++i]);
        else if (s.startsWith(QLatin1String("--")) && s.contains(QLatin1Char('=')))
            a.options.insert(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
        else if (s.startsWith(QLatin1String("--")) && s.size() > 2)
            a.flags << s;
        else
            a.positional << s;
    }
    return a;
}

// Commands are listed in QMap key order, which is alphabetical by name.
static void printHelp() {
    QString text = QStringLiteral("kvtctl - command-line tool of K.V.T. (family support allowance records)\n\n"
                                  "Usage: kvtctl COMMAND [ARGS]\n       kvtctl --version\n\nCommands:\n");
    for (const Command &c : commands())
        text += QStringLiteral("  %1\n      %2\n").arg(QString::fromLatin1(c.usage), QString::fromUtf8(c.summary));
    text += QStringLiteral("\nExit status: 0 success, 1 failure (reason on stderr), 2 bad usage.\n");
    out(text);
}

} // namespace kvt::tools

int main(int argc, char **argv) {
    using namespace kvt::tools;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") ||
        args[0] == QLatin1String("help")) {
        printHelp();
        // Running with no arguments prints help but exits with the usage code; an explicit help
        // request exits Ok.
        return args.isEmpty() ? Usage : Ok;
    }
    if (args[0] == QLatin1String("--version") || args[0] == QLatin1String("version")) {
        out(kvt::platform::versionString() + u'\n');
        return Ok;
    }
    const QString name = args.takeFirst();
    auto it = commands().constFind(name);
    if (it == commands().constEnd()) {
        err(QStringLiteral("kvtctl: unknown command '%1' (see kvtctl --help)\n").arg(name));
        return Usage;
    }
    // "--help" anywhere after the command name prints that command's usage, even where it would be
    // an option's value.
    if (args.contains(QLatin1String("--help"))) {
        out(QStringLiteral("Usage: kvtctl %1\n  %2\n")
                .arg(QString::fromLatin1(it->usage), QString::fromUtf8(it->summary)));
        return Ok;
    }
    // Only kvt::Error and std::exception are caught and reported as failures; any other exception
    // type propagates out of main.
    try {
        return it->run(args);
    } catch (const kvt::Error &e) {
        err(QStringLiteral("kvtctl %1: %2\n").arg(name, e.message()));
        return Failed;
    } catch (const std::exception &e) {
        err(QStringLiteral("kvtctl %1: %2\n").arg(name, QString::fromLocal8Bit(e.what())));
        return Failed;
    }
}
