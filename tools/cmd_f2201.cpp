// kvtctl f2201: the F2201 declaration for the tax authority, written into a
// folder as the report menu writes it; prints the files it saved.
#include "tools/Command.h"
#include "tools/CommandLineInteraction.h"
#include "tools/DataOption.h"

#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "reports/F2201Declaration.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QDir>

namespace kvt::tools {
namespace {

const char kF2201Usage[] = "f2201 --data DIR --out DIR [--now \"dd.MM.yyyy HH:mm:ss\"]";

// The run's questions answered from the command line: the folder is --out,
// messages are kept for the report at the end, progress is not shown.
class F2201Interaction : public CommandLineInteraction {
public:
    // The folder is the absolute --out path. Every browseFolder call returns it, so each folder
    // question is answered without asking.
    explicit F2201Interaction(QString folder) : m_folder(std::move(folder)) {}

    // Every message is kept with its carriage returns turned into spaces. A message without
    // buttons is answered ResultRENUNT; any other is answered ResultOK.
    int message(const QString &, const QString &text, int, int buttons) override {
        m_messages << QString(text).replace(u'\r', u' ').trimmed();
        return buttons == 0 ? ResultRENUNT : ResultOK;
    }
    void balloon(const QString &text, const QString &) override { m_messages << text; }
    std::optional<QString> browseFolder(const QString &, const QString &) override { return m_folder; }

    // The last kept message serves as the error text when the declaration is not written; it is
    // empty if none came.
    QString lastMessage() const { return m_messages.isEmpty() ? QString() : m_messages.last(); }

private:
    QString m_folder;
    QStringList m_messages;
};

int usage() {
    err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kF2201Usage)));
    return Usage;
}

} // namespace

KVTCTL_COMMAND({"f2201", kF2201Usage,
                "Write the F2201 declaration (adult members of the families with an active allowance) into the "
                "folder --out as F2201_1.xml, F2201_2.xml, ..., with the fiscal code of the settings file; print "
                "the files written. --now fixes the moment (request numbers, creation time, today's date)",
                [](const QStringList &argv) -> int {
                    // One list is given to the parser and also used to find any option outside it.
                    const QStringList known{QStringLiteral("--data"), QStringLiteral("--out"), QStringLiteral("--now")};
                    const Args args = Args::parse(argv, known);
                    bool unknown = false;
                    // Any option not in the known list turns the call into a usage error.
                    for (auto it = args.options.cbegin(); it != args.options.cend(); ++it)
                        unknown = unknown || !known.contains(it.key());
                    const QString outDir = args.options.value(QStringLiteral("--out"));
                    // Both --data and a non-empty --out are required, with no positional words and
                    // no flags.
                    if (!args.positional.isEmpty() || !args.flags.isEmpty() || unknown || outDir.isEmpty() ||
                        !args.options.contains(QStringLiteral("--data")))
                        return usage();
                    reports::F2201Options options;
                    // --now must match dd.MM.yyyy HH:mm:ss exactly. A value that does not parse is
                    // a usage error, checked before any folder is applied or created.
                    if (args.options.contains(QStringLiteral("--now"))) {
                        const QDateTime now = QDateTime::fromString(args.options.value(QStringLiteral("--now")),
                                                                    QStringLiteral("dd.MM.yyyy HH:mm:ss"));
                        if (!now.isValid())
                            return usage();
                        options.now = now;
                    }
                    // The data folder is applied before the settings are read, so the fiscal code
                    // below comes from DIR's settings file.
                    if (!applyDataOption(args)) {
                        err(QStringLiteral("kvtctl f2201: %1 is not a folder\n")
                                .arg(args.options.value(QStringLiteral("--data"))));
                        return Usage;
                    }
                    // The --out folder is created if it is missing, parents included. If it cannot
                    // be made, the exit is Failed rather than Usage.
                    if (!platform::forceDirectories(outDir)) {
                        err(QStringLiteral("kvtctl f2201: cannot create the folder %1\n").arg(outDir));
                        return Failed;
                    }
                    options.fiscalCode = settings::readSetting(QStringLiteral("SETARI"), QStringLiteral("CUI"));

                    // The console is not passed to writeF2201. It lives across the call, and its
                    // last message becomes the error when the status is anything other than
                    // Written.
                    F2201Interaction console(QDir(outDir).absolutePath());
                    const reports::F2201Outcome outcome = reports::writeF2201(options);
                    if (outcome.status != reports::F2201Outcome::Status::Written) {
                        err(QStringLiteral("kvtctl f2201: %1\n").arg(console.lastMessage()));
                        return Failed;
                    }
                    QString text;
                    // The saved files are printed one per line on standard output.
                    for (const QString &file : outcome.files)
                        text += file + u'\n';
                    out(text);
                    return Ok;
                }});

} // namespace kvt::tools
