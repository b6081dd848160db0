#pragma once

#include "store/NetscapeBookmarks.h"

#include <QDialog>

class FavoritesStore;
class FavoritesTreeWidget;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// "Organize Favorites": the favorites as a tree of folders, entries and
// separators, each item's description in its tooltip. Rename in place (F2 or
// the button), move by drag and drop, Delete, Undo of the last delete
// (Ctrl+Z), a new folder, and Import... and Export... of a bookmark file.
// Every change goes straight to the store. The find box above the tree shows
// only what matches its text (name, address, description or keyword);
// Enter there, or on an entry, or a double click opens the entry.
class OrganizeFavoritesDialog final : public QDialog {
    Q_OBJECT

public:
    explicit OrganizeFavoritesDialog(FavoritesStore &favorites, QWidget *parent = nullptr);

    FavoritesTreeWidget *tree() const;
    QLineEdit *findBox() const { return m_find; }
    // Shows the item id, its folders opened, as the current row.
    void showItem(qint64 id);
    // The id of a row, and the row of an id (nullptr when not shown).
    static qint64 idOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *itemOf(qint64 id) const;

    // Reads a bookmark file into the folder "Imported" (made by the first
    // import, merged into by the next); false when it cannot be read. What
    // was read is in result, what the person is told in importReport().
    bool importFile(const QString &path, BookmarkImport &result);
    QString importReport() const { return m_importReport; }
    bool exportFile(const QString &path);

signals:
    void openRequested(const QUrl &url);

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
    void applyFilter();
    void openEntry(const QTreeWidgetItem *item);
    void openFound();

    FavoritesStore &m_favorites;
    FavoritesTreeWidget *m_tree;
    QPushButton *m_rename;
    QPushButton *m_delete;
    QPushButton *m_undo;
    QLineEdit *m_find;
    QString m_importReport;
    bool m_filling = false;
};
