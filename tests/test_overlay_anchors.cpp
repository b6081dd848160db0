#include "mainwindow/OverlayAnchors.h"

#include <gtest/gtest.h>

namespace {
const QSize Design(667, 490);
}

TEST(AnchoredGeometry, PanelsKeepTheirEdgesOrProportionalCentre)
{
    const struct {
        Anchor anchor;
        QRect design;
        QSize area;
        QRect expected;
    } cases[] = {
        {Anchor::RightBottom, {534, 392, 113, 49}, Design, {534, 392, 113, 49}},
        {Anchor::RightBottom, {534, 392, 113, 49}, {767, 590}, {634, 492, 113, 49}},
        {Anchor::LeftBottom, {3, 408, 190, 35}, {767, 440}, {3, 358, 190, 35}},
        // Centre (328.5, 244.5) keeps its proportional place; the size stays.
        {Anchor::Centre, {8, 96, 641, 297}, Design, {8, 96, 641, 297}},
        {Anchor::Centre, {8, 96, 641, 297}, {1334, 980}, {337, 341, 641, 297}},
    };
    for (const auto &c : cases) {
        const QRect got = AnchoredGeometry(c.design, Design, c.area, c.anchor);
        EXPECT_EQ(got.size(), c.expected.size());
        EXPECT_NEAR(got.x(), c.expected.x(), 1);
        EXPECT_NEAR(got.y(), c.expected.y(), 1);
    }
}
