#include "sysinfo/OsVersion.h"

#include <QSysInfo>

namespace {

// The ASCII digits at from, none if there are none.
QStringView digitsAt(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return text.mid(from, end - from);
}

} // namespace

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
    // are packaging, not version. MAJOR[.MINOR[.BUILD]] after any spaces; a
    // number too large reads as 0.
    const QStringView text(kernelVersion);
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace())
        ++at;
    const QStringView major = digitsAt(text, at);
    if (!major.isEmpty()) {
        info.major = major.toInt();
        at += major.size();
        const QStringView minor = at < text.size() && text[at] == u'.' ? digitsAt(text, at + 1) : QStringView();
        if (!minor.isEmpty()) {
            info.minor = minor.toInt();
            at += 1 + minor.size();
            const QStringView build = at < text.size() && text[at] == u'.' ? digitsAt(text, at + 1) : QStringView();
            info.build = build.toUInt();
        }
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
