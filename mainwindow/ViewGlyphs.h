#pragma once

#include <QIcon>

// The window's image lists. NavigatorImages and NavigatorHotImages hold five
// 30 x 20 images each; an icon made here shows the hot one under the mouse.
enum class NavigatorImage { Back = 0, Forward = 1, Stop = 2, Refresh = 3, StopWhileLoading = 4 };

QIcon NavigatorIcon(NavigatorImage image);
QIcon LaunchGlyph(const QString &name);
