#pragma once

#include <QString>

// The folder downloads are saved in: the desktop's download folder as the
// person's XDG user-dirs name it (~/.config/user-dirs.dirs, else
// ~/Downloads), made when it is missing. Where it cannot be made, or is no
// absolute path, the home folder; never the working directory.
QString DownloadFolder();
