#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP/1.0 server on 127.0.0.1 for pages under test. Each path answers
// with a fixed page or a redirect; every request's path is written down.
class LoopbackServer final : public QObject {
    Q_OBJECT

public:
    LoopbackServer();

    void page(const QString &path, const QByteArray &html, const QByteArray &type = "text/html");
    void redirect(const QString &path, const QString &to);
    // Takes the request for path and never answers it.
    void hang(const QString &path);
    QUrl url(const QString &path) const;

    QStringList requests;

private:
    struct Response {
        int status;
        QByteArray headers;
        QByteArray body;
    };
    void answer(class QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QStringList m_hanging;
};
