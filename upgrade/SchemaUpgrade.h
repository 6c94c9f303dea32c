#pragma once
// The schema upgrade of a data folder made by an older version of the program.
// At every start, after the missing tables are created and before the templates
// are written, it brings the four case tables to the current layout, replaces
// the templates whose placeholders changed, refreshes the amount table and
// renumbers the occupation codes once:
//
//   upgrade::ConsoleListener listener;          // or the start-up window's
//   const upgrade::UpgradeReport report = upgrade::upgradeDataFolder(listener);
//
// Each step runs under its own condition: either a field missing from a table
// (field-keyed steps, decided from the tables' layouts read once before any
// change) or the data version INDEX/Versiune of the settings file
// (version-keyed steps). On a current folder it changes nothing.
//
// An interrupted upgrade (an engine error, a table held by another
// workstation, the program killed) leaves every table whole: each ALTER writes
// a new file renamed over the old one. The next start takes it up again:
//  - the field-keyed step that was under way is kept in CONST/UPSTEP and runs
//    again, adding only the fields still missing, dropping only those still
//    there and repeating its value fills, so the two-letter L416 mark or the
//    DETINEIN default are never lost half way;
//  - the data version is written as 194 only when every step has run, so the
//    template replacements and the amount refresh of an interrupted upgrade
//    are not skipped for good.
#include <QList>
#include <QString>

namespace kvt::upgrade {

// The data version this program writes.
inline constexpr int kDataVersion = 194;

// Told about the upgrade as it runs.
class UpgradeListener {
public:
    virtual ~UpgradeListener() = default;
    // A step whose condition held has finished (number 1 to 19 and what it did).
    virtual void stepDone(int step, const QString &what) {
        Q_UNUSED(step);
        Q_UNUSED(what);
    }
    // After every statement: lets pending window messages be processed.
    virtual void processEvents() {}
};

struct UpgradeReport {
    int fromVersion = 1; // INDEX/Versiune as found (missing 1, not a number 0)
    QList<int> stepsRun; // the steps whose condition held, in order
};

// The data version as the settings file holds it: missing is 1, a text that is
// not a whole number is 0.
int storedDataVersion();

// Upgrades the data folder of this run (Folders::dataFolder()) through the
// shared engine. Messages go through kvt::ui(). Throws kvt::Error on the first
// failing statement (for instance a table another workstation holds): the steps
// done so far stay done and the rest runs at the next start.
UpgradeReport upgradeDataFolder(UpgradeListener &listener);

// The occupation code the renumbering gives a member: the position (from 1) of
// the first occupation of the member dialog's list that begins with the text;
// the number of occupations plus 1 when none does or the text is empty.
QString renumberedOccupationCode(const QString &ocupclar);

} // namespace kvt::upgrade
