/*
 * Filters wheel events on the watched widgets and turns Ctrl+wheel movement into stepped signals.
 */
#include "mainwindow/WheelZoom.h"

#include "common/WidgetTreeWatch.h"

#include <QWheelEvent>

WheelZoom::WheelZoom(QObject *parent)
    : QObject(parent)
{ }

void WheelZoom::watch(QWidget *widget)
{
    WatchWidgetTree(this, widget);
}

bool WheelZoom::eventFilter(QObject *watched, QEvent *event)
{
    WatchAddedChild(this, watched, event);
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier)) {
        // Turning without Ctrl discards a partial step, so it does not count towards the next
        // zoom.
        m_pending = 0;
        return QObject::eventFilter(watched, event);
    }
    // Wheels that turn sideways only leave the zoom alone.
    m_pending += wheel->angleDelta().y();
    // Three movements of 50 make 150: one step is sent and 30 stays pending.
    while (m_pending >= StepAngle || m_pending <= -StepAngle) {
        const int direction = m_pending > 0 ? 1 : -1;
        m_pending -= direction * StepAngle;
        emit stepped(direction);
    }
    return true;
}
