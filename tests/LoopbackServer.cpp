/*
 * Collects each connection's bytes until the request headers are complete, notes what was asked,
 * then writes one response looked up by path and closes. The registering methods fill one table,
 * where a later entry for a path replaces the earlier one; hanging paths are a separate list
 * checked first. All of it is driven by socket signals, so requests are answered only while the Qt
 * event loop runs.
 */
#include "LoopbackServer.h"

#include <QTcpSocket>

LoopbackServer::LoopbackServer()
    : LoopbackServer(std::make_unique<QTcpServer>(), QStringLiteral("http"))
{ }

LoopbackServer::LoopbackServer(std::unique_ptr<QTcpServer> listener, const QString &scheme)
    : m_server(std::move(listener))
    , m_scheme(scheme)
{
    // No port is given, so the system picks a free one; url() reads it back, which is why
    // listening must come before any address is built.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("cannot listen on loopback");
    // A TLS listener queues a connection only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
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

void LoopbackServer::respond(const QString &path, int status, const QByteArray &headers, const QByteArray &body)
{
    m_responses.insert(path, {status, headers, body});
}

void LoopbackServer::redirect(const QString &path, const QString &to)
{
    m_responses.insert(path, {302, "Location: " + url(to).toString().toUtf8() + "\r\n", QByteArray()});
}

void LoopbackServer::hang(const QString &path)
{
    m_hanging << path;
}

void LoopbackServer::signInPage(const QString &path, const QString &realm, const QString &user, const QString &password,
    const QByteArray &html, const QByteArray &refusal)
{
    // Must equal the client's header byte for byte: "user" with "pass" gives "Basic dXNlcjpwYXNz".
    const QByteArray authorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    const QByteArray challenge = "WWW-Authenticate: Basic realm=\"" + realm.toUtf8() + "\"\r\n";
    m_responses.insert(path, {200, "Content-Type: text/html\r\n", html, authorization, challenge, refusal});
}

QUrl LoopbackServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(m_scheme).arg(m_server->serverPort()).arg(path));
}

void LoopbackServer::answer(QTcpSocket *socket)
{
    // Headers may arrive in pieces, so what has been read so far is kept on the socket between
    // calls.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    // Splitting at \n leaves a trailing \r on each line, which trimmed() removes. "GET /start
    // HTTP/1.1" then yields "/start"; a query string would stay part of the path.
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine[1]) : QString();
    QByteArray authorization;
    QByteArray cookie;
    for (const QByteArray &line : lines.mid(1)) {
        // Only the first colon separates, so values may contain more.
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon).trimmed().toLower() : QByteArray();
        if (name == "authorization")
            authorization = line.mid(colon + 1).trimmed();
        else if (name == "cookie")
            cookie = line.mid(colon + 1).trimmed();
    }
    // Appended together, and before the hanging check, so the three lists share indexes and
    // hanging requests are recorded too.
    requests << path;
    authorizations << authorization;
    cookies << cookie;
    if (m_hanging.contains(path))
        return;

    const auto found = m_responses.constFind(path);
    Response response
        = found != m_responses.constEnd() ? *found : Response{404, "Content-Type: text/plain\r\n", "not found"};
    if (!response.authorization.isEmpty() && authorization != response.authorization)
        response = {401, "Content-Type: text/html\r\n" + response.challenge, response.refusal};
    const char *reason = response.status == 200 ? "OK"
        : response.status == 302                ? "Found"
        : response.status == 401                ? "Unauthorized"
                                                : "Not Found";
    socket->write("HTTP/1.0 " + QByteArray::number(response.status) + ' ' + reason + "\r\n" + response.headers
        + "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n"
        + response.body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}
