#include "TestUtil.h"

#include "sysinfo/OsVersion.h"

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <ostream>


namespace {

TEST(OsVersion, Line)
{
    struct Case {
        OsVersionInfo info;
        const char *line;
    };
    const Case cases[] = {
        {{5, 15, 133, {}}, "Linux 5.15 (Build 133)"},
        {{6, 1, 0, "Debian GNU/Linux 12 (bookworm)"}, "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))"},
        // The whole build number, even past 16 bits.
        {{6, 1, 0x12345, {}}, "Linux 6.1 (Build 74565)"},
        // Placeholder-like text in the pretty name is shown as it stands.
        {{6, 1, 2, "50% off %1 %2"}, "Linux 6.1 (Build 2: 50% off %1 %2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(OsVersionLine(c.info), QString::fromUtf8(c.line));
    }
}

TEST(OsVersion, FromKernelAndPrettyName)
{
    struct Case {
        const char *name;
        const char *kernelVersion;
        const char *prettyName;
        const char *line;
    };
    const Case cases[] = {
        {"Debian 12", "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm)",
            "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))"},
        {"third number is the build", "5.15.133-generic", "Ubuntu 22.04.3 LTS",
            "Linux 5.15 (Build 133: Ubuntu 22.04.3 LTS)"},
        {"two numbers only", "6.8", "Arch Linux", "Linux 6.8 (Build 0: Arch Linux)"},
        {"plus suffix", "5.15.0+", "", "Linux 5.15 (Build 0)"},
        {"release candidate", "6.9-rc1", "", "Linux 6.9 (Build 0)"},
        {"garbage release", "garbage", "", "Linux 0.0 (Build 0)"},
        {"empty release", "", "", "Linux 0.0 (Build 0)"},
        {"number too large", "99999999999.2.3", "", "Linux 0.2 (Build 3)"},
        // QSysInfo's answer when no os-release or lsb-release names the
        // distribution: the kernel again, which the line already shows.
        {"kernel as pretty name", "6.1.0-18-amd64", "Linux 6.1.0-18-amd64", "Linux 6.1 (Build 0)"},
        {"pretty name naming the kernel", "6.1.0", "Tiny Linux 6.1.0 edition",
            "Linux 6.1 (Build 0: Tiny Linux 6.1.0 edition)"},
        {"blank pretty name", "6.1.0", "  ", "Linux 6.1 (Build 0)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OsVersionInfo info = OsVersionFrom(
            QStringLiteral("linux"), QString::fromUtf8(c.kernelVersion), QString::fromUtf8(c.prettyName));
        EXPECT_EQ(OsVersionLine(info), QString::fromUtf8(c.line));
    }
}

TEST(OsVersion, ThisMachine)
{
    const OsVersionInfo info = ReadOsVersion();
    const QString line = OsVersionLine(info);
    EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(QStringLiteral("%1.%2.").arg(info.major).arg(info.minor)))
        << QSysInfo::kernelVersion().toStdString() << " against " << line.toStdString();

    // Where os-release names the distribution, the line carries that name,
    // its shell quoting undone.
    QFile osRelease(QStringLiteral("/etc/os-release"));
    if (!osRelease.open(QIODevice::ReadOnly) || !("\n" + osRelease.readAll()).contains("\nPRETTY_NAME="))
        GTEST_SKIP() << "no PRETTY_NAME in /etc/os-release";
    EXPECT_FALSE(info.extra.isEmpty()) << line.toStdString();
    EXPECT_FALSE(info.extra.contains(QLatin1Char('"')) || info.extra.contains(QLatin1Char('\''))) << line.toStdString();
}

} // namespace
