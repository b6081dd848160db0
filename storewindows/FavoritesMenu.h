#pragma once

#include <QObject>
#include <QUrl>

class FavoritesStore;
class QAction;
class QMenu;

// Fills a menu with the favorites, folders as submenus, below the actions
// the menu already has (such as "Add to Favorites..."), when it first opens,
// and keeps it up to date: after a change it is filled again when next opened. Choosing an
// entry emits its address.
class FavoritesMenu final : public QObject {
    Q_OBJECT

public:
    FavoritesMenu(FavoritesStore &favorites, QMenu *menu);

    // Fills the menu now if the favorites changed since it was last filled.
    void update();

signals:
    void openRequested(const QUrl &url);

private:
    void fill(QMenu *menu, qint64 folder);

    FavoritesStore &m_favorites;
    QMenu *m_menu;
    QList<QAction *> m_added;
    bool m_stale = true;
};
