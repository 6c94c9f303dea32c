// kvtctl upgrade --data DIR: what start-up does to an older data folder: creates
// the missing case tables, then runs the schema upgrade, printing each step.
#include "tools/Command.h"
#include "tools/CommandLineInteraction.h"
#include "tools/DataOption.h"

#include "settings/SettingsForm.h"
#include "store/engine/CaseTables.h"
#include "upgrade/SchemaUpgrade.h"

#include "platform/Interaction.h"

#include <cstdio>

using namespace kvt::tools;

namespace {

// Prints each step as it finishes, at once (a caller may be watching).
struct PrintingListener : kvt::upgrade::UpgradeListener {
    void stepDone(int step, const QString &what) override {
        out(QStringLiteral("step %1: %2\n").arg(step).arg(what));
        std::fflush(stdout);
    }
};

// The amount message is printed as a line of its own; nothing else is asked.
class PrintingInteraction : public CommandLineInteraction {
public:
    int message(const QString &title, const QString &text, int, int buttons) override {
        out(title + QStringLiteral(": ") + QString(text).replace(u'\r', u' ').trimmed() + u'\n');
        std::fflush(stdout);
        return buttons == 0 ? kvt::ResultRENUNT : kvt::ResultOK;
    }
    void balloon(const QString &text, const QString &) override { err(text + u'\n'); }
};

} // namespace

KVTCTL_COMMAND(
    {"upgrade", "upgrade --data DIR",
     "Bring an older data folder to the current table layout and data version, as start-up does "
     "(missing tables first); prints each step run",
     [](const QStringList &argv) -> int {
         const Args args = Args::parse(argv, {QStringLiteral("--data")});
         if (!args.positional.isEmpty() || !args.flags.isEmpty() || args.options.size() != 1 ||
             !args.options.contains(QStringLiteral("--data"))) {
             err(QStringLiteral("Usage: kvtctl upgrade --data DIR\n"));
             return Usage;
         }
         if (!applyDataOption(args)) {
             err(QStringLiteral("kvtctl upgrade: %1 is not a folder\n")
                     .arg(args.options.value(QStringLiteral("--data"))));
             return Usage;
         }
         // The settings form is loaded before the upgrade, as at start-up: the
         // decisions take the mayor's name from it.
         kvt::settings::loadSettings(kvt::settings::formFields());
         kvt::store::createMissingCaseTables();
         PrintingInteraction interaction;
         PrintingListener listener;
         // A failing statement is reported by kvtctl with its reason (exit 1).
         const kvt::upgrade::UpgradeReport report = kvt::upgrade::upgradeDataFolder(listener);
         out(QStringLiteral("data version %1 -> %2\n").arg(report.fromVersion).arg(kvt::upgrade::kDataVersion));
         return Ok;
     }});
