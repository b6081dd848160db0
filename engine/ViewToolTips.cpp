#include "engine/ViewToolTips.h"

#include "common/DisplayText.h"

#include <QChildEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

ViewToolTips::ViewToolTips(QWidget *view)
    : QObject(view)
    , m_view(view)
{
    watch(view);
}

void ViewToolTips::watch(QObject *object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool ViewToolTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Installing twice leaves one filter in place.
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    case QEvent::ToolTip: {
        auto *widget = static_cast<QWidget *>(watched);
        const QString text = widget->toolTip();
        // A widget inside without a tooltip of its own hands the event on to
        // the view, which holds the page's.
        if (text.isEmpty() && widget != m_view)
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), DisplayText::toolTip(text), widget, {}, widget->toolTipDuration());
        return true;
    }
    default: return false;
    }
}
