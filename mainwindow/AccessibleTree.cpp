#include "mainwindow/AccessibleTree.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSizeGrip>
#include <QTimer>
#include <QWindow>

namespace {
// The object name Qt Quick gives the window a QQuickWidget renders into.
constexpr auto RenderWindowName = "QQuickWidgetOffscreenWindow";
} // namespace

AccessibleTree::AccessibleTree(QWidget *window, QWidget *page)
    : QObject(window)
    , m_window(window)
    , m_page(page)
{
    nameScrollBars();
    for (QSizeGrip *grip : window->findChildren<QSizeGrip *>())
        grip->setAccessibleName(QStringLiteral("Size grip"));
    page->installEventFilter(this);
    leaveOutRenderWindows();
}

void AccessibleTree::nameDropDownParts(QComboBox *box, const QString &listName)
{
    // On Linux Qt names a drop-down by its text; the field inside it takes the
    // box's own name, so the one a person types in is announced by its purpose.
    if (QLineEdit *field = box->lineEdit())
        field->setAccessibleName(box->accessibleName());
    box->view()->setAccessibleName(listName);
}

void AccessibleTree::nameScrollBars()
{
    for (QAbstractScrollArea *area : m_window->findChildren<QAbstractScrollArea *>()) {
        area->verticalScrollBar()->setAccessibleName(QStringLiteral("Vertical scroll bar"));
        area->horizontalScrollBar()->setAccessibleName(QStringLiteral("Horizontal scroll bar"));
    }
}

bool AccessibleTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::ChildAdded && !m_due) {
        m_due = true;
        QTimer::singleShot(0, this, [this] {
            m_due = false;
            leaveOutRenderWindows();
        });
    }
    return false;
}

void AccessibleTree::leaveOutRenderWindows()
{
    // Qt WebEngine shows the page through a QQuickWidget, whose hidden render
    // window Qt lists as one more top-level window of the program: assistive
    // technology found an empty window named "Offscreen" beside the browser's.
    // That window is never made on screen; marked as a popup, it drops out of
    // the program's accessible windows, as Qt leaves popups out of that list.
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String(RenderWindowName) && window->type() != Qt::Popup)
            window->setFlags(window->flags() | Qt::Popup);
    }
}
