/*
 * Keeps the tree of favorites in memory and writes each change to the favorites table. m_items
 * holds every item by id, and m_children holds each folder's child ids in order; an item's
 * position is its index in that list and is not stored in the item. The table is read at the first
 * public call that needs it, and rows that do not hang from the root are moved there. New and
 * restored items all pass through insert(), which does not signal, so the public methods emit
 * changed() once for a whole operation.
 */
#include "store/FavoritesStore.h"

#include "store/StoreDatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Qt binds a null string as SQL NULL, which the text columns refuse.
QString Text(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

Favorite FromBookmark(const BookmarkItem &source, qint64 parent)
{
    // Fields that do not suit the kind of item are left empty, and a source marked both folder and
    // separator becomes a separator. The id is not set, so insert() assigns a new one.
    Favorite item;
    item.parent = parent;
    item.folder = source.folder && !source.separator;
    item.separator = source.separator;
    if (!item.separator) {
        item.name = source.name;
        item.url = item.folder ? QUrl() : source.url;
        item.description = source.description;
    }
    item.added = source.added;
    item.keyword = item.folder || item.separator ? QString() : source.keyword;
    item.toolbar = item.folder && source.toolbar;
    return item;
}

} // namespace

FavoritesStore::FavoritesStore(StoreDatabase &database)
    : m_database(database)
{
    // The root has a list of children but no entry in m_items; isFolder() and collect() rely on
    // this.
    m_children.insert(RootId, {});
}

void FavoritesStore::loadOnce() const
{
    // Read when first needed rather than at start: the window shows the
    // favorites only when their menu opens.
    if (!m_loaded)
        const_cast<FavoritesStore *>(this)->load();
}

void FavoritesStore::load()
{
    // Set whatever the query returns, so the table is read once.
    m_loaded = true;
    // Siblings arrive in their stored order, with the id settling ties. The numbers may have gaps:
    // positions 0, 3 and 7 become indexes 0, 1 and 2.
    QSqlQuery query = m_database.read(QStringLiteral(
        "SELECT id, parent, is_folder, name, url, added_at, is_separator, description, keyword, is_toolbar"
        " FROM favorites ORDER BY parent, position, id"));
    QList<Favorite> rows;
    while (query.next()) {
        Favorite item;
        item.id = query.value(0).toLongLong();
        item.parent = query.value(1).toLongLong();
        item.folder = query.value(2).toBool();
        item.name = query.value(3).toString();
        item.url = item.folder ? QUrl() : QUrl(query.value(4).toString());
        const qint64 added = query.value(5).toLongLong();
        // NULL and 0 both leave the date invalid, meaning unknown; save() writes an invalid date
        // as NULL.
        if (!query.value(5).isNull() && added > 0)
            item.added = QDateTime::fromMSecsSinceEpoch(added);
        item.separator = !item.folder && query.value(6).toBool();
        if (item.separator)
            item.url = QUrl();
        item.description = query.value(7).toString();
        item.keyword = query.value(8).toString();
        item.toolbar = item.folder && query.value(9).toBool();
        // Ids up to RootId are not usable for items: insert() takes 0 as "no id yet", and RootId
        // is the root itself.
        if (item.id <= RootId)
            continue;
        m_items.insert(item.id, item);
        if (item.folder)
            m_children.insert(item.id, {});
        // Keeps new ids above every loaded one: after rows 3 and 9 the next id is at least 10.
        m_nextId = std::max(m_nextId, item.id + 1);
        rows.append(item);
    }
    // A second pass, because a child's row can come before its folder's. If entry 6 is in folder 5
    // and folder 5 is in folder 8, the sort by parent puts row 6 before row 5.
    for (const Favorite &item : std::as_const(rows)) {
        if (m_children.contains(item.parent))
            m_children[item.parent].append(item.id);
    }
    // Rows a damaged or hand-edited file left outside the tree (a missing
    // parent, a loop of folders) are shown at the top rather than lost.
    QSet<qint64> reached;
    QList<qint64> pending = {RootId};
    // This walk ends even if the file holds a loop: each item has one parent, so no folder in a
    // loop can be reached from the root.
    while (!pending.isEmpty()) {
        const qint64 folder = pending.takeLast();
        for (const qint64 child : m_children.value(folder)) {
            reached.insert(child);
            if (isFolder(child))
                pending.append(child);
        }
    }
    for (Favorite &item : m_items) {
        if (reached.contains(item.id))
            continue;
        // Taking the item out of its old folder is what breaks a loop. If folders 5 and 6 hold
        // each other and 5 is met first, 5 goes to the top and 6 stays inside it; without the
        // removal the walk below would circle between them forever.
        if (m_children.contains(item.parent))
            m_children[item.parent].removeAll(item.id);
        item.parent = RootId;
        m_children[RootId].append(item.id);
        // The repair is written back, so the next load finds this item under the root.
        save(item, m_children[RootId].size() - 1);
        // Its own subtree is now reached through it.
        QList<qint64> below = {item.id};
        while (!below.isEmpty()) {
            const qint64 id = below.takeLast();
            reached.insert(id);
            for (const qint64 child : m_children.value(id))
                below.append(child);
        }
    }
}

bool FavoritesStore::isFolder(qint64 id) const
{
    // False for an unknown id as well, so this one test is enough to validate a parent.
    return id == RootId || (m_items.contains(id) && m_items.value(id).folder);
}

void FavoritesStore::save(const Favorite &item, int position)
{
    // The typed null is bound as SQL NULL, which load() reads back as an unknown date.
    const QVariant added
        = item.added.isValid() ? QVariant(item.added.toMSecsSinceEpoch()) : QVariant(QMetaType::fromType<qint64>());
    const bool entry = !item.folder && !item.separator;
    // Serves new and changed items alike: a row with the same id is replaced whole, so every
    // column has to be given.
    m_database.write(QStringLiteral("INSERT OR REPLACE INTO favorites (id, parent, position, is_folder, name, url,"
                                    " added_at, is_separator, description, keyword, is_toolbar)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {item.id, item.parent, position, item.folder ? 1 : 0, Text(item.name), Text(entry ? item.url.toString() : QString()),
            added, item.separator ? 1 : 0, Text(item.description), Text(item.keyword), item.toolbar ? 1 : 0});
}

void FavoritesStore::savePositions(qint64 folder)
{
    // Rewrites the row of every child, not just the moved ones, so a change in a folder of 200
    // items queues 200 writes.
    const QList<qint64> &ids = m_children[folder];
    for (int i = 0; i < ids.size(); ++i)
        save(m_items.value(ids.at(i)), i);
}

qint64 FavoritesStore::insert(Favorite item, int position)
{
    loadOnce();
    // An unknown parent, or one that is not a folder, is refused with 0, which callers read as
    // failure.
    if (!isFolder(item.parent))
        return 0;
    // An id that is already set is kept; undoRemove() depends on this to bring items back under
    // their old ids.
    if (item.id == 0)
        item.id = m_nextId++;
    QList<qint64> &siblings = m_children[item.parent];
    // A position outside the list means the end. One equal to the size is valid and appends too.
    if (position < 0 || position > siblings.size())
        position = siblings.size();
    siblings.insert(position, item.id);
    m_items.insert(item.id, item);
    if (item.folder && !m_children.contains(item.id))
        m_children.insert(item.id, {});
    // An item put last shifts no sibling, so its own row is enough. Put at index 1 of three, it
    // moves two others, and the folder is renumbered.
    if (position == siblings.size() - 1)
        save(item, position);
    else
        savePositions(item.parent);
    return item.id;
}

qint64 FavoritesStore::addFolder(qint64 parent, const QString &name, int position)
{
    Favorite item;
    item.parent = parent;
    item.folder = true;
    item.name = name;
    item.added = QDateTime::currentDateTime();
    const qint64 id = insert(item, position);
    // Nothing was stored when the parent was refused, so listeners are not told.
    if (id)
        emit changed();
    return id;
}

qint64 FavoritesStore::addFavorite(
    qint64 parent, const QString &name, const QUrl &url, int position, const QDateTime &added)
{
    Favorite item;
    item.parent = parent;
    item.name = name;
    item.url = url;
    // Taken as given: an invalid date is stored as unknown and not replaced by the current time.
    item.added = added;
    const qint64 id = insert(item, position);
    if (id)
        emit changed();
    return id;
}

qint64 FavoritesStore::addSeparator(qint64 parent, int position)
{
    Favorite item;
    item.parent = parent;
    item.separator = true;
    const qint64 id = insert(item, position);
    if (id)
        emit changed();
    return id;
}

bool FavoritesStore::rename(qint64 id, const QString &name)
{
    loadOnce();
    const auto found = m_items.find(id);
    // Separators carry no name, so renaming one is refused like an unknown id.
    if (found == m_items.end() || found->separator)
        return false;
    found->name = name;
    // The item does not know its own position, so it is looked up to keep the row's place
    // unchanged.
    save(*found, m_children[found->parent].indexOf(id));
    emit changed();
    return true;
}

bool FavoritesStore::move(qint64 id, qint64 parent, int position)
{
    loadOnce();
    if (!m_items.contains(id) || !isFolder(parent))
        return false;
    // Climbs from the target to the root and refuses if it meets the item, since a folder cannot
    // go inside itself or its own subtree. With folder 6 inside folder 5, move(5, 6) starts at 6,
    // reaches 5 and returns false. The climb ends because load() has attached every item to the
    // root.
    for (qint64 folder = parent; folder != RootId; folder = m_items.value(folder).parent) {
        if (folder == id)
            return false;
    }
    Favorite &item = m_items[id];
    QList<qint64> &from = m_children[item.parent];
    const int oldPosition = from.indexOf(id);
    from.removeAt(oldPosition);
    QList<qint64> &to = m_children[parent];
    // position counts the list as it was with the item still in it. In A B C D, moving A to 3
    // leaves B C D, the position becomes 2, and the result is B C A D, with A just before D as
    // asked.
    if (parent == item.parent && position > oldPosition)
        --position;
    if (position < 0 || position > to.size())
        position = to.size();
    to.insert(position, id);
    const qint64 oldParent = item.parent;
    // Set before the rows are saved, because save() takes the parent from the item.
    item.parent = parent;
    // The old folder closes its gap; the new one, if different, makes room.
    savePositions(oldParent);
    if (oldParent != parent)
        savePositions(parent);
    emit changed();
    return true;
}

void FavoritesStore::collect(qint64 id, QList<Favorite> &into) const
{
    // The item comes first, then each child's subtree in order. remove() and undoRemove() rely on
    // the top item being first and on parents preceding their children. For the root, which has no
    // item, the first element is an empty Favorite.
    into.append(m_items.value(id));
    for (const qint64 child : m_children.value(id))
        collect(child, into);
}

bool FavoritesStore::remove(qint64 id)
{
    loadOnce();
    if (!m_items.contains(id))
        return false;
    Removed removed;
    // Copied before the maps change, because the subtree is found through m_children. The copies
    // are also what undoRemove() restores.
    collect(id, removed.items);
    const qint64 parent = m_items.value(id).parent;
    removed.position = m_children[parent].indexOf(id);
    m_children[parent].removeAt(removed.position);
    for (const Favorite &item : std::as_const(removed.items)) {
        m_items.remove(item.id);
        m_children.remove(item.id);
        m_database.write(QStringLiteral("DELETE FROM favorites WHERE id = ?"), {item.id});
    }
    savePositions(parent);
    // One removal is remembered; a later one replaces it.
    m_lastRemoved = std::move(removed);
    emit changed();
    return true;
}

bool FavoritesStore::undoRemove()
{
    loadOnce();
    if (!m_lastRemoved)
        return false;
    // Taken out and cleared before anything is restored, so the same removal cannot be undone
    // twice.
    const Removed removed = std::move(*m_lastRemoved);
    m_lastRemoved.reset();
    const Favorite &top = removed.items.first();
    // The folder it was in may have gone since; then it comes back at the top.
    Favorite restored = top;
    // If the folder has shrunk since, this index may lie past its end, and insert() then appends.
    int position = removed.position;
    if (!isFolder(restored.parent)) {
        restored.parent = RootId;
        position = AtEnd;
    }
    // The items keep their old ids, so the children's parent values still fit. Those ids are free,
    // because m_nextId does not go back after a removal.
    insert(restored, position);
    // The rest come back in depth-first order, so each parent is there first.
    for (qsizetype i = 1; i < removed.items.size(); ++i)
        insert(removed.items.at(i), AtEnd);
    emit changed();
    return true;
}

std::optional<Favorite> FavoritesStore::item(qint64 id) const
{
    loadOnce();
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return std::nullopt;
    return *found;
}

QList<Favorite> FavoritesStore::children(qint64 folder) const
{
    loadOnce();
    QList<Favorite> result;
    // An id that is not a folder has no list of children and gives an empty result.
    for (const qint64 id : m_children.value(folder))
        result.append(m_items.value(id));
    return result;
}

QList<Favorite> FavoritesStore::allEntries() const
{
    loadOnce();
    QList<Favorite> all;
    collect(RootId, all);
    all.removeFirst(); // the root's empty stand-in
    QList<Favorite> entries;
    for (const Favorite &item : std::as_const(all)) {
        // The result keeps the depth-first order of the tree, with entries of nested folders at
        // the place where their folder stands.
        if (!item.folder && !item.separator)
            entries.append(item);
    }
    return entries;
}

bool FavoritesStore::contains(const QUrl &url) const
{
    loadOnce();
    // Compares whole addresses and looks at every item in the worst case; folders and separators
    // are skipped because their addresses are empty.
    return std::any_of(m_items.cbegin(), m_items.cend(),
        [&](const Favorite &item) { return !item.folder && !item.separator && item.url == url; });
}

int FavoritesStore::addTree(qint64 parent, const BookmarkItem &tree)
{
    loadOnce();
    if (!isFolder(parent))
        return 0;
    int added = 0;
    // Depth first with a stack of our own: the tree's depth is not ours to trust.
    std::vector<std::pair<const BookmarkItem *, qint64>> pending;
    // Pushed in reverse, so that they are popped in file order: A B C goes on as C B A, and A with
    // all it contains is inserted before B. The top item of the tree is not added itself, only its
    // children.
    for (auto child = tree.children.rbegin(); child != tree.children.rend(); ++child)
        pending.emplace_back(&*child, parent);
    while (!pending.empty()) {
        const auto [source, folder] = pending.back();
        pending.pop_back();
        // A date the file did not give stays unknown: the time of reading
        // it is not when the person added it.
        const Favorite item = FromBookmark(*source, folder);
        const qint64 id = insert(item, AtEnd);
        ++added;
        // Tests the converted item, so children listed under an entry or a separator are not
        // added.
        if (item.folder) {
            for (auto child = source->children.rbegin(); child != source->children.rend(); ++child)
                pending.emplace_back(&*child, id);
        }
    }
    // One signal for the whole tree, however many items it brought.
    if (added)
        emit changed();
    return added;
}

FavoritesStore::Merged FavoritesStore::mergeTree(qint64 parent, const BookmarkItem &tree)
{
    loadOnce();
    Merged merged;
    // A bad parent gives the counts untouched and no signal.
    if (!isFolder(parent))
        return merged;
    // Each folder is compared with what it held before this merge only, so
    // that a file's own repeats arrive as the file has them.
    std::vector<std::pair<const BookmarkItem *, qint64>> pending = {{&tree, parent}};
    while (!pending.empty()) {
        const auto [source, folder] = pending.back();
        pending.pop_back();
        QSet<QUrl> addresses;
        // When several folders here share a name, the first one keeps its place in this map and
        // receives the merged contents.
        QHash<QString, qint64> folders;
        int separators = 0;
        for (const qint64 id : m_children.value(folder)) {
            const Favorite &there = m_items[id];
            if (there.separator)
                ++separators;
            else if (there.folder)
                folders.insert(there.name, folders.value(there.name, id));
            else
                addresses.insert(there.url);
        }
        int separatorsSeen = 0;
        for (const BookmarkItem &child : source->children) {
            const Favorite item = FromBookmark(child, folder);
            // Separators have nothing to compare but their number. If the folder holds two and the
            // file three, the first two are skipped and the third is added.
            if (item.separator && ++separatorsSeen <= separators)
                continue;
            // The address alone decides: an entry whose name or note differs still counts as
            // already there, and the stored one is left as it is.
            if (!item.folder && !item.separator && addresses.contains(item.url)) {
                ++merged.alreadyThere;
                continue;
            }
            // The folder itself is not added again and is in neither count; its contents are
            // merged when it is popped.
            if (item.folder && folders.contains(item.name)) {
                pending.emplace_back(&child, folders.value(item.name));
                continue;
            }
            const qint64 id = insert(item, AtEnd);
            // Counts folders and separators too, while favorites counts entries alone. A new
            // folder with two new entries gives 3 added and 2 favorites.
            ++merged.added;
            if (!item.folder && !item.separator)
                ++merged.favorites;
            if (item.folder)
                pending.emplace_back(&child, id);
        }
    }
    // A merge that found everything present changes nothing and stays silent.
    if (merged.added)
        emit changed();
    return merged;
}

qint64 FavoritesStore::folderNamed(qint64 parent, const QString &name) const
{
    loadOnce();
    // Looks at direct children only and compares names exactly, including case. The first match in
    // order wins, and 0 means there is none.
    for (const qint64 id : m_children.value(parent)) {
        const Favorite &item = m_items[id];
        if (item.folder && item.name == name)
            return id;
    }
    return 0;
}

void FavoritesStore::fill(qint64 folder, BookmarkItem &into) const
{
    // Does not load the favorites itself, so tree() does that first. Ids are not copied: the
    // nesting of children carries the structure.
    for (const qint64 id : m_children.value(folder)) {
        const Favorite &item = m_items[id];
        BookmarkItem child;
        child.folder = item.folder;
        child.separator = item.separator;
        child.name = item.name;
        child.url = item.url;
        child.added = item.added;
        child.description = item.description;
        child.keyword = item.keyword;
        child.toolbar = item.toolbar;
        if (item.folder)
            fill(id, child);
        // Added after its own subtree has been filled in, and moved so that the subtree is not
        // copied again at each level.
        into.children.push_back(std::move(child));
    }
}

BookmarkItem FavoritesStore::tree() const
{
    loadOnce();
    // The root is an unnamed folder that wraps the top items. addTree() skips such a wrapper and
    // adds its children directly.
    BookmarkItem root;
    root.folder = true;
    fill(RootId, root);
    return root;
}
