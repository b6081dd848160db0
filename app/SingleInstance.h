#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class QLocalServer;
class QLocalSocket;

// One running browser per user and profile: a second start hands its
// addresses to the first over a local socket in the user's private runtime
// folder (only the user can reach it) and ends. Each message is one line of
// JSON, an array of address texts; the receiver treats them as typed, once
// OutsideAddress lets them through. A connection brings one message: it is
// closed once answered, or when no whole message came within the wait; and
// only a few are served at once, as nobody but another start should connect.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // Connections served at once; any further one is closed on arrival.
    static constexpr int MaxConnections = 16;
    // How long a connection has to send its whole message.
    static constexpr std::chrono::milliseconds DefaultMessageWait {3000};

    // socketPath: empty for "vantreel.socket" in the user's runtime folder.
    explicit SingleInstance(QString socketPath = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Gives addresses (possibly none) to a browser already running; true when
    // one took them, and this process is then not needed. Only the first
    // HandOverMessage::MaxAddresses go; a line on stderr says how many did not.
    bool handOver(const QStringList &addresses) const;
    // Starts answering later starts. False when the socket cannot be made.
    bool listen();
    // For connections made from now on.
    void setMessageWait(std::chrono::milliseconds wait) { m_messageWait = wait; }

    QString socketPath() const { return m_socketPath; }

signals:
    // A later start asked for addresses; empty: it asked only to be shown.
    void addressesReceived(const QStringList &addresses);

private:
    void serve(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    std::chrono::milliseconds m_messageWait = DefaultMessageWait;
    int m_connections = 0;
};
