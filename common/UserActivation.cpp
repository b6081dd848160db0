#include "common/UserActivation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

UserActivation::UserActivation(QObject *parent)
    : QObject(parent)
{ }

void UserActivation::watch(QWidget *widget)
{
    if (!widget)
        return;
    // Installing twice would count each press twice; removing first keeps one.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        watch(child);
}

bool UserActivation::recent(qint64 msecs) const
{
    return m_lastPress.isValid() && !m_lastPress.hasExpired(msecs);
}

void UserActivation::consume()
{
    m_lastPress.invalidate();
}

void UserActivation::record()
{
    m_lastPress.start();
}

bool UserActivation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The engine makes the view's input child (its focus proxy) only once a page is shown.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
            child && watched->isWidgetType())
            watch(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin: record(); break;
    case QEvent::KeyPress: {
        // A modifier alone, or a key the system repeats, is no new act.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat() && key->key() != Qt::Key_Shift && key->key() != Qt::Key_Control
            && key->key() != Qt::Key_Alt && key->key() != Qt::Key_Meta)
            record();
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
