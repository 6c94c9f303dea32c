/*
 * Gives one test private folders under a temporary directory and points the program's environment
 * variables at them. It resets process-wide platform and settings state on construction and again
 * on destruction, so that state does not carry over between tests. The folders last as long as the
 * object. path() resolves names inside the temporary directory. writeFile creates parent folders
 * before writing, and readFile returns empty bytes when it cannot open the file.
 */
#pragma once
// A private program folder, registry file, home and runtime folder for one
// test, with the process-wide start-up state back to a fresh start.
#include "platform/AppState.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/Trace.h"
#include "settings/SettingsForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kvt::test {

struct TempHome {
    QTemporaryDir dir;
    QString program, registry, home, run;

    TempHome() {
        program = dir.filePath(QStringLiteral("prog"));
        registry = dir.filePath(QStringLiteral("registry.ini"));
        home = dir.filePath(QStringLiteral("home"));
        run = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(program);
        QDir().mkpath(home);
        QDir().mkpath(run);
        // A runtime folder is expected to be accessible only by its owner, so its permissions are
        // restricted before XDG_RUNTIME_DIR points to it.
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KVT_HOME", program.toLocal8Bit());
        qputenv("KVT_REGISTRY", registry.toLocal8Bit());
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
        fresh();
    }
    ~TempHome() { fresh(); }

    static void fresh() {
        platform::Folders::reset();
        platform::setRegistryKeyNumber(83);
        platform::setStartApplicationId(QString());
        platform::setAdminUnlocked(false);
        platform::setServerStatusText(QString());
        platform::setTraceEnabled(false);
        settings::formFields() = settings::SettingsFields::withDefaults();
    }

    QString path(const QString &relative) const { return dir.filePath(relative); }

    static void writeFile(const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    static QByteArray readFile(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace kvt::test
