#pragma once

#include <QString>

// The name a download is saved under, made from the name a server proposes.
// A server picks that name, so it may try to pass one kind of file for
// another ("invoice\u202Egnp.desktop" shows as "invoiceptop.kseng"), to hide
// the file, or to climb out of the folder. The cleaned name:
// - loses characters that change text direction, show as nothing, or are
//   control characters; other blank characters and runs of blanks become
//   one plain space, with none at either end;
// - is only the last part of a path ("/" and "\" end a part), with no
//   leading dot, so it is never "." or "..", never hidden, and never names a
//   file in another folder;
// - fits the file system with room for the engine's ".download" suffix: a
//   long name is shortened in its middle ("…"), keeping its extension;
// - is never empty: "download" stands for a name with nothing left.
// Depends on Qt Core only.
namespace DownloadFileName {

// At most this many bytes of UTF-8: a file name on Linux holds 255, and the
// engine adds ".download" to the name while it writes, and may number it.
constexpr qsizetype MaxBytes = 200;

QString cleaned(const QString &proposedName);

// The path of the cleaned name in folder; always directly inside folder.
QString pathIn(const QString &folder, const QString &proposedName);

// Whether c may not appear in a cleaned name.
bool isRemoved(char32_t c);

} // namespace DownloadFileName
