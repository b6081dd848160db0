#include "downloads/DownloadFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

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

QString SaveFolderProblem(const QString &path, qint64 bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString shown = QDir::toNativeSeparators(folder);
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("The folder %1 does not exist.").arg(shown);
    if (!info.isDir())
        return QStringLiteral("%1 is not a folder.").arg(shown);
    // isWritable() reads the permissions, which neither root nor a
    // read-only mount heed; a file made and removed tells for certain.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vantreel-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("Vantreel cannot save files in the folder %1.").arg(shown);
    probe.close();
    const QStorageInfo storage(folder);
    if (bytes > 0 && storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes) {
        const QLocale locale;
        return QStringLiteral("The folder %1 has room for %2, and the file needs %3.")
            .arg(shown, locale.formattedDataSize(storage.bytesAvailable(), 1, QLocale::DataSizeTraditionalFormat),
                locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat));
    }
    return {};
}
