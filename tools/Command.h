#pragma once
// kvtctl subcommands register themselves here; each lives in its own file.
#include <QMap>
#include <QStringList>

#include <functional>

namespace kvt::tools {

// Exit codes: 0 success, 1 failure (message on stderr), 2 bad usage.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

struct Command {
    const char *name;
    const char *usage;                               // one line: "dbf-dump FILE"
    const char *summary;                             // one line for --help
    std::function<int(const QStringList &args)> run; // args after the subcommand
};

bool registerCommand(const Command &command);

// Prints text to stdout/stderr as UTF-8.
void out(const QString &text);
void err(const QString &text);

// Small argument helpers: "--name VALUE" options and positionals.
struct Args {
    QStringList positional;
    QMap<QString, QString> options;
    QStringList flags;
    static Args parse(const QStringList &args, const QStringList &valueOptions);
};

} // namespace kvt::tools

#define KVTCTL_CONCAT2(a, b) a##b
#define KVTCTL_CONCAT(a, b) KVTCTL_CONCAT2(a, b)
#define KVTCTL_COMMAND(...)                                                                                            \
    static const bool KVTCTL_CONCAT(kvtctl_registered_, __LINE__) = ::kvt::tools::registerCommand(__VA_ARGS__)
