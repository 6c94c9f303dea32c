// kvtctl sql --data DIR [FILE|-]: runs one statement of the program's SQL
// dialect (from FILE, or standard input) on the tables it names by full path.
// A SELECT prints CSV (header row, dates dd.MM.yyyy, UTF-8); other statements
// print the number of records written.
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "platform/Folders.h"
#include "store/engine/Database.h"
#include "store/sql/SqlLimits.h"

#include <QDate>
#include <QFile>

#include <cstdio>

using namespace kvt::tools;

namespace {

// Dates print as dd.MM.yyyy and doubles in the shortest form that reads back to the same value.
// Every other type goes through QVariant::toString.
QString csvField(const QVariant &v) {
    QString text;
    if (v.typeId() == QMetaType::QDate)
        text = v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    else if (v.typeId() == QMetaType::Double)
        text = QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    else
        text = v.toString();
    // A field holding a comma, quote, CR or LF is wrapped in quotes with each inner quote doubled,
    // so a"b,c prints as "a""b,c".
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(u'"', QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

// Column names pass through csvField too, so a name with a comma is quoted like data. Every line
// ends in LF, including the last one.
QString csv(const kvt::store::ResultSet &rows) {
    QStringList header;
    for (const auto &c : rows.columns())
        header.append(csvField(c.name));
    QString text = header.join(u',') + u'\n';
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < rows.columnCount(); ++c)
            fields.append(csvField(rows.value(r, c)));
        text += fields.join(u',') + u'\n';
    }
    return text;
}

} // namespace

KVTCTL_COMMAND(
    {"sql", "sql --data DIR [FILE|-]",
     "Run one statement (from FILE or standard input; tables named by full path in double quotes, "
     "relative paths read against DIR); SELECT prints CSV, others the number of records written",
     [](const QStringList &argv) -> int {
         const Args args = Args::parse(argv, {QStringLiteral("--data")});
         // Only --data may appear as an option, with at most one positional. A trailing --data
         // with no value is parsed as a flag, so it is rejected here.
         if (!args.flags.isEmpty() || args.positional.size() > 1 ||
             (args.options.size() > 1 ||
              (args.options.size() == 1 && !args.options.contains(QStringLiteral("--data"))))) {
             err(QStringLiteral("Usage: kvtctl sql --data DIR [FILE|-]\n"));
             return Usage;
         }
         if (!applyDataOption(args)) {
             err(QStringLiteral("kvtctl sql: %1 is not a folder\n").arg(args.options.value(QStringLiteral("--data"))));
             return Usage;
         }
         // When FILE is absent or is "-", the statement is read from standard input.
         const QString source = args.positional.value(0, QStringLiteral("-"));
         QFile file;
         bool opened = false;
         if (source == QLatin1StringView("-"))
             opened = file.open(stdin, QIODevice::ReadOnly);
         else {
             file.setFileName(source);
             opened = file.open(QIODevice::ReadOnly);
         }
         if (!opened) {
             err(QStringLiteral("kvtctl sql: cannot read %1\n").arg(source));
             return Failed;
         }
         // Read no more than one statement may hold: endless input fails at once.
         QByteArray bytes;
         // Reading stops at one byte past the limit. With a limit of 10, for example, an 11-byte
         // read ends the loop and fails the check below. Exactly 10 bytes loops once more, gets an
         // empty read at end of input and breaks.
         while (bytes.size() <= kvt::store::sql::kMaxStatementChars) {
             // Each read asks only for what is left up to limit plus one, because a pipe may
             // return short chunks.
             const QByteArray chunk = file.read(kvt::store::sql::kMaxStatementChars + 1 - bytes.size());
             if (chunk.isEmpty())
                 break; // end of input
             bytes += chunk;
         }
         // The check counts raw bytes before UTF-8 decoding.
         if (bytes.size() > kvt::store::sql::kMaxStatementChars) {
             err(QStringLiteral("kvtctl sql: the statement is longer than %1 bytes\n")
                     .arg(kvt::store::sql::kMaxStatementChars));
             return Failed;
         }
         // CR is removed so that CRLF input splits like LF. Trailing newlines are dropped so the
         // split below leaves no empty final lines.
         QString text = QString::fromUtf8(bytes);
         text.remove(u'\r');
         while (text.endsWith(u'\n'))
             text.chop(1);
         kvt::store::Database &db = kvt::store::Database::shared();
         // The base folder is set only when --data was given; relative table paths in the
         // statement are read against it.
         if (args.options.contains(QStringLiteral("--data")))
             db.setBaseFolder(kvt::platform::Folders::dataFolder());
         // The statement goes to the engine as a list of lines.
         const kvt::store::Database::Outcome outcome = db.run(text.split(u'\n'));
         if (outcome.isSelect)
             out(csv(outcome.rows));
         else
             out(QString::number(outcome.affected) + u'\n');
         std::fflush(stdout);
         return Ok;
     }});
