#pragma once

#include "store/NetscapeBookmarks.h"

#include <QDialog>

class FavoritesStore;
class FavoritesTreeWidget;
class QPushButton;
class QTreeWidgetItem;

// "Organize Favorites": the favorites as a tree of folders and entries.
// Rename in place (F2 or the button), move by drag and drop, Delete, Undo of
// the last delete (Ctrl+Z), a new folder, and Import... and Export... of a
// bookmark file. Every change goes straight to the store.
class OrganizeFavoritesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit OrganizeFavoritesDialog(FavoritesStore &favorites, QWidget *parent = nullptr);

    FavoritesTreeWidget *tree() const;
    // The id of a row, and the row of an id (nullptr when not shown).
    static qint64 idOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *itemOf(qint64 id) const;

    // Reads a bookmark file into a new folder "Imported"; false when it
    // cannot be read. What was read is in result.
    bool importFile(const QString &path, BookmarkImport &result);
    bool exportFile(const QString &path);

public slots:
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeSelected();
    void undoRemove();
    void renameSelected();
    void renameInPlace(QTreeWidgetItem *item, const QString &name);
    void newFolder();
    void chooseImport();
    void chooseExport();
    void updateButtons();

    FavoritesStore &m_favorites;
    FavoritesTreeWidget *m_tree;
    QPushButton *m_rename;
    QPushButton *m_delete;
    QPushButton *m_undo;
    bool m_filling = false;
};
