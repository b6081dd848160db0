#include "app/SingleInstance.h"

#include "app/HandOverMessage.h"
#include "app/OutsideAddress.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int TimeoutMs = 3000;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{
    if (m_socketPath.isEmpty())
        m_socketPath = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
            + QStringLiteral("/vantreel.socket");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList &addresses) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    socket.write(HandOverMessage::encode(addresses));
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    // The running browser answers once it has taken them.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(TimeoutMs))
            return false;
    }
    if (socket.readLine().trimmed() != "ok")
        return false;
    if (const QString notice = HandOverMessage::leftOutNotice(addresses.size()); !notice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(notice));
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a browser that ended without closing it answers
    // nobody: handOver() found no one there, so it can go.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Counted until the socket is gone, however it ends.
            ++m_connections;
            connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (m_connections > MaxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            serve(socket);
        }
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    // A connection that holds back its message would otherwise hold its
    // socket and buffer for as long as the browser runs.
    QTimer::singleShot(m_messageWait, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // The buffer ends one byte past a message of the largest size, so that a
    // bigger one is seen as such however the bytes arrive.
    socket->setReadBufferSize(HandOverMessage::MaxSize + 1);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (socket->bytesAvailable() > HandOverMessage::MaxSize) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        if (!socket->canReadLine())
            return;
        QStringList refused;
        const std::optional<QStringList> addresses = HandOverMessage::decode(socket->readLine(), &refused);
        if (!addresses) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // One message a connection: anything after it is not read.
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        for (const QString &address : std::as_const(refused))
            std::fprintf(stderr, "%s\n", qPrintable(OutsideAddress::refusedNotice(address)));
        socket->write("ok\n");
        socket->disconnectFromServer();
        emit addressesReceived(*addresses);
    });
}
