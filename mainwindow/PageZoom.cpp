#include "mainwindow/PageZoom.h"

#include <iterator>

double NextZoom(double now, int direction)
{
    // Factors come back from the engine rounded; a hair's difference is none.
    constexpr double Same = 0.001;
    if (direction == 0)
        return 1.0;
    if (direction > 0) {
        for (const double step : ZoomSteps)
            if (step > now + Same)
                return step;
        return ZoomSteps[std::size(ZoomSteps) - 1];
    }
    double next = ZoomSteps[0];
    for (const double step : ZoomSteps)
        if (step < now - Same)
            next = step;
    return next;
}
