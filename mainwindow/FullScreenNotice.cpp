#include "mainwindow/FullScreenNotice.h"

#include "common/DisplayText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Below the top edge, where the page's own controls seldom are.
constexpr int TopMargin = 24;

} // namespace

FullScreenNotice::FullScreenNotice(QWidget *window)
    : QWidget(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_window(window)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("fullScreenNotice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // A host is outside text: never markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setObjectName(QStringLiteral("fullScreenNoticeText"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(m_label);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    m_label->setForegroundRole(QPalette::ToolTipText);

    m_hide.setSingleShot(true);
    m_hide.setInterval(ShownMs);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    // The window changes its size as it goes full screen, after the page asked.
    m_window->installEventFilter(this);
}

void FullScreenNotice::show(const QString &encodedHost)
{
    const QString host = encodedHost.isEmpty() ? tr("This page") : DisplayText::host(encodedHost);
    m_label->setText(tr("%1 is now full screen. Press Esc to leave.").arg(host));
    adjustSize();
    placeOverWindow();
    QWidget::show();
    raise();
    m_hide.start();
}

QString FullScreenNotice::text() const
{
    return m_label->text();
}

bool FullScreenNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            placeOverWindow();
            raise();
            break;
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FullScreenNotice::placeOverWindow()
{
    // No wider than the window: a long host is cut by the label, not the window.
    setMaximumWidth(qMax(1, m_window->width()));
    resize(qMin(sizeHint().width(), m_window->width()), sizeHint().height());
    const QPoint topLeft = m_window->mapToGlobal(QPoint(0, 0));
    move(topLeft.x() + (m_window->width() - width()) / 2, topLeft.y() + TopMargin);
}
