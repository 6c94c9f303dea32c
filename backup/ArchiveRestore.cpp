// Unpack, RestoreArchive and the form's restore. The install step brings the
// unpacked files into the data folder's file system first (a hidden staging
// folder inside it), then moves the old files to DataBAK and renames the new
// ones into place; every step it took is undone when a later one fails.
#include "backup/ArchiveRestore.h"

#include "backup/ArchiveFormat.h"
#include "backup/FileMoves.h"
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
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kvt::backup {
namespace {

const QString kRestoreTitle = QStringLiteral("Restaurare date");
// Inside the data folder while a restore installs its files; hidden, so no
// save or listing of the data takes it for data.
const QString kStagingFolder = QStringLiteral(".RestoreKVT");

bool isTable(const QString &name) { return name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive); }

bool isEmptyRegularFile(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// The installation of unpacked files into the data folder, with what it did so
// far, so that it can be undone.
class Installation {
public:
    Installation(QString unpacked, QString data, QString displaced)
        : m_unpacked(std::move(unpacked)), m_data(std::move(data)), m_displaced(std::move(displaced)),
          m_stage(m_data + u'/' + kStagingFolder) {}

    // True when every unpacked file is in the data folder and every file it
    // replaced is in DataBAK; otherwise the data folder is back as it was
    // (notPutBack names what could not be put back) and reason says why.
    bool run(const QList<UnpackedFile> &files) {
        if (!stage(files) || !displaceOldFiles() || !placeNewFiles(files)) {
            undo();
            return false;
        }
        platform::removeFolderTree(m_stage);
        platform::removeFolderTree(m_previous);
        syncFolder(m_data);
        return true;
    }

    QString reason;
    QStringList notPutBack;

private:
    struct Placed {
        QString name;
        QString emptyFileReplaced; // the name of an empty file the new one took the place of
    };
    QString m_unpacked, m_data, m_displaced, m_stage;
    QString m_previous;     // DataBAK's files of the restore before, while this one runs
    QStringList m_setAside; // their names
    QStringList m_moved;    // names moved from the data folder into DataBAK
    QList<Placed> m_placed;

    bool stage(const QList<UnpackedFile> &files) {
        if (!platform::removeFolderTree(m_stage) || !QDir().mkdir(m_stage)) {
            reason = QStringLiteral("Nu pot crea %1").arg(m_stage);
            return false;
        }
        for (const UnpackedFile &f : files) {
            QString why;
            if (!moveFile(m_unpacked + u'/' + f.name, m_stage + u'/' + f.name, &why)) {
                reason = QStringLiteral("Nu pot copia %1 in baza de date (%2)").arg(f.name, why);
                return false;
            }
            ui().processEvents();
        }
        return true;
    }

    bool displaceOldFiles() {
        if (!platform::forceDirectories(m_displaced)) {
            reason = QStringLiteral("Nu pot crea %1").arg(m_displaced);
            return false;
        }
        // The files of the restore before this one make room (subfolders
        // stay): set aside now, deleted once this restore has succeeded.
        m_previous = m_displaced + QStringLiteral("/.PreviousKVT");
        if (!platform::removeFolderTree(m_previous) || !QDir().mkdir(m_previous)) {
            reason = QStringLiteral("Nu pot crea %1").arg(m_previous);
            return false;
        }
        const QFileInfoList old = QDir(m_displaced).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &info : old) {
            if (moveFile(info.filePath(), m_previous + u'/' + info.fileName()))
                m_setAside << info.fileName();
            else
                QFile::remove(info.filePath());
        }
        for (const FolderFile &f : nonEmptyFiles(m_data)) {
            QString why;
            if (!moveFile(f.path, m_displaced + u'/' + f.name, &why)) {
                reason = QStringLiteral("Nu pot muta %1 in %2 (%3)").arg(f.name, m_displaced, why);
                return false;
            }
            m_moved << f.name;
        }
        return true;
    }

    bool placeNewFiles(const QList<UnpackedFile> &files) {
        // Names are one file whatever their letter case: an empty file left in
        // the data folder under another case gives way to the restored one.
        QHash<QString, QString> present;
        for (const QString &name :
             QDir(m_data).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            present.insert(name.toLower(), name);
        for (const UnpackedFile &f : files) {
            const QString target = m_data + u'/' + f.name;
            Placed placed{f.name, QString()};
            const QString existing = present.value(f.name.toLower());
            if (!existing.isEmpty() && isEmptyRegularFile(m_data + u'/' + existing)) {
                placed.emptyFileReplaced = existing;
                if (existing != f.name)
                    QFile::remove(m_data + u'/' + existing);
            }
            if (::rename(QFile::encodeName(m_stage + u'/' + f.name).constData(),
                         QFile::encodeName(target).constData()) != 0) {
                reason = QStringLiteral("Nu pot pune %1 in baza de date (%2)")
                             .arg(f.name, QString::fromLocal8Bit(std::strerror(errno)));
                if (!placed.emptyFileReplaced.isEmpty() && existing != f.name)
                    writeWholeFile(m_data + u'/' + existing, QByteArray());
                return false;
            }
            m_placed << placed;
        }
        return true;
    }

    void undo() {
        for (auto it = m_placed.crbegin(); it != m_placed.crend(); ++it) {
            QFile::remove(m_data + u'/' + it->name);
            if (!it->emptyFileReplaced.isEmpty())
                writeWholeFile(m_data + u'/' + it->emptyFileReplaced, QByteArray());
        }
        for (const QString &name : m_moved)
            if (!moveFile(m_displaced + u'/' + name, m_data + u'/' + name))
                notPutBack << name;
        for (const QString &name : m_setAside)
            moveFile(m_previous + u'/' + name, m_displaced + u'/' + name);
        if (!m_previous.isEmpty())
            platform::removeFolderTree(m_previous);
        platform::removeFolderTree(m_stage);
        syncFolder(m_data);
    }
};

} // namespace

QString displacedDataFolder() { return platform::Folders::programFolder() + QStringLiteral("/DataBAK"); }

QList<UnpackedFile> unpackArchive(const QString &archive, const QString &folder) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Nu pot citi %1: %2").arg(archive, file.errorString()));
    ArchiveReader reader(file);
    ui().progressShow(QStringLiteral("Desfac baza de date..."), reader.count());
    QList<UnpackedFile> files;
    QSet<QString> seen;
    ArchiveEntry entry;
    while (reader.next(entry)) {
        const QString key = entry.name.toLower();
        if (seen.contains(key))
            throw Error(QStringLiteral("Arhiva este deteriorata: %1 apare de doua ori").arg(entry.name));
        seen.insert(key);
        QString reason;
        if (!writeWholeFile(folder + u'/' + entry.name, entry.content, &reason))
            throw Error(QStringLiteral("Nu pot scrie %1").arg(reason));
        files.append({entry.name, entry.content.size()});
        entry.content = QByteArray(); // give the memory back before the next one
        ui().progressStep();
    }
    return files;
}

bool restoreArchive(const QString &archive, RestoreOrigin origin, QString *reason) {
    const bool fromForm = origin == RestoreOrigin::Form;
    const QString failed = fromForm ? QStringLiteral("\rRestaurare esuata!") : QStringLiteral("Restaurare esuata!");
    const QString temp = platform::uniqueWorkFolder(fromForm ? QStringLiteral("GMT") : QStringLiteral("GMS"));
    if (temp.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("Nu pot crea un dosar de lucru in %1").arg(platform::Folders::tempFolder());
        ui().message(QStringLiteral("Incarcare date"), QStringLiteral("\rNu pot scrie pe harddisk!"), KindEroare,
                     ButtonOK);
        return false;
    }
    auto fail = [&](const QString &why, const QString &text) {
        platform::removeFolderTree(temp);
        if (reason)
            *reason = why;
        ui().progressHide();
        ui().message(kRestoreTitle, text, KindEroare, ButtonOK);
        return false;
    };

    ui().progressShow(QStringLiteral("Desfac baza de date..."));
    QList<UnpackedFile> files;
    try {
        files = unpackArchive(archive, temp);
    } catch (const Error &e) {
        return fail(e.message(), failed);
    }
    if (std::none_of(files.cbegin(), files.cend(), [](const UnpackedFile &f) { return f.size > 0; }))
        return fail(QStringLiteral("Arhiva nu contine niciun fisier cu date"), failed);

    // The tables are the restore's alone from here on: a workstation that holds
    // one keeps it, and nothing is replaced under it.
    const QString data = platform::Folders::dataFolder();
    std::vector<store::TableLock> locks;
    try {
        for (const FolderFile &f : nonEmptyFiles(data))
            if (isTable(f.name))
                locks.push_back(store::TableLock::acquire(f.path, FileLock::Mode::Exclusive, 2000));
    } catch (const Error &e) {
        return fail(e.message(), failed + u'\r' + e.message() + QStringLiteral("\rDatele nu au fost modificate."));
    }

    Installation installation(temp, data, displacedDataFolder());
    if (!installation.run(files)) {
        QString text = failed + u'\r' + installation.reason;
        if (installation.notPutBack.isEmpty())
            text += QStringLiteral("\rDatele de dinainte au fost puse la loc.");
        else
            text += QStringLiteral("\rAtentie! Fisierele %1 au ramas in %2.")
                        .arg(installation.notPutBack.join(QStringLiteral(", ")), displacedDataFolder());
        return fail(installation.reason, text);
    }
    locks.clear();
    platform::removeFolderTree(temp);
    ui().progressHide();
    ui().message(QStringLiteral("Informatie"),
                 QStringLiteral("Restaurare incheiata cu succes !\r\nVa rog sa porniti programul din nou !"),
                 KindInformatie, ButtonOK);
    return true;
}

bool restoreFromChosenArchive(const std::function<void()> &beforeRestore) {
    if (ui().message(QStringLiteral("Incarcare date"),
                     QStringLiteral("Prin preluarea datelor dintr-o salvare anterioara,\rse sterg datele curente si "
                                    "sunt inlocuite cu cele din salvare!\rContinuam operatiunea?"),
                     KindAtentie, ButtonDA | ButtonNU) != ResultDA)
        return false;
    QString start = platform::registryRead(QStringLiteral("CALESALVARI")).trimmed();
    if (start == QLatin1String("-") || !platform::directoryExists(start))
        start = QDir::homePath();
    const std::optional<QString> chosen =
        ui().openFileName(QStringLiteral("Indicati salvarea precedenta KVT"), start, kArchiveFilter);
    if (!chosen || chosen->isEmpty())
        return false;
    if (beforeRestore)
        beforeRestore();
    return restoreArchive(*chosen, RestoreOrigin::Form);
}

} // namespace kvt::backup
