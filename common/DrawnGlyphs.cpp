#include "common/DrawnGlyphs.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace {

// Decoded once: every window shows the same glyphs, some of them twice (a
// button and its menu item). Images, not pixmaps, are kept, as they may
// outlive the application.
QPixmap readPng(const QString &path, qreal ratio)
{
    static QHash<QString, QImage> read;
    auto found = read.find(path);
    if (found == read.end()) {
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        image.setDevicePixelRatio(ratio);
        found = read.insert(path, std::move(image));
    }
    return QPixmap::fromImage(*found);
}

} // namespace

void AddDrawnGlyph(QIcon &icon, const QString &name, QIcon::Mode mode)
{
    const QString path = QStringLiteral(":/glyphs/") + name;
    icon.addPixmap(readPng(path + QStringLiteral(".png"), 1), mode);
    icon.addPixmap(readPng(path + QStringLiteral("@2x.png"), 2), mode);
}

QIcon DrawnGlyph(const QString &name)
{
    QIcon icon;
    AddDrawnGlyph(icon, name);
    return icon;
}
