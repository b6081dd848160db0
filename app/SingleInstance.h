#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// One running browser per user and profile: a second start hands its
// addresses to the first over a local socket in the user's private runtime
// folder (only the user can reach it) and ends. Each message is one line of
// JSON, an array of address texts; the receiver treats them as typed.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // socketPath: empty for "vantreel.socket" in the user's runtime folder.
    explicit SingleInstance(QString socketPath = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Gives addresses (possibly none) to a browser already running; true when
    // one took them, and this process is then not needed. Only the first
    // HandOverMessage::MaxAddresses go; a line on stderr says how many did not.
    bool handOver(const QStringList &addresses) const;
    // Starts answering later starts. False when the socket cannot be made.
    bool listen();

    QString socketPath() const { return m_socketPath; }

signals:
    // A later start asked for addresses; empty: it asked only to be shown.
    void addressesReceived(const QStringList &addresses);

private:
    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
