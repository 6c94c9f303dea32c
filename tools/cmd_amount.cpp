// kvtctl amount: the allowance amount from the office's amount table.
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "settings/Amount.h"

namespace kvt::tools {

// Registered as the command's usage line and also printed after "Usage: kvtctl " whenever the
// arguments below are rejected.
static const char kAmountUsage[] = "amount --data DIR --single-parent yes|no --children N --income X.XXXX";

KVTCTL_COMMAND({"amount", kAmountUsage,
                "Print the monthly amount (whole lei) for a family from the amount table of Vozadazuv.set "
                "(defaults when missing); income is per family member, lei",
                [](const QStringList &argv) -> int {
                    // All four names take the next argument as their value; nothing else is
                    // expected, and leftovers land in positional, flags or unknown options, each
                    // rejected below.
                    const Args args = Args::parse(argv, {QStringLiteral("--data"), QStringLiteral("--single-parent"),
                                                         QStringLiteral("--children"), QStringLiteral("--income")});
                    const QString single = args.options.value(QStringLiteral("--single-parent"));
                    bool childrenOk = false;
                    // A missing --children gives an empty string, whose toInt fails, so childrenOk
                    // stays false and the call is a usage error.
                    const int children = args.options.value(QStringLiteral("--children")).toInt(&childrenOk);
                    // The result is an optional, dereferenced only after the check below has made
                    // sure it holds a value.
                    const auto income = settings::parseLei4(args.options.value(QStringLiteral("--income")), false);
                    const QStringList known = {QStringLiteral("--data"), QStringLiteral("--single-parent"),
                                               QStringLiteral("--children"), QStringLiteral("--income")};
                    // Any option outside the four known names makes the call a usage error.
                    bool unknown = false;
                    for (auto it = args.options.cbegin(); it != args.options.cend(); ++it)
                        unknown = unknown || !known.contains(it.key());
                    // Every check runs before --data is applied, so a rejected call never changes
                    // the data folder. The comparison is exact: "--single-parent Yes" fails, and
                    // "--children -1" parses but is refused.
                    if (!args.positional.isEmpty() || !args.flags.isEmpty() || unknown ||
                        (single != QLatin1String("yes") && single != QLatin1String("no")) || !childrenOk ||
                        children < 0 || !income) {
                        err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kAmountUsage)));
                        return Usage;
                    }
                    // --data is optional here; left out, the default folders stay. Given with an
                    // empty value, applyDataOption returns false.
                    if (!applyDataOption(args)) {
                        err(QStringLiteral("kvtctl amount: %1 is not a folder\n")
                                .arg(args.options.value(QStringLiteral("--data"))));
                        return Usage;
                    }
                    // The flag becomes a bool, and the result is printed as a bare number and a
                    // newline.
                    out(QString::number(settings::amount(single == QLatin1String("yes"), children, *income)) + u'\n');
                    return Ok;
                }});

} // namespace kvt::tools
