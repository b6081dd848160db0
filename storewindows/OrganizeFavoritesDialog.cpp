/*
 * Shows the favorites of a store as a tree that can be searched and edited, the rows being no more
 * than a picture of the store. Edits go to the store by id; its changed signal runs refresh, which
 * discards the rows and builds new ones, so a row pointer must not be kept across a store change.
 * m_filling is set while rows are filled or a rename is written, and silences both the rename
 * handler and refresh. Opening an entry emits its address and closes the dialog. Import and export
 * go through the same store.
 */
#include "storewindows/OrganizeFavoritesDialog.h"

#include "common/DisplayText.h"
#include "common/WindowFit.h"
#include "store/FavoritesStore.h"
#include "storewindows/FavoritesTreeWidget.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

OrganizeFavoritesDialog::OrganizeFavoritesDialog(FavoritesStore &favorites, QWidget *parent)
    : QDialog(parent)
    , m_favorites(favorites)
    , m_tree(new FavoritesTreeWidget(favorites, this))
    , m_rename(new QPushButton(tr("&Rename"), this))
    , m_delete(new QPushButton(tr("&Delete"), this))
    , m_undo(new QPushButton(tr("&Undo Delete"), this))
    , m_find(new QLineEdit(this))
{
    setWindowTitle(tr("Organize Favorites"));
    WindowFit::manage(this, WindowFit::Kind::Dialog, "organizeFavorites");
    m_tree->setObjectName(QStringLiteral("favorites"));
    m_tree->setAccessibleName(tr("Favorites"));
    m_tree->setHeaderLabels({tr("Name"), tr("Address")});
    m_tree->setColumnWidth(0, 260);

    auto *newFolder = new QPushButton(tr("New &Folder"), this);
    auto *importButton = new QPushButton(tr("&Import..."), this);
    auto *exportButton = new QPushButton(tr("E&xport..."), this);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {newFolder, m_rename, m_delete, m_undo, importButton, exportButton}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the find
        // box could then press one of these.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(m_tree, 1);
    row->addLayout(buttons);
    m_find->setObjectName(QStringLiteral("findInFavorites"));
    m_find->setAccessibleName(tr("Find in favorites"));
    m_find->setPlaceholderText(tr("Find in favorites"));
    m_find->setClearButtonEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_find);
    layout->addLayout(row);
    layout->addWidget(close);
    resize(640, 440);
    // Tab runs as the dialog reads: the list, the buttons beside it from the
    // top, then Close.
    QWidget *previous = m_tree;
    // Each call places next directly after previous, so previous must move along. Without the
    // chain, Tab would follow the order of construction, with Rename, Delete and Undo ahead of New
    // Folder.
    for (QWidget *next : std::initializer_list<QWidget *>{newFolder, m_rename, m_delete, m_undo, importButton,
             exportButton, close->button(QDialogButtonBox::Close)}) {
        setTabOrder(previous, next);
        previous = next;
    }
    m_tree->installEventFilter(this);

    connect(newFolder, &QPushButton::clicked, this, &OrganizeFavoritesDialog::newFolder);
    connect(m_rename, &QPushButton::clicked, this, &OrganizeFavoritesDialog::renameSelected);
    connect(m_delete, &QPushButton::clicked, this, &OrganizeFavoritesDialog::removeSelected);
    connect(m_undo, &QPushButton::clicked, this, &OrganizeFavoritesDialog::undoRemove);
    connect(importButton, &QPushButton::clicked, this, &OrganizeFavoritesDialog::chooseImport);
    connect(exportButton, &QPushButton::clicked, this, &OrganizeFavoritesDialog::chooseExport);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_tree);
    // Active while the tree itself has the focus, so that Delete in the find box or in a row's
    // name editor still deletes text, not a favorite.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &OrganizeFavoritesDialog::removeSelected);
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &OrganizeFavoritesDialog::undoRemove);

    // itemChanged comes for any change of a row's data, also those refresh makes while filling,
    // hence the test of m_filling. Blanks are tidied before the name is stored: "  My   news "
    // becomes "My news". A name of blanks alone counts as empty, and refilling from the store
    // brings the old one back.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling || column != 0)
            return;
        const QString name = item->text(0).simplified();
        if (name.isEmpty())
            refresh();
        else
            renameInPlace(item, name);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &OrganizeFavoritesDialog::updateButtons);
    connect(m_find, &QLineEdit::textChanged, this, &OrganizeFavoritesDialog::applyFilter);
    connect(m_find, &QLineEdit::returnPressed, this, &OrganizeFavoritesDialog::openFound);
    connect(m_tree, &QTreeWidget::itemActivated, this, &OrganizeFavoritesDialog::openEntry);
    // The handlers for delete and undo touch no rows themselves; the tree follows through this
    // connection.
    connect(&m_favorites, &FavoritesStore::changed, this, &OrganizeFavoritesDialog::refresh);
    refresh();
}

FavoritesTreeWidget *OrganizeFavoritesDialog::tree() const
{
    return m_tree;
}

qint64 OrganizeFavoritesDialog::idOf(const QTreeWidgetItem *item)
{
    return FavoritesTreeWidget::idOf(item);
}

// Walks all rows, also those hidden by the find text or inside closed folders, so nullptr means
// that the tree holds no row for the id.
QTreeWidgetItem *OrganizeFavoritesDialog::itemOf(qint64 id) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (idOf(*it) == id)
            return *it;
    }
    return nullptr;
}

// The store's changed signal reaches refresh while m_filling is set, and refresh returns at once.
// The find text is therefore not applied to the new name until the next fill or the next change of
// the text.
void OrganizeFavoritesDialog::renameInPlace(QTreeWidgetItem *item, const QString &name)
{
    // The row already shows the name, and the view is still closing its
    // editor: filling the tree again now would pull the row from under it.
    m_filling = true;
    m_favorites.rename(idOf(item), name);
    m_filling = false;
}

void OrganizeFavoritesDialog::refresh()
{
    if (m_filling)
        return;
    // clear() destroys the rows, so the current row and the open folders are remembered by id,
    // which outlasts them.
    const qint64 current = idOf(m_tree->currentItem());
    QSet<qint64> expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(idOf(*it));
    }
    // Set before the first row is filled: setText and setData emit itemChanged, which would
    // otherwise be taken for the person renaming each favorite.
    m_filling = true;
    m_tree->clear();
    // Folders still to be filled, each with its row; nullptr stands for the top level. A folder
    // found on the way is pushed and filled later under its own row, so the order in which folders
    // are taken does not alter the order of siblings.
    std::vector<std::pair<qint64, QTreeWidgetItem *>> pending = {{FavoritesStore::RootId, nullptr}};
    while (!pending.empty()) {
        const auto [folder, parentItem] = pending.back();
        pending.pop_back();
        for (const Favorite &child : m_favorites.children(folder)) {
            auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
            item->setData(0, FavoritesTreeWidget::IdRole, child.id);
            item->setData(0, FavoritesTreeWidget::FolderRole, child.folder);
            item->setData(0, FavoritesTreeWidget::SeparatorRole, child.separator);
            if (child.separator) {
                // A line across the name column, read out as what it is.
                item->setText(0, QString(24, QChar(0x2500)));
                item->setData(0, Qt::AccessibleTextRole, tr("Separator"));
                // Without ItemIsEditable the drawn line cannot be renamed, and without
                // ItemIsDropEnabled nothing can be dropped into it.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
                continue;
            }
            item->setText(0, DisplayText::title(child.name));
            item->setText(1, DisplayText::address(child.url));
            QStringList notes;
            if (!child.description.isEmpty())
                notes.append(child.description);
            if (!child.keyword.isEmpty())
                notes.append(tr("Keyword: %1").arg(child.keyword));
            if (!notes.isEmpty()) {
                const QString tip = DisplayText::toolTip(notes.join(QLatin1Char('\n')));
                item->setToolTip(0, tip);
                item->setToolTip(1, tip);
            }
            // setFlags replaces an item's default flags, which include dropping; only folders get
            // ItemIsDropEnabled back, so an entry cannot take children.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
            if (child.folder) {
                flags |= Qt::ItemIsDropEnabled;
                item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
                pending.emplace_back(child.id, item);
            }
            item->setFlags(flags);
        }
    }
    // Done once all rows exist. An id whose folder is gone from the store matches no row and is
    // forgotten.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (expanded.contains(idOf(*it)))
            (*it)->setExpanded(true);
    }
    m_filling = false;
    // The new rows all start visible, so the find text has to hide the others again.
    applyFilter();
    // The list always has a current row, so that entering it says where the
    // keys act: the one the person was on, or the first.
    if (QTreeWidgetItem *item = itemOf(current))
        m_tree->setCurrentItem(item);
    else if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    // Called outright, since currentItemChanged need not come, for instance with an empty tree,
    // and whether Undo is possible can change with the store alone.
    updateButtons();
}

void OrganizeFavoritesDialog::applyFilter()
{
    const QString text = m_find->text().simplified();
    // Depth first, children before their folder: a folder stays shown, and
    // opened, when anything below it matches.
    std::vector<std::pair<QTreeWidgetItem *, bool>> pending;
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i)
        pending.emplace_back(m_tree->topLevelItem(i), false);
    // Holds the folders that have a match somewhere below; a row that is absent reads as false.
    QHash<QTreeWidgetItem *, bool> below;
    while (!pending.empty()) {
        // A copy, so the mark below is written to pending.back() itself. Say folder A holds entry
        // B and B matches: A is marked and stays on the stack, B is pushed, popped and recorded in
        // below for A; then A comes up a second time, is popped, and stays shown because of B.
        auto [item, visited] = pending.back();
        if (!visited && item->childCount() > 0) {
            pending.back().second = true;
            for (int i = item->childCount() - 1; i >= 0; --i)
                pending.emplace_back(item->child(i), false);
            continue;
        }
        pending.pop_back();
        bool shown = text.isEmpty();
        // With an empty text everything is shown; with any text separators are hidden, as they
        // have nothing to match.
        if (!shown && !item->data(0, FavoritesTreeWidget::SeparatorRole).toBool()) {
            const auto favorite = m_favorites.item(idOf(item));
            // The address is searched both as the row shows it and as the store keeps it, since
            // the two can differ.
            shown = favorite
                && (favorite->name.contains(text, Qt::CaseInsensitive)
                    || item->text(1).contains(text, Qt::CaseInsensitive)
                    || favorite->url.toString().contains(text, Qt::CaseInsensitive)
                    || favorite->description.contains(text, Qt::CaseInsensitive)
                    || favorite->keyword.contains(text, Qt::CaseInsensitive));
        }
        const bool matchBelow = below.value(item);
        // A folder that matches by its own name does not bring its contents along: the rows inside
        // must match for themselves.
        item->setHidden(!shown && !matchBelow);
        if (!text.isEmpty() && matchBelow)
            item->setExpanded(true);
        // Hands the match up one level; the parent, handled later, hands it on, so it reaches the
        // top level however deep the entry lies.
        if (QTreeWidgetItem *parent = item->parent(); parent && (shown || matchBelow))
            below.insert(parent, true);
    }
    // Enter in the find box opens the current row: make it an entry found,
    // not a folder shown for what is below it.
    const auto isEntry = [](const QTreeWidgetItem *item) {
        return item && !item->data(0, FavoritesTreeWidget::FolderRole).toBool()
            && !item->data(0, FavoritesTreeWidget::SeparatorRole).toBool();
    };
    QTreeWidgetItem *current = m_tree->currentItem();
    // A current entry that still matches is kept while typing goes on. When no entry matches, the
    // current row stays as it was, and openEntry turns it away.
    if (!text.isEmpty() && (!isEntry(current) || current->isHidden())) {
        for (QTreeWidgetItemIterator it(m_tree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
            if (isEntry(*it)) {
                m_tree->setCurrentItem(*it);
                break;
            }
        }
    }
}

void OrganizeFavoritesDialog::openEntry(const QTreeWidgetItem *item)
{
    if (!item || item->isHidden())
        return;
    // The address comes from the store, because the row's second column holds text made for
    // display. Folders and separators are not opened.
    const auto favorite = m_favorites.item(idOf(item));
    if (!favorite || favorite->folder || favorite->separator)
        return;
    emit openRequested(favorite->url);
    accept();
}

void OrganizeFavoritesDialog::openFound()
{
    openEntry(m_tree->currentItem());
}

void OrganizeFavoritesDialog::showItem(qint64 id)
{
    QTreeWidgetItem *item = itemOf(id);
    if (!item)
        return;
    // A row inside a closed folder cannot be seen, so each folder above it is opened before
    // scrolling there.
    for (QTreeWidgetItem *folder = item->parent(); folder; folder = folder->parent())
        folder->setExpanded(true);
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
}

bool OrganizeFavoritesDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The tree tells a screen reader of its current row when that row
    // changes, not when the focus comes to it: entering the list said only
    // "tree". The row's place in the accessible table counts the visible rows
    // above it and the header's row, as the tree's own event does.
    if (watched == m_tree && event->type() == QEvent::FocusIn && QAccessible::isActive()) {
        if (QTreeWidgetItem *current = m_tree->currentItem()) {
            int row = 0;
            // Counts the rows ahead of the current one in tree order, leaving out those with a
            // closed folder anywhere above them.
            for (QTreeWidgetItemIterator it(m_tree); *it && *it != current; ++it) {
                bool shown = true;
                for (QTreeWidgetItem *up = (*it)->parent(); up && shown; up = up->parent())
                    shown = up->isExpanded();
                row += shown ? 1 : 0;
            }
            QAccessibleEvent focus(m_tree, QAccessible::Focus);
            // Cells are numbered row by row, with the header as the first row. With two rows
            // counted, the header shown, two columns and the current column 0, the child is (2 +
            // 1) * 2 + 0 = 6.
            focus.setChild(
                (row + (m_tree->isHeaderHidden() ? 0 : 1)) * m_tree->columnCount() + m_tree->currentColumn());
            QAccessible::updateAccessibility(&focus);
        }
    }
    // The event is only observed here; the tree still has to receive it to take the focus.
    return QDialog::eventFilter(watched, event);
}

void OrganizeFavoritesDialog::updateButtons()
{
    const bool selected = m_tree->currentItem() != nullptr;
    // A separator has no name to change, but it can be deleted.
    m_rename->setEnabled(selected && !m_tree->currentItem()->data(0, FavoritesTreeWidget::SeparatorRole).toBool());
    m_delete->setEnabled(selected);
    m_undo->setEnabled(m_favorites.canUndoRemove());
}

// When the store reports the change, refresh deletes the row, so item must not be used after
// remove. The removed id is then no longer found, and the first top-level row becomes the current
// one.
void OrganizeFavoritesDialog::removeSelected()
{
    if (QTreeWidgetItem *item = m_tree->currentItem())
        m_favorites.remove(idOf(item));
}

void OrganizeFavoritesDialog::undoRemove()
{
    m_favorites.undoRemove();
}

// Only opens the editor; the itemChanged handler stores the name once the person has finished.
void OrganizeFavoritesDialog::renameSelected()
{
    if (QTreeWidgetItem *item = m_tree->currentItem())
        m_tree->editItem(item, 0);
}

void OrganizeFavoritesDialog::newFolder()
{
    // Inside the folder chosen, or beside the entry chosen.
    qint64 parent = FavoritesStore::RootId;
    if (const QTreeWidgetItem *item = m_tree->currentItem())
        parent = item->data(0, FavoritesTreeWidget::FolderRole).toBool() ? idOf(item)
                                                                         : m_favorites.item(idOf(item))->parent;
    const qint64 id = m_favorites.addFolder(parent, tr("New Folder"));
    // addFolder can cause a refill, so the row is looked up by the new id. It is found only if
    // changed was emitted before addFolder returned. The folder is already stored as "New Folder",
    // and giving up the edit leaves it with that name.
    if (QTreeWidgetItem *item = itemOf(id)) {
        m_tree->setCurrentItem(item);
        m_tree->editItem(item, 0);
    }
}

bool OrganizeFavoritesDialog::importFile(const QString &path, BookmarkImport &result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One byte past the cap is enough for the importer to refuse the file.
    result = ImportNetscapeBookmarks(file.read(BookmarkLimits::MaxFileBytes + 1));
    const QString folderName = tr("Imported");
    FavoritesStore::Merged merged;
    // A file without any usable favorite does not leave an empty "Imported" folder behind.
    if (!result.root.children.empty()) {
        // Zero means that there is no such folder yet. The name looked for is the translated one,
        // so an import under another interface language can start a folder of its own.
        qint64 folder = m_favorites.folderNamed(FavoritesStore::RootId, folderName);
        if (!folder)
            folder = m_favorites.addFolder(FavoritesStore::RootId, folderName);
        merged = m_favorites.mergeTree(folder, result.root);
    }

    const auto count = [](int n, const QString &one, const QString &many) {
        return n == 1 ? one : many.arg(n);
    };
    QStringList report;
    // The plural text is filled in two steps. Here %1 is replaced by itself and %2 by the folder's
    // name; count then puts in the number. For three favorites, "%1 favorites were added to the
    // folder "Imported"." becomes "3 favorites were added to the folder "Imported".".
    report.append(count(merged.favorites, tr("1 favorite was added to the folder \"%1\".").arg(folderName),
        tr("%1 favorites were added to the folder \"%2\".").arg(QStringLiteral("%1"), folderName)));
    if (merged.alreadyThere > 0)
        report.append(count(merged.alreadyThere, tr("1 favorite was there already and was not added again."),
            tr("%1 favorites were there already and were not added again.")));
    // Links passed over are gathered by reason, and a reason with a count of zero is not
    // mentioned.
    QStringList leftOut;
    if (result.withoutAddress > 0)
        leftOut.append(count(result.withoutAddress, tr("1 link without an address"), tr("%1 links without an address")));
    if (result.scriptOrData > 0)
        leftOut.append(count(result.scriptOrData, tr("1 link that would run a script or open data"),
            tr("%1 links that would run a script or open data")));
    if (result.otherKind > 0)
        leftOut.append(count(result.otherKind, tr("1 link of a kind Vantreel does not open (such as place: or about:)"),
            tr("%1 links of a kind Vantreel does not open (such as place: or about:)")));
    if (!leftOut.isEmpty())
        report.append(tr("Left out: %1.").arg(leftOut.join(QStringLiteral("; "))));
    if (result.truncated)
        report.append(tr("The file was too large or too deeply nested to be read whole."));
    // Replaced only here, so after a file that could not be opened the report of the import before
    // it remains.
    m_importReport = report.join(QLatin1Char(' '));
    return true;
}

bool OrganizeFavoritesDialog::exportFile(const QString &path)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed export leaves an existing file as it was. An error in write makes commit return
    // false, which is why write's own result is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(ExportNetscapeBookmarks(m_favorites.tree()));
    return file.commit();
}

void OrganizeFavoritesDialog::chooseImport()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Import Favorites"),
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
        tr("Bookmark files (*.html *.htm);;All files (*)"));
    // The path is empty when the person cancels.
    if (path.isEmpty())
        return;
    BookmarkImport result;
    if (!importFile(path, result)) {
        QMessageBox::warning(this, tr("Import Favorites"), tr("The file %1 could not be read.").arg(path));
        return;
    }
    QMessageBox::information(this, tr("Import Favorites"), m_importReport);
}

void OrganizeFavoritesDialog::chooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Favorites"),
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/bookmarks.html"),
        tr("Bookmark files (*.html)"));
    if (path.isEmpty())
        return;
    // Success is silent here, unlike an import, which ends with its report.
    if (!exportFile(path))
        QMessageBox::warning(this, tr("Export Favorites"), tr("The favorites could not be written to %1.").arg(path));
}
