#pragma once

#include "store/BookmarkTree.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class StoreDatabase;

// One folder, entry or separator of the favorites.
struct Favorite {
    qint64 id = 0;
    qint64 parent = 0;
    bool folder = false;
    bool separator = false;
    QString name;
    QUrl url;
    // Invalid when unknown (an item read from a file that gave no date).
    QDateTime added;
    QString description;
    QString keyword;
    // The folder other browsers show as their bar of favorites.
    bool toolbar = false;
};

// The person's favorites: a tree of folders, entries and separators under an unnamed
// top folder (RootId), kept in the store and held in memory while the
// program runs, read from the store when first asked for. Every change is written through the store's queue and
// announced with changed(). The last removal can be undone.
class FavoritesStore final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 RootId = 0;
    // Where add() and move() put an item when given no position: last.
    static constexpr int AtEnd = -1;

    explicit FavoritesStore(StoreDatabase &database);

    // New folder or entry in folder parent at position; its id, or 0 when
    // parent is not a folder.
    qint64 addFolder(qint64 parent, const QString &name, int position = AtEnd);
    qint64 addFavorite(qint64 parent, const QString &name, const QUrl &url, int position = AtEnd,
        const QDateTime &added = QDateTime::currentDateTime());
    qint64 addSeparator(qint64 parent, int position = AtEnd);
    bool rename(qint64 id, const QString &name);
    // Moves id into folder parent at position (counted in the folder as it
    // is before the move). A folder cannot go into itself or below itself.
    bool move(qint64 id, qint64 parent, int position = AtEnd);
    // Removes id and everything below it; undoRemove() brings them back.
    bool remove(qint64 id);
    bool canUndoRemove() const { return m_lastRemoved.has_value(); }
    bool undoRemove();

    std::optional<Favorite> item(qint64 id) const;
    QList<Favorite> children(qint64 folder) const;
    // Every entry (not folder), depth first in the order shown.
    QList<Favorite> allEntries() const;
    bool contains(const QUrl &url) const;

    // Adds the children of tree to folder parent, in order; returns how many
    // items were added.
    int addTree(qint64 parent, const BookmarkItem &tree);
    // Adds the children of tree to folder parent as addTree() does, except
    // what the folder already held before: an entry whose address is there
    // is left out, a folder of the same name is merged into, and a separator
    // is added only past the number the folder has. Reading the same file
    // twice thus adds nothing the second time.
    struct Merged {
        int added = 0;      // folders, entries and separators
        int favorites = 0;  // of them, entries
        int alreadyThere = 0;
    };
    Merged mergeTree(qint64 parent, const BookmarkItem &tree);
    // The first folder named name directly in parent, or 0.
    qint64 folderNamed(qint64 parent, const QString &name) const;
    // The whole tree, for export.
    BookmarkItem tree() const;

signals:
    void changed();

private:
    struct Removed {
        QList<Favorite> items; // depth first, the removed item first
        int position = 0;
    };

    void loadOnce() const;
    void load();
    qint64 insert(Favorite item, int position);
    void save(const Favorite &item, int position);
    void savePositions(qint64 folder);
    bool isFolder(qint64 id) const;
    void collect(qint64 id, QList<Favorite> &into) const;
    void fill(qint64 folder, BookmarkItem &into) const;

    StoreDatabase &m_database;
    QHash<qint64, Favorite> m_items;
    QHash<qint64, QList<qint64>> m_children;
    qint64 m_nextId = 1;
    bool m_loaded = false;
    std::optional<Removed> m_lastRemoved;
};
