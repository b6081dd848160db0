#include "app/SingleInstance.h"

#include "app/HandOverMessage.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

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
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->bytesAvailable() > HandOverMessage::MaxSize) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                const std::optional<QStringList> addresses = HandOverMessage::decode(socket->readLine());
                if (!addresses) {
                    socket->abort();
                    return;
                }
                socket->write("ok\n");
                socket->flush();
                emit addressesReceived(*addresses);
            });
        }
    });
    return true;
}
