#include "storewindows/FavoritesMenu.h"

#include "common/DisplayText.h"
#include "store/FavoritesStore.h"

#include <QMenu>

FavoritesMenu::FavoritesMenu(FavoritesStore &favorites, QMenu *menu)
    : QObject(menu)
    , m_favorites(favorites)
    , m_menu(menu)
{
    connect(&m_favorites, &FavoritesStore::changed, this, [this] { m_stale = true; });
    // Filled as it opens: a person's thousands of favorites cost the
    // window nothing until then.
    connect(m_menu, &QMenu::aboutToShow, this, &FavoritesMenu::update);
}

void FavoritesMenu::update()
{
    if (!m_stale)
        return;
    m_stale = false;
    for (QAction *action : std::as_const(m_added)) {
        m_menu->removeAction(action);
        // A submenu owns its own action.
        if (QMenu *submenu = action->menu())
            submenu->deleteLater();
        else
            action->deleteLater();
    }
    m_added.clear();
    const QList<QAction *> before = m_menu->actions();
    if (!before.isEmpty() && !m_favorites.children(FavoritesStore::RootId).isEmpty())
        m_menu->addSeparator();
    fill(m_menu, FavoritesStore::RootId);
    for (QAction *action : m_menu->actions()) {
        if (!before.contains(action))
            m_added.append(action);
    }
}

void FavoritesMenu::fill(QMenu *menu, qint64 folder)
{
    for (const Favorite &item : m_favorites.children(folder)) {
        const QString address = item.folder ? QString() : DisplayText::address(item.url);
        const QString title = DisplayText::title(item.name);
        const QString name = title.isEmpty() ? address : title;
        const QString shown = DisplayText::elided(name, menu->fontMetrics());
        // The whole name stays to be read where the menu shows it cut.
        const QString whole = shown != name ? name : QString();
        // An ampersand in a name is text, not a shortcut mark.
        QString text = shown;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (item.folder) {
            QMenu *submenu = menu->addMenu(text);
            submenu->menuAction()->setToolTip(whole);
            submenu->menuAction()->setStatusTip(whole);
            fill(submenu, item.id);
            if (submenu->isEmpty())
                submenu->addAction(tr("(Empty)"))->setEnabled(false);
        } else {
            QAction *action = menu->addAction(text);
            action->setToolTip(DisplayText::toolTip(whole.isEmpty() ? address : whole + QLatin1Char('\n') + address));
            action->setStatusTip(whole);
            connect(action, &QAction::triggered, this, [this, url = item.url] { emit openRequested(url); });
        }
    }
}
