/*
 * Places floating panels in two steps: each panel's design geometry is first carried over to the
 * area's present size according to its anchor, then all of them are fitted together into the room.
 * The two free functions only calculate, while the class remembers the panels and applies the
 * result. Adding a panel, or a resize or move of the area or the room, runs the whole calculation
 * again for every panel.
 */
#include "mainwindow/OverlayAnchors.h"

#include <QEvent>
#include <QWidget>

QRect AnchoredGeometry(const QRect &designGeometry, const QSize &designArea, const QSize &area, Anchor anchor)
{
    const int dx = area.width() - designArea.width();
    const int dy = area.height() - designArea.height();
    switch (anchor) {
    case Anchor::LeftBottom: return designGeometry.translated(0, dy);
    case Anchor::RightBottom: return designGeometry.translated(dx, dy);
    // The centre is scaled in floating point and the size is kept: a centre at (400, 300) in an
    // 800 x 600 design area moves to (500, 300) when the area is 1000 x 600. The design area needs
    // a width and height above zero, as both divide here.
    case Anchor::Centre: {
        const QPointF centre = QRectF(designGeometry).center();
        const QPointF moved(
            centre.x() * area.width() / designArea.width(), centre.y() * area.height() / designArea.height());
        QRect geometry(QPoint(0, 0), designGeometry.size());
        geometry.moveCenter(moved.toPoint());
        return geometry;
    }
    }
    return designGeometry;
}

std::vector<QRect> FittedGeometries(const std::vector<std::pair<QRect, Anchor>> &anchored, const QRect &room)
{
    constexpr int Gap = 4;
    const auto inside = [&room](QRect geometry) {
        // Size is cut before position, so the upper bound passed to qBound is never below the
        // lower one. The + 1 is there because QRect's right() is left() + width() - 1.
        geometry.setWidth(qMin(geometry.width(), room.width()));
        geometry.setHeight(qMin(geometry.height(), room.height()));
        geometry.moveLeft(qBound(room.left(), geometry.left(), room.right() - geometry.width() + 1));
        geometry.moveTop(qBound(room.top(), geometry.top(), room.bottom() - geometry.height() + 1));
        return geometry;
    };
    std::vector<QRect> fitted;
    fitted.reserve(anchored.size());
    for (const auto &[geometry, anchor] : anchored)
        fitted.push_back(inside(geometry));
    for (std::size_t centre = 0; centre < anchored.size(); ++centre) {
        if (anchored[centre].second != Anchor::Centre)
            continue;
        QRect &geometry = fitted[centre];
        for (std::size_t other = 0; other < anchored.size(); ++other) {
            const QRect &bottom = fitted[other];
            if (anchored[other].second == Anchor::Centre || bottom.right() < geometry.left()
                || bottom.left() > geometry.right() || bottom.top() > geometry.bottom())
                continue;
            // Moved up first, into the room above it; cut only where the room
            // above is not enough.
            const int end = bottom.top() - Gap;
            // With the room's top at 100 and a panel 200 high, a bottom panel starting at 350
            // gives an end of 346, and the panel moves up to 147..346. Starting at 250 the end is
            // 246, so the panel stops at 100..299 and is then cut to 100..246.
            geometry.moveBottom(qMax(end, room.top() + geometry.height() - 1));
            if (geometry.bottom() > end)
                geometry.setBottom(qMax(end, geometry.top()));
        }
    }
    return fitted;
}

OverlayAnchors::OverlayAnchors(QWidget *area, QSize designArea, QWidget *room)
    : QObject(area)
    , m_area(area)
    , m_room(room)
    , m_designArea(designArea)
{
    area->installEventFilter(this);
    if (room)
        room->installEventFilter(this);
}

void OverlayAnchors::add(QWidget *overlay, Anchor anchor)
{
    // The geometry the overlay has now is kept as its design geometry, so it must still have its
    // place for the design area when it is added.
    m_overlays.push_back({overlay, overlay->geometry(), anchor});
    overlay->raise();
    place();
}

bool OverlayAnchors::eventFilter(QObject *watched, QEvent *event)
{
    // The room moves down when a bar above it wraps onto another row.
    if ((watched == m_area || watched == m_room) && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    // The event is only observed; returning true would keep it from the area or the room itself.
    return false;
}

void OverlayAnchors::place() const
{
    // Worked out from the design geometry each time, not from the present one, so rounding and
    // cutting do not add up over many resizes and a panel regains its size when there is room
    // again.
    std::vector<std::pair<QRect, Anchor>> anchored;
    for (const Overlay &overlay : m_overlays)
        anchored.emplace_back(
            AnchoredGeometry(overlay.designGeometry, m_designArea, m_area->size(), overlay.anchor), overlay.anchor);
    const std::vector<QRect> fitted = FittedGeometries(anchored, m_room ? m_room->geometry() : m_area->rect());
    for (std::size_t i = 0; i < m_overlays.size(); ++i)
        m_overlays[i].widget->setGeometry(fitted[i]);
}
