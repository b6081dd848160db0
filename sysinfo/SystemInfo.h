#pragma once

#include "sysinfo/OsVersion.h"

#include <QStringList>

// What the window shows about the machine: its own IPv4 addresses, asked
// anew each time, and the operating system's version, read once at start.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual QStringList localAddresses() = 0;
    virtual OsVersionInfo osVersion() = 0;
};

class LinuxSystemInfo final : public SystemInfo {
public:
    LinuxSystemInfo();

    QStringList localAddresses() override;
    OsVersionInfo osVersion() override { return m_osVersion; }

private:
    OsVersionInfo m_osVersion;
};
