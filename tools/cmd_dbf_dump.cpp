// kvtctl dbf-dump FILE: the layout of a dBase table, then its rows as CSV.
#include "tools/Command.h"

#include "store/dbf/DbfFile.h"

#include <QDate>

namespace kvt::tools {
namespace {

// A cell is quoted only when it holds a comma, a quote, a line break or a carriage return, or when
// it starts or ends with a space. Inner quotes are doubled, so a"b becomes "a""b".
QString csvQuoted(const QString &text) {
    const bool needs = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!needs)
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A null value gives an empty cell. Dates print as dd.MM.yyyy, and numbers use the field's own
// decimals, so 2.5 in a field with 2 decimals prints 2.50. Logical values print as T or F.
QString cellText(const store::DbfField &field, const QVariant &value) {
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'f', field.decimals);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

int dbfDump(const QStringList &args) {
    // An argument starting with -- is refused rather than opened as a file.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) {
        err(QStringLiteral("Usage: kvtctl dbf-dump FILE\n"));
        return Usage;
    }
    const store::DbfTable table = store::DbfTable::open(args[0]);
    const QList<store::DbfField> &fields = table.fields();
    QString text;
    // One layout line per field, as name, type letter, length and decimals, for example "NUME C 30
    // 0".
    for (const store::DbfField &f : fields)
        text += QStringLiteral("%1 %2 %3 %4\n").arg(f.name, QString(QLatin1Char(f.type))).arg(f.length).arg(f.decimals);
    text += QLatin1Char('\n');
    QStringList header;
    for (const store::DbfField &f : fields)
        header << csvQuoted(f.name);
    text += header.join(QLatin1Char(',')) + QLatin1Char('\n');
    // The layout and header go out first, so they appear even if reading the rows fails later.
    out(text);
    text.clear();
    table.forEach([&](int, const store::DbfRecord &rec) {
        // Records marked deleted are left out of the CSV.
        if (rec.deleted)
            return;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += csvQuoted(cellText(fields[i], rec.values[i]));
        }
        text += QLatin1Char('\n');
        // The text is flushed every time it passes 65536 characters, so a large table is written
        // in pieces instead of being held whole.
        if (text.size() > (1 << 16)) {
            out(text);
            text.clear();
        }
    });
    // Writes the last partial block; this may be empty.
    out(text);
    return Ok;
}

KVTCTL_COMMAND({"dbf-dump", "dbf-dump FILE",
                "Print a dBase table: its layout (name type length decimals), a blank line, then its rows as CSV",
                dbfDump});

} // namespace
} // namespace kvt::tools
