#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

// A tiny HTTP/1.0 server on 127.0.0.1 for pages under test. Each path answers
// with a fixed page, a redirect, or a page behind HTTP Basic authentication;
// every request's path and Authorization header are written down.
class LoopbackServer : public QObject {
    Q_OBJECT

public:
    LoopbackServer();

    void page(const QString &path, const QByteArray &html, const QByteArray &type = "text/html");
    void redirect(const QString &path, const QString &to);
    // Any answer: status, extra header lines (each ending in \r\n) and body.
    void respond(const QString &path, int status, const QByteArray &headers, const QByteArray &body = {});
    // Takes the request for path and never answers it.
    void hang(const QString &path);
    // Answers html only to a request signed in as user with password; any
    // other request gets 401 with a Basic challenge for realm and the body
    // refusal.
    void signInPage(const QString &path, const QString &realm, const QString &user, const QString &password,
        const QByteArray &html, const QByteArray &refusal = "<html><body>401 refused</body></html>");
    QUrl url(const QString &path) const;

    // The path of each request, in order.
    QStringList requests;
    // The Authorization header of each request (empty when it had none), in
    // the same order as requests.
    QList<QByteArray> authorizations;
    // The Cookie header of each request, likewise.
    QList<QByteArray> cookies;

protected:
    // Serves over listener, which is not listening yet; urls get scheme.
    LoopbackServer(std::unique_ptr<QTcpServer> listener, const QString &scheme);
    QTcpServer &listener() { return *m_server; }

private:
    struct Response {
        int status;
        QByteArray headers;
        QByteArray body;
        // For a page behind sign-in: the Authorization header it needs, and
        // the challenge and body that answer a request without it.
        QByteArray authorization = {};
        QByteArray challenge = {};
        QByteArray refusal = {};
    };
    void answer(class QTcpSocket *socket);

    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme;
    QHash<QString, Response> m_responses;
    QStringList m_hanging;
};
