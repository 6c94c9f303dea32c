// The client side of one exchange with the remote backup server: a small
// state machine driven by socket events, the wait timer and the ping timer,
// all on the calling thread's event loop.
#include "backup/remote/RemoteExchange.h"

#include "platform/Error.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace kvt::backup::remote {
namespace {

// Unset, non-numeric or out-of-range values give the fallback: KVT_REMOTE_PORT=0 or 70000 keeps
// the default port.
int environmentNumber(const char *name, int fallback, int minimum, int maximum) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value >= minimum && value <= maximum ? value : fallback;
}

} // namespace

// These are the user-facing reasons of a failed exchange. abort() picks between the wait and the
// forced-stop text by whether login got through.
QString reasonNoInternet() { return QStringLiteral("Nu aveti internet!"); }
QString reasonServerSilent() { return QStringLiteral("Serverul nu raspunde!"); }
QString reasonWaitTooLong() { return QStringLiteral("Timp de asteptare prea mare!"); }
QString reasonAborted() { return QStringLiteral("Oprire fortata."); }
QString reasonTransferFailed() { return QStringLiteral("Eroare la transmisie."); }

// Each option keeps the struct's default unless its variable is set within range: the port from 1
// to 65535, the wait and ping from 1 ms up to one day.
ExchangeOptions ExchangeOptions::fromEnvironment() {
    ExchangeOptions o;
    o.port = quint16(environmentNumber("KVT_REMOTE_PORT", o.port, 1, 65535));
    o.waitMs = environmentNumber("KVT_REMOTE_WAIT_MS", o.waitMs, 1, 24 * 3600 * 1000);
    o.pingMs = environmentNumber("KVT_REMOTE_PING_MS", o.pingMs, 1, 24 * 3600 * 1000);
    return o;
}

RemoteExchange::RemoteExchange(const ExchangeOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_waitTimer(new QTimer(this)), m_pingTimer(new QTimer(this)) {
    // The wait timer fires once per run. The ping timer repeats, but starts only when the socket
    // connects.
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer, &QTimer::timeout, this, &RemoteExchange::waitTimedOut);
    connect(m_pingTimer, &QTimer::timeout, this, &RemoteExchange::pingTick);
}

// Destroying the exchange ends a loop still running. Otherwise abort() returns at once.
RemoteExchange::~RemoteExchange() { abort(); }

bool RemoteExchange::run(const QString &host, const QString &userName, const QString &room, const QString &commandPath,
                         const QString &replyPath) {
    // m_loop is set only while the local loop runs, so a second run() reached through events
    // processed inside the first one throws.
    if (m_loop)
        throw Error(QStringLiteral("Un schimb cu serverul este deja in curs."));
    // Every per-exchange field is reset here, so a finished exchange can run again.
    m_reader = PacketReader();
    m_state = Idle;
    m_loggedIn = m_commandDelivered = m_replyComplete = m_pingPending = m_success = false;
    m_reading = m_lostWhileReading = false;
    m_reason.clear();
    m_userName = userName;
    m_room = room;
    m_commandPath = commandPath;
    m_replyPath = replyPath;
    m_commandSent = m_replySize = m_replyReceived = 0;

    m_command.setFileName(commandPath);
    if (!m_command.open(QIODevice::ReadOnly)) {
        m_reason = reasonTransferFailed();
        // The command file is removed on every failed run, here and after the loop.
        QFile::remove(commandPath);
        return false;
    }
    m_commandSize = m_command.size();

    // run() blocks its caller, but socket and timer signals still arrive through this local loop.
    // finish() quits it.
    QEventLoop loop;
    m_loop = &loop;
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &RemoteExchange::readyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &RemoteExchange::disconnected);
    // Socket errors go the same way as a disconnect, through disconnected().
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RemoteExchange::disconnected);
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_pingTimer->start(m_options.pingMs); });
    caption(QStringLiteral("Conectare Server..."));
    m_socket->connectToHost(host, m_options.port);
    // The wait counts from the connection attempt. It is stopped once the reply stream is
    // announced, so it limits the time until the reply starts, not the reply's length.
    m_waitTimer->start(m_options.waitMs);
    if (m_loop) // an immediate failure may have ended it already
        loop.exec();
    m_loop = nullptr;

    m_waitTimer->stop();
    m_pingTimer->stop();
    // Signals are cut first, so abort() and deleteLater below cannot re-enter disconnected().
    m_socket->disconnect(this);
    if (m_success && m_socket->state() == QAbstractSocket::ClosingState)
        m_socket->waitForDisconnected(1000); // the last "received" still on its way
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    m_command.close();
    if (m_reply.isOpen())
        m_reply.close();
    // On success the reply file stays for the caller; the command file was already removed when
    // the server confirmed it.
    if (!m_success) {
        QFile::remove(m_commandPath);
        QFile::remove(m_replyPath);
    }
    m_state = Disconnected;
    return m_success;
}

void RemoteExchange::abort() {
    if (!m_loop)
        return;
    // Before login, the server never let the client in, so the user sees the wait reason; after
    // login, a forced stop.
    finish(false, m_loggedIn ? reasonAborted() : reasonWaitTooLong());
}

void RemoteExchange::caption(const QString &text) {
    if (onCaption)
        onCaption(text);
}

// Packets for a socket that is not connected are dropped silently, for example a Pong after the
// connection broke.
void RemoteExchange::sendPacket(qint32 id, const QByteArray &payload) {
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(encodePacket(id, payload));
}

void RemoteExchange::readyRead() {
    // Handling a packet may let pending events run (the progress window does),
    // and the socket does not signal again for bytes that came meanwhile: so
    // read until nothing is left rather than once per signal.
    if (m_reading)
        return;
    m_reading = true;
    try {
        while (m_loop && m_socket && m_socket->bytesAvailable() > 0) {
            m_reader.append(m_socket->readAll());
            while (m_loop) {
                const std::optional<Packet> packet = m_reader.next();
                if (!packet)
                    break;
                handle(*packet);
            }
        }
    } catch (const Error &) {
        finish(false, reasonTransferFailed());
    }
    m_reading = false;
    // A disconnect postponed during reading is handled only after every packet already read has
    // been handled.
    if (m_lostWhileReading) {
        m_lostWhileReading = false;
        disconnected();
    }
}

void RemoteExchange::handle(const Packet &packet) {
    // Flow: LoginAccepted moves Idle to Sending. StreamAccepted and then each NeedMoreData send
    // one chunk, and StreamReceived settles. StreamComing starts Receiving, and the last chunk
    // settles and finishes.
    switch (packet.id) {
    case NeedMoreData:
        // NeedMoreData only continues a stream already started; the first chunk waits for
        // StreamAccepted.
        if (m_state == Sending && m_commandSent > 0)
            sendNextChunk();
        break;
    case StreamComing: {
        const std::optional<qint32> size = announcedSize(packet.payload);
        // The reply is the only stream the server sends, and only once it
        // holds the whole command.
        if (!m_commandDelivered || m_state != Settled || m_reply.isOpen() || !size) {
            finish(false, reasonTransferFailed());
            return;
        }
        m_waitTimer->stop();
        m_replySize = *size;
        m_reply.setFileName(m_replyPath);
        if (!m_reply.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            finish(false, reasonTransferFailed());
            return;
        }
        m_state = Receiving;
        caption(QStringLiteral("Primesc raspunsul..."));
        sendPacket(StreamAccepted);
        // An announced size of zero makes the reply complete at once, with no chunk to wait for.
        if (m_replySize == 0)
            receiveChunk(QByteArray());
        break;
    }
    case StreamRefused:
    case StoppedReceiving:
    case StoppedSending:
        // Before login, a refusal counts as a silent server; after login, as a broken transfer.
        finish(false, m_loggedIn ? reasonTransferFailed() : reasonServerSilent());
        break;
    case StreamAccepted:
        if (m_state == Sending && m_commandSent == 0)
            sendNextChunk();
        break;
    case Ping:
        sendPacket(Pong);
        break;
    case Pong:
        m_pingPending = false;
        break;
    case LoginRequest:
        sendPacket(LoginData, loginPayload(m_userName, m_room));
        break;
    case DisconnectAll:
    case DisconnectYou:
    case KickedOut:
    case NameInUse:
    case NotLetIn:
        connectionLost();
        break;
    case LoginAccepted:
        // A repeated LoginAccepted is ignored, so the command is announced only once.
        if (m_loggedIn)
            break;
        m_loggedIn = true;
        m_state = Sending;
        caption(QStringLiteral("Transmit comanda..."));
        sendPacket(StreamComing, streamAnnouncement(qint32(m_commandSize), QByteArrayLiteral("\"trimit\"")));
        break;
    case StreamChunk:
        if (m_state != Receiving) {
            finish(false, reasonTransferFailed());
            return;
        }
        receiveChunk(packet.payload);
        break;
    case StreamReceived:
        // Delivery is accepted only after every byte was sent; an early StreamReceived fails the
        // exchange.
        if (m_state != Sending || m_commandSent != m_commandSize) {
            finish(false, reasonTransferFailed());
            return;
        }
        m_commandDelivered = true;
        m_state = Settled;
        m_command.close();
        QFile::remove(m_commandPath);
        caption(QStringLiteral("Astept raspuns..."));
        break;
    default: // text messages, name lists and packets of other clients: not ours
        break;
    }
}

void RemoteExchange::sendNextChunk() {
    if (m_commandSent >= m_commandSize)
        return;
    // Each chunk holds at most kChunkSize bytes. An empty read before the announced size is
    // reached fails rather than sending nothing.
    const QByteArray chunk = m_command.read(qMin<qint64>(kChunkSize, m_commandSize - m_commandSent));
    if (chunk.isEmpty()) {
        finish(false, reasonTransferFailed());
        return;
    }
    m_commandSent += chunk.size();
    sendPacket(StreamChunk, chunk);
    if (onProgress)
        onProgress(m_commandSent, m_commandSize);
}

void RemoteExchange::receiveChunk(const QByteArray &bytes) {
    // Never more than announced: a stream that does not end would otherwise
    // fill the disk.
    if (m_replyReceived + bytes.size() > m_replySize || (!bytes.isEmpty() && m_reply.write(bytes) != bytes.size())) {
        finish(false, reasonTransferFailed());
        return;
    }
    m_replyReceived += bytes.size();
    if (onProgress)
        onProgress(m_replyReceived, m_replySize);
    if (m_replyReceived < m_replySize) {
        // One NeedMoreData per chunk asks for the next, so the server sends no faster than the
        // file is written.
        sendPacket(NeedMoreData);
        return;
    }
    // Flushing before closing lets a full disk surface as a failure.
    if (!m_reply.flush()) {
        finish(false, reasonTransferFailed());
        return;
    }
    m_reply.close();
    m_replyComplete = true;
    m_state = Settled;
    sendPacket(StreamReceived);
    // The reply is whole: the exchange is over whether or not the server
    // closes the connection.
    m_socket->flush();
    // The socket is flushed before disconnecting so the last StreamReceived leaves.
    m_socket->disconnectFromHost();
    if (m_loop)
        finish(true);
}

void RemoteExchange::disconnected() {
    if (!m_loop)
        return;
    if (m_reading) { // the packets being read come first
        m_lostWhileReading = true;
        return;
    }
    // Bytes that came with the end of the connection are still the server's.
    if (m_socket && m_socket->bytesAvailable() > 0)
        readyRead();
    if (m_loop)
        connectionLost();
}

// A disconnect after the whole reply is a success. Before login it means a silent server;
// otherwise a broken transfer.
void RemoteExchange::connectionLost() {
    if (m_replyComplete)
        finish(true);
    else if (!m_loggedIn)
        finish(false, reasonServerSilent());
    else
        finish(false, reasonTransferFailed());
}

void RemoteExchange::waitTimedOut() {
    // Once a reply stream is open or done, a timeout is ignored. The wait covers only connecting,
    // logging in, sending and waiting for the reply.
    if (m_loop && !m_reply.isOpen() && !m_replyComplete)
        abort();
}

void RemoteExchange::pingTick() {
    if (!m_loop)
        return;
    // An unanswered ping fails the exchange only while data is moving. While logging in or waiting
    // for the reply, a quiet server is left to the wait timer.
    if (m_pingPending && (m_state == Sending || m_state == Receiving)) {
        finish(false, reasonTransferFailed());
        return;
    }
    m_pingPending = true;
    sendPacket(Ping);
}

void RemoteExchange::finish(bool success, const QString &reason) {
    // The first call wins: later calls find m_loop null and return, keeping the first outcome and
    // reason.
    if (!m_loop)
        return;
    m_success = success;
    m_reason = success ? QString() : reason;
    m_waitTimer->stop();
    m_pingTimer->stop();
    // On success the socket is left to close normally so the last packet gets out; run() waits
    // briefly for that.
    if (!success && m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_state = Disconnected;
    QEventLoop *loop = m_loop;
    // m_loop is cleared before quitting, so any callback still queued sees the exchange as over.
    m_loop = nullptr;
    loop->quit();
}

} // namespace kvt::backup::remote
