#include "session/SessionFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

namespace {

constexpr int Version = 1;
const QLatin1String FormatName("vantreel-session");

} // namespace

bool RestorableAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > SessionLimits::MaxAddressLength)
        return false;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file"))
        return true;
    const bool remote
        = scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
    return remote && !url.host().isEmpty();
}

std::optional<Session> ParseSession(const QByteArray &bytes)
{
    if (bytes.size() > SessionLimits::MaxFileSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != FormatName)
        return std::nullopt;
    // A newer program's file may mean something this one cannot tell.
    const QJsonValue version = root.value(QLatin1String("version"));
    if (!version.isDouble() || version.toDouble() != Version)
        return std::nullopt;
    const QJsonValue clean = root.value(QLatin1String("clean"));
    const QJsonValue windows = root.value(QLatin1String("windows"));
    if (!clean.isBool() || !windows.isArray())
        return std::nullopt;

    Session session;
    session.clean = clean.toBool();
    for (const QJsonValue window : windows.toArray()) {
        if (session.addresses.size() == SessionLimits::MaxWindows)
            break;
        const QString address = window.toObject().value(QLatin1String("address")).toString();
        if (RestorableAddress(address))
            session.addresses << address;
    }
    return session;
}

QByteArray SerialiseSession(const Session &session)
{
    QJsonArray windows;
    for (const QString &address : session.addresses) {
        if (windows.size() == SessionLimits::MaxWindows)
            break;
        if (RestorableAddress(address))
            windows.append(QJsonObject{{QLatin1String("address"), address}});
    }
    const QJsonObject root{
        {QLatin1String("format"), FormatName},
        {QLatin1String("version"), Version},
        {QLatin1String("clean"), session.clean},
        {QLatin1String("windows"), windows},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString RestoreQuestionText(qsizetype windowCount)
{
    if (windowCount == 1)
        return QStringLiteral("Vantreel did not close properly. Restore the window that was open?");
    return QStringLiteral("Vantreel did not close properly. Restore the %1 windows that were open?").arg(windowCount);
}
