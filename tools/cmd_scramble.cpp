// kvtctl scramble: the stored form of an administrator password.
#include "tools/Command.h"

#include "platform/AnsiText.h"
#include "settings/Password.h"

namespace kvt::tools {

KVTCTL_COMMAND({"scramble", "scramble TEXT",
                "Print the scrambled form of a password as lower-case hex of its Windows-1250 bytes",
                [](const QStringList &args) -> int {
                    // Exactly one argument is accepted, so a password containing spaces has to be
                    // quoted into a single argument.
                    if (args.size() != 1) {
                        err(QStringLiteral("Usage: kvtctl scramble TEXT\n"));
                        return Usage;
                    }
                    // The text is converted to its ANSI bytes first and those bytes are scrambled;
                    // toHex then prints two lower-case digits per scrambled byte.
                    const QByteArray bytes = settings::scrambleBytes(platform::toAnsi(args[0]));
                    out(QString::fromLatin1(bytes.toHex()) + u'\n');
                    return Ok;
                }});

} // namespace kvt::tools
