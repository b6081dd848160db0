#include "mainwindow/ProgressGauge.h"

#include <climits>

#include <gtest/gtest.h>

TEST(ProgressGauge, HoldsPositionInRangeAndShowsWholePercent)
{
    const struct {
        int progress, progressMax;
        int position, maximum, percent;
    } cases[] = {
        {0, 100, 0, 100, 0}, {50, 100, 50, 100, 50}, {100, 100, 100, 100, 100},
        {2, 3, 2, 3, 66}, // whole part, not rounded
        {5, 0, 0, 0, 0}, // maximum 0 shows 0 %
        {-7, 100, 0, 100, 0}, // negative progress held at 0
        {150, 100, 100, 100, 100}, // held at the maximum
        {10, -5, 0, 0, 0}, // negative maximum treated as 0
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX, 99}, // no overflow
    };
    for (const auto &c : cases) {
        ProgressGauge gauge;
        gauge.progressChange(c.progress, c.progressMax);
        EXPECT_EQ(gauge.position(), c.position) << c.progress << "/" << c.progressMax;
        EXPECT_EQ(gauge.maximum(), c.maximum) << c.progress << "/" << c.progressMax;
        EXPECT_EQ(gauge.percent(), c.percent) << c.progress << "/" << c.progressMax;
    }
}
