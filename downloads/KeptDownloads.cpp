/*
 * Turns a list of unfinished downloads into JSON bytes and back. Reading goes from the whole to
 * the parts: a fault in the size, syntax or header gives nullopt, while an entry with a bad
 * address or path is dropped alone and the rest are kept. An empty list is therefore a valid
 * result, distinct from a refusal.
 */
#include "downloads/KeptDownloads.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

constexpr int Version = 1;
const QLatin1String FormatName("vantreel-downloads");

bool Fetchable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"));
}

// A path from the file is used to write and remove files: only a clean
// absolute one, with no way up out of its folder.
bool PlainAbsolutePath(const QString &path)
{
    // cleanPath turns "/a/../b" into "/b" and "/a/" into "/a"; both then differ from their input
    // and are refused.
    return path.startsWith(QLatin1Char('/')) && QDir::cleanPath(path) == path && !path.contains(QChar(0));
}

} // namespace

std::optional<QList<KeptDownload>> ParseKeptDownloads(const QByteArray &bytes)
{
    // Checked before parsing, so oversized input never reaches the JSON parser.
    if (bytes.size() > KeptDownloadLimits::MaxFileSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != FormatName)
        return std::nullopt;
    const QJsonValue version = root.value(QLatin1String("version"));
    // Compared as a double so that 1.5 is refused rather than cut to 1.
    if (!version.isDouble() || version.toDouble() != Version || !root.value(QLatin1String("downloads")).isArray())
        return std::nullopt;

    QList<KeptDownload> downloads;
    for (const QJsonValue value : root.value(QLatin1String("downloads")).toArray()) {
        // Counts the downloads kept: entries skipped below do not use up the limit.
        if (downloads.size() == KeptDownloadLimits::MaxDownloads)
            break;
        // A value that is no object becomes an empty one, whose empty address then fails
        // Fetchable.
        const QJsonObject entry = value.toObject();
        KeptDownload download;
        download.url = QUrl(entry.value(QLatin1String("url")).toString(), QUrl::StrictMode);
        download.path = entry.value(QLatin1String("path")).toString();
        download.partialPath = entry.value(QLatin1String("partial")).toString();
        download.received = qMax<qint64>(0, qint64(entry.value(QLatin1String("received")).toDouble()));
        // A missing total becomes -1, and a stored -5 is raised to -1 as well.
        download.total = qMax<qint64>(-1, qint64(entry.value(QLatin1String("total")).toDouble(-1)));
        if (!Fetchable(download.url) || !PlainAbsolutePath(download.path))
            continue;
        // The partial file is removed later: only ever the one beside the file.
        if (!download.partialPath.isEmpty()
            && (!PlainAbsolutePath(download.partialPath) || !download.partialPath.startsWith(download.path)))
            download.partialPath.clear();
        downloads << download;
    }
    return downloads;
}

QByteArray SerialiseKeptDownloads(const QList<KeptDownload> &downloads)
{
    QJsonArray entries;
    for (const KeptDownload &download : downloads) {
        if (entries.size() == KeptDownloadLimits::MaxDownloads)
            break;
        // The address is written fully encoded so that the strict parsing above accepts it again.
        QJsonObject entry{
            {QLatin1String("url"), download.url.toString(QUrl::FullyEncoded)},
            {QLatin1String("path"), download.path},
            {QLatin1String("received"), double(download.received)},
            {QLatin1String("total"), double(download.total)},
        };
        // Left out when empty, since a missing key reads back as an empty string.
        if (!download.partialPath.isEmpty())
            entry.insert(QLatin1String("partial"), download.partialPath);
        entries.append(entry);
    }
    const QJsonObject root{
        {QLatin1String("format"), FormatName},
        {QLatin1String("version"), Version},
        {QLatin1String("downloads"), entries},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
