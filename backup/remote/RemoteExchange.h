#pragma once
// One exchange with the remote backup server over TCP: connect, log in, send
// the command file as a stream, receive the reply file as a stream, and end
// when the server closes the connection.
//
// Everything runs on the calling (user-interface) thread: run() waits in a
// local event loop, so windows keep repainting and a close button can call
// abort() meanwhile. Socket events, the wait timer and the ping are ordinary
// queued events of that loop.
//
//   RemoteExchange exchange(ExchangeOptions::fromEnvironment());
//   if (!exchange.run(host, userName, room, commandPath, replyPath))
//       show(exchange.reason());
//
// States: 0 idle, 1 sending the command, 2 receiving the reply, 3 login
// accepted / command delivered / reply complete, 4 disconnected.
#include "backup/remote/Packets.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <functional>

class QEventLoop;
class QTcpSocket;
class QTimer;

namespace kvt::backup::remote {

// The reasons an exchange gives when it fails.
QString reasonNoInternet();     // "Nu aveti internet!"
QString reasonServerSilent();   // "Serverul nu raspunde!"
QString reasonWaitTooLong();    // "Timp de asteptare prea mare!"
QString reasonAborted();        // "Oprire fortata."
QString reasonTransferFailed(); // "Eroare la transmisie."

struct ExchangeOptions {
    quint16 port = 1235;
    int waitMs = 60000; // from the connection request until the reply begins
    int pingMs = 30000; // between pings; one unanswered at the next is a time-out
    // The defaults, or $KVT_REMOTE_PORT, $KVT_REMOTE_WAIT_MS and
    // $KVT_REMOTE_PING_MS when set (tests, a server on another port).
    static ExchangeOptions fromEnvironment();
};

class RemoteExchange : public QObject {
    Q_OBJECT
public:
    enum State { Idle = 0, Sending = 1, Receiving = 2, Settled = 3, Disconnected = 4 };

    explicit RemoteExchange(const ExchangeOptions &options, QObject *parent = nullptr);
    ~RemoteExchange() override;

    // Connects to host, logs in with the given strings, sends the command file
    // and writes the reply into replyPath. True when the whole reply arrived.
    // On failure reason() says why and neither the command file nor the reply
    // file is left behind. The command file is deleted once the server holds it.
    bool run(const QString &host, const QString &userName, const QString &room, const QString &commandPath,
             const QString &replyPath);

    // Ends a running exchange as "Oprire fortata." (closing the form); before
    // the login was accepted as "Timp de asteptare prea mare!".
    void abort();

    QString reason() const { return m_reason; }
    State state() const { return m_state; }
    bool running() const { return m_loop != nullptr; }

    // Progress of the exchange: a caption, and the bytes done of a total.
    std::function<void(const QString &caption)> onCaption;
    std::function<void(qint64 done, qint64 total)> onProgress;

private:
    void readyRead();
    void handle(const Packet &packet);
    void sendPacket(qint32 id, const QByteArray &payload = QByteArray());
    void sendNextChunk();
    void receiveChunk(const QByteArray &bytes);
    void disconnected();
    void connectionLost(); // the exchange ends with what has arrived
    void waitTimedOut();
    void pingTick();
    void finish(bool success, const QString &reason = QString());
    void caption(const QString &text);

    ExchangeOptions m_options;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_waitTimer = nullptr;
    QTimer *m_pingTimer = nullptr;
    QEventLoop *m_loop = nullptr;
    PacketReader m_reader;
    State m_state = Idle;
    bool m_loggedIn = false;
    bool m_commandDelivered = false;
    bool m_replyComplete = false;
    bool m_pingPending = false;
    bool m_success = false;
    bool m_reading = false;          // inside readyRead(): events run by a handler must not read ahead
    bool m_lostWhileReading = false; // the connection ended meanwhile: dealt with once the bytes are read
    QString m_reason;
    QString m_userName, m_room;
    QString m_commandPath, m_replyPath;
    QFile m_command;
    QFile m_reply;
    qint64 m_commandSize = 0, m_commandSent = 0;
    qint64 m_replySize = 0, m_replyReceived = 0;
};

} // namespace kvt::backup::remote
