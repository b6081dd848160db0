#pragma once

#include "desktop/DesktopLauncher.h"
#include "sysinfo/SystemInfo.h"

#include <vector>

// Machine details fixed by the test.
class FakeSystem final : public SystemInfo {
public:
    QStringList localAddresses() override
    {
        ++addressQueries;
        return addresses;
    }
    OsVersionInfo osVersion() override { return os; }

    QStringList addresses{QStringLiteral("192.0.2.7"), QStringLiteral("198.51.100.3")};
    OsVersionInfo os{6, 1, 0, QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
    int addressQueries = 0;
};

// A desktop that writes down what it is asked to start or open.
class FakeLauncher final : public DesktopLauncher {
public:
    void startProgram(const QString &absolutePath, const QStringList &arguments) override
    {
        started.push_back({absolutePath, arguments});
    }
    void openUrl(const QUrl &url, Failed failed) override
    {
        opened << url;
        if (!openFails.isEmpty() && failed)
            failed(openFails);
    }
    void searchFolder(const QString &folder) override { searched << folder; }

    struct Start {
        QString path;
        QStringList arguments;
    };
    std::vector<Start> started;
    QList<QUrl> opened;
    // Set: every address fails to open with this message.
    QString openFails;
    QStringList searched;
};
