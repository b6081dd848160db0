#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The session file: which windows were open and the address each showed,
// and whether the run that wrote it ended cleanly. JSON, with a format name
// and a version:
//   {"format": "vantreel-session", "version": 1, "clean": false,
//    "windows": [{"address": "https://example.org/"}]}
// A run the system told to end (at logout or shutdown) writes "clean": false
// with "ended": "by the system": its windows are offered back, but the
// question does not call it a crash; an older reader takes it for one.
// A window whose page cannot be reopened (a data: address, the browser's own
// pages) is written as {"unkept": "<scheme>"}, so that the question after a
// crash can say what it leaves out; an older reader skips it.
// Reading is pure and bounded: a file too large, not JSON, of another format
// or of a newer version is refused as a whole; a window whose address is too
// long or not a web, FTP or local-file address is left out, as is every
// window past the hundredth.
struct Session {
    // One address per window, in the order the windows opened.
    QStringList addresses;
    bool clean = false;
    // The scheme of each window's page that could not be kept.
    QStringList unkept = {};
    // The run was told to end by the system; meaningful when not clean.
    bool endedBySystem = false;

    bool operator==(const Session &) const = default;
};

namespace SessionLimits {
inline constexpr qsizetype MaxFileSize = 8 * 1024 * 1024;
inline constexpr qsizetype MaxWindows = 100;
inline constexpr qsizetype MaxAddressLength = 64 * 1024;
} // namespace SessionLimits

// Whether address may be reopened from the file: a valid URL within the
// length cap, its scheme http, https, ftp or file (the first three with a host).
bool RestorableAddress(const QString &address);

// The address as it can be kept: itself when restorable; one too long cut
// at a safe place, the same page still as far as can be (without its
// fragment, then without its query, then its path cut back to a "/" within
// the cap); empty when it cannot be kept at all.
QString KeepableAddress(const QString &address);

// nullopt when the bytes are no session file this program can read.
std::optional<Session> ParseSession(const QByteArray &bytes);
// Each address is written as KeepableAddress() has it; one that cannot be
// kept is written as unkept with its scheme. Windows past the cap are not
// written, nor empty addresses (a window with no page yet).
QByteArray SerialiseSession(const Session &session);

// How the run whose windows are offered back ended.
enum class RunEnd { Unexpected, BySystem };

// The question asked at start after a run that did not end cleanly, about
// windowCount windows to reopen; it names the schemes of the pages left out.
QString RestoreQuestionText(qsizetype windowCount, const QStringList &unkept = {}, RunEnd end = RunEnd::Unexpected);
