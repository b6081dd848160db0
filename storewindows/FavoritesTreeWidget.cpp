/*
 * Turns a drop on the tree into a single move in the store. dropEvent() works out the dragged row,
 * the target row and the place on it, and moveTo() translates these into a parent folder and a
 * position. The tree's own rows are never rearranged here.
 */
#include "storewindows/FavoritesTreeWidget.h"

#include "store/FavoritesStore.h"

#include <QDropEvent>

FavoritesTreeWidget::FavoritesTreeWidget(FavoritesStore &favorites, QWidget *parent)
    : QTreeWidget(parent)
    , m_favorites(favorites)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

// Gives 0 for a null item and for a row that holds no id.
qint64 FavoritesTreeWidget::idOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, IdRole).toLongLong() : 0;
}

bool FavoritesTreeWidget::moveTo(qint64 id, const QTreeWidgetItem *target, DropPlace place)
{
    if (!target)
        return m_favorites.move(id, FavoritesStore::RootId);
    const qint64 targetId = idOf(target);
    if (place == DropPlace::On && target->data(0, FolderRole).toBool())
        return m_favorites.move(id, targetId);
    const auto targetItem = m_favorites.item(targetId);
    if (!targetItem)
        return false;
    // The position counts the siblings as they stand before the move. With ids 5, 7, 9 and target
    // 7, Above gives 1, while Below, or On for a row that is no folder, gives 2.
    const QList<Favorite> siblings = m_favorites.children(targetItem->parent);
    int position = 0;
    while (position < siblings.size() && siblings.at(position).id != targetId)
        ++position;
    return m_favorites.move(id, targetItem->parent, position + (place == DropPlace::Above ? 0 : 1));
}

void FavoritesTreeWidget::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *dragged = currentItem();
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // The store moves the row; the view must not move it as well.
    event->setDropAction(Qt::IgnoreAction);
    // Accepted although the action is ignored, so that the drop counts as handled here. The base
    // class's dropEvent() is not called, as it would move the rows itself.
    event->accept();
    if (!dragged || dragged == target)
        return;
    const DropPlace place = dropIndicatorPosition() == AboveItem ? DropPlace::Above
        : dropIndicatorPosition() == BelowItem                   ? DropPlace::Below
                                                                 : DropPlace::On;
    moveTo(idOf(dragged), dropIndicatorPosition() == OnViewport ? nullptr : target, place);
}
