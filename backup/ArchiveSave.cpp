// SaveArchive and the form's save: the copy under shared table locks, the
// archive written beside the program and moved onto the target at the end.
#include "backup/ArchiveSave.h"

#include "backup/ArchiveFormat.h"
#include "backup/ArchiveWriter.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "platform/Registry.h"
#include "platform/WorkFiles.h"
#include "store/engine/TableLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kvt::backup {
namespace {

const QString kTitle = QStringLiteral("Salvare");
const QString kCannotWrite = QStringLiteral("\rNu pot scrie pe harddisk!!");

bool isTable(const QString &name) { return name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive); }

void showError(const QString &text) { ui().message(kTitle, text, KindEroare, ButtonOK); }

// Copies the files into the work folder, holding a shared lock on every table
// until all are copied: the copies are one consistent state of the data.
// Throws kvt::Error when a table stays locked by another workstation.
bool copyIntoWorkFolder(const QList<FolderFile> &files, const QString &work, QString *reason) {
    std::vector<store::TableLock> locks;
    for (const FolderFile &f : files)
        if (isTable(f.name))
            locks.push_back(store::TableLock::acquire(f.path, FileLock::Mode::Shared, 10000));
    for (const FolderFile &f : files) {
        if (!copyFile(f.path, work + u'/' + f.name, reason))
            return false;
        ui().processEvents();
    }
    return true;
}

// Writes the archive of the copied files to tmp and makes sure it is on disk.
void writeArchiveFile(const QString &tmp, const QList<ArchiveMember> &members, int threads) {
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Nu pot crea %1: %2").arg(tmp, file.errorString()));
    // Held while it is written: the work-file rule of another program does not
    // take a file that is locked.
    FileLock::lockFd(file.handle(), FileLock::Mode::Exclusive, 0);
    writeArchive(
        file, members, [] { ui().progressStep(); }, threads);
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw Error(QStringLiteral("Nu pot scrie %1: %2").arg(tmp, QString::fromLocal8Bit(std::strerror(errno))));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Nu pot scrie %1: %2").arg(tmp, file.errorString()));
}

// Puts the finished archive at target: a rename on one file system (the old
// target is replaced in one step), otherwise a copy into a new file beside the
// target that replaces it once complete and on disk. tmp is gone afterwards.
bool placeArchive(const QString &tmp, const QString &target, QString *reason) {
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) == 0) {
        syncFolder(QFileInfo(target).absolutePath());
        return true;
    }
    if (errno != EXDEV) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmp);
        return false;
    }
    QFile in(tmp);
    QSaveFile out(target);
    bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    QByteArray block;
    while (ok && !(block = in.read(1 << 20)).isEmpty())
        ok = out.write(block) == block.size();
    ok = ok && in.error() == QFileDevice::NoError && out.commit();
    if (!ok) {
        *reason = out.errorString().isEmpty() ? in.errorString() : out.errorString();
        out.cancelWriting();
    }
    in.close();
    QFile::remove(tmp);
    return ok;
}

} // namespace

bool saveArchive(const QString &target, SaveSummary *summary, int threads) {
    ui().progressShow(QStringLiteral("Pregatesc datele..."));
    const QString work = platform::uniqueWorkFolder(QStringLiteral("SaveKVT"));
    QList<FolderFile> files;
    QStringList leftOut;
    for (const FolderFile &f : nonEmptyFiles(platform::Folders::dataFolder())) {
        if (storedName(f.name).isEmpty())
            leftOut << f.name;
        else
            files << f;
    }
    auto fail = [&](const QString &text) {
        platform::removeFolderTree(work);
        ui().progressHide();
        showError(text);
        return false;
    };
    if (work.isEmpty() || files.isEmpty())
        return fail(kCannotWrite);
    QString reason;
    try {
        if (!copyIntoWorkFolder(files, work, &reason))
            return fail(kCannotWrite);
    } catch (const Error &e) {
        return fail(QStringLiteral("\r") + e.message());
    }

    ui().progressShow(QStringLiteral("Salvez datele..."), int(files.size()));
    const QString tmp = platform::uniqueWorkFile(QStringLiteral("SaveKVT"), QStringLiteral(".tmp"));
    if (tmp.isEmpty())
        return fail(kCannotWrite);
    QList<ArchiveMember> members;
    for (const FolderFile &f : files)
        members.append({work + u'/' + f.name, storedName(f.name)});
    try {
        writeArchiveFile(tmp, members, threads);
    } catch (const Error &e) {
        QFile::remove(tmp);
        return fail(QStringLiteral("\rNu pot scrie arhiva!\r") + e.message());
    }
    platform::removeFolderTree(work);
    ui().progressHide();

    const qint64 size = QFileInfo(tmp).size();
    if (!placeArchive(tmp, target, &reason)) {
        showError(QStringLiteral("\rNu pot scrie arhiva in %1!\r%2").arg(target, reason));
        return false;
    }
    if (summary) {
        summary->archived = files;
        summary->leftOut = leftOut;
        summary->archiveSize = size;
    }
    return true;
}

bool saveToChosenArchive() {
    QString start = platform::registryRead(QStringLiteral("CALESALVARI")).trimmed();
    if (start == QLatin1String("-") || !platform::directoryExists(start))
        start = QDir::homePath();
    const std::optional<QString> chosen =
        ui().saveFileName(QStringLiteral("Unde salvam arhiva ?"), start, kArchiveFilter);
    if (!chosen || chosen->isEmpty())
        return false;
    QString target = *chosen;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".as2");
    if (QFileInfo::exists(target) &&
        ui().message(QStringLiteral("Atentionare"), QStringLiteral("Vreti sa inlocuiti salvarea ") + target + u'?',
                     KindAtentie, ButtonDA | ButtonNU) != ResultDA)
        return false;
    ui().progressShow(QStringLiteral("Salvez starea actuala..."));
    if (saveArchive(target))
        ui().message(QStringLiteral("Informatie"), QStringLiteral("Salvare incheiata cu succes !"), KindInformatie,
                     ButtonOK);
    ui().progressHide();
    return true;
}

} // namespace kvt::backup
