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

OverlayAnchors::OverlayAnchors(QWidget *area, QSize designArea)
    : QObject(area)
    , m_area(area)
    , m_designArea(designArea)
{
    area->installEventFilter(this);
}

void OverlayAnchors::add(QWidget *overlay, Anchor anchor)
{
    m_overlays.push_back({overlay, overlay->geometry(), anchor});
    overlay->raise();
    place(m_overlays.back());
}

bool OverlayAnchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize) {
        for (const Overlay &overlay : m_overlays)
            place(overlay);
    }
    return false;
}

void OverlayAnchors::place(const Overlay &overlay) const
{
    overlay.widget->setGeometry(AnchoredGeometry(overlay.designGeometry, m_designArea, m_area->size(), overlay.anchor));
}
