#include "storewindows/OrganizeFavoritesDialog.h"

#include "common/DisplayText.h"
#include "common/WindowFit.h"
#include "store/FavoritesStore.h"
#include "storewindows/FavoritesTreeWidget.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeySequence>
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
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addWidget(m_tree, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(close);
    resize(640, 440);

    connect(newFolder, &QPushButton::clicked, this, &OrganizeFavoritesDialog::newFolder);
    connect(m_rename, &QPushButton::clicked, this, &OrganizeFavoritesDialog::renameSelected);
    connect(m_delete, &QPushButton::clicked, this, &OrganizeFavoritesDialog::removeSelected);
    connect(m_undo, &QPushButton::clicked, this, &OrganizeFavoritesDialog::undoRemove);
    connect(importButton, &QPushButton::clicked, this, &OrganizeFavoritesDialog::chooseImport);
    connect(exportButton, &QPushButton::clicked, this, &OrganizeFavoritesDialog::chooseExport);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_tree);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &OrganizeFavoritesDialog::removeSelected);
    auto *undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &OrganizeFavoritesDialog::undoRemove);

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

QTreeWidgetItem *OrganizeFavoritesDialog::itemOf(qint64 id) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (idOf(*it) == id)
            return *it;
    }
    return nullptr;
}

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
    const qint64 current = idOf(m_tree->currentItem());
    QSet<qint64> expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(idOf(*it));
    }
    m_filling = true;
    m_tree->clear();
    std::vector<std::pair<qint64, QTreeWidgetItem *>> pending = {{FavoritesStore::RootId, nullptr}};
    while (!pending.empty()) {
        const auto [folder, parentItem] = pending.back();
        pending.pop_back();
        for (const Favorite &child : m_favorites.children(folder)) {
            auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
            item->setText(0, DisplayText::title(child.name));
            item->setText(1, DisplayText::address(child.url));
            item->setData(0, FavoritesTreeWidget::IdRole, child.id);
            item->setData(0, FavoritesTreeWidget::FolderRole, child.folder);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
            if (child.folder) {
                flags |= Qt::ItemIsDropEnabled;
                item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
                pending.emplace_back(child.id, item);
            }
            item->setFlags(flags);
        }
    }
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (expanded.contains(idOf(*it)))
            (*it)->setExpanded(true);
    }
    m_filling = false;
    if (QTreeWidgetItem *item = itemOf(current))
        m_tree->setCurrentItem(item);
    updateButtons();
}

void OrganizeFavoritesDialog::updateButtons()
{
    const bool selected = m_tree->currentItem() != nullptr;
    m_rename->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_undo->setEnabled(m_favorites.canUndoRemove());
}

void OrganizeFavoritesDialog::removeSelected()
{
    if (QTreeWidgetItem *item = m_tree->currentItem())
        m_favorites.remove(idOf(item));
}

void OrganizeFavoritesDialog::undoRemove()
{
    m_favorites.undoRemove();
}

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
    result.root.name = tr("Imported");
    if (!result.root.children.empty()) {
        BookmarkItem holder;
        holder.folder = true;
        holder.children.push_back(result.root);
        m_favorites.addTree(FavoritesStore::RootId, holder);
    }
    return true;
}

bool OrganizeFavoritesDialog::exportFile(const QString &path)
{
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
    if (path.isEmpty())
        return;
    BookmarkImport result;
    if (!importFile(path, result)) {
        QMessageBox::warning(this, tr("Import Favorites"), tr("The file %1 could not be read.").arg(path));
        return;
    }
    QString text = tr("%n favorite(s) imported into the folder \"Imported\".", nullptr, result.kept);
    if (result.dropped > 0)
        text += QLatin1Char(' ')
            + tr("%n link(s) that would run a script or open data were left out.", nullptr, result.dropped);
    if (result.truncated)
        text += QLatin1Char(' ') + tr("The file was too large or too deeply nested to be read whole.");
    QMessageBox::information(this, tr("Import Favorites"), text);
}

void OrganizeFavoritesDialog::chooseExport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Favorites"),
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + QStringLiteral("/bookmarks.html"),
        tr("Bookmark files (*.html)"));
    if (path.isEmpty())
        return;
    if (!exportFile(path))
        QMessageBox::warning(this, tr("Export Favorites"), tr("The favorites could not be written to %1.").arg(path));
}
