// kvtctl xls-fill --data DIR TEMPLATE OUTPUT --sql FILE [--replace KEY=VALUE]...
//                 [--number MARKER=AMOUNT]...
// Fills a workbook template the way the reports do (TExportXLSModel): header
// placeholders, amounts at their markers, then the records of one statement
// in the "#DBF" data row; saves the result to OUTPUT (never over a file).
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "reports/ExportXlsModel.h"
#include "settings/Amount.h"
#include "store/engine/Database.h"
#include "store/engine/Query.h"

#include <QFile>

using namespace kvt::tools;

namespace {

// The usage text is shared by the registration and every usage error.
const char *const kUsage =
    "xls-fill --data DIR TEMPLATE OUTPUT --sql FILE [--replace KEY=VALUE]... [--number MARKER=AMOUNT]...";

// Prints the reason, then the usage line, and returns the usage exit code.
int usage(const QString &why) {
    err(QStringLiteral("kvtctl xls-fill: %1\nUsage: kvtctl %2\n").arg(why, QString::fromLatin1(kUsage)));
    return Usage;
}

} // namespace

KVTCTL_COMMAND(
    {"xls-fill", kUsage,
     "Fill a workbook template with the result of one statement (FILE, in the program's SQL dialect) in "
     "its \"#DBF\" data row, replaces header placeholders and puts amounts at their markers; saves OUTPUT "
     "(.xls, .xlsx or .ods); prints the file written and the number of records",
     [](const QStringList &argv) -> int {
         // Options may repeat, so they are read here in order.
         Args args;
         // Replacements and numbers keep command-line order, while --data and --sql keep the last
         // value given.
         QList<QPair<QString, QString>> replacements, numbers;
         QString sqlFile;
         for (int i = 0; i < argv.size(); ++i) {
             const QString &a = argv[i];
             // Only the separate-argument form takes a value, so --sql=x counts as an unknown
             // option.
             const bool takesValue = a == QLatin1String("--data") || a == QLatin1String("--sql") ||
                                     a == QLatin1String("--replace") || a == QLatin1String("--number");
             // Anything not starting with "--" is positional, including "-".
             if (!takesValue) {
                 if (a.startsWith(QLatin1String("--")))
                     return usage(QStringLiteral("unknown option %1").arg(a));
                 args.positional << a;
                 continue;
             }
             if (i + 1 >= argv.size())
                 return usage(QStringLiteral("%1 needs a value").arg(a));
             // The next argument is taken verbatim even if it starts with "--", so "--sql --data"
             // makes "--data" the file name.
             const QString value = argv[++i];
             if (a == QLatin1String("--data")) {
                 args.options.insert(a, value);
             } else if (a == QLatin1String("--sql")) {
                 sqlFile = value;
             } else {
                 const qsizetype eq = value.indexOf(u'=');
                 // eq <= 0 rejects a missing '=' as well as an empty key.
                 if (eq <= 0)
                     return usage(QStringLiteral("%1 wants KEY=VALUE, not %2").arg(a, value));
                 (a == QLatin1String("--replace") ? replacements : numbers).append({value.left(eq), value.mid(eq + 1)});
             }
         }
         // Exactly two positionals are required: TEMPLATE, then OUTPUT.
         if (args.positional.size() != 2 || sqlFile.isEmpty() || !args.options.contains(QStringLiteral("--data")))
             return usage(QStringLiteral("--data, --sql, TEMPLATE and OUTPUT are needed"));
         if (!applyDataOption(args))
             return usage(QStringLiteral("%1 is not a folder").arg(args.options.value(QStringLiteral("--data"))));
         QList<QPair<QString, qint64>> amounts;
         // Every amount is parsed before the SQL file is read or the template opened, so a bad
         // amount fails as a usage error with nothing written.
         for (const auto &n : numbers) {
             const std::optional<qint64> amount = kvt::settings::parseLei4(n.second, false);
             if (!amount)
                 return usage(QStringLiteral("%1 is not an amount (at most four decimals)").arg(n.second));
             amounts.append({n.first, *amount});
         }
         QFile file(sqlFile);
         if (!file.open(QIODevice::ReadOnly)) {
             err(QStringLiteral("kvtctl xls-fill: cannot read %1\n").arg(sqlFile));
             return Failed;
         }
         // CR is removed and trailing newlines dropped, as in the sql command, so the lines split
         // cleanly.
         QString text = QString::fromUtf8(file.readAll());
         text.remove(u'\r');
         while (text.endsWith(u'\n'))
             text.chop(1);

         const QString templatePath = args.positional[0], output = args.positional[1];
         // The base folder is always set here because --data is required above.
         kvt::store::Database::shared().setBaseFolder(kvt::platform::Folders::dataFolder());
         kvt::store::Query query;
         query.setSql(text.split(u'\n'));
         query.open();

         kvt::reports::TExportXLSModel &model = kvt::reports::exportXLSModel();
         // A false return is thrown as Error, which main prints with the command name and reports
         // as a failure.
         if (!model.OpenModel(templatePath))
             throw kvt::Error(QStringLiteral("The template %1 does not exist").arg(templatePath));
         // Header replacements run first, then the amounts, then the records, then the save.
         for (const auto &r : replacements)
             model.ReplaceText(r.first, r.second);
         for (const auto &n : amounts)
             model.PutNumber(n.first, n.second);
         model.ExportDataSet(query);
         model.SaveModel(false, output);
         // The record count is read before the query is closed.
         const int records = query.recordCount();
         query.close();
         // The printed name is whatever the model reports as its output file.
         out(QStringLiteral("%1 (%2 records)\n").arg(model.outputFile()).arg(records));
         return Ok;
     }});
