// kvtctl templates: write the missing templates into a data folder, put one back,
// or list the templates the program carries.
// kvtctl fill: fill an RTF template with values, as the documents do.
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "documents/RTFReplace.h"
#include "documents/Templates.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryFile>

namespace kvt::tools {

// Both usage strings serve the registration and the usage error messages.
static const char kTemplatesUsage[] = "templates --data DIR [--restore KEY] | templates --list";
static const char kFillUsage[] = "rtf-fill TEMPLATE|@KEY OUTPUT [--until MARKER] KEY=VALUE...";

KVTCTL_COMMAND({"templates", kTemplatesUsage,
                "Write the shipped templates missing from the data folder (or put back the shipped version of "
                "KEY); prints the files written. --list prints every template the program carries: key, file, "
                "kind (rtf or workbook)",
                [](const QStringList &argv) -> int {
                    const Args args = Args::parse(argv, {QStringLiteral("--data"), QStringLiteral("--restore")});
                    // --list counts only when it is the sole argument. Any other mix falls through
                    // to the data-folder form, where a flag is a usage error.
                    if (args.flags == QStringList{QStringLiteral("--list")} && args.options.isEmpty() &&
                        args.positional.isEmpty()) {
                        // Each line is tab-separated key, file name and kind. Any kind other than
                        // Rtf prints as workbook.
                        for (const documents::TemplateInfo &t : documents::shippedTemplates())
                            out(t.key + u'\t' + t.fileName + u'\t' +
                                (t.kind == documents::TemplateKind::Rtf ? QStringLiteral("rtf")
                                                                        : QStringLiteral("workbook")) +
                                u'\n');
                        return Ok;
                    }
                    const QString dir = args.options.value(QStringLiteral("--data"));
                    // An explicitly empty --restore value (--restore=) is rejected rather than
                    // treated as absent, because an empty key below means writing every missing
                    // template.
                    if (dir.isEmpty() || !args.positional.isEmpty() || !args.flags.isEmpty() ||
                        (args.options.contains(QStringLiteral("--restore")) &&
                         args.options.value(QStringLiteral("--restore")).isEmpty())) {
                        err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kTemplatesUsage)));
                        return Usage;
                    }
                    if (!applyDataOption(args)) {
                        err(QStringLiteral("kvtctl templates: %1 is not a folder\n").arg(dir));
                        return Usage;
                    }
                    const QString key = args.options.value(QStringLiteral("--restore"));
                    // An empty key writes all missing templates, otherwise only KEY is put back.
                    // Either way the returned file list is printed one per line.
                    const QStringList written =
                        key.isEmpty() ? documents::WriteMissingTemplates(dir) : documents::restoreTemplate(key, dir);
                    for (const QString &file : written)
                        out(file + u'\n');
                    return Ok;
                }});

// Fields are KEY=VALUE, the key with or without its brackets ("NUME=Pop" is
// "[NUME]"). The same key given several times in a row (NUMECOPIL=Ion
// NUMECOPIL=Ana) is a repeated field: its template line is written once per value.
static int fill(const QStringList &argv) {
    const Args args = Args::parse(argv, {QStringLiteral("--until")});
    const QStringList &p = args.positional;
    // TEMPLATE and OUTPUT are required and --until is the only option. An argument like --X=Y is
    // parsed as an option, so it cannot be given as a field.
    if (p.size() < 2 || !args.flags.isEmpty() || args.options.size() > 1 ||
        (args.options.size() == 1 && !args.options.contains(QStringLiteral("--until")))) {
        err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kFillUsage)));
        return Usage;
    }
    QList<QPair<QString, QString>> fields;
    for (const QString &field : p.mid(2)) {
        const qsizetype eq = field.indexOf(u'=');
        // eq <= 0 rejects both a missing '=' (indexOf gives -1) and an empty key ("=x" gives 0).
        if (eq <= 0) {
            err(QStringLiteral("kvtctl fill: '%1' is not KEY=VALUE\n").arg(field));
            return Usage;
        }
        QString key = field.left(eq);
        // Only the leading bracket is checked, so [NUME] is kept as is and NUME becomes [NUME].
        if (!key.startsWith(u'['))
            key = u'[' + key + u']';
        // The split is at the first '=' only, so A=b=c gives key [A] and value b=c.
        fields.append({key, field.mid(eq + 1)});
    }

    TRTFReplace r;
    // Declaring it outside the branch keeps the file alive until the body is written;
    // QTemporaryFile removes it when fill returns.
    QTemporaryFile shipped; // a shipped template "@KEY", written out for the run
    if (p[0].startsWith(u'@')) {
        const QByteArray bytes = documents::templateBytes(p[0].mid(1));
        // The bytes are written and flushed before the file name is handed to TRTFReplace, which
        // reads the template by name. A short write or failed flush throws Error, which main
        // reports as a failure.
        if (!shipped.open() || shipped.write(bytes) != bytes.size() || !shipped.flush())
            throw Error(QStringLiteral("Nu pot scrie modelul temporar ") + shipped.fileName());
        r.RTFSursa = shipped.fileName();
    } else {
        r.RTFSursa = p[0];
    }
    r.RTFDest = p[1];
    // The order is BeginDocument, then the fields in command-line order, then the body.
    if (!r.BeginDocument())
        throw Error(QStringLiteral("Nu pot incepe documentul ") + p[1] + QStringLiteral(" din modelul ") + p[0] +
                    QStringLiteral(" (model lipsa, gol sau fara \\pard, ori iesire imposibil de creat)"));
    for (const auto &f : fields)
        r.AddField(f.first, f.second);
    // With --until only WriteBodyUntil runs; EndDocument is called only on the full-body path.
    if (args.options.contains(QStringLiteral("--until"))) {
        r.WriteBodyUntil(args.options.value(QStringLiteral("--until")));
    } else {
        r.WriteBody();
        r.EndDocument();
    }
    return Ok;
}

// The same fill function is registered under two names.
KVTCTL_COMMAND({"rtf-fill", kFillUsage,
                "Fill an RTF template (a file, or @KEY for a shipped one) into OUTPUT, replacing [KEY] with VALUE; "
                "a key given several times in a row repeats its line; --until MARKER copies the rest verbatim; "
                "prints nothing",
                fill});
// The command's first name, kept for the scripts that use it.
KVTCTL_COMMAND({"fill", "fill TEMPLATE|@KEY OUTPUT [--until MARKER] KEY=VALUE...", "The same as rtf-fill", fill});

} // namespace kvt::tools
