// kvtctl propose: the amount a new decision would propose for an application.
#include "tools/Command.h"
#include "tools/DataOption.h"

#include "cases/AllowanceAmount.h"
#include "cases/CaseScreen.h"
#include "platform/Error.h"
#include "settings/Amount.h"

namespace kvt::tools {

static const char kProposeUsage[] = "propose --data DIR --application ID";

KVTCTL_COMMAND({"propose", kProposeUsage,
                "Print what a new decision proposes for an application, from its latest inquiry and the amount "
                "table: proposed amount, previous amount, counted children, members, income per member, then the "
                "children list",
                [](const QStringList &argv) -> int {
                    const QStringList known{QStringLiteral("--data"), QStringLiteral("--application")};
                    const Args args = Args::parse(argv, known);
                    // toLongLong leaves idOk false when --application is missing or not a whole
                    // number, such as 12a. That makes the call a usage error below.
                    bool idOk = false;
                    const qlonglong id = args.options.value(QStringLiteral("--application")).toLongLong(&idOk);
                    bool unknown = false;
                    // Any option besides --data and --application makes the call a usage error.
                    for (auto it = args.options.cbegin(); it != args.options.cend(); ++it)
                        unknown = unknown || !known.contains(it.key());
                    if (!args.positional.isEmpty() || !args.flags.isEmpty() || unknown || !idOk ||
                        !args.options.contains(QStringLiteral("--data"))) {
                        err(QStringLiteral("Usage: kvtctl %1\n").arg(QLatin1String(kProposeUsage)));
                        return Usage;
                    }
                    if (!applyDataOption(args)) {
                        err(QStringLiteral("kvtctl propose: %1 is not a folder\n")
                                .arg(args.options.value(QStringLiteral("--data"))));
                        return Usage;
                    }
                    // The screen is opened before moving to the application and closed once the
                    // proposal has been read, before the output is built.
                    cases::CaseScreen screen;
                    screen.open();
                    // A missing application, an application without an inquiry and an inquiry
                    // without members each throw an Error with the program's own message. None of
                    // them returns an exit code.
                    if (!screen.goToApplication(id))
                        throw Error(QStringLiteral("nu exista cererea cu IDCERERE=%1").arg(id));
                    if (!screen.hasInquiry())
                        throw Error(QStringLiteral("Adaugati mai intai o ancheta!"));
                    // The proposal is computed from the application the screen now points at and
                    // its inquiry.
                    const cases::AllowanceProposal p = cases::proposalOnScreen(screen);
                    if (p.members == 0)
                        throw Error(QStringLiteral("Adaugati mai intai membrii in ancheta!"));
                    screen.close();
                    // Five lines come in a fixed order: proposed, previous, counted children,
                    // members, and income per member formatted by formatLei4. The children lines
                    // follow, one per line.
                    QString text = QString::number(p.proposed) + u'\n' + QString::number(p.previous) + u'\n' +
                                   QString::number(p.children) + u'\n' + QString::number(p.members) + u'\n' +
                                   settings::formatLei4(p.incomePerMember) + u'\n';
                    for (const QString &line : p.childrenLines)
                        text += line + u'\n';
                    out(text);
                    return Ok;
                }});

} // namespace kvt::tools
