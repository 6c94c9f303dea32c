// kvtctl report: the monthly report to the county agency and the three expiry
// lists, written headless as the report menu writes them. The questions the
// window would ask are answered "yes", except that an existing report folder is
// replaced only with --force; the progress goes to the terminal (stderr).
#include "tools/Command.h"
#include "tools/CommandLineInteraction.h"
#include "tools/DataOption.h"

#include "documents/Templates.h"
#include "platform/Folders.h"
#include "platform/Formats.h"
#include "platform/Interaction.h"
#include "reports/AidPackageLists.h"
#include "reports/ExpiryLists.h"
#include "reports/MonthlyReport.h"
#include "reports/NominalLists.h"
#include "reports/PeriodChoices.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace kvt::tools {
namespace {

// usage() splits this text at each " | " and prints one line per form, each starting with kvtctl.
const char kReportUsage[] =
    "report monthly --data DIR --from dd.MM.yyyy --to dd.MM.yyyy --month NAME --out PARENT [--force] | "
    "report expired-applications --data DIR --date dd.MM.yyyy [--reason R] --out FILE | "
    "report expiring-inquiries|expiring-cards --data DIR --from dd.MM.yyyy --to dd.MM.yyyy --out FILE | "
    "report borderou --data DIR --from dd.MM.yyyy --to dd.MM.yyyy [--type incetarea|stabilirea|modificarea|reluarea|"
    "suspendarea] [--locality L] [--reason R] --out FILE | "
    "report beneficiaries|tsg|export --data DIR --out FILE | "
    "report birthdays --data DIR --from dd.MM.yyyy --to dd.MM.yyyy --out FILE | "
    "report students --data DIR [--select all|18] --out FILE | "
    "report poad --data DIR --list packages|borderou|food|hygiene [--vmg no|only|all] "
    "[--from dd.MM.yyyy --to dd.MM.yyyy] --out FILE";

// The run's questions answered from the command line: the folder is --out,
// questions are answered "yes" (the folder question only with --force),
// messages are kept for the report at the end, the progress is printed.
class ConsoleInteraction : public CommandLineInteraction {
public:
    // m_tty decides how progress is drawn. On a terminal one line is rewritten with \r; otherwise
    // each update is printed on a new line.
    ConsoleInteraction(QString folder, bool force)
        : m_folder(std::move(folder)), m_force(force), m_tty(::isatty(STDERR_FILENO) == 1) {}

    // The text is squeezed to one line and kept. With no buttons the answer is ResultRENUNT. A
    // question that offers DA is answered ResultDA only with --force; otherwise it gets ResultNU
    // and m_declined records the refusal. Any other button set gets ResultOK.
    int message(const QString &, const QString &text, int, int buttons) override {
        const QString line = QString(text).replace(u'\r', u' ').simplified();
        m_messages << line;
        if (buttons == 0)
            return ResultRENUNT;
        if (buttons & ButtonDA) {
            m_declined = !m_force;
            return m_force ? ResultDA : ResultNU;
        }
        return ResultOK;
    }
    void balloon(const QString &text, const QString &) override { m_messages << text; }
    // Any bar still open is closed on its own line before the new caption starts at 0 and is
    // printed once.
    void progressShow(const QString &caption, int maximum) override {
        moved();
        endLine();
        m_caption = caption;
        m_maximum = maximum;
        m_position = 0;
        m_clock.start();
        print();
    }
    // The position never passes the maximum. On a terminal the line is redrawn at most once per
    // 100 ms. Elsewhere a step prints nothing; only showing and closing the bar print.
    void progressStep() override {
        moved();
        if (m_position < m_maximum)
            ++m_position;
        if (m_tty && m_clock.elapsed() >= 100) {
            print();
            m_clock.restart();
        }
    }
    // The bar's final state is printed when it closes, so the last count shows even if throttling
    // skipped it.
    void progressHide() override {
        moved();
        endLine();
    }
    std::optional<QString> browseFolder(const QString &, const QString &) override { return m_folder; }
    // Between the blocks of rows the exporters hand to the office.
    void processEvents() override { alive(); }

    QString lastMessage() const { return m_messages.isEmpty() ? QString() : m_messages.last(); }
    // The folder question was answered "no" for want of --force.
    bool declined() const { return m_declined; }
    // The longest time the progress bar stood still, from its first showing
    // to its hiding; and the longest time without a progress step or a pause
    // for pending events (what a window would need to repaint).
    qint64 longestStillMs() const { return m_longestStill; }
    qint64 longestSilenceMs() const { return m_longestSilence; }

private:
    // Records the longest gap between two bar events (show, step or hide), then counts the event
    // as a sign of life.
    void moved() {
        if (m_sinceMove.isValid())
            m_longestStill = std::max(m_longestStill, m_sinceMove.elapsed());
        m_sinceMove.start();
        alive();
    }
    // Silence is measured only from the first time the bar is shown, because m_sinceAlive starts
    // only once m_sinceMove is valid. processEvents calls made before that leave both timers
    // unset.
    void alive() {
        if (m_sinceAlive.isValid())
            m_longestSilence = std::max(m_longestSilence, m_sinceAlive.elapsed());
        if (m_sinceMove.isValid())
            m_sinceAlive.start();
    }

    // A caption X at 3 of 10 prints "X 3/10". On a terminal a leading \r overwrites the line;
    // elsewhere each print is a new line.
    void print() {
        const QString text = QStringLiteral("%1 %2/%3").arg(m_caption).arg(m_position).arg(m_maximum);
        err(m_tty ? QStringLiteral("\r") + text : text + u'\n');
    }
    // This does nothing when no bar is open. Clearing the caption makes a second call, such as
    // progressHide after progressShow has already closed the bar, a no-op.
    void endLine() {
        if (m_caption.isEmpty())
            return;
        if (m_tty) {
            print();
            err(QStringLiteral("\n"));
        } else {
            print();
        }
        m_caption.clear();
    }

    QString m_folder;
    bool m_force;
    bool m_tty;
    bool m_declined = false;
    QStringList m_messages;
    QString m_caption;
    // The current bar: position counts steps from 0 and is capped at maximum.
    int m_maximum = 0, m_position = 0;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceMove, m_sinceAlive;
    qint64 m_longestStill = 0, m_longestSilence = 0;
};

// The period of the monthly report, from the command line.
class FixedPeriod : public reports::ReportPeriodView {
public:
    // ask always returns the period from the command line, so the report never sees a cancelled
    // dialog.
    explicit FixedPeriod(reports::ReportPeriod period) : m_period(std::move(period)) {}
    std::optional<reports::ReportPeriod> ask() override { return m_period; }

private:
    reports::ReportPeriod m_period;
};

int usage() {
    err(QStringLiteral("Usage: kvtctl %1\n")
            .arg(QLatin1String(kReportUsage))
            .replace(QStringLiteral(" | "), QStringLiteral("\n       kvtctl ")));
    return Usage;
}

// A missing or malformed value gives an invalid QDate; callers turn that into a usage error.
QDate dateOption(const Args &args, const char *name) {
    return QDate::fromString(args.options.value(QLatin1String(name)), QLatin1String(platform::kDateFormat));
}

int monthly(const Args &args) {
    const QString outDir = args.options.value(QStringLiteral("--out"));
    reports::ReportPeriod period{dateOption(args, "--from"), dateOption(args, "--to"),
                                 args.options.value(QStringLiteral("--month"))};
    const bool force = args.flags.contains(QStringLiteral("--force"));
    // --month must be one of the names in reports::monthNames().
    if (outDir.isEmpty() || !period.start.isValid() || !period.end.isValid() ||
        !reports::monthNames().contains(period.month))
        return usage();
    // --from must be strictly before --to, so equal dates are refused.
    if (!(period.start < period.end)) {
        err(QStringLiteral("kvtctl report monthly: Interval ales aiurea! (--from must be before --to)\n"));
        return Usage;
    }
    // The parent folder given by --out must already exist; it is not created.
    if (!QDir(outDir).exists()) {
        err(QStringLiteral("kvtctl report monthly: %1 is not a folder\n").arg(outDir));
        return Usage;
    }
    // The templates the program's start-up would have written.
    for (const char *key : {"Anexa3A", "Anexa3", "BMod", "BPlati"})
        documents::WriteTemplate(QLatin1String(key),
                                 platform::Folders::dataFolder() + u'/' + QLatin1String(key) + QStringLiteral(".xls"));
    // The console lives across writeMonthlyReport. force decides whether an existing report folder
    // is replaced.
    ConsoleInteraction console(QDir(outDir).absolutePath(), force);
    FixedPeriod dialog(period);
    const reports::MonthlyReportOutcome outcome = reports::writeMonthlyReport(dialog);
    if (outcome.status != reports::MonthlyReportOutcome::Status::Written) {
        // A declined folder question gets its own hint about --force. Any other failure prints the
        // last message kept.
        if (console.declined())
            err(QStringLiteral("kvtctl report monthly: %1 exists; give --force to replace it\n")
                    .arg(QDir::toNativeSeparators(outcome.folder)));
        else
            err(QStringLiteral("kvtctl report monthly: %1\n").arg(console.lastMessage()));
        return Failed;
    }
    // The time for statements and work tables is derived as the total minus the workbook time: 900
    // ms and 600 ms give 300. The timings go to stderr so that stdout holds only the file list.
    err(QStringLiteral("Time: %1 ms, of which the workbooks %2 ms and the statements and work tables %3 ms; "
                       "the progress bar stood still at most %4 ms, events waited at most %5 ms\n")
            .arg(outcome.buildMs)
            .arg(outcome.workbookMs)
            .arg(outcome.buildMs - outcome.workbookMs)
            .arg(console.longestStillMs())
            .arg(console.longestSilenceMs()));
    QString text;
    // Written files are printed one per line on stdout.
    for (const QString &file : outcome.files)
        text += file + u'\n';
    out(text);
    return Ok;
}

// The three expiry lists: one workbook at --out.
int expiryList(const QString &which, const Args &args) {
    reports::ExpiryListOptions options;
    options.outputPath = args.options.value(QStringLiteral("--out"));
    if (options.outputPath.isEmpty())
        return usage();
    // There is no folder to offer, and force is on, so every DA question here is answered yes.
    ConsoleInteraction console(QString(), true);
    QString written;
    if (which == QLatin1String("expired-applications")) {
        // expired-applications needs a valid --date and refuses --from; --reason is optional.
        const QDate date = dateOption(args, "--date");
        if (!date.isValid() || args.options.contains(QStringLiteral("--from")))
            return usage();
        written = reports::expiredApplicationsList(args.options.value(QStringLiteral("--reason")), date, options);
    } else {
        // The other two lists need both dates and refuse --date and --reason.
        const reports::Period period{dateOption(args, "--from"), dateOption(args, "--to")};
        if (!period.start.isValid() || !period.end.isValid() || args.options.contains(QStringLiteral("--date")) ||
            args.options.contains(QStringLiteral("--reason")))
            return usage();
        // Here equal dates are allowed, unlike in the monthly report; only --to before --from is
        // refused.
        if (period.end < period.start) {
            err(QStringLiteral("kvtctl report %1: Interval de timp incorect! (--to is before --from)\n").arg(which));
            return Usage;
        }
        written = which == QLatin1String("expiring-inquiries")
                      ? reports::expiringInquiriesList(period.start, period.end, options)
                      : reports::expiringCardsList(period.start, period.end, options);
    }
    // The path returned by the list writer is printed.
    out(written + u'\n');
    return Ok;
}

bool isNominalList(const QString &which) {
    static const QStringList names{QStringLiteral("borderou"),  QStringLiteral("beneficiaries"),
                                   QStringLiteral("birthdays"), QStringLiteral("students"),
                                   QStringLiteral("tsg"),       QStringLiteral("export"),
                                   QStringLiteral("poad")};
    return names.contains(which);
}

// The options each list takes besides --data and --out.
QStringList optionsOf(const QString &which) {
    if (which == QLatin1String("borderou"))
        return {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--type"),
                QStringLiteral("--locality"), QStringLiteral("--reason")};
    if (which == QLatin1String("birthdays"))
        return {QStringLiteral("--from"), QStringLiteral("--to")};
    if (which == QLatin1String("students"))
        return {QStringLiteral("--select")};
    if (which == QLatin1String("poad"))
        return {QStringLiteral("--list"), QStringLiteral("--vmg"), QStringLiteral("--from"), QStringLiteral("--to")};
    return {};
}

// The nominal and aid-package lists: one workbook at --out.
int nominalList(const QString &which, const Args &args) {
    const QString outPath = args.options.value(QStringLiteral("--out"));
    if (outPath.isEmpty())
        return usage();
    // Any option outside this list is a usage error, for example --month given to borderou.
    const QStringList allowed = optionsOf(which) + QStringList{QStringLiteral("--data"), QStringLiteral("--out")};
    for (auto it = args.options.cbegin(); it != args.options.cend(); ++it)
        if (!allowed.contains(it.key()))
            return usage();
    // Giving either date counts as giving a period, and then both must be valid dates.
    const bool hasPeriod =
        args.options.contains(QStringLiteral("--from")) || args.options.contains(QStringLiteral("--to"));
    const reports::Period period{dateOption(args, "--from"), dateOption(args, "--to")};
    if (hasPeriod && (!period.start.isValid() || !period.end.isValid()))
        return usage();
    ConsoleInteraction console(QString(), true);
    reports::NominalListOptions options;
    options.outputPath = outPath;
    QString written;
    if (which == QLatin1String("borderou")) {
        // borderou and birthdays cannot run without a period.
        if (!hasPeriod)
            return usage();
        const QString type = args.options.value(QStringLiteral("--type"));
        // A non-empty --type must be one of borderouTypes() after its first entry. An empty --type
        // is passed on as it is.
        if (!type.isEmpty() && !reports::borderouTypes().mid(1).contains(type))
            return usage();
        // The template the program's start-up writes when it is missing; the
        // office's own stays.
        documents::WriteMissingTemplates(platform::Folders::dataFolder());
        written = reports::decisionBorderou({type, args.options.value(QStringLiteral("--locality")),
                                             args.options.value(QStringLiteral("--reason")), period.start, period.end},
                                            options);
    } else if (which == QLatin1String("beneficiaries")) {
        written = reports::beneficiaryList(options);
    } else if (which == QLatin1String("birthdays")) {
        if (!hasPeriod)
            return usage();
        written = reports::birthDateList(period, options);
    } else if (which == QLatin1String("students")) {
        // --select defaults to all; only all and 18 are accepted.
        const QString select = args.options.value(QStringLiteral("--select"), QStringLiteral("all"));
        if (select != QLatin1String("all") && select != QLatin1String("18"))
            return usage();
        written = reports::studentsList(select == QLatin1String("18") ? reports::StudentsSelection::Turning18
                                                                      : reports::StudentsSelection::All,
                                        options);
    } else if (which == QLatin1String("tsg")) {
        written = reports::tsgCentraliser(options);
    } else if (which == QLatin1String("export")) {
        written = reports::exportAllApplications(options);
    } else {
        // --list picks one of four aid-package lists. --vmg defaults to no and picks whose records
        // go in.
        static const QMap<QString, reports::AidPackageList> lists{
            {QStringLiteral("packages"), reports::AidPackageList::Packages2020},
            {QStringLiteral("borderou"), reports::AidPackageList::Borderou2020},
            {QStringLiteral("food"), reports::AidPackageList::Food2021},
            {QStringLiteral("hygiene"), reports::AidPackageList::Hygiene2021}};
        static const QMap<QString, reports::VoucherListChoice::Who> who{
            {QStringLiteral("no"), reports::VoucherListChoice::WithoutVmg},
            {QStringLiteral("only"), reports::VoucherListChoice::OnlyVmg},
            {QStringLiteral("all"), reports::VoucherListChoice::Everyone}};
        const QString list = args.options.value(QStringLiteral("--list"));
        const QString vmg = args.options.value(QStringLiteral("--vmg"), QStringLiteral("no"));
        if (!lists.contains(list) || !who.contains(vmg))
            return usage();
        // The period counts as chosen when either date was given, and checkVoucherList decides
        // whether it is acceptable.
        reports::VoucherListChoice choice;
        choice.who = who.value(vmg);
        choice.periodChosen = hasPeriod;
        choice.start = period.start;
        choice.end = period.end;
        if (!reports::checkVoucherList(choice)) {
            err(QStringLiteral("kvtctl report poad: Interval incorect! (--to is before --from)\n"));
            return Usage;
        }
        reports::AidPackageOptions aid;
        aid.outputPath = outPath;
        written = reports::aidPackageList(lists.value(list), choice, aid);
    }
    out(written + u'\n');
    return Ok;
}

} // namespace

KVTCTL_COMMAND(
    {"report", kReportUsage,
     "Write the monthly report to the county agency (the folder SUSTINERE_RAPORT under --out with "
     "Anexa3A.xls, Anexa3.xls, Modificare.xls and Plati.xls; an existing one is replaced only with "
     "--force), one expiry list, a nominal list (borderou of decisions, beneficiaries, birth dates, pupils, "
     "TSG, the export of all applications) or an aid-package list (a workbook at --out); print the files "
     "written. Progress on stderr",
     [](const QStringList &argv) -> int {
         // A call with no words after report shows the usage.
         if (argv.isEmpty())
             return usage();
         const QString which = argv.first();
         const QStringList known{QStringLiteral("--data"),   QStringLiteral("--out"),   QStringLiteral("--from"),
                                 QStringLiteral("--to"),     QStringLiteral("--month"), QStringLiteral("--date"),
                                 QStringLiteral("--reason"), QStringLiteral("--type"),  QStringLiteral("--locality"),
                                 QStringLiteral("--select"), QStringLiteral("--list"),  QStringLiteral("--vmg")};
         // The first word is the report name and is taken out before parsing, so the parser sees
         // only options, flags and stray words.
         const Args args = Args::parse(argv.mid(1), known);
         bool unknown = false;
         for (auto it = args.options.cbegin(); it != args.options.cend(); ++it)
             unknown = unknown || !known.contains(it.key());
         const bool monthlyReport = which == QLatin1String("monthly");
         const bool list = which == QLatin1String("expired-applications") ||
                           which == QLatin1String("expiring-inquiries") || which == QLatin1String("expiring-cards");
         // Nominal lists are checked first and accept no flags and no positional words.
         if (isNominalList(which)) {
             if (!args.positional.isEmpty() || !args.flags.isEmpty() || unknown ||
                 !args.options.contains(QStringLiteral("--data")))
                 return usage();
             if (!applyDataOption(args)) {
                 err(QStringLiteral("kvtctl report: %1 is not a folder\n")
                         .arg(args.options.value(QStringLiteral("--data"))));
                 return Usage;
             }
             return nominalList(which, args);
         }
         // Only monthly accepts a flag, and then the flag list must be exactly --force.
         const bool badFlags =
             !(args.flags.isEmpty() || (monthlyReport && args.flags == QStringList{QStringLiteral("--force")}));
         // Any name that is neither monthly, an expiry list nor a nominal list ends here as a
         // usage error.
         if ((!monthlyReport && !list) || !args.positional.isEmpty() || badFlags || unknown ||
             !args.options.contains(QStringLiteral("--data")))
             return usage();
         if (!applyDataOption(args)) {
             err(QStringLiteral("kvtctl report: %1 is not a folder\n")
                     .arg(args.options.value(QStringLiteral("--data"))));
             return Usage;
         }
         // The monthly report refuses --date and --reason, which belong to the expiry lists.
         if (monthlyReport) {
             if (args.options.contains(QStringLiteral("--date")) || args.options.contains(QStringLiteral("--reason")))
                 return usage();
             return monthly(args);
         }
         // The expiry lists refuse --month. Other stray options are checked in expiryList.
         if (args.options.contains(QStringLiteral("--month")))
             return usage();
         return expiryList(which, args);
     }});

} // namespace kvt::tools
