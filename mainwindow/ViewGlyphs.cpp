/*
 * Builds the window's icons from drawn glyphs looked up by name.
 */
#include "mainwindow/ViewGlyphs.h"

#include "common/DrawnGlyphs.h"

#include <array>

QIcon NavigatorIcon(NavigatorImage image)
{
    // Indexed by NavigatorImage, so the order must match its values: StopWhileLoading is 4 and
    // picks "stop-busy".
    static constexpr std::array names{"back", "forward", "stop", "refresh", "stop-busy"};
    const QString name = QString::fromLatin1(names[static_cast<std::size_t>(image)]);
    QIcon icon;
    AddDrawnGlyph(icon, QStringLiteral("nav/") + name, QIcon::Normal);
    AddDrawnGlyph(icon, QStringLiteral("nav/%1-hot").arg(name), QIcon::Active);
    return icon;
}

QIcon LaunchGlyph(const QString &name)
{
    return DrawnGlyph(QStringLiteral("launch/") + name);
}
