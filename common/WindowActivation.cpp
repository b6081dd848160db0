/*
 * Runs a callback when its window is first activated and when it is activated right after one of
 * the program's own forms. The filter remembers whether the last other window to activate carried
 * the own-form property, and forgets it once its own window is active.
 */
#include "common/WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
constexpr auto OwnFormProperty = "vantreelOwnForm";
}

FormActivationWatcher::FormActivationWatcher(QWidget *window, std::function<void()> onActivate)
    : QObject(window)
    , m_window(window)
    , m_onActivate(std::move(onActivate))
{
    // Installed on the application, since activations of other windows must be seen as well.
    qApp->installEventFilter(this);
}

void FormActivationWatcher::markAsOwnForm(QWidget *form)
{
    form->setProperty(OwnFormProperty, true);
}

bool FormActivationWatcher::isOwnForm(const QWidget *window)
{
    return window && window->property(OwnFormProperty).toBool();
}

bool FormActivationWatcher::eventFilter(QObject *watched, QEvent *event)
{

    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    if (widget != m_window) {
        // Remembered now: the form is usually gone by the time we are back.
        m_lastOtherWasOwnForm = isOwnForm(widget);
        return false;
    }
    // Copied before the reset below; both flags are settled before the callback runs, so an
    // activation it causes finds them up to date.
    const bool fromOwnForm = m_lastOtherWasOwnForm;
    const bool first = !m_activatedBefore;
    m_activatedBefore = true;
    m_lastOtherWasOwnForm = false;
    if (first || fromOwnForm)
        m_onActivate();
    return false;
}
