/*
 * Builds a form from a page's title and address, fills a combo box with the store's folders, each
 * entry carrying its folder id as data, and on OK adds one favorite. The constructor only reads
 * the store; accept() is where it is written, so Cancel changes nothing. The store is held by
 * reference and must outlive the dialog.
 */
#include "storewindows/AddFavoriteDialog.h"

#include "common/DisplayText.h"
#include "common/WindowFit.h"
#include "store/FavoritesStore.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

AddFavoriteDialog::AddFavoriteDialog(FavoritesStore &favorites, const QUrl &url, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_favorites(favorites)
    , m_url(url)
    , m_name(new QLineEdit(this))
    , m_folder(new QComboBox(this))
{
    setWindowTitle(tr("Add to Favorites"));
    WindowFit::manage(this, WindowFit::Kind::Dialog);
    // The name proposed is the title as shown, not as the page sent it.
    const QString name = DisplayText::title(title);
    m_name->setText(name.isEmpty() ? DisplayText::address(url) : name);
    m_name->selectAll();
    m_name->setObjectName(QStringLiteral("name"));
    m_folder->setObjectName(QStringLiteral("folder"));

    m_folder->addItem(tr("Favorites"), FavoritesStore::RootId);
    // Folders depth first, indented by depth.
    std::vector<std::pair<qint64, int>> pending = {{FavoritesStore::RootId, 0}};
    while (!pending.empty()) {
        const auto [folder, depth] = pending.back();
        pending.pop_back();
        if (folder != FavoritesStore::RootId)
            m_folder->addItem(QString(2 * depth, QLatin1Char(' '))
                    + DisplayText::elided(DisplayText::title(favorites.item(folder)->name), m_folder->fontMetrics()),
                folder);
        const QList<Favorite> children = favorites.children(folder);
        // The vector is a stack, so children go on in reverse to come off in their own order. With
        // folders A and B at the top and C inside A, B then A are pushed, A is popped and pushes
        // C, and the box lists A (two spaces), C (four), B (two).
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            if (child->folder)
                pending.emplace_back(child->id, depth + 1);
        }
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this, buttons](const QString &text) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
    });
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("Create &in:"), m_folder);
    form->addRow(buttons);
}

void AddFavoriteDialog::accept()
{
    // Checked here too, because accept() can be called without the OK button. Returning before
    // QDialog::accept() keeps the dialog open.
    if (m_name->text().trimmed().isEmpty())
        return;
    m_favorites.addFavorite(m_folder->currentData().toLongLong(), m_name->text().trimmed(), m_url);
    QDialog::accept();
}
