#include "common/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace {

// What the window manager adds around the window: its title bar and edges.
QMargins frameOf(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom()};
}

QString keyFor(const QString &sizeKey)
{
    return QStringLiteral("windowSize/") + sizeKey;
}

} // namespace

QRect FitToScreen(QRect window, const QRect &available)
{
    if (!available.isValid())
        return window;
    window.setSize(window.size().boundedTo(available.size()));
    // Whatever sticks out on the right or at the bottom comes back first, so
    // that the top left, with the window's menu and caption, is always on screen.
    window.moveLeft(std::max(available.left(), std::min(window.left(), available.right() - window.width() + 1)));
    window.moveTop(std::max(available.top(), std::min(window.top(), available.bottom() - window.height() + 1)));
    return window;
}

WindowFit::WindowFit(QWidget *window, Kind kind, const char *sizeKey)
    : QObject(window)
    , m_window(window)
    , m_kind(kind)
    , m_sizeKey(sizeKey ? QString::fromLatin1(sizeKey) : QString())
{
    window->installEventFilter(this);
}

void WindowFit::manage(QWidget *window, Kind kind, const char *sizeKey)
{
    if (kind == Kind::Dialog) {
        // Without the hint the window manager decides the buttons itself,
        // and gives a dialog minimise and maximise buttons that take the
        // caption's room and mean nothing for a question. A dialog that
        // chose its buttons already keeps them.
        const Qt::WindowFlags flags = window->windowFlags();
        window->setWindowFlags(flags & Qt::CustomizeWindowHint
                ? flags & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)
                : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                    | Qt::WindowCloseButtonHint);
    }
    new WindowFit(window, kind, sizeKey);
}

int WindowFit::captionWidth(const QWidget *window)
{
    // The window manager draws the caption in its own font, usually a bold
    // one near the program's; its icon, buttons and margins take about as
    // many line heights again.
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window->windowTitle()) + 8 * metrics.height();
}

bool WindowFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Before the window is mapped: where it goes is where it appears.
        if (!m_placed)
            place();
        else
            fit(frameOf(m_window));
        break;
    case QEvent::WindowActivate:
        // The frame is known only once the window manager has framed the
        // window; fitted again with it, the title bar is not left above the
        // screen nor the bottom edge below it.
        if (m_placed && !m_framed && m_window->frameGeometry() != m_window->geometry()) {
            m_framed = true;
            fit(frameOf(m_window));
        }
        break;
    case QEvent::Hide:
        keepSize();
        break;
    default:
        break;
    }
    return false;
}

void WindowFit::place()
{
    m_placed = true;
    QWidget *owner = m_window->parentWidget() ? m_window->parentWidget()->window() : QApplication::activeWindow();
    if (owner == m_window || (owner && !owner->isVisible()))
        owner = nullptr;
    if (!m_sizeKey.isEmpty()) {
        const QSize kept = QSettings().value(keyFor(m_sizeKey)).toSize();
        if (kept.isValid())
            m_window->resize(kept);
    }
    if (m_kind == Kind::Dialog)
        m_window->resize(std::max(m_window->width(), captionWidth(m_window)), m_window->height());

    const QScreen *screen = owner ? owner->screen() : m_window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Not framed yet: the owner's frame is the best guess at its own.
    const QMargins frame = owner ? frameOf(owner) : QMargins();
    QRect placed(QPoint(), m_window->size());
    if (owner)
        placed.moveCenter(owner->geometry().center());
    else if (available.isValid())
        placed.moveCenter(available.center());
    else
        placed.moveTopLeft(m_window->pos());
    m_window->setGeometry(placed);
    fit(frame);
    // A dialog that keeps no size is not one to resize: the window manager
    // then offers no maximise button either.
    if (m_kind == Kind::Dialog && m_sizeKey.isEmpty())
        m_window->setFixedSize(m_window->size());
    m_placedSize = m_window->size();
}

void WindowFit::fit(QMargins frame)
{
    if (m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize room = available.marginsRemoved(frame).size();
    // Content that needs more than the screen gives is squeezed rather than
    // pushing the window's edges, and its close button, off the screen.
    const QSize least = m_window->minimumSize();
    if (least.width() > room.width() || least.height() > room.height())
        m_window->setMinimumSize(least.boundedTo(room));
    if (m_kind == Kind::Dialog)
        m_window->setMinimumWidth(std::min(std::max(m_window->minimumWidth(), captionWidth(m_window)), room.width()));
    const QRect geometry = m_window->geometry();
    const QRect fitted = FitToScreen(geometry.marginsAdded(frame), available).marginsRemoved(frame);
    if (fitted != geometry)
        m_window->setGeometry(fitted);
}

void WindowFit::keepSize()
{
    // Only a size the person gave it: a window merely shown writes nothing.
    if (m_sizeKey.isEmpty() || !m_placed || m_window->isMaximized() || m_window->isFullScreen()
        || m_window->size() == m_placedSize)
        return;
    m_placedSize = m_window->size();
    QSettings().setValue(keyFor(m_sizeKey), m_placedSize);
}
