#pragma once

// The page zoom's steps by keyboard, as the browsers people know have them,
// from 25 % to 500 %.
inline constexpr double ZoomSteps[] = {
    0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0};

// The zoom factor after one step from now: in (direction > 0) to the next
// larger step, out (< 0) to the next smaller one, or back to 100 % (0). A
// factor between steps (a site's stored zoom may be any number in range) goes
// to the neighbouring step; the ends stay where they are. The zoom panel is
// another thing: it sets the page's CSS zoom, which leaves this factor, and
// the "Zoom: N%" status label that shows it, as they were.
double NextZoom(double now, int direction);
