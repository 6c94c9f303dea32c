// kvtctl archive save|list|restore: the backup archives from the command line,
// through the same save and restore as the program's save-restore form.
// Messages go to standard error; the progress shows as a bar when standard
// error is a terminal, otherwise as one line per entry (cron mail stays short
// and readable).
#include "tools/Command.h"
#include "tools/CommandLineInteraction.h"
#include "tools/DataOption.h"

#include "backup/ArchiveFormat.h"
#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSave.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace kvt::tools {
namespace {

// One line for all three verbs; each verb prints it on its own bad arguments.
const char kUsage[] = "archive save --data DIR [--threads N] OUT | archive list FILE | archive restore --home DIR FILE";

// The interaction of a terminal or a cron job: nobody answers questions.
class ConsoleInteraction : public CommandLineInteraction {
public:
    // Decided once: a terminal gets a bar redrawn in place, a pipe or file gets one line per step.
    ConsoleInteraction() : m_terminal(::isatty(STDERR_FILENO) == 1) {}
    ~ConsoleInteraction() override { progressHide(); }

    // An open bar is ended first so the message starts on a fresh line. CR/LF and lone CR become
    // LF, and later lines are indented two spaces: "a\r\nb" prints as "Title: a\n  b".
    int message(const QString &title, const QString &text, int, int buttons) override {
        progressHide();
        QString body = text;
        body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        err(title + QStringLiteral(": ") + body.trimmed().replace(u'\n', QLatin1String("\n  ")) + u'\n');
        // With OK among the buttons the answer is OK; with no buttons RENUNT; any other question
        // gets NU.
        if (buttons & ButtonOK)
            return ResultOK;
        return buttons == 0 ? ResultRENUNT : ResultNU; // a question nobody can answer is a "NU"
    }
    void balloon(const QString &text, const QString &) override { err(text + u'\n'); }
    void progressShow(const QString &caption, int maximum) override {
        progressHide();
        m_caption = caption;
        // A maximum of zero or less becomes 100, so drawBar never divides by zero.
        m_maximum = maximum > 0 ? maximum : 100;
        m_value = 0;
        m_shown = true;
        if (m_terminal)
            drawBar();
        else
            err(caption + u'\n');
    }
    void progressStep() override {
        // Steps past the maximum are dropped, so the count never exceeds it and the bar never
        // overflows its width.
        if (!m_shown || m_value >= m_maximum)
            return;
        ++m_value;
        if (m_terminal)
            drawBar();
        else
            err(QStringLiteral("%1 %2/%3\n").arg(m_caption).arg(m_value).arg(m_maximum));
    }
    // Only the terminal bar needs a closing newline, because it is drawn after a carriage return
    // with none of its own.
    void progressHide() override {
        if (m_shown && m_terminal)
            err(QStringLiteral("\n"));
        m_shown = false;
    }

private:
    bool m_terminal;
    bool m_shown = false;
    QString m_caption;
    int m_maximum = 100, m_value = 0;

    void drawBar() {
        constexpr int kWidth = 30;
        // Worked in qint64 against overflow: value 7 of 20 gives 7*30/20 = 10 '#' and 20 spaces.
        const int filled = int(qint64(m_value) * kWidth / m_maximum);
        err(QStringLiteral("\r%1 [%2%3] %4/%5")
                .arg(m_caption, QString(filled, u'#'), QString(kWidth - filled, u' '))
                .arg(m_value)
                .arg(m_maximum));
        // Flushed because the bar line ends without a newline.
        std::fflush(stderr);
    }
};

int usage() {
    err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kUsage)));
    return Usage;
}

int save(const Args &args) {
    // threadsOk starts true so a missing --threads passes; threads is then 0.
    bool threadsOk = true;
    const int threads = args.options.contains(QStringLiteral("--threads"))
                            ? args.options.value(QStringLiteral("--threads")).toInt(&threadsOk)
                            : 0;
    // Exactly one OUT, no flags, --data plus at most --threads, and 0..64 threads.
    if (args.positional.size() != 1 || !args.flags.isEmpty() ||
        args.options.size() != 1 + int(args.options.contains(QStringLiteral("--threads"))) ||
        args.options.value(QStringLiteral("--data")).isEmpty() || !threadsOk || threads < 0 || threads > 64)
        return usage();
    if (!applyDataOption(args)) {
        err(QStringLiteral("kvtctl archive: %1 is not a folder\n").arg(args.options.value(QStringLiteral("--data"))));
        return Usage;
    }
    // Made absolute so the work folder sits beside the target even for a relative path.
    const QString target = QFileInfo(args.positional[0]).absoluteFilePath();
    // A private program folder beside the target: the copy of the data and the
    // archive being written live there (the archive then only needs a rename),
    // and no running program's work folders are touched.
    QTemporaryDir work(QFileInfo(target).absolutePath() + QStringLiteral("/.kvtctl-archive-XXXXXX"));
    // Without the work folder nothing has been changed yet, so this is a plain failure.
    if (!work.isValid()) {
        err(QStringLiteral("kvtctl archive: cannot make a work folder beside %1: %2\n")
                .arg(target, work.errorString()));
        return Failed;
    }
    // The program folder points into the work folder, which is removed when work goes out of scope
    // at return.
    platform::Folders::setProgramFolder(work.path());
    // Declared after work, so it is destroyed first and the previous interaction is back before
    // the folder goes.
    ConsoleInteraction console;
    backup::SaveSummary summary;
    const bool saved = backup::saveArchive(target, &summary, threads);
    // The bar is ended before the left-out names, so they do not share its line.
    console.progressHide();
    // Left-out names are reported even when the save failed.
    for (const QString &name : summary.leftOut)
        err(QStringLiteral("left out (its name cannot be stored in an archive): %1\n").arg(name));
    if (!saved)
        return Failed;
    // The sum of the archived files' sizes, printed against the archive's own size.
    qint64 total = 0;
    for (const backup::FolderFile &f : summary.archived)
        total += f.size;
    out(QStringLiteral("%1: %2 files, %3 bytes in %4 bytes\n")
            .arg(target)
            .arg(summary.archived.size())
            .arg(total)
            .arg(summary.archiveSize));
    return Ok;
}

// list takes no options. A file that cannot be opened throws Error instead of returning an exit
// code.
int list(const Args &args) {
    if (args.positional.size() != 1 || !args.flags.isEmpty() || !args.options.isEmpty())
        return usage();
    QFile file(args.positional[0]);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Nu pot citi %1: %2").arg(file.fileName(), file.errorString()));
    backup::ArchiveReader reader(file);
    backup::ArchiveEntry entry;
    // One line per entry: the name, a tab and the content size in bytes.
    while (reader.next(entry))
        out(QStringLiteral("%1\t%2\n").arg(entry.name).arg(entry.content.size()));
    return Ok;
}

int restore(const Args &args) {
    const QString home = args.options.value(QStringLiteral("--home"));
    // Only --home is allowed, and it must be non-empty.
    if (args.positional.size() != 1 || !args.flags.isEmpty() || args.options.size() != 1 || home.isEmpty())
        return usage();
    if (!platform::directoryExists(home)) {
        err(QStringLiteral("kvtctl archive: %1 is not a folder\n").arg(home));
        return Usage;
    }
    platform::Folders::setProgramFolder(home);
    // Restoring writes into the local data folder of the new program folder, created if missing.
    platform::Folders::setDataFolder(platform::Folders::localDataFolder());
    if (!platform::forceDirectories(platform::Folders::dataFolder())) {
        err(QStringLiteral("kvtctl archive: cannot make %1\n").arg(platform::Folders::dataFolder()));
        return Failed;
    }
    ConsoleInteraction console;
    QString reason;
    // The same restore as the form; on failure reason holds the message printed.
    if (!backup::restoreArchive(args.positional[0], backup::RestoreOrigin::Form, &reason)) {
        err(QStringLiteral("kvtctl archive: %1\n").arg(reason));
        return Failed;
    }
    return Ok;
}

} // namespace

KVTCTL_COMMAND({"archive", kUsage,
                "Backup archives (.as2): save the non-empty files of the data folder DIR into OUT (replaced only "
                "once the new archive is whole; compressed on N threads, default one per core); list FILE's entries "
                "(name and size; fails on a damaged archive); "
                "restore FILE into DIR/Data of the program folder DIR, the replaced files kept in DIR/DataBAK, "
                "nothing changed when the archive is damaged or a table is in use",
                [](const QStringList &argv) -> int {
                    if (argv.isEmpty())
                        return usage();
                    const QString verb = argv[0];
                    // One parse accepts the options of all three verbs; each verb then refuses the
                    // ones that are not its own.
                    const Args args = Args::parse(
                        argv.mid(1), {QStringLiteral("--data"), QStringLiteral("--home"), QStringLiteral("--threads")});
                    if (verb == QLatin1String("save"))
                        return save(args);
                    if (verb == QLatin1String("list"))
                        return list(args);
                    if (verb == QLatin1String("restore"))
                        return restore(args);
                    // An unknown verb is a usage error.
                    return usage();
                }});

} // namespace kvt::tools
