#include "sysinfo/OsVersion.h"

#include <QRegularExpression>
#include <QSysInfo>

QString OsVersionLine(const OsVersionInfo &info)
{
    // One multi-argument arg() call: chained calls would also replace any
    // "%1"-like text inside the extra.
    const QString numbers[] = {QString::number(info.major), QString::number(info.minor), QString::number(info.build)};
    if (info.extra.isEmpty())
        return QStringLiteral("Linux %1.%2 (Build %3)").arg(numbers[0], numbers[1], numbers[2]);
    return QStringLiteral("Linux %1.%2 (Build %3: %4)").arg(numbers[0], numbers[1], numbers[2], info.extra);
}

OsVersionInfo OsVersionFrom(const QString &kernelType, const QString &kernelVersion, const QString &prettyName)
{
    OsVersionInfo info;
    // Only the leading numbers count: "-18-amd64", "+", "-rc1" and the like
    // are packaging, not version.
    static const QRegularExpression Leading(QStringLiteral(R"(^\s*(\d+)(?:\.(\d+)(?:\.(\d+))?)?)"));
    const QRegularExpressionMatch match = Leading.match(kernelVersion);
    if (match.hasMatch()) {
        // toInt()/toUInt() give 0 for a missing group and for an overflow.
        info.major = match.captured(1).toInt();
        info.minor = match.captured(2).toInt();
        info.build = match.captured(3).toUInt();
    }

    const QString kernelOnly = kernelType + QLatin1Char(' ') + kernelVersion;
    if (prettyName.trimmed().compare(kernelOnly, Qt::CaseInsensitive) != 0)
        info.extra = prettyName.trimmed();
    return info;
}

OsVersionInfo ReadOsVersion()
{
    return OsVersionFrom(QSysInfo::kernelType(), QSysInfo::kernelVersion(), QSysInfo::prettyProductName());
}
