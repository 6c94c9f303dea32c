/*
 * Holds the startup steps that prepare folders, data and settings before the program goes on.
 * runPreparation() executes its steps in a fixed order, processing events on the StartupView after
 * each one, and lets any exception end the sequence. runCompletion() runs the remaining steps and
 * turns an Error or std::exception into the message it returns. Order matters: the local data
 * folder is set and migrated into before joinServerFolder() may point the data folder at a server,
 * and the settings, tables and upgrade then use whichever folder is current.
 */
#include "shell/StartupSequence.h"

#include "documents/Templates.h"
#include "platform/AppState.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Formats.h"
#include "platform/Interaction.h"
#include "platform/Registry.h"
#include "platform/Trace.h"
#include "settings/Settings.h"
#include "settings/SettingsForm.h"
#include "store/dbf/DbfFile.h"
#include "store/engine/CaseTables.h"
#include "store/engine/Database.h"
#include "upgrade/SchemaUpgrade.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <functional>

namespace kvt::shell {
using namespace kvt::platform;
namespace {

constexpr int kProgramKey = 83;
constexpr int kPreviousProductKey = 49;

// Reads the previous product's key once and switches back, whatever happens.
QString previousInstallationFolder() {
    // Switches the registry key number for this one read and restores the program's key in the
    // destructor, so the restore also runs if registryRead throws.
    struct KeySwitch {
        KeySwitch() { setRegistryKeyNumber(kPreviousProductKey); }
        ~KeySwitch() { setRegistryKeyNumber(kProgramKey); }
    } keySwitch;
    return registryRead(QStringLiteral("CALE"));
}

bool holds(const QString &folder, const QString &file) {
    return store::fileExistsCaseInsensitive(folder + u'/' + file);
}

// Copies source over target through a temporary file beside the target, so a
// failed copy leaves the target as it was.
bool copyOver(const QString &source, const QString &target) {
    // A partial file left by an earlier attempt is removed first. std::rename replaces an existing
    // target in one step on POSIX, so the target is either the old file or the complete copy.
    const QString partial = target + QStringLiteral(".kvtcopy");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

const QStringList &migratedFiles() {
    static const QStringList files = {
        QStringLiteral("Cereri.dbf"),   QStringLiteral("Anchete.dbf"),   QStringLiteral("Decizii.dbf"),
        QStringLiteral("Oameni.dbf"),   QStringLiteral("Vozadazuv.set"), QStringLiteral("ModDisp0.rtf"),
        QStringLiteral("ModDisp1.rtf"), QStringLiteral("ModDisp2.rtf"),  QStringLiteral("ModDisp3.rtf"),
        QStringLiteral("ModDisp4.rtf"), QStringLiteral("ModDisp5.rtf"),  QStringLiteral("ModDisp6.rtf"),
        QStringLiteral("ModDisp7.rtf"),
    };
    return files;
}

QString startParameter(const QStringList &arguments) {
    if (arguments.isEmpty())
        return QString();
    bool ok = false;
    // Only the first argument counts. " 42 " gives "42" and "007" gives "7"; text that is not a
    // base-10 integer gives an empty string, and so does the value -1000 itself.
    int value = arguments.first().trimmed().toInt(&ok, 10);
    if (!ok)
        value = -1000;
    return value == -1000 ? QString() : QString::number(value);
}

void resetLock() { setAdminUnlocked(false); }

void fixFormats() { fixProcessFormats(); }

void takeStartParameter(const QStringList &arguments) { setStartApplicationId(startParameter(arguments)); }

void findWindowsFolder() {
    const QString folder = Folders::windowsFolder();
    if (folder.isEmpty() || !forceDirectories(folder + QStringLiteral("/TEMP")))
        throw Error(QStringLiteral("Nu pot crea directorul de lucru ") + folder + QStringLiteral("/TEMP"));
}

void fixProgramFolder() { Folders::setProgramFolder(Folders::programFolder()); }

void prepareDataAndTempFolders() {
    const QString data = Folders::localDataFolder();
    Folders::setDataFolder(data);
    for (const QString &folder : {data, Folders::tempFolder()})
        if (!directoryExists(folder) && !forceDirectories(folder))
            throw Error(QStringLiteral("Nu pot crea directorul ") + folder);
}

QStringList migratePreviousInstallation() {
    const QString data = Folders::dataFolder();
    // Migration only runs into a data folder that has no Cereri.dbf yet, and only from a previous
    // folder whose Data subfolder has one.
    if (holds(data, QStringLiteral("Cereri.dbf")))
        return {};
    const QString previous = previousInstallationFolder();
    if (previous.trimmed().isEmpty())
        return {};
    const QString source = previous + QStringLiteral("/Data");
    if (!holds(source, QStringLiteral("Cereri.dbf")))
        return {};
    QStringList copied;
    for (const QString &name : migratedFiles()) {
        const QString from = store::findFileCaseInsensitive(source, name);
        // Each listed file that exists is copied over the data-folder path that
        // findFileCaseInsensitive reports. Files that are absent or fail to copy are left out of
        // the result.
        if (QFileInfo(from).isFile() && copyOver(from, store::findFileCaseInsensitive(data, name)))
            copied << name;
    }
    return copied;
}

bool joinServerFolder() {
    QString server = settings::readLocalSetting(QStringLiteral("CONST"), QStringLiteral("SERVER")).trimmed();
    if (server.isEmpty())
        return false;
    // Trailing slashes and backslashes are chopped, but at least one character stays:
    // "//srv/kvt//" becomes "//srv/kvt", while "/" stays "/".
    while (server.size() > 1 && (server.endsWith(u'/') || server.endsWith(u'\\')))
        server.chop(1);
    // The server counts as usable only when both Decizii.dbf and Anchete.dbf are there; otherwise
    // a message is shown and the data folder stays local.
    if (holds(server, QStringLiteral("Decizii.dbf")) && holds(server, QStringLiteral("Anchete.dbf"))) {
        Folders::setDataFolder(server);
        setServerStatusText(QStringLiteral("Lucru pe Server: ") + server);
        return true;
    }
    ui().message(QStringLiteral("Conectare server"),
                 QStringLiteral("Baza de date ") + server +
                     QStringLiteral("\rNU este accesibila sau este incompleta!"
                                    "\rVerificati conexiunea si baza si reporniti programul!"),
                 KindEroare, ButtonOK);
    return false;
}

void loadSettingsForm() { settings::loadSettings(settings::formFields()); }

void createMissingTables() { store::createMissingCaseTables(); }

void upgradeSchema(StartupView &view) {
    view.setStatus(QStringLiteral("UpGrade baza de date..."));
    view.processEvents();
    struct Listener : upgrade::UpgradeListener {
        StartupView &view;
        explicit Listener(StartupView &v) : view(v) {}
        // Forwarding processEvents keeps the startup view responsive while the upgrade runs.
        void processEvents() override { view.processEvents(); }
    } listener(view);
    upgrade::upgradeDataFolder(listener);
}

void writeMissingTemplates() { documents::WriteMissingTemplates(Folders::dataFolder()); }

void seedCounters() { store::seedIdentifierCounters(); }

void putVersion(StartupView &view) { view.showVersion(versionString()); }

void recordVersionInRegistry() {
    // The program folder and version are written only when the stored version differs, so repeated
    // starts of the same version leave the registry unchanged.
    if (registryRead(QStringLiteral("VER")) != versionString()) {
        registryWrite(QStringLiteral("CALE"), Folders::programFolder());
        registryWrite(QStringLiteral("VER"), versionString());
    }
}

void readTraceSwitch() {
    const QString value = settings::readSetting(QStringLiteral("ADMIN"), QStringLiteral("DEPANARE"));
    // DA in any letter case turns tracing on. An empty value is then stored as NU, so the setting
    // exists the next time.
    setTraceEnabled(value.toUpper() == QLatin1String("DA"));
    if (value.isEmpty())
        settings::writeSetting(QStringLiteral("ADMIN"), QStringLiteral("DEPANARE"), QStringLiteral("NU"));
}

void compactTable(const QString &path) { store::Database::shared().pack(path); }

void compactTables(StartupView &view) {
    view.setStatus(QStringLiteral("Refac bazele de date ..."));
    view.processEvents();
    // With a start parameter the status is still shown, but no table is compacted.
    if (!startApplicationId().isEmpty())
        return;
    const struct {
        const char *file;
        int step;
    } tables[] = {{"Anchete.dbf", 30}, {"Oameni.dbf", 30}, {"Cereri.dbf", 30}, {"Decizii.dbf", 10}};
    for (const auto &table : tables) {
        compactTable(store::findFileCaseInsensitive(Folders::dataFolder(), QLatin1String(table.file)));
        view.advance(table.step);
        view.processEvents();
    }
}

void runPreparation(const QStringList &arguments, StartupView &view) {
    // The lambdas capture arguments and view by reference, which stays valid because the array
    // lives only for this call. The results of migration and of joining the server are discarded
    // here.
    const std::function<void()> steps[] = {
        resetLock,
        fixFormats,
        [&] { takeStartParameter(arguments); },
        findWindowsFolder,
        fixProgramFolder,
        prepareDataAndTempFolders,
        [] { migratePreviousInstallation(); },
        [] { joinServerFolder(); },
        loadSettingsForm,
        createMissingTables,
        [&] { upgradeSchema(view); },
        writeMissingTemplates,
        seedCounters,
    };
    for (const auto &step : steps) {
        step();
        view.processEvents();
    }
}

std::optional<QString> runCompletion(StartupView &view) {
    try {
        putVersion(view);
        recordVersionInRegistry();
        readTraceSwitch();
        compactTables(view);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}

} // namespace kvt::shell
