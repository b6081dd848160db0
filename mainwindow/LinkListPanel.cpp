#include "mainwindow/LinkListPanel.h"

#include <QListWidget>
#include <QTimer>

namespace {
bool isScriptAddress(const QString &address)
{
    return address.trimmed().startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
}
} // namespace

LinkListPanel::LinkListPanel(QWidget *panel, QListWidget *list, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_list(list)
    , m_fill(new QTimer(this))
{
    m_fill->setSingleShot(true);
    m_fill->setInterval(0);
    connect(m_fill, &QTimer::timeout, this, &LinkListPanel::addSlice);
}

std::function<void(LinkPart)> LinkListPanel::request()
{
    return [self = QPointer(this), request = ++m_request](LinkPart part) {
        if (self && self->m_request == request)
            self->receive(request, std::move(part));
    };
}

void LinkListPanel::show()
{
    m_panel->show();
    m_panel->raise();
    // Keyboard and screen-reader users land in the list, on its first row
    // once there is one; Esc closes it and gives the focus back to the page.
    m_list->setFocus(Qt::OtherFocusReason);
    name();
}

void LinkListPanel::name()
{
    const qsizetype total = filling() ? qMax(m_total, m_rows.size()) : m_list->count();
    m_list->setAccessibleName(QStringLiteral("All links on page: %1 %2")
                                  .arg(total)
                                  .arg(total == 1 ? QStringLiteral("link") : QStringLiteral("links")));
}

void LinkListPanel::hide()
{
    m_panel->hide();
}

void LinkListPanel::pageLeft()
{
    // Its entries, script addresses among them, must not act on the next page.
    ++m_request;
    clear();
    hide();
}

std::optional<QString> LinkListPanel::chosen() const
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected() || isScriptAddress(item->text()))
        return std::nullopt;
    return item->text();
}

bool LinkListPanel::filling() const
{
    return !m_rows.isEmpty() || !m_complete;
}

void LinkListPanel::receive(quint64 request, LinkPart part)
{
    // The panel lists the latest answer's links only.
    if (request != m_listed) {
        clear();
        m_listed = request;
        m_total = part.total;
    }
    m_rows.append(std::move(part.targets));
    m_complete = part.last;
    if (!m_fill->isActive())
        addSlice();
}

void LinkListPanel::addSlice()
{
    // The rows shown so far are the list's own count.
    const qsizetype shown = m_list->count();
    if (shown == 0)
        name();
    m_list->addItems(m_rows.mid(shown, Slice));
    if (shown == 0 && m_list->count() > 0 && m_list->hasFocus())
        m_list->setCurrentRow(0);
    if (shown + Slice < m_rows.size())
        m_fill->start();
    else if (m_complete) {
        m_rows.clear();
        // The count the page gave first holds unless the page failed to
        // give every part.
        if (m_list->count() != m_total)
            name();
    }
    // else the next part adds the next slice.
}

void LinkListPanel::clear()
{
    m_fill->stop();
    m_rows.clear();
    m_complete = true;
    m_total = 0;
    m_list->clear();
}
