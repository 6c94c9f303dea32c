// kvtctl cnp CODE: checks a personal numeric code as the code boxes of the
// program do (an empty code is not valid) and decodes its birth date and sex.
#include "tools/Command.h"

#include "cases/Cnp.h"

using namespace kvt::tools;

KVTCTL_COMMAND({"cnp", "cnp CODE",
                "Check a personal numeric code; prints valid or invalid, the birth date (dd.MM.yyyy) and the sex",
                [](const QStringList &args) -> int {
                    const Args a = Args::parse(args, {});
                    if (a.positional.size() != 1 || !a.options.isEmpty() || !a.flags.isEmpty()) {
                        err(QStringLiteral("Usage: kvtctl cnp CODE\n"));
                        return Usage;
                    }
                    const QString code = a.positional.first();
                    const bool valid = kvt::cases::GetCorect(code, false);
                    out(QStringLiteral("%1\n%2\n%3\n")
                            .arg(valid ? QStringLiteral("valid") : QStringLiteral("invalid"),
                                 kvt::cases::GetNascutLa(code).toString(QStringLiteral("dd.MM.yyyy")),
                                 kvt::cases::GetSex(code)));
                    return Ok;
                }});
