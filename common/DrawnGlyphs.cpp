#include "common/DrawnGlyphs.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace {

QPixmap readPng(const QString &path, qreal ratio)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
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
