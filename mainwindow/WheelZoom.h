#pragma once

#include <QObject>

class QWidget;

// Ctrl+wheel over the page zooms in the window's own steps, as Ctrl+plus and
// Ctrl+minus do, so that the level is the one kept for the site: the wheel
// event is taken before the engine zooms by its own steps, which the window
// would never hear of. A notch of a mouse wheel is one step; the small
// movements of a touchpad add up to one.
class WheelZoom final : public QObject {
    Q_OBJECT

public:
    explicit WheelZoom(QObject *parent = nullptr);

    // Watches widget and the widgets under it, those added later included.
    void watch(QWidget *widget);

    // The wheel's movement for one step (Qt's unit: eighths of a degree).
    static constexpr int StepAngle = 120;

signals:
    // +1 zooms in, -1 out.
    void stepped(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_pending = 0;
};
