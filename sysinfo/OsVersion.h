#pragma once

#include <QString>
#include <QtGlobal>

// What the operating system says about itself, in the shape the version line
// is composed from.
struct OsVersionInfo {
    int major = 0;
    int minor = 0;
    quint32 build = 0;
    QString extra; // the distribution's pretty name
};

// The one-line OS version shown to the user: "Linux M.m (Build B: extra)", or
// "Linux M.m (Build B)" when extra is empty.
QString OsVersionLine(const OsVersionInfo &info);

// Major, minor and build are the first three dot-separated numbers of the
// kernel release ("6.1.0-18-amd64" -> 6, 1, 0; any number that is missing or
// unreadable is 0); extra is the distribution's pretty name. A pretty name
// that is only "<kernelType> <kernelVersion>", which QSysInfo gives when the
// distribution names itself nowhere, is left out: the line says that already.
OsVersionInfo OsVersionFrom(const QString &kernelType, const QString &kernelVersion, const QString &prettyName);

// OsVersionFrom() for this machine, from QSysInfo (uname() and os-release).
// Never fails; whatever cannot be read counts as empty.
OsVersionInfo ReadOsVersion();
