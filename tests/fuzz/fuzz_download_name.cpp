// Property: for any proposed name, the chosen path stays directly in its folder, its name is never empty, ".",
// ".." or hidden, fits DownloadFileName::MaxBytes, and holds no bidi, invisible or control character.
#include "downloads/DownloadFileName.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
const QString Folder = QStringLiteral("/home/person/Downloads");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The name as the engine hands it over: UTF-8 from the wire, or raw UTF-16.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString names[] = {
        QString::fromUtf8(bytes),
        QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2),
    };
    for (const QString &name : names) {
        const QString path = DownloadFileName::pathIn(Folder, name);
        const QFileInfo info(path);
        const QString fileName = info.fileName();
        if (info.absolutePath() != Folder || path != Folder + QLatin1Char('/') + fileName)
            abort();
        if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) || fileName.contains(QLatin1Char('/'))
            || fileName.contains(QLatin1Char('\\')))
            abort();
        if (fileName.toUtf8().size() > DownloadFileName::MaxBytes || !fileName.isValidUtf16())
            abort();
        for (const char32_t c : fileName.toUcs4()) {
            if (DownloadFileName::isRemoved(c))
                abort();
        }
        if (DownloadFileName::cleaned(fileName) != fileName) // cleaning is stable
            abort();
    }
    return 0;
}
