// kvtctl pack --data DIR [TABLE...]: removes deleted records for good, as the
// compaction at start-up does (the four case tables when no table is named).
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "platform/Folders.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseLayouts.h"
#include "store/engine/Database.h"

#include <QFileInfo>

using namespace kvt::tools;

KVTCTL_COMMAND(
    {"pack", "pack --data DIR [TABLE...]",
     "Compact tables of DIR (names relative to DIR, or full paths; default the four case tables); fails "
     "when another process holds a table; prints each table packed (PATH packed)",
     [](const QStringList &argv) -> int {
         const Args args = Args::parse(argv, {QStringLiteral("--data")});
         // --data must be the only option. Any positional words are the table names.
         if (!args.flags.isEmpty() || args.options.size() != 1 || !args.options.contains(QStringLiteral("--data"))) {
             err(QStringLiteral("Usage: kvtctl pack --data DIR [TABLE...]\n"));
             return Usage;
         }
         if (!applyDataOption(args)) {
             err(QStringLiteral("kvtctl pack: %1 is not a folder\n").arg(args.options.value(QStringLiteral("--data"))));
             return Usage;
         }
         // The data folder is read after applyDataOption, so relative table names resolve against
         // DIR.
         const QString data = kvt::platform::Folders::dataFolder();
         QStringList tables = args.positional;
         // When no table is named, the list is the open name of each layout in kCaseTables.
         if (tables.isEmpty())
             for (kvt::store::CaseTable t : kvt::store::kCaseTables)
                 tables.append(QLatin1StringView(kvt::store::caseLayout(t).openName));
         kvt::store::Database &db = kvt::store::Database::shared();
         for (const QString &name : tables) {
             // A relative name is joined to the data folder; an absolute path is used as given.
             const QString path = QFileInfo(name).isAbsolute() ? name : data + u'/' + name;
             // Tables are packed in the order given. Each one is printed only after its pack call
             // returns, so the output lists the tables finished so far.
             db.pack(path);
             // The printed path is what resolvePathCaseInsensitive returns for the joined path,
             // not the name as typed.
             out(QStringLiteral("%1 packed\n").arg(kvt::store::resolvePathCaseInsensitive(path)));
         }
         return Ok;
     }});
