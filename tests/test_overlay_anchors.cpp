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

TEST(FittedGeometries, PanelsStayInThePageAndOffEachOther)
{
    const QRect zoom(534, 392, 113, 49);
    const QRect ip(3, 408, 190, 35);
    const QRect links(8, 96, 641, 297);
    const struct {
        const char *what;
        QSize area;
        QRect room; // the page's part of the area
    } cases[] = {
        {"as designed", Design, {0, 90, 667, 356}},
        // The launch bar on two rows pushes the page down by a row.
        {"launch bar wrapped", {640, 470}, {0, 112, 640, 314}},
        // Three rows and a short window: the list is cut to what is left.
        {"short window", {512, 340}, {0, 134, 512, 162}},
    };
    for (const auto &c : cases) {
        const std::vector<std::pair<QRect, Anchor>> anchored{
            {AnchoredGeometry(zoom, Design, c.area, Anchor::RightBottom), Anchor::RightBottom},
            {AnchoredGeometry(ip, Design, c.area, Anchor::LeftBottom), Anchor::LeftBottom},
            {AnchoredGeometry(links, Design, c.area, Anchor::Centre), Anchor::Centre},
        };
        const std::vector<QRect> fitted = FittedGeometries(anchored, c.room);
        ASSERT_EQ(fitted.size(), anchored.size());
        for (std::size_t i = 0; i < fitted.size(); ++i) {
            EXPECT_TRUE(c.room.contains(fitted[i])) << c.what << " panel " << i;
            EXPECT_GT(fitted[i].height(), 20) << c.what << " panel " << i;
            for (std::size_t j = i + 1; j < fitted.size(); ++j)
                EXPECT_FALSE(fitted[i].intersects(fitted[j])) << c.what << " panels " << i << " and " << j;
        }
        // Where the room allows, a panel keeps its designed size.
        EXPECT_EQ(fitted[0].size(), zoom.size()) << c.what;
    }
}
