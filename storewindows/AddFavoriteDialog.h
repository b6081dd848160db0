#pragma once

#include <QDialog>
#include <QUrl>

class FavoritesStore;
class QComboBox;
class QLineEdit;

// "Add to Favorites": the page's title proposed as the name, a folder to put
// it in (the top of the favorites, or any folder). OK adds the favorite.
class AddFavoriteDialog final : public QDialog {
    Q_OBJECT

public:
    AddFavoriteDialog(FavoritesStore &favorites, const QUrl &url, const QString &title, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return m_name; }
    QComboBox *folderBox() const { return m_folder; }

    void accept() override;

private:
    FavoritesStore &m_favorites;
    QUrl m_url;
    QLineEdit *m_name;
    QComboBox *m_folder;
};
