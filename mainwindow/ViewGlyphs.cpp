#include "mainwindow/ViewGlyphs.h"

#include <array>

QIcon NavigatorIcon(NavigatorImage image)
{
    static constexpr std::array names{"back", "forward", "stop", "refresh", "stop-busy"};
    const QString name = QString::fromLatin1(names[static_cast<std::size_t>(image)]);
    QIcon icon;
    icon.addFile(QStringLiteral(":/nav/%1.svg").arg(name), QSize(30, 20), QIcon::Normal);
    icon.addFile(QStringLiteral(":/nav/%1-hot.svg").arg(name), QSize(30, 20), QIcon::Active);
    return icon;
}

QIcon LaunchGlyph(const QString &name)
{
    return QIcon(QStringLiteral(":/launch/%1.svg").arg(name));
}
