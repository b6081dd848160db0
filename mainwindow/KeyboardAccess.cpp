#include "mainwindow/KeyboardAccess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

namespace {

// The widget that really takes the focus for `widget`: Qt WebEngine's view
// hands it on to the page's own widget.
QWidget *focusTarget(QWidget *widget)
{
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

bool contains(const QWidget *outer, const QWidget *inner)
{
    return inner && (outer == inner || outer->isAncestorOf(inner));
}

} // namespace

KeyboardAccess::KeyboardAccess(
    QWidget *window, QComboBox *addressBox, QWidget *page, std::vector<Panel> panels, std::vector<QWidget *> rest)
    : QObject(window)
    , m_window(window)
    , m_addressBox(addressBox)
    , m_page(page)
    , m_panels(std::move(panels))
    , m_rest(std::move(rest))
{
    // Every desktop browser's keys for the address box; no menu item uses them.
    for (const QKeySequence &keys :
        {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)}) {
        auto *shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, this, &KeyboardAccess::focusAddressBox);
    }
    for (const Panel &panel : m_panels) {
        auto *escape = new QShortcut(
            QKeySequence(Qt::Key_Escape), panel.panel, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, panel.close, &QAbstractButton::click);
        panel.panel->installEventFilter(this);
    }
    page->installEventFilter(this);
    applyTabOrder();
}

void KeyboardAccess::focusAddressBox()
{
    m_addressBox->setFocus(Qt::ShortcutFocusReason);
    // Already in the box, the focus does not come in anew: select here.
    m_addressBox->lineEdit()->selectAll();
}

void KeyboardAccess::applyTabOrder()
{
    m_tabOrderDue = false;
    std::vector<QWidget *> chain{m_addressBox, focusTarget(m_page)};
    for (const Panel &panel : m_panels) {
        chain.push_back(panel.entry);
        chain.push_back(panel.close);
    }
    chain.insert(chain.end(), m_rest.begin(), m_rest.end());
    QWidget *previous = nullptr;
    for (QWidget *widget : chain) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void KeyboardAccess::scheduleTabOrder()
{
    if (m_tabOrderDue)
        return;
    m_tabOrderDue = true;
    // The engine sets its view's focus target after it has added the widget.
    QTimer::singleShot(0, this, &KeyboardAccess::applyTabOrder);
}

bool KeyboardAccess::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page) {
        if (event->type() == QEvent::ChildAdded)
            scheduleTabOrder();
        return false;
    }
    if (event->spontaneous())
        return false;
    if (event->type() == QEvent::Hide)
        panelHidden(static_cast<QWidget *>(watched));
    return false;
}

void KeyboardAccess::panelHidden(QWidget *panel)
{
    // Left to Qt, the focus of a closing panel would move on to the next
    // control in the tab order, past the panels; the page it lies over, from
    // where Tab led into it, takes the focus back.
    if (!contains(panel, QApplication::focusWidget()))
        return;
    QWidget *back = focusTarget(m_page);
    if (back->focusPolicy() == Qt::NoFocus || !back->isVisible())
        back = m_addressBox;
    back->setFocus(Qt::OtherFocusReason);
}
