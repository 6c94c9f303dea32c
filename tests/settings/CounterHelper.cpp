// Takes N values of one counter and prints them, one a line.
// Usage: settings_counter_helper DATA_DIR KEY N GO_FILE
// It first creates DATA_DIR/ready-<pid> and waits for GO_FILE, so that the
// processes a test starts begin together.
#include "platform/Error.h"
#include "platform/Folders.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    kvt::platform::Folders::setDataFolder(args[1]);
    kvt::platform::Folders::setLocalDataFolder(args[1]);
    QFile ready(args[1] + QStringLiteral("/ready-%1").arg(QCoreApplication::applicationPid()));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    for (int waited = 0; !QFile::exists(args[4]); ++waited) {
        if (waited > 30000)
            return 1;
        QThread::msleep(1);
    }
    const int n = args[3].toInt();
    try {
        for (int i = 0; i < n; ++i)
            std::printf("%s\n", kvt::settings::counterTakeNext(args[2]).toUtf8().constData());
    } catch (const kvt::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
