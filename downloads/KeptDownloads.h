#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The downloads a run left unfinished when it ended (quit or told to end by
// the system), kept beside the session file as downloads.json so that the
// next start can offer them again:
//   {"format": "vantreel-downloads", "version": 1,
//    "downloads": [{"url": "https://example.org/big.iso", "path": "/home/me/Downloads/big.iso",
//                   "partial": "/home/me/Downloads/big.iso.download", "received": 314572800, "total": 734003200}]}
// Reading is bounded and refuses the whole file when it is not this format;
// a download whose address is not http, https or ftp or whose paths are not
// absolute is left out, as is every one past the hundredth.
struct KeptDownload {
    QUrl url;
    // Where the finished file goes.
    QString path;
    // The engine's partial file left by the run, or empty when it was not ours.
    QString partialPath;
    qint64 received = 0;
    // -1 while unknown.
    qint64 total = -1;

    bool operator==(const KeptDownload &) const = default;
};

namespace KeptDownloadLimits {
inline constexpr qsizetype MaxFileSize = 1024 * 1024;
inline constexpr qsizetype MaxDownloads = 100;
} // namespace KeptDownloadLimits

std::optional<QList<KeptDownload>> ParseKeptDownloads(const QByteArray &bytes);
QByteArray SerialiseKeptDownloads(const QList<KeptDownload> &downloads);
