#include "downloads/DownloadFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString DownloadFolder()
{
    // Qt reads user-dirs.dirs on each call, so a changed setting counts at once.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // A relative entry in user-dirs.dirs would land in the working directory.
    if (folder.startsWith(QLatin1Char('/')) && QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return QDir::cleanPath(folder);
    // Without HOME this is the root folder, which is still not the working directory.
    return QDir::homePath();
}
