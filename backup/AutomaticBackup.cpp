// The automatic backup at closing: the folder test, the questions, the day's
// archive name and the hand-over to the remote backup.
#include "backup/AutomaticBackup.h"

#include "backup/ArchiveSave.h"
#include "backup/FileMoves.h"
#include "backup/RemoteHandOff.h"
#include "backup/remote/ServerAddress.h"
#include "platform/Formats.h"
#include "platform/Interaction.h"
#include "platform/Registry.h"
#include "platform/WorkFiles.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace kvt::backup {
namespace {

// Whether a file can be made in the folder: "Test.txt" is created and
// deleted; one that is already there is left alone and the folder's write
// permission decides.
bool folderTakesFiles(const QString &folder) {
    const QString test = folder + QStringLiteral("/Test.txt");
    if (QFileInfo::exists(test))
        return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    QFile file(test);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    file.remove();
    return true;
}

} // namespace

QString dailyArchivePath(const QString &folder, const QDate &day) {
    const QString stem = folder + u'/' + platform::dateText(day) + u'_';
    for (int n = 0;; ++n) {
        const QString candidate = stem + QString::number(n) + QStringLiteral(".as2");
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

bool automaticBackupAtClose() {
    QString folder = platform::registryRead(QStringLiteral("CALESALVARI")).trimmed();
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    if (folder.isEmpty() || folder == QLatin1String("-") || !folderTakesFiles(folder))
        return true;
    if (ui().message(QStringLiteral("Salvare Automata"), QStringLiteral("Doriti sa facem o copie la datele de azi?"),
                     KindConfirmare, ButtonDA | ButtonNU) != ResultDA)
        return true;
    const QString target = dailyArchivePath(folder, QDate::currentDate());
    if (!saveArchive(target)) {
        ui().message(QStringLiteral("Salvare automata"), QStringLiteral("\rEroare la salvare!"), KindEroare, ButtonOK);
        return false;
    }
    const auto &remote = openRemoteBackup();
    // Without a server address there is nothing to send the copy to.
    if (remote && kvt::backup::remote::remoteBackupConfigured() &&
        ui().message(QStringLiteral("Copie la Distanta"),
                     QStringLiteral("\rDoriti sa transmiteti salvarea si pe Server?"), KindConfirmare,
                     ButtonDA | ButtonNU) == ResultDA) {
        const QString copy = platform::uniqueWorkFile(QStringLiteral("Sav"), QStringLiteral(".as2"));
        if (!copy.isEmpty() && copyFile(target, copy))
            remote(copy);
    }
    return true;
}

} // namespace kvt::backup
