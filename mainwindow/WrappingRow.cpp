/*
 * Flows items into rows from left to right and breaks a row when the next item would pass the
 * right edge. One pass, arrange(), serves both the real placement and the height a given width
 * needs, so the two agree. The layout owns the items in its list until takeAt() hands one out.
 */
#include "mainwindow/WrappingRow.h"

#include <QWidget>

WrappingRow::WrappingRow(QWidget *parent)
    : QLayout(parent)
{ }

WrappingRow::~WrappingRow()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingRow::addItem(QLayoutItem *item)
{
    m_items.push_back(item);
}

QLayoutItem *WrappingRow::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[index] : nullptr;
}

QLayoutItem *WrappingRow::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *item = m_items[index];
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

QSize WrappingRow::minimumSize() const
{
    // As narrow as its widest item, one to a row.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size.grownBy(margins);
}

QSize WrappingRow::sizeHint() const
{
    // Everything on one row.
    QSize size;
    for (const QLayoutItem *item : m_items) {
        // A hidden widget's item counts as empty: it gets neither width nor gap.
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        size.setWidth(size.width() + hint.width() + (size.width() > 0 ? spacing() : 0));
        size.setHeight(qMax(size.height(), hint.height()));
    }
    return size.grownBy(contentsMargins());
}

void WrappingRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRow::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = qMax(0, spacing());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // A row's first item stays even when too wide, or an empty row would precede it. With
        // width 100, gap 6 and three items 40 wide, x runs 0, 46, 92; the third would end at 132,
        // so it wraps. right() is the last pixel inside, hence the + 1.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        rowHeight = qMax(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // y already includes the top margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + margins.bottom();
}
