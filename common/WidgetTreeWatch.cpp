/*
 * Spreads one event filter over a tree of widgets: a recursive walk covers those already there,
 * and a ChildAdded event starts the same walk at the newcomer.
 */
#include "common/WidgetTreeWatch.h"

#include <QChildEvent>
#include <QWidget>

void WatchWidgetTree(QObject *filter, QWidget *widget)
{
    if (!widget)
        return;
    // Installing twice would see each event twice; removing first keeps one.
    widget->removeEventFilter(filter);
    widget->installEventFilter(filter);
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        WatchWidgetTree(filter, child);
}

void WatchAddedChild(QObject *filter, QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ChildAdded || !watched->isWidgetType())
        return;
    // A child that is no widget, such as a timer, casts to null and is skipped.
    if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
        WatchWidgetTree(filter, child);
}
