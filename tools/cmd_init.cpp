// kvtctl init --data DIR: what start-up does to a data folder's tables: creates
// the missing case tables and seeds the identifier counters.
#include "platform/Error.h"
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "settings/Settings.h"
#include "store/engine/CaseTables.h"

using namespace kvt::tools;

KVTCTL_COMMAND({"init", "init --data DIR",
                "Create the missing case tables (Cereri, Anchete, Oameni, Decizii) in DIR and seed the identifier "
                "counters of its Vozadazuv.set; prints the counters",
                [](const QStringList &argv) -> int {
                    // Only --data is named to the parser as an option.
                    const Args args = Args::parse(argv, {QStringLiteral("--data")});
                    // The call must have exactly one option, --data, with no positional words and
                    // no flags.
                    if (!args.positional.isEmpty() || !args.flags.isEmpty() || args.options.size() != 1 ||
                        !args.options.contains(QStringLiteral("--data"))) {
                        err(QStringLiteral("Usage: kvtctl init --data DIR\n"));
                        return Usage;
                    }
                    // A new office's folder is created, as start-up creates the Data folder.
                    const QString dir = args.options.value(QStringLiteral("--data"));
                    // The folder is created, parents included, before it is checked. A failure to
                    // create it throws an Error instead of returning an exit code.
                    if (!kvt::platform::forceDirectories(dir))
                        throw kvt::Error(QStringLiteral("cannot create the folder %1").arg(dir));
                    if (!applyDataOption(args)) {
                        err(QStringLiteral("kvtctl init: %1 is not a folder\n").arg(dir));
                        return Usage;
                    }
                    // The tables are created before the counters are seeded. Both act on the data
                    // folder just applied.
                    kvt::store::createMissingCaseTables();
                    kvt::store::seedIdentifierCounters();
                    // The three counters are read back after seeding and printed as KEY=VALUE, one
                    // per line.
                    for (const char *key : {"IDCERERE", "IDANCHET", "IDDEC"})
                        out(QStringLiteral("%1=%2\n").arg(QLatin1StringView(key),
                                                          kvt::settings::counterPeek(QLatin1StringView(key))));
                    return Ok;
                }});
