#include "TestUtil.h"

#include "sysinfo/OsVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>


namespace {

const char *const DebianOsRelease = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                    "NAME=\"Debian GNU/Linux\"\n"
                                    "VERSION_ID=\"12\"\n"
                                    "ID=debian\n";

void writeFile(const QString &path, const char *text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(OsVersion, LineByPlatform)
{
    struct Case {
        OsVersionInfo info;
        const char *line;
    };
    const Case cases[] = {
        {{OsPlatform::WindowsNt, {}, 5, 1, 2600, "Service Pack 2"}, "Windows NT 5.1 (Build 2600: Service Pack 2)"},
        {{OsPlatform::WindowsNt, {}, 5, 1, 2600, {}}, "Windows NT 5.1 (Build 2600)"},
        // NT shows the whole build, even past 16 bits.
        {{OsPlatform::WindowsNt, {}, 10, 0, 0x12345, {}}, "Windows NT 10.0 (Build 74565)"},
        // The high word of a Windows 95 build repeats the version.
        {{OsPlatform::Windows95, {}, 4, 10, 0x040A0C2E, {}}, "Windows 95 4.10 (Build 3118)"},
        {{OsPlatform::Windows95, {}, 4, 10, 0x04000C2E, "A"}, "Windows 95 4.10 (Build 3118: A)"},
        // A name given to a Windows id does not replace the Windows name.
        {{OsPlatform::WindowsNt, "Linux", 5, 1, 2600, {}}, "Windows NT 5.1 (Build 2600)"},
        {{0, {}, 4, 0, 1234, "ignored"}, "Windows 4.0"},
        {{7, {}, 4, 0, 0, {}}, "Windows 4.0"},
        {{7, "Other", 2, 3, 99, {}}, "Other 2.3 (Build 0)"},
        {{7, "Other", 2, 3, 99, "x"}, "Other 2.3 (Build 0: x)"},
        {{OsPlatform::Linux, "Linux", 5, 15, 133, {}}, "Linux 5.15 (Build 133)"},
        // Never "Windows" for Linux, even without a name.
        {{OsPlatform::Linux, {}, 6, 8, 0, {}}, "Linux 6.8 (Build 0)"},
        // Placeholder-like text in the name or extra is shown as it stands.
        {{OsPlatform::Linux, "Li%1nux", 6, 1, 2, "50% off %1 %2"}, "Li%1nux 6.1 (Build 2: 50% off %1 %2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(OsVersionLine(c.info), QString::fromUtf8(c.line));
    }
}

TEST(OsVersion, LinuxFromUnameAndOsRelease)
{
    struct Case {
        const char *name;
        const char *sysname;
        const char *release;
        const char *osRelease;
        const char *line;
    };
    const Case cases[] = {
        {"Debian 12", "Linux", "6.1.0-18-amd64", DebianOsRelease,
            "Linux 6.1 (Build 0: Debian GNU/Linux 12 (bookworm))"},
        {"third number is the build", "Linux", "5.15.133-generic", DebianOsRelease,
            "Linux 5.15 (Build 133: Debian GNU/Linux 12 (bookworm))"},
        {"two numbers only", "Linux", "6.8", "PRETTY_NAME=Arch\n", "Linux 6.8 (Build 0: Arch)"},
        {"plus suffix", "Linux", "5.15.0+", "", "Linux 5.15 (Build 0)"},
        {"release candidate", "Linux", "6.9-rc1", "", "Linux 6.9 (Build 0)"},
        {"garbage release", "Linux", "garbage", "", "Linux 0.0 (Build 0)"},
        {"empty release", "Linux", "", "", "Linux 0.0 (Build 0)"},
        {"number too large", "Linux", "99999999999.2.3", "", "Linux 0.2 (Build 3)"},
        {"no PRETTY_NAME", "Linux", "6.1.0", "NAME=\"Debian GNU/Linux\"\nID=debian\n", "Linux 6.1 (Build 0)"},
        {"empty PRETTY_NAME", "Linux", "6.1.0", "PRETTY_NAME=\"\"\n", "Linux 6.1 (Build 0)"},
        {"escapes in double quotes", "Linux", "6.1.0", R"(PRETTY_NAME="Say \"hi\" \$HOME \`x\` a\\b \n")",
            R"(Linux 6.1 (Build 0: Say "hi" $HOME `x` a\b \n))"},
        {"single quotes are literal", "Linux", "6.1.0", R"(PRETTY_NAME='It\s "$x"')",
            R"(Linux 6.1 (Build 0: It\s "$x"))"},
        {"unquoted escapes and trailing comment", "Linux", "6.1.0", R"(PRETTY_NAME=Plain\ Linux # note)",
            "Linux 6.1 (Build 0: Plain Linux)"},
        {"mixed quoting joins", "Linux", "6.1.0", R"(PRETTY_NAME="Debian "'12 'bookworm)",
            "Linux 6.1 (Build 0: Debian 12 bookworm)"},
        {"last assignment wins, CRLF and comments", "Linux", "6.1.0",
            "# PRETTY_NAME=\"commented\"\r\nPRETTY_NAME=\"first\"\r\n  PRETTY_NAME=\"second\"\r\n",
            "Linux 6.1 (Build 0: second)"},
        {"similar keys are not PRETTY_NAME", "Linux", "6.1.0", "XPRETTY_NAME=a\nPRETTY_NAME_X=b\nPRETTY_NAME =c\n",
            "Linux 6.1 (Build 0)"},
        {"unterminated quote keeps its text", "Linux", "6.1.0", "PRETTY_NAME=\"Half open\n",
            "Linux 6.1 (Build 0: Half open)"},
        {"no system name", "", "6.1.0", "", "Linux 6.1 (Build 0)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OsVersionInfo info = LinuxOsVersion(c.sysname, c.release, c.osRelease);
        EXPECT_EQ(info.platformId, OsPlatform::Linux);
        EXPECT_EQ(OsVersionLine(info), QString::fromUtf8(c.line));
    }
}

TEST(OsVersion, ReadsOsReleaseUnderRoot)
{
    struct Case {
        const char *name;
        const char *etc; // nullptr: the file is missing
        const char *usrLib;
        const char *extra;
    };
    const Case cases[] = {
        {"etc wins", "PRETTY_NAME=\"Local\"\n", DebianOsRelease, "Local"},
        {"vendor copy when etc is missing", nullptr, DebianOsRelease, "Debian GNU/Linux 12 (bookworm)"},
        // /etc/os-release replaces the vendor's file as a whole.
        {"etc without PRETTY_NAME", "ID=debian\n", DebianOsRelease, ""},
        {"neither file", nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        if (c.etc)
            writeFile(root.filePath("etc/os-release"), c.etc);
        if (c.usrLib)
            writeFile(root.filePath("usr/lib/os-release"), c.usrLib);
        const OsVersionInfo info = ReadOsVersion(root.path());
        EXPECT_EQ(info.extra, QString::fromUtf8(c.extra));
        // The kernel side comes from the running system, whatever the root.
        EXPECT_EQ(info.platformId, OsPlatform::Linux);
        EXPECT_EQ(info.name.toLower(), QSysInfo::kernelType());
        EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(QStringLiteral("%1.%2").arg(info.major).arg(info.minor)))
            << QSysInfo::kernelVersion().toStdString();
    }
}

TEST(OsVersion, ThisMachineIsNeverWindows)
{
    const QString line = OsVersionLine(ReadOsVersion());
    EXPECT_TRUE(line.startsWith(QStringLiteral("Linux "))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("Windows")));
}

} // namespace
