#pragma once

#include <QObject>
#include <QRect>

#include <vector>

class QWidget;

// How a panel floating over the page keeps its place when the window is
// resized: pinned to the bottom and one side, or (Centre) keeping its size
// while its centre keeps the same proportional place in the area.
enum class Anchor { LeftBottom, RightBottom, Centre };

QRect AnchoredGeometry(const QRect &designGeometry, const QSize &designArea, const QSize &area, Anchor anchor);

// Keeps floating panels in place over `area`, whose size at design time was
// `designArea`.
class OverlayAnchors final : public QObject {
    Q_OBJECT

public:
    OverlayAnchors(QWidget *area, QSize designArea);

    void add(QWidget *overlay, Anchor anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Overlay {
        QWidget *widget;
        QRect designGeometry;
        Anchor anchor;
    };
    void place(const Overlay &overlay) const;

    QWidget *m_area;
    QSize m_designArea;
    std::vector<Overlay> m_overlays;
};
