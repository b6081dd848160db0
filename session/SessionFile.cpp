/*
 * Turns a session into JSON bytes and back, and words the question asked before its windows are
 * reopened. Both directions put addresses through the same test, RestorableAddress(): writing
 * first tries to shorten an address that is too long, while reading takes it as it stands or
 * leaves it out. A window whose address cannot be kept survives only as its scheme, which the
 * question then names. The functions work on their arguments alone and touch no file.
 */
#include "session/SessionFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUrl>

#include <algorithm>

namespace {

// Reading demands exactly this number, so raising it also makes files written before the change
// unreadable unless ParseSession() learns to accept both.
constexpr int Version = 1;
const QLatin1String FormatName("vantreel-session");
const QLatin1String EndedKey("ended");
const QLatin1String BySystem("by the system");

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

QString KeepableAddress(const QString &address)
{
    if (RestorableAddress(address))
        return address;
    // Length was not the obstacle, so cutting the address would not make it restorable.
    if (address.size() <= SessionLimits::MaxAddressLength)
        return {};
    // Too long: a page may make its own address as long as the engine takes
    // (2 MB), mostly in its query or fragment.
    QUrl url(address, QUrl::StrictMode);
    // Each pass works on the result of the one before, so the second try lacks both fragment and
    // query. The encoded form is what gets tested, since encoding can lengthen an address: one "é"
    // becomes the six characters "%C3%A9".
    for (const QUrl::UrlFormattingOption part : {QUrl::RemoveFragment, QUrl::RemoveQuery}) {
        url = url.adjusted(part);
        if (const QString shorter = url.toString(QUrl::FullyEncoded); RestorableAddress(shorter))
            return shorter;
    }
    // Cut after a "/" of the path, never inside an escape or the host.
    const QString whole = url.toString(QUrl::FullyEncoded);
    const qsizetype pathStart = whole.indexOf(QLatin1Char('/'), whole.indexOf(QLatin1String("://")) + 3);
    // Searching back from the cap less one leaves room for the slash itself, so the cut + 1
    // characters kept never exceed the cap.
    const qsizetype cut = whole.lastIndexOf(QLatin1Char('/'), SessionLimits::MaxAddressLength - 1);
    // A last slash before the path is one of those in "://", and cutting there would lose the
    // host.
    if (pathStart < 0 || cut < pathStart)
        return {};
    const QString shorter = whole.left(cut + 1);
    return RestorableAddress(shorter) ? shorter : QString();
}

namespace {

// A scheme as the question may name it: what an address can begin with.
bool PlainScheme(const QString &scheme)
{
    if (scheme.isEmpty() || scheme.size() > 32 || scheme.at(0) < QLatin1Char('a') || scheme.at(0) > QLatin1Char('z'))
        return false;
    return std::all_of(scheme.begin(), scheme.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

} // namespace

std::optional<Session> ParseSession(const QByteArray &bytes)
{
    // Checked before parsing, so an oversized file costs no JSON work.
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
    // JSON numbers are doubles: 1 and 1.0 are accepted, while 1.5 and the string "1" are refused.
    if (!version.isDouble() || version.toDouble() != Version)
        return std::nullopt;
    const QJsonValue clean = root.value(QLatin1String("clean"));
    const QJsonValue windows = root.value(QLatin1String("windows"));
    if (!clean.isBool() || !windows.isArray())
        return std::nullopt;

    Session session;
    session.clean = clean.toBool();
    // A clean run drops the "ended" mark even if the file carries one.
    session.endedBySystem = !session.clean && root.value(EndedKey).toString() == BySystem;
    for (const QJsonValue window : windows.toArray()) {
        // Both kinds count towards the one cap, but entries skipped below do not use up a place.
        if (session.addresses.size() + session.unkept.size() == SessionLimits::MaxWindows)
            break;
        const QString address = window.toObject().value(QLatin1String("address")).toString();
        const QString unkept = window.toObject().value(QLatin1String("unkept")).toString();
        // An entry that is not an object yields two empty strings and is skipped. One with an
        // address that fails the test is dropped whole, even if it also names an unkept scheme.
        if (RestorableAddress(address))
            session.addresses << address;
        else if (address.isEmpty() && PlainScheme(unkept))
            session.unkept << unkept;
    }
    return session;
}

QByteArray SerialiseSession(const Session &session)
{
    QJsonArray windows;
    const auto add = [&windows](const QLatin1String &key, const QString &value) {
        // The cap is shared by addresses and schemes. Addresses are added first, so the schemes
        // carried in session.unkept are the first to be left out.
        if (windows.size() < SessionLimits::MaxWindows)
            windows.append(QJsonObject{{key, value}});
    };
    for (const QString &address : session.addresses) {
        if (const QString kept = KeepableAddress(address); !kept.isEmpty()) {
            add(QLatin1String("address"), kept);
            continue;
        }
        // A blank window loses nothing worth naming.
        const QString scheme = QUrl(address.left(256)).scheme().toLower();
        // The first 256 characters are enough to find a scheme, as PlainScheme() takes at most 32.
        // An empty address has no scheme and fails here, so it leaves no entry.
        if (PlainScheme(scheme) && scheme != QLatin1String("about"))
            add(QLatin1String("unkept"), scheme);
    }
    for (const QString &scheme : session.unkept)
        if (PlainScheme(scheme))
            add(QLatin1String("unkept"), scheme);
    QJsonObject root{
        {QLatin1String("format"), FormatName},
        {QLatin1String("version"), Version},
        {QLatin1String("clean"), session.clean},
        {QLatin1String("windows"), windows},
    };
    // Written under the same condition as ParseSession() reads it, so the mark never stands beside
    // "clean": true.
    if (!session.clean && session.endedBySystem)
        root.insert(EndedKey, BySystem);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString RestoreQuestionText(qsizetype windowCount, const QStringList &unkept, RunEnd end)
{
    QString text;
    if (end == RunEnd::BySystem) {
        // Nothing went wrong: the system ended the run (a logout, a shutdown).
        text = windowCount == 1
            ? QStringLiteral("Vantreel was closed by the system. Reopen the window that was open?")
            : QStringLiteral("Vantreel was closed by the system. Reopen the %1 windows that were open?").arg(windowCount);
    } else {
        text = windowCount == 1
            ? QStringLiteral("Vantreel did not close properly. Restore the window that was open?")
            : QStringLiteral("Vantreel did not close properly. Restore the %1 windows that were open?").arg(windowCount);
    }
    if (unkept.isEmpty())
        return text;
    QStringList schemes;
    // Each scheme is named once, though the count below is of windows: data, data and blob give "3
    // other windows" with "blob:, data:".
    for (const QString &scheme : unkept)
        if (!schemes.contains(scheme + QLatin1Char(':')))
            schemes << scheme + QLatin1Char(':');
    schemes.sort();
    const QString kinds = schemes.join(QLatin1String(", "));
    if (unkept.size() == 1)
        text += QStringLiteral(" 1 other window showed a page that cannot be reopened (%1 address).").arg(kinds);
    else
        text += QStringLiteral(" %1 other windows showed pages that cannot be reopened (%2 addresses).")
                    .arg(unkept.size())
                    .arg(kinds);
    return text;
}
