#include "mainwindow/PageZoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    double now;
    int direction;
    double next;
};

TEST(PageZoom, StepsInOutAndBack)
{
    const std::vector<Case> cases = {
        {1.0, 1, 1.1}, {1.0, -1, 0.9}, {1.1, -1, 1.0}, {2.0, 0, 1.0}, {0.25, 0, 1.0},
        // The ends hold.
        {5.0, 1, 5.0}, {0.25, -1, 0.25},
        // Between steps (a stored site zoom of 140 %) to the neighbouring step.
        {1.4, 1, 1.5}, {1.4, -1, 1.25},
        // The engine's rounding is no step.
        {1.0999, 1, 1.25}, {0.9001, -1, 0.8},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(NextZoom(c.now, c.direction), c.next) << c.now << " " << c.direction;
}

} // namespace
