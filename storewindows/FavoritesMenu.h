#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>

class FavoritesStore;
class QAction;
class QMenu;
class QStyle;

// Fills a menu with the favorites, folders as submenus and separators as
// separators, below the actions the menu already has (such as "Add to
// Favorites..."), when it first opens, and keeps it up to date: after a change
// it is filled again when next opened. Choosing an entry emits its address.
//
// However many favorites there are, each menu stays one column that scrolls
// rather than grows past the screen, and shows at most MaxShown items of its
// folder, then "More Favorites..." (moreRequested, with the first item left
// out) for the rest. Submenus are filled as they open once the menu holds
// EagerItems items, so a large tree costs the window little at any one time.
class FavoritesMenu final : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxShown = 40;
    static constexpr int EagerItems = 400;

    FavoritesMenu(FavoritesStore &favorites, QMenu *menu);

    // Fills the menu now if the favorites changed since it was last filled.
    void update();

signals:
    void openRequested(const QUrl &url);
    void moreRequested(qint64 firstNotShown);

private:
    QMenu *addFolder(QMenu *menu, const QString &text, qint64 folder);
    // Fills menu with folder's items; returns how many it made.
    int fill(QMenu *menu, qint64 folder);
    void fillWhenShown(QMenu *submenu);

    FavoritesStore &m_favorites;
    QMenu *m_menu;
    QStyle *m_style;
    QList<QAction *> m_added;
    // Submenus made but not yet filled, and the folder each shows.
    QHash<QMenu *, qint64> m_unfilled;
    bool m_stale = true;
};
