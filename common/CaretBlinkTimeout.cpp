/*
 * Switches the caret's blinking through the application-wide cursor flash time: 0 at rest, the
 * value saved at construction when awake. A filter on the application sees input before its
 * receiver and calls wake(). That starts the single-shot timer which leads back to rest().
 */
#include "common/CaretBlinkTimeout.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>

CaretBlinkTimeout::CaretBlinkTimeout(QApplication &application, int blinkForMs)
    : m_application(application)
    , m_flashTime(QApplication::cursorFlashTime())
{
    m_restSoon.setSingleShot(true);
    m_restSoon.setInterval(blinkForMs);
    connect(&m_restSoon, &QTimer::timeout, this, &CaretBlinkTimeout::rest);
    m_application.installEventFilter(this);
    // The flash time must be saved before this call, which sets it to 0.
    rest();
}

CaretBlinkTimeout::~CaretBlinkTimeout()
{
    m_application.removeEventFilter(this);
    if (m_resting)
        QApplication::setCursorFlashTime(m_flashTime);
}

bool CaretBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod: wake(); break;
    case QEvent::FocusIn:
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::MouseFocusReason:
        case Qt::ShortcutFocusReason: wake(); break;
        default: break;
        }
        break;
    default: break;
    }
    // QObject's filter returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void CaretBlinkTimeout::rest()
{
    // A flash time of 0 is Qt's caret that never blinks; it stays shown.
    if (m_flashTime <= 0)
        return;
    m_resting = true;
    QApplication::setCursorFlashTime(0);
}

void CaretBlinkTimeout::wake()
{
    if (m_resting) {
        m_resting = false;
        QApplication::setCursorFlashTime(m_flashTime);
    }
    // Restarts a running timer: at 10,000 ms, keys at 0 s and 6 s bring rest at 16 s.
    m_restSoon.start();
}
