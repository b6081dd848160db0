#pragma once

#include <QString>

// The folder downloads are saved in: the desktop's download folder as the
// person's XDG user-dirs name it (~/.config/user-dirs.dirs, else
// ~/Downloads), made when it is missing. Where it cannot be made, or is no
// absolute path, the home folder; never the working directory.
QString DownloadFolder();

// Why a download cannot be saved as path, in a plain sentence, or empty when
// it can: its folder is missing, is no folder, cannot be written to (tried
// with a file of our own, so that it holds for every user, root included) or
// has less room than bytes (when known, i.e. above 0).
QString SaveFolderProblem(const QString &path, qint64 bytes = -1);
