#include "sysinfo/OsVersion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <sys/utsname.h>

namespace {

// Undoes the shell quoting os-release allows: '...' is taken literally,
// "..." honours backslash before $ ` " and \ (any other backslash stays), and
// outside quotes a backslash escapes any character. Unquoted blank space ends
// the value as it would end the shell word, which also drops a trailing
// comment. An unterminated quote keeps what it enclosed rather than failing.
QString shellUnquote(QStringView value)
{
    enum class Quote { None, Single, Double };
    static const QString EscapableInDouble = QStringLiteral("$`\"\\");

    QString out;
    Quote quote = Quote::None;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const bool hasNext = i + 1 < value.size();
        switch (quote) {
        case Quote::Single:
            if (c == QLatin1Char('\''))
                quote = Quote::None;
            else
                out += c;
            break;
        case Quote::Double:
            if (c == QLatin1Char('"'))
                quote = Quote::None;
            else if (c == QLatin1Char('\\') && hasNext && EscapableInDouble.contains(value.at(i + 1)))
                out += value.at(++i);
            else
                out += c;
            break;
        case Quote::None:
            if (c == QLatin1Char('\''))
                quote = Quote::Single;
            else if (c == QLatin1Char('"'))
                quote = Quote::Double;
            else if (c == QLatin1Char('\\')) {
                if (hasNext)
                    out += value.at(++i);
            } else if (c.isSpace())
                return out;
            else
                out += c;
            break;
        }
    }
    return out;
}

// The value of the last PRETTY_NAME assignment, as the shell sourcing the
// file would see it.
QString prettyName(const QString &osReleaseText)
{
    static const QString Key = QStringLiteral("PRETTY_NAME=");
    QString value;
    for (const QString &rawLine : osReleaseText.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(Key))
            value = shellUnquote(QStringView(line).mid(Key.size()));
    }
    return value;
}

QString readFile(const QString &path, bool &found)
{
    QFile file(path);
    found = file.open(QIODevice::ReadOnly);
    return found ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString OsVersionLine(const OsVersionInfo &info)
{
    QString name;
    quint32 build = 0;
    switch (info.platformId) {
    case OsPlatform::Windows95:
        name = QStringLiteral("Windows 95");
        // The high word of a Windows 95 build number repeats the version.
        build = info.build & 0xFFFFu;
        break;
    case OsPlatform::WindowsNt:
        name = QStringLiteral("Windows NT");
        build = info.build;
        break;
    case OsPlatform::Linux:
        name = info.name.isEmpty() ? QStringLiteral("Linux") : info.name;
        build = info.build;
        break;
    default:
        if (info.name.isEmpty())
            return QStringLiteral("Windows %1.%2").arg(info.major).arg(info.minor);
        name = info.name;
        break;
    }

    // One multi-argument arg() call: chained calls would also replace any
    // "%1"-like text inside the name or the extra.
    const QString numbers[] = {QString::number(info.major), QString::number(info.minor), QString::number(build)};
    if (info.extra.isEmpty())
        return QStringLiteral("%1 %2.%3 (Build %4)").arg(name, numbers[0], numbers[1], numbers[2]);
    return QStringLiteral("%1 %2.%3 (Build %4: %5)").arg(name, numbers[0], numbers[1], numbers[2], info.extra);
}

OsVersionInfo LinuxOsVersion(const QString &sysname, const QString &release, const QString &osReleaseText)
{
    OsVersionInfo info;
    info.platformId = OsPlatform::Linux;
    info.name = sysname.trimmed();

    // Only the leading numbers count: "-18-amd64", "+", "-rc1" and the like
    // are packaging, not version.
    static const QRegularExpression Leading(QStringLiteral(R"(^\s*(\d+)(?:\.(\d+)(?:\.(\d+))?)?)"));
    const QRegularExpressionMatch match = Leading.match(release);
    if (match.hasMatch()) {
        // toInt()/toUInt() give 0 for a missing group and for an overflow.
        info.major = match.captured(1).toInt();
        info.minor = match.captured(2).toInt();
        info.build = match.captured(3).toUInt();
    }

    info.extra = prettyName(osReleaseText);
    return info;
}

OsVersionInfo ReadOsVersion(const QString &root)
{
    QString sysname;
    QString release;
    struct utsname uts { };
    if (::uname(&uts) == 0) {
        sysname = QString::fromLocal8Bit(uts.sysname);
        release = QString::fromLocal8Bit(uts.release);
    }

    // /etc/os-release overrides the vendor's copy entirely when present,
    // even if it lacks PRETTY_NAME.
    const QDir rootDir(root);
    bool found = false;
    QString text = readFile(rootDir.filePath(QStringLiteral("etc/os-release")), found);
    if (!found)
        text = readFile(rootDir.filePath(QStringLiteral("usr/lib/os-release")), found);
    return LinuxOsVersion(sysname, release, text);
}
