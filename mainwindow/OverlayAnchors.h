#pragma once

#include <QObject>
#include <QRect>

#include <utility>
#include <vector>

class QWidget;

// How a panel floating over the page keeps its place when the window is
// resized: pinned to the bottom and one side, or (Centre) keeping its size
// while its centre keeps the same proportional place in the area.
enum class Anchor { LeftBottom, RightBottom, Centre };

QRect AnchoredGeometry(const QRect &designGeometry, const QSize &designArea, const QSize &area, Anchor anchor);

// The panels' anchored places moved and cut to fit room (the page's part of
// the area, below the bars): each inside it, and a Centre panel ending above
// the bottom panels it would otherwise run into. In the order given.
std::vector<QRect> FittedGeometries(const std::vector<std::pair<QRect, Anchor>> &anchored, const QRect &room);

// Keeps floating panels in place over `area`, whose size at design time was
// `designArea`, and inside `room`, a child of area, whatever the bars above it
// take: a launch bar wrapped onto a second row stays in sight.
class OverlayAnchors final : public QObject {
    Q_OBJECT

public:
    OverlayAnchors(QWidget *area, QSize designArea, QWidget *room = nullptr);

    void add(QWidget *overlay, Anchor anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Overlay {
        QWidget *widget;
        QRect designGeometry;
        Anchor anchor;
    };
    void place() const;

    QWidget *m_area;
    QWidget *m_room;
    QSize m_designArea;
    std::vector<Overlay> m_overlays;
};
