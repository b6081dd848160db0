/*
 * Turns the engine's reason for an interrupted download into the sentence a row shows. The texts
 * are constants, and one switch pairs each listed reason with its own; a value without a case
 * falls through to a text that carries its number. DownloadRow::update() asks for the text when
 * the state is Interrupted and puts it behind "Interrupted: ", which is why the texts start with a
 * capital and have no full stop.
 */
#include "downloads/InterruptionText.h"

namespace {
namespace Text {
// The engine's own words for the reasons it names.
const auto None = QStringLiteral("Unknown reason or not interrupted");
const auto FileFailed = QStringLiteral("General file operation failure");
const auto FileAccessDenied = QStringLiteral("The file cannot be written locally, due to access restrictions");
const auto FileNoSpace = QStringLiteral("Insufficient space on the target drive");
const auto FileNameTooLong = QStringLiteral("The directory or file name is too long");
const auto FileTooLarge = QStringLiteral("The file size exceeds the file system limitation");
const auto FileVirusInfected = QStringLiteral("The file is infected with a virus");
const auto FileTransientError = QStringLiteral("Temporary problem (for example file in use, or too many open files)");
const auto FileBlocked = QStringLiteral("The file was blocked due to local policy");
const auto FileSecurityCheckFailed
    = QStringLiteral("Checking the safety of the download failed due to unexpected reasons");
const auto FileTooShort
    = QStringLiteral("File seek past the end of a file (resuming previously interrupted download)");
const auto FileHashMismatch = QStringLiteral("The partial file did not match the expected hash");
const auto NetworkFailed = QStringLiteral("General network failure");
const auto NetworkTimeout = QStringLiteral("The network operation has timed out");
const auto NetworkDisconnected = QStringLiteral("The network connection has been terminated");
const auto NetworkServerDown = QStringLiteral("The server has gone down");
const auto NetworkInvalidRequest
    = QStringLiteral("The network request was invalid (for example, the URL or scheme is invalid)");
const auto ServerFailed = QStringLiteral("General server failure");
const auto ServerBadContent = QStringLiteral("The server does not have the requested data");
const auto ServerUnauthorized = QStringLiteral("The server did not authorize access to the resource");
const auto ServerCertProblem = QStringLiteral("A problem with the server certificate occurred");
const auto ServerForbidden = QStringLiteral("Access forbidden by the server");
const auto ServerUnreachable = QStringLiteral("Unexpected server response");
const auto UserCanceled = QStringLiteral("Download canceled by the user");
// Reasons the engine reports without words of its own (a server that sends
// less than it announced is one).
const auto SameAsSource = QStringLiteral("The file would replace the one it is downloaded from");
// From here on the constants drop the File, Server or User prefix their enumerators carry, so
// searching for an enumerator's name leads to the switch and not to the text.
const auto NoRange = QStringLiteral("The server cannot continue the download where it stopped");
const auto ContentLengthMismatch
    = QStringLiteral("The connection closed before the whole file arrived (the server sent less than it announced)");
const auto CrossOriginRedirect = QStringLiteral("The server sent the download on to another site");
const auto Shutdown = QStringLiteral("The browser was closed");
const auto Crashed = QStringLiteral("The browser stopped unexpectedly");
// The placeholder takes the reason's numeric value, so a report of an unlisted reason can still be
// traced.
const auto Unknown = QStringLiteral("Unknown error (%1)");
} // namespace Text
} // namespace

// Keeps no state and gives a text for every value. The constants are built during static
// initialisation, so do not call this from another file's static initialiser, where they may not
// exist yet.
QString InterruptionText(DownloadInterruption reason)
{
    using Reason = DownloadInterruption;
    // There is no default case, so compilers that check switches over enums can warn when
    // DownloadInterruption gains a value that has no text here.
    switch (reason) {
    // A row asks only once its state is Interrupted, so there this text means that the engine gave
    // no reason.
    case Reason::None: return Text::None;
    case Reason::FileFailed: return Text::FileFailed;
    case Reason::FileAccessDenied: return Text::FileAccessDenied;
    case Reason::FileNoSpace: return Text::FileNoSpace;
    case Reason::FileNameTooLong: return Text::FileNameTooLong;
    case Reason::FileTooLarge: return Text::FileTooLarge;
    case Reason::FileVirusInfected: return Text::FileVirusInfected;
    case Reason::FileTransientError: return Text::FileTransientError;
    case Reason::FileBlocked: return Text::FileBlocked;
    case Reason::FileSecurityCheckFailed: return Text::FileSecurityCheckFailed;
    case Reason::FileTooShort: return Text::FileTooShort;
    case Reason::FileHashMismatch: return Text::FileHashMismatch;
    case Reason::FileSameAsSource: return Text::SameAsSource;
    case Reason::NetworkFailed: return Text::NetworkFailed;
    case Reason::NetworkTimeout: return Text::NetworkTimeout;
    case Reason::NetworkDisconnected: return Text::NetworkDisconnected;
    case Reason::NetworkServerDown: return Text::NetworkServerDown;
    case Reason::NetworkInvalidRequest: return Text::NetworkInvalidRequest;
    case Reason::ServerFailed: return Text::ServerFailed;
    case Reason::ServerNoRange: return Text::NoRange;
    case Reason::ServerBadContent: return Text::ServerBadContent;
    case Reason::ServerUnauthorized: return Text::ServerUnauthorized;
    case Reason::ServerCertProblem: return Text::ServerCertProblem;
    case Reason::ServerForbidden: return Text::ServerForbidden;
    case Reason::ServerUnreachable: return Text::ServerUnreachable;
    case Reason::ServerContentLengthMismatch: return Text::ContentLengthMismatch;
    case Reason::ServerCrossOriginRedirect: return Text::CrossOriginRedirect;
    // A row in the Cancelled state shows its own "Cancelled" and does not come through here; this
    // text appears when the state is Interrupted with this reason.
    case Reason::UserCanceled: return Text::UserCanceled;
    // Covers a reason the engine reports itself. A row kept from a past run has no engine object
    // to ask and uses DownloadRow's own sentence instead.
    case Reason::UserShutdown: return Text::Shutdown;
    case Reason::Crash: return Text::Crashed;
    }
    // Reached by values without a case above: one numbered 99 would read "Unknown error (99)". It
    // also gives the function a return value on every path.
    return Text::Unknown.arg(int(reason));
}
