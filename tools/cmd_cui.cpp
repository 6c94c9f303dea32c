// kvtctl cui: the control-key check of a fiscal code.
#include "tools/Command.h"

#include "settings/FiscalCode.h"

namespace kvt::tools {

KVTCTL_COMMAND({"cui", "cui TEXT", "Check a fiscal code (C.U.I.); prints valid or invalid",
                [](const QStringList &args) -> int {
                    // The raw argument list is counted rather than parsed, so TEXT is the single
                    // word after cui.
                    if (args.size() != 1) {
                        err(QStringLiteral("Usage: kvtctl cui TEXT\n"));
                        return Usage;
                    }
                    // The exit code is Ok whether the code is valid or not, so a caller must read
                    // the printed word.
                    out(settings::fiscalCodeValid(args[0]) ? QStringLiteral("valid\n") : QStringLiteral("invalid\n"));
                    return Ok;
                }});

} // namespace kvt::tools
