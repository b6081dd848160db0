#include "mainwindow/WindowPlacement.h"

#include "mainwindow/FullScreenFeature.h"
#include "mainwindow/Main.h"
#include "mainwindow/OpenWindows.h"
#include "mainwindow/WindowOrigin.h"
#include "mainwindow/WindowPlace.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {
// Where the last window closed was, for the next start.
constexpr auto WindowPlaceKey = "window/geometry";
// How long the window manager takes to put a window back from full screen.
constexpr int LeavingFullScreenMs = 1000;
} // namespace

WindowPlacement::WindowPlacement(WindowHost &host, QSize clientArea, bool keepPlace, const WindowOrigin &origin,
    const FullScreenFeature &fullScreen)
    : WindowFeature(host)
    , m_keepPlace(keepPlace)
    , m_origin(origin)
    , m_fullScreen(fullScreen)
{
    QWidget *window = host.window();
    window->installEventFilter(this);
    window->resize(clientArea);
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void WindowPlacement::shown()
{
    if (std::exchange(m_placed, true))
        return;
    QWidget *window = m_host.window();
    const QList<QWidget *> others = OtherMainWindowsShown(window);
    if (const QWidget *from = m_origin.opener() ? m_origin.opener() : others.value(0)) {
        cascadeFrom(*from, others);
    } else if (m_keepPlace) {
        const QByteArray saved = QSettings().value(QLatin1String(WindowPlaceKey)).toByteArray();
        if (!saved.isEmpty())
            window->restoreGeometry(saved);
    }
    fitToScreen();
}

void WindowPlacement::cascadeFrom(const QWidget &from, const QList<QWidget *> &others)
{
    // Every window comes a title bar lower and to the right of the one it
    // follows: windows opened together (restored, handed over, a link's) are
    // each seen, none exactly over another. The new window is not framed
    // yet; its frame will be the one it follows.
    QWidget *window = m_host.window();
    const QRect outer = from.frameGeometry();
    const QRect inner = from.geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
    // No frame known, or too thin to be a title bar: the usual title bar's.
    const int step = frame.top() > 4 ? frame.top() : CascadeOffset.y();
    QList<QPoint> taken;
    for (const QWidget *other : others)
        taken << other->frameGeometry().topLeft();
    const QScreen *screen = from.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    window->setGeometry(CascadeFrom(outer, step, available, taken).marginsRemoved(frame));
}

void WindowPlacement::activated()
{
    // The window manager frames the window only once it is on screen: the
    // first time the frame is known (it is by the window's first activation),
    // the window is fitted again with it, so that its title bar is not left
    // above the screen at a large scale.
    QWidget *window = m_host.window();
    if (m_placed && !m_framed && window->frameGeometry() != window->geometry()) {
        m_framed = true;
        fitToScreen();
    }
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *window = m_host.window();
    if (watched != window)
        return false;
    if (event->type() == QEvent::WindowStateChange
        && (static_cast<QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowFullScreen)
        && !window->isFullScreen()) {
        // Back from full screen, the window manager frames the window again
        // and, at a large scale, puts it back a title bar lower than it was,
        // its bottom off the screen: for a moment, each place it is given is
        // fitted to the screen.
        m_leftFullScreen = true;
        QTimer::singleShot(LeavingFullScreenMs, this, [this] { m_leftFullScreen = false; });
    } else if (m_leftFullScreen && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        QTimer::singleShot(0, this, &WindowPlacement::fitToScreen);
    }
    return false;
}

void WindowPlacement::keep()
{
    // A private run's settings go with it.
    if (m_keepPlace && !m_fullScreen.isFullScreen())
        QSettings().setValue(QLatin1String(WindowPlaceKey), m_host.window()->saveGeometry());
}

void WindowPlacement::fitToScreen()
{
    QWidget *window = m_host.window();
    if (window->isMaximized() || window->isFullScreen())
        return;
    if (const QScreen *screen = window->screen()) {
        // The frame is the window's too: the whole of it lies on the screen.
        const QRect geometry = window->geometry();
        const QRect frameGeometry = window->frameGeometry();
        const QMargins frame(geometry.left() - window->x(), geometry.top() - window->y(),
            frameGeometry.right() - geometry.right(), frameGeometry.bottom() - geometry.bottom());
        const QRect fitted = FitToScreen(geometry.marginsAdded(frame), screen->availableGeometry()).marginsRemoved(frame);
        if (fitted != geometry)
            window->setGeometry(fitted);
    }
}
