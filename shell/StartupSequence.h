#pragma once
// The start-up sequence, run once by the start-up window "KVT - Initializare"
// before the main window shows. Every step is a plain function, in order; the
// window reports status and progress through StartupView.
//
// Steps 1 to 13 prepare what the program cannot run without: an error there
// (kvt::Error or any std::exception) stops the sequence. Steps 14 to 17 run
// under a guard: their error is handed back to be shown after the main window.
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt::shell {

// What the start-up window shows while the sequence runs.
class StartupView {
public:
    virtual ~StartupView() = default;
    virtual void setStatus(const QString &text) { Q_UNUSED(text); }
    virtual void advance(int by) { Q_UNUSED(by); }
    // Step 14: the version string into the About window and the main caption.
    virtual void showVersion(const QString &version) { Q_UNUSED(version); }
    // Lets pending window messages be processed between steps.
    virtual void processEvents() {}
};

// The files a previous installation's data folder hands over, in copy order.
const QStringList &migratedFiles();

// The start application identifier of the command-line arguments (without the
// program name): empty without arguments, when the first is not a whole number
// or when it reads -1000; otherwise its decimal form ("007" gives "7").
QString startParameter(const QStringList &arguments);

void resetLock();                                      // 1
void fixFormats();                                     // 2
void takeStartParameter(const QStringList &arguments); // 3
void findWindowsFolder();                              // 4
void fixProgramFolder();                               // 5
void prepareDataAndTempFolders();                      // 6
// 7: copies the previous installation's files when the data folder holds no
// Cereri.dbf and registry key 49's CALE + "/Data" does; returns the files copied.
QStringList migratePreviousInstallation();
// 8: joins the server folder of CONST/SERVER when it holds Decizii.dbf and
// Anchete.dbf; otherwise shows "Conectare server" and stays local. True when joined.
bool joinServerFolder();
void loadSettingsForm();    // 9
void createMissingTables(); // 10
// 11: brings older tables and settings to the current layout and data version
// (upgrade::upgradeDataFolder), with "UpGrade baza de date..." in the status.
void upgradeSchema(StartupView &view);
// 12: writes the shipped templates missing from the data folder
// (documents::WriteMissingTemplates).
void writeMissingTemplates();
void seedCounters();                   // 13
void putVersion(StartupView &view);    // 14
void recordVersionInRegistry();        // 15
void readTraceSwitch();                // 16
void compactTables(StartupView &view); // 17

// Steps 1 to 13 in order; throws on the first error.
void runPreparation(const QStringList &arguments, StartupView &view);
// Steps 14 to 17 in order under the guard: the error text, if any.
std::optional<QString> runCompletion(StartupView &view);

// Opens the table for exclusive use, packs it and closes it.
void compactTable(const QString &path);

} // namespace kvt::shell
