#pragma once

#include <QPoint>
#include <QRect>

// Where a main window goes on the screen, decided without a widget.

// window moved and shrunk as little as it takes to lie wholly within
// available (the screen's area less its panels): never larger than the
// screen, at any scale factor.
QRect FitToScreen(QRect window, const QRect &available);

// A window a page opened lies over its opener, shifted down and right by
// this much, so that the person sees that a new window came.
inline constexpr QPoint CascadeOffset(32, 32);
