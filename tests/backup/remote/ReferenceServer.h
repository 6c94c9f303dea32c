#pragma once
// The reference backup server (tests/backup/kvt_backup_server.py) run for one
// test on loopback, on free ports, with the program's settings pointed at its
// address file and the client's port set to it.
#include "platform/Folders.h"
#include "settings/Settings.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace kvt::test {

class ReferenceServer {
public:
    // Starts the server; root holds its accounts and archives.
    ReferenceServer(const QString &root, const QStringList &accounts, const QString &mode = QStringLiteral("normal"),
                    const QStringList &extra = {}) {
        QStringList args{QStringLiteral(KVT_SOURCE_DIR "/tests/backup/kvt_backup_server.py"), QStringLiteral("--root"),
                         root, QStringLiteral("--mode"), mode};
        for (const QString &a : accounts)
            args << QStringLiteral("--account") << a;
        args << extra;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAllStandardOutput();
        const auto m = QRegularExpression(QStringLiteral("READY port=(\\d+) address_port=(\\d+)"))
                           .match(QString::fromLatin1(line));
        if (m.hasMatch()) {
            port = m.captured(1).toUShort();
            addressPort = m.captured(2).toUShort();
        }
    }
    ~ReferenceServer() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool ready() const { return port != 0; }
    QString addressUrl() const { return QStringLiteral("http://127.0.0.1:%1/adresa.txt").arg(addressPort); }

    // Points the program at this server: the address file's web address in
    // the settings, the client's port in the environment.
    void use() const {
        settings::writeSetting(QStringLiteral("CONST"), QStringLiteral("URLSALVARI"), addressUrl());
        qputenv("KVT_REMOTE_PORT", QByteArray::number(port));
    }

    quint16 port = 0;
    quint16 addressPort = 0;

private:
    QProcess m_process;
};

} // namespace kvt::test
