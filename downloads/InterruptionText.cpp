#include "downloads/InterruptionText.h"

#include <QMetaEnum>
#include <QWebEngineDownloadRequest>

namespace {
// Reasons the engine reports but leaves out of QWebEngineDownloadRequest's
// list; asking it for their text reads past the end of its table.
enum UnnamedReason {
    FileSameAsSource = 15,
    ServerNoRange = 31,
    ServerContentLengthMismatch = 38,
    ServerCrossOriginRedirect = 39,
    UserShutdown = 41,
    Crash = 50,
};

namespace Text {
const auto SameAsSource = QStringLiteral("The file would replace the one it is downloaded from");
const auto NoRange = QStringLiteral("The server cannot continue the download where it stopped");
const auto ContentLengthMismatch
    = QStringLiteral("The connection closed before the whole file arrived (the server sent less than it announced)");
const auto CrossOriginRedirect = QStringLiteral("The server sent the download on to another site");
const auto Shutdown = QStringLiteral("The browser was closed");
const auto Crashed = QStringLiteral("The browser stopped unexpectedly");
const auto Unknown = QStringLiteral("Unknown error (%1)");
} // namespace Text
} // namespace

QString InterruptionText(const QWebEngineDownloadRequest &download)
{
    const int reason = download.interruptReason();
    if (QMetaEnum::fromType<QWebEngineDownloadRequest::DownloadInterruptReason>().valueToKey(reason))
        return download.interruptReasonString();
    switch (reason) {
    case FileSameAsSource: return Text::SameAsSource;
    case ServerNoRange: return Text::NoRange;
    case ServerContentLengthMismatch: return Text::ContentLengthMismatch;
    case ServerCrossOriginRedirect: return Text::CrossOriginRedirect;
    case UserShutdown: return Text::Shutdown;
    case Crash: return Text::Crashed;
    default: return Text::Unknown.arg(reason);
    }
}
