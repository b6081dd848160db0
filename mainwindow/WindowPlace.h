#pragma once

#include "common/WindowFit.h"

#include <QList>
#include <QPoint>
#include <QRect>

// Where a main window goes on the screen, decided without a widget; the fit
// to the screen is every window's (common/WindowFit).

// A window a page opened lies over its opener, shifted down and right by
// this much when the title bar's height is not known, so that the person
// sees that a new window came.
inline constexpr QPoint CascadeOffset(32, 32);

// The frame of a new window cascaded from the frame `from`: shifted down and
// right by step (the title bar's height, so that the one below keeps its
// caption in sight), on to the first place no window in `taken` (their
// frames' top left) holds, starting again at available's top left where it
// would leave the screen, or shrunk to stay on it while it keeps half the
// screen.
QRect CascadeFrom(QRect from, int step, const QRect &available, const QList<QPoint> &taken);
