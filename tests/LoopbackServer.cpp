#include "LoopbackServer.h"

#include <QTcpSocket>

LoopbackServer::LoopbackServer()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("cannot listen on loopback");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have arrived before readyRead was connected.
            if (socket->bytesAvailable() > 0)
                answer(socket);
        }
    });
}

void LoopbackServer::page(const QString &path, const QByteArray &html, const QByteArray &type)
{
    m_responses.insert(path, {200, "Content-Type: " + type + "\r\n", html});
}

void LoopbackServer::redirect(const QString &path, const QString &to)
{
    m_responses.insert(path, {302, "Location: " + url(to).toString().toUtf8() + "\r\n", QByteArray()});
}

void LoopbackServer::hang(const QString &path)
{
    m_hanging << path;
}

QUrl LoopbackServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void LoopbackServer::answer(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine[1]) : QString();
    requests << path;
    if (m_hanging.contains(path))
        return;

    const auto found = m_responses.constFind(path);
    const Response response
        = found != m_responses.constEnd() ? *found : Response{404, "Content-Type: text/plain\r\n", "not found"};
    const char *reason = response.status == 200 ? "OK" : response.status == 302 ? "Found" : "Not Found";
    socket->write("HTTP/1.0 " + QByteArray::number(response.status) + ' ' + reason + "\r\n" + response.headers
        + "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n"
        + response.body);
    socket->disconnectFromHost();
}
