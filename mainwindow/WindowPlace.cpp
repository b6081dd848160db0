#include "mainwindow/WindowPlace.h"

#include <algorithm>

QRect FitToScreen(QRect window, const QRect &available)
{
    if (!available.isValid())
        return window;
    window.setSize(window.size().boundedTo(available.size()));
    // Whatever sticks out on the right or at the bottom comes back first, so
    // that the top left, with the window's menu and caption, is always on screen.
    window.moveLeft(std::max(available.left(), std::min(window.left(), available.right() - window.width() + 1)));
    window.moveTop(std::max(available.top(), std::min(window.top(), available.bottom() - window.height() + 1)));
    return window;
}
