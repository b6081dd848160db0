#include "TestUtil.h"

#include "mainwindow/WindowPlace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char *name;
    QRect window;
    QRect available;
    QRect placed;
};

TEST(WindowPlace, FitsTheWindowToTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const std::vector<Case> cases = {
        {"inside stays as it is", {100, 100, 667, 512}, screen, {100, 100, 667, 512}},
        {"too far right comes back", {1000, 100, 667, 512}, screen, {613, 100, 667, 512}},
        {"too low comes back", {100, 800, 667, 512}, screen, {100, 512, 667, 512}},
        {"above and left of the screen comes in", {-300, -50, 667, 512}, screen, {0, 0, 667, 512}},
        // The design's size at a scale factor of 2 on a 1280x1024 screen: a
        // logical screen of 640x512 with a panel of 24 at the top.
        {"larger than the screen shrinks to it", {0, 0, 667, 540}, {0, 24, 640, 488}, {0, 24, 640, 488}},
        {"a second screen's area", {1500, 100, 667, 512}, {1280, 0, 1920, 1080}, {1500, 100, 667, 512}},
        {"no screen known leaves it", {10, 10, 667, 512}, {}, {10, 10, 667, 512}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = FitToScreen(c.window, c.available);
        EXPECT_EQ(placed, c.placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        if (c.available.isValid()) {
            EXPECT_TRUE(c.available.contains(placed));
        }
    }
}

struct CascadeCase {
    const char *name;
    QRect from;
    QList<QPoint> taken;
    QRect placed;
};

TEST(WindowPlace, CascadesEachWindowWhereItIsSeen)
{
    // A logical screen of 640x512 (1280x1024 at a scale factor of 2) with a
    // panel of 24 at the top; a title bar of 20.
    const QRect available(0, 24, 640, 488);
    const int step = 20;
    const std::vector<CascadeCase> cases = {
        {"a title bar lower and to the right", {100, 100, 400, 300}, {{100, 100}}, {120, 120, 400, 300}},
        {"past the places taken", {100, 100, 400, 300}, {{100, 100}, {120, 120}, {140, 140}}, {160, 160, 400, 300}},
        {"leaving the screen, shrunk to stay on it", {230, 200, 400, 300}, {{230, 200}}, {250, 220, 390, 292}},
        {"too little left starts again at the corner", {340, 312, 300, 200}, {{340, 312}}, {0, 24, 300, 200}},
        {"the corner taken too goes on from there", {340, 312, 300, 200}, {{340, 312}, {0, 24}},
            {20, 44, 300, 200}},
        // Windows restored from a run at a larger scale: as large as the
        // screen, each would hide the one below exactly.
        {"as large as the screen", {0, 24, 640, 488}, {{0, 24}}, {20, 44, 620, 468}},
        {"the third of them", {20, 44, 620, 468}, {{0, 24}, {20, 44}}, {40, 64, 600, 448}},
        {"from a window partly off the screen", {-100, -100, 400, 300}, {}, {20, 44, 400, 300}},
    };
    for (const CascadeCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = CascadeFrom(c.from, step, available, c.taken);
        EXPECT_EQ(placed, c.placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        EXPECT_TRUE(available.contains(placed));
    }
}

} // namespace
