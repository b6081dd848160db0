#pragma once

#include "sysinfo/ConnectionProbe.h"

// Asks the machine for its Internet connection state each time it is called.
class ConnectionQuery {
public:
    virtual ~ConnectionQuery() = default;
    virtual ConnectionState query() = 0;
};

// The machine's own state, read from /proc and /sys under `root`, with the
// proxy taken from the usual environment variables or Qt's system proxy.
class LinuxConnectionQuery final : public ConnectionQuery {
public:
    explicit LinuxConnectionQuery(QString root = QStringLiteral("/"));

    ConnectionState query() override;

private:
    QString m_root;
};
