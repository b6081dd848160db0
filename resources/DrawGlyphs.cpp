// Draws the window's glyphs from their SVG sources into PNG files at build
// time, at each size and scale a window asks for, so that the program draws
// none of them itself: it loads neither Qt SVG nor its icon plug-in to start,
// and the first paint only copies pixels.
//
//   vantreel_draw_glyphs OUTPUT_FOLDER SOURCE_FOLDER NAME:WIDTHxHEIGHT[:OUTPUT]...
//
// Each NAME.svg under SOURCE_FOLDER becomes OUTPUT.png (NAME.png unless
// given) at that size and OUTPUT@2x.png at twice it (Qt's icons take the @2x
// file on their own).

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool draw(const QString &source, const QString &target, QSize size)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "vantreel_draw_glyphs: %s is not an SVG image\n", qPrintable(source));
        return false;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    QDir().mkpath(QFileInfo(target).path());
    if (!image.save(target, "PNG")) {
        std::fprintf(stderr, "vantreel_draw_glyphs: cannot write %s\n", qPrintable(target));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: vantreel_draw_glyphs OUTPUT_FOLDER SOURCE_FOLDER NAME:WIDTHxHEIGHT[:OUTPUT]...\n");
        return 2;
    }
    const QDir output(arguments.at(1));
    const QDir sources(arguments.at(2));
    for (const QString &glyph : arguments.mid(3)) {
        const QStringList parts = glyph.split(QLatin1Char(':'));
        const QStringList sides = parts.value(1).split(QLatin1Char('x'));
        const QSize size(sides.value(0).toInt(), sides.value(1).toInt());
        if (parts.size() < 2 || parts.size() > 3 || sides.size() != 2 || size.isEmpty()) {
            std::fprintf(stderr, "vantreel_draw_glyphs: %s is not NAME:WIDTHxHEIGHT[:OUTPUT]\n", qPrintable(glyph));
            return 2;
        }
        const QString source = sources.filePath(parts.at(0) + QStringLiteral(".svg"));
        const QString target = output.filePath(parts.value(2, parts.at(0)));
        if (!draw(source, target + QStringLiteral(".png"), size)
            || !draw(source, target + QStringLiteral("@2x.png"), size * 2))
            return 1;
    }
    return 0;
}
