#include "pagetools/PdfFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

std::optional<QString> PdfFile::write(const QString &path, const QByteArray &pdf)
{
    const QFileInfo target(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    if (!target.absoluteDir().exists())
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    if (target.isDir())
        return QStringLiteral("%1 is a folder").arg(QDir::toNativeSeparators(target.absoluteFilePath()));
    // Written beside the file and put in its place only once complete.
    QSaveFile file(target.absoluteFilePath());
    // Unbuffered: the one write meets a full disk itself, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("the folder %1 cannot be written to (%2)").arg(folder, file.errorString());
    if (file.write(pdf) == pdf.size() && file.commit())
        return std::nullopt;
    if (file.error() == QFileDevice::ResourceError || QStorageInfo(folder).bytesAvailable() < pdf.size())
        return QStringLiteral("the disk is full");
    return QStringLiteral("%1 could not be written (%2)")
        .arg(QDir::toNativeSeparators(target.absoluteFilePath()), file.errorString());
}
