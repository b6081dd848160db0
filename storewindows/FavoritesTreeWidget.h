#pragma once

#include <QTreeWidget>

class FavoritesStore;

// The tree of the "Organize Favorites" dialog. A drop becomes a move in the
// store, which then fills the tree again, instead of the view moving its own
// rows; rows hold their favorite's id and whether it is a folder or a
// separator.
class FavoritesTreeWidget final : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int IdRole = Qt::UserRole;
    static constexpr int FolderRole = Qt::UserRole + 1;
    static constexpr int SeparatorRole = Qt::UserRole + 2;

    // Where on a row a drop lands.
    enum class DropPlace { Above, On, Below };

    FavoritesTreeWidget(FavoritesStore &favorites, QWidget *parent = nullptr);

    static qint64 idOf(const QTreeWidgetItem *item);
    // Moves favorite id to where a drop at place on target puts it: on a
    // folder, into it; above or below a row (or on an entry), beside it;
    // with no target (the space below the rows), last at the top.
    bool moveTo(qint64 id, const QTreeWidgetItem *target, DropPlace place);

protected:
    void dropEvent(QDropEvent *event) override;

private:
    FavoritesStore &m_favorites;
};
