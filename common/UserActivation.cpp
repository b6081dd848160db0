/*
 * Keeps the time of the last press on the watched widgets in one elapsed timer. The event filter
 * restarts it, recent() compares its age with a limit, and consume() invalidates it, so that
 * recent() answers false until the next press.
 */
#include "common/UserActivation.h"

#include "common/WidgetTreeWatch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

UserActivation::UserActivation(QObject *parent)
    : QObject(parent)
{ }

void UserActivation::watch(QWidget *widget)
{
    WatchWidgetTree(this, widget);
}

bool UserActivation::recent(qint64 msecs) const
{
    // An age of exactly msecs still counts as recent, as hasExpired() is true only beyond it.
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
    // Runs before the switch, which ignores ChildAdded, so that widgets added later are watched
    // too.
    WatchAddedChild(this, watched, event);
    switch (event->type()) {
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
