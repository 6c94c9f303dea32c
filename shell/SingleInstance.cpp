/*
 * Lets one process find another under the same name through a local socket and ask it to come
 * forward. askRunningCopy() connects as a client and sends the raise line. listen() creates the
 * server once and turns any incoming data containing "raise" into raiseRequested().
 */
#include "shell/SingleInstance.h"

#include "platform/AppState.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <pwd.h>
#include <unistd.h>

namespace kvt::shell {
using namespace kvt::platform;
namespace {
const QByteArray kRaise = QByteArrayLiteral("raise\n");
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() {
    QString user = qEnvironmentVariable("USER");
    // The password-database entry for the real user id takes precedence; USER is used only when
    // getpwuid finds no entry.
    if (const passwd *pw = getpwuid(getuid()))
        user = QString::fromLocal8Bit(pw->pw_name);
    return applicationTitle() + u'.' + user;
}

bool SingleInstance::askRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    // No connection within the timeout means no running copy answered.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    if (!m_server) {
        m_server = new QLocalServer(this);
        // UserAccessOption limits the socket to the same user, which matches the per-user name.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    if (socket->readAll().contains(kRaise.trimmed()))
                        emit raiseRequested();
                });
            }
        });
    }
    if (m_server->listen(m_name))
        return true;
    // A failed first listen is treated as a leftover socket, which is removed before listening is
    // tried once more.
    QLocalServer::removeServer(m_name);
    return m_server->listen(m_name);
}

} // namespace kvt::shell
