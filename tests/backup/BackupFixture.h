#pragma once
// A private program folder (with Data/, its registry file and a scripted
// user) for one backup test, and an archive builder that writes the format
// with zlib itself, byte by byte, so tests can make any archive, damaged ones
// included, without the program's writer.
#include "platform/Folders.h"
#include "platform/Interaction.h"
#include "platform/Registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>

// Readable failures for folder snapshots: one "name: size bytes" per entry.
inline void PrintTo(const QMap<QString, QByteArray> &files, std::ostream *os) {
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        *os << "\n    " << it.key().toStdString() << ": " << it.value().size() << " bytes "
            << it.value().left(24).toStdString();
}

namespace kvt::test {

inline QByteArray le32(qint32 value) {
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian<qint32>(value, b.data());
    return b;
}

// One zlib stream at level 9, by zlib.
inline QByteArray zlibStream(const QByteArray &content) {
    uLongf length = compressBound(uLong(content.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &length, reinterpret_cast<const Bytef *>(content.constData()),
              uLong(content.size()), 9);
    out.resize(qsizetype(length));
    return out;
}

struct RawEntry {
    QByteArray name; // stored bytes
    QByteArray content;
    static constexpr qint32 kContentSize = std::numeric_limits<qint32>::min();
    qint32 declaredSize; // kContentSize: the content's size
    QByteArray stream;   // empty: zlibStream(content)

    RawEntry(QByteArray n, QByteArray c, qint32 size = kContentSize, QByteArray s = {})
        : name(std::move(n)), content(std::move(c)), declaredSize(size), stream(std::move(s)) {}
};

inline QByteArray rawArchive(const QList<RawEntry> &entries, qint32 count = -1) {
    QByteArray out = le32(count < 0 ? qint32(entries.size()) : count);
    for (const RawEntry &e : entries) {
        out += le32(qint32(e.name.size())) + e.name;
        out += le32(e.declaredSize == RawEntry::kContentSize ? qint32(e.content.size()) : e.declaredSize);
        out += e.stream.isEmpty() ? zlibStream(e.content) : e.stream;
    }
    return out;
}

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Everything under folder: relative path -> content ("<dir>" for a folder).
inline QMap<QString, QByteArray> snapshot(const QString &folder) {
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        all.insert(relative, QFileInfo(path).isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return all;
}

class BackupFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString program, data, registry;
    ScriptedInteraction script;

    void SetUp() override {
        program = dir.filePath(QStringLiteral("prog"));
        data = program + QStringLiteral("/Data");
        registry = dir.filePath(QStringLiteral("registry.ini"));
        QDir().mkpath(data);
        qputenv("KVT_REGISTRY", registry.toLocal8Bit());
        platform::Folders::reset();
        platform::Folders::setProgramFolder(program);
        platform::setRegistryKeyNumber(83);
        platform::registryWrite(QStringLiteral("CALESALVARI"), QStringLiteral("-"));
        script.defaultAnswer = ResultOK;
    }
    void TearDown() override { platform::Folders::reset(); }

    QString dataFile(const QString &name) const { return data + u'/' + name; }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    QStringList messageTexts() const {
        QStringList texts;
        for (const auto &m : script.messages)
            texts << m.title + QStringLiteral(" | ") + m.text;
        return texts;
    }
};

} // namespace kvt::test
