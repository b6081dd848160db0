#pragma once

#include <QString>
#include <QtGlobal>

// Platform ids of OsVersionInfo. Windows 95 and NT keep the numbers the
// Windows version query reports, so figures taken from there read the same;
// Linux has an id of its own so it is never mistaken for either.
namespace OsPlatform {
inline constexpr int Windows95 = 1; // the Windows 95, 98 and Me family
inline constexpr int WindowsNt = 2;
inline constexpr int Linux = 3;
} // namespace OsPlatform

// What the operating system says about itself, in the shape the version line
// is composed from.
struct OsVersionInfo {
    int platformId = 0;
    QString name; // the system's own name; only some platform ids use it
    int major = 0;
    int minor = 0;
    quint32 build = 0;
    QString extra; // service pack, or the distribution's pretty name
};

// The one-line OS version shown to the user. By platform id:
//   Windows95  "Windows 95 M.m (Build B[: extra])", B the low 16 bits of build
//   WindowsNt  "Windows NT M.m (Build B[: extra])", B the whole build
//   Linux      "<name> M.m (Build B[: extra])", name "Linux" when empty
//   any other  "<name> M.m (Build 0[: extra])" when a name is given,
//              otherwise just "Windows M.m"
// The ": extra" ending appears only when extra is not empty.
QString OsVersionLine(const OsVersionInfo &info);

// The Linux version from what uname() and os-release say: name from the
// system name, major, minor and build from the first three dot-separated
// numbers of the kernel release ("6.1.0-18-amd64" -> 6, 1, 0; any number that
// is missing or unreadable is 0), extra from PRETTY_NAME with its shell
// quoting undone (empty when there is none).
OsVersionInfo LinuxOsVersion(const QString &sysname, const QString &release, const QString &osReleaseText);

// LinuxOsVersion() for this machine: uname() of the running kernel, and
// <root>/etc/os-release, or <root>/usr/lib/os-release only when the former
// cannot be read. Never fails; whatever cannot be read counts as empty.
OsVersionInfo ReadOsVersion(const QString &root = QStringLiteral("/"));
