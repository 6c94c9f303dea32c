// kvtctl counter: take next, peek or set a counter of section INDEX.
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "settings/Settings.h"

namespace kvt::tools {

// The same text serves as the command's registered usage and as the body of the error message, so
// the two cannot drift apart.
static const char kCounterUsage[] = "counter --data DIR next|peek|set KEY [VALUE]";

KVTCTL_COMMAND({"counter", kCounterUsage,
                "Take next (prints it and stores it plus 1), peek or set a counter of section INDEX of Vozadazuv.set",
                [](const QStringList &argv) -> int {
                    const Args args = Args::parse(argv, {QStringLiteral("--data")});
                    const QStringList &p = args.positional;
                    const QString op = p.value(0);
                    // Each verb has its own count of positional words: next and peek take only
                    // KEY, and set takes KEY and VALUE. No flags and at most one option are
                    // allowed.
                    const bool shapeOk = args.flags.isEmpty() && args.options.size() <= 1 &&
                                         ((op == QLatin1String("next") && p.size() == 2) ||
                                          (op == QLatin1String("peek") && p.size() == 2) ||
                                          (op == QLatin1String("set") && p.size() == 3));
                    // A KEY that is empty or made only of spaces is refused like a wrong shape,
                    // before any folder is touched.
                    if (!shapeOk || p.value(1).trimmed().isEmpty()) {
                        err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kCounterUsage)));
                        return Usage;
                    }
                    // The data folder is applied only after the shape passes. A bad folder exits
                    // with Usage, not Failed.
                    if (!applyDataOption(args)) {
                        err(QStringLiteral("kvtctl counter: %1 is not a folder\n")
                                .arg(args.options.value(QStringLiteral("--data"))));
                        return Usage;
                    }
                    const QString key = p[1];
                    // Only next and peek print a value; set stores p[2] exactly as given and
                    // prints nothing.
                    if (op == QLatin1String("next"))
                        out(settings::counterTakeNext(key) + u'\n');
                    else if (op == QLatin1String("peek"))
                        out(settings::counterPeek(key) + u'\n');
                    else
                        settings::counterSet(key, p[2]);
                    return Ok;
                }});

} // namespace kvt::tools
