#include "storewindows/FavoritesMenu.h"

#include "common/DisplayText.h"
#include "store/FavoritesStore.h"

#include <QMenu>
#include <QProxyStyle>

#include <deque>

namespace {

// QMenu lays out items that do not fit the screen's height in more columns,
// past the screen's edge with thousands of them; styles that allow it scroll
// instead. The application's style is kept for everything else.
class ScrollingMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

FavoritesMenu::FavoritesMenu(FavoritesStore &favorites, QMenu *menu)
    : QObject(menu)
    , m_favorites(favorites)
    , m_menu(menu)
    , m_style(new ScrollingMenuStyle)
{
    // Menus hold their style by a guarded pointer: one still open when this
    // goes falls back to the application's style.
    m_style->setParent(this);
    connect(&m_favorites, &FavoritesStore::changed, this, [this] { m_stale = true; });
    // Filled as it opens: a person's thousands of favorites cost the
    // window nothing until then.
    connect(m_menu, &QMenu::aboutToShow, this, &FavoritesMenu::update);
}

void FavoritesMenu::update()
{
    // Given as the menu first opens: the style makes a base style of its
    // own when first used, which the window's start need not wait for.
    if (m_menu->style() != m_style)
        m_menu->setStyle(m_style);
    if (!m_stale)
        return;
    m_stale = false;
    m_unfilled.clear();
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
    int made = fill(m_menu, FavoritesStore::RootId);
    // Small trees are ready at once, folder by folder nearest the top first;
    // the rest wait until their submenu opens.
    std::deque<QMenu *> waiting;
    for (QAction *action : m_menu->actions()) {
        if (QMenu *submenu = action->menu(); submenu && m_unfilled.contains(submenu))
            waiting.push_back(submenu);
    }
    while (!waiting.empty() && made < EagerItems) {
        QMenu *submenu = waiting.front();
        waiting.pop_front();
        made += fill(submenu, m_unfilled.take(submenu));
        for (QAction *action : submenu->actions()) {
            if (QMenu *inner = action->menu(); inner && m_unfilled.contains(inner))
                waiting.push_back(inner);
        }
    }
    for (QAction *action : m_menu->actions()) {
        if (!before.contains(action))
            m_added.append(action);
    }
}

QMenu *FavoritesMenu::addFolder(QMenu *menu, const QString &text, qint64 folder)
{
    QMenu *submenu = menu->addMenu(text);
    submenu->setStyle(m_style);
    m_unfilled.insert(submenu, folder);
    connect(submenu, &QMenu::aboutToShow, this, [this, submenu] { fillWhenShown(submenu); });
    return submenu;
}

void FavoritesMenu::fillWhenShown(QMenu *submenu)
{
    const auto found = m_unfilled.find(submenu);
    if (found == m_unfilled.end())
        return;
    const qint64 folder = *found;
    m_unfilled.erase(found);
    fill(submenu, folder);
}

int FavoritesMenu::fill(QMenu *menu, qint64 folder)
{
    const QList<Favorite> items = m_favorites.children(folder);
    int made = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Favorite &item = items.at(i);
        if (i == MaxShown) {
            // The rest are a search or a scroll away in Organize Favorites,
            // where the person's place is kept.
            menu->addSeparator();
            QAction *more = menu->addAction(tr("More Favorites..."));
            const QString count = tr("%1 more in this folder").arg(items.size() - MaxShown);
            more->setToolTip(count);
            more->setStatusTip(count);
            connect(more, &QAction::triggered, this, [this, id = item.id] { emit moreRequested(id); });
            return made + 2;
        }
        ++made;
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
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
            QMenu *submenu = addFolder(menu, text, item.id);
            submenu->menuAction()->setToolTip(whole);
            submenu->menuAction()->setStatusTip(whole);
            if (m_favorites.children(item.id).isEmpty()) {
                m_unfilled.remove(submenu);
                submenu->addAction(tr("(Empty)"))->setEnabled(false);
            }
        } else {
            QAction *action = menu->addAction(text);
            action->setToolTip(DisplayText::toolTip(whole.isEmpty() ? address : whole + QLatin1Char('\n') + address));
            action->setStatusTip(whole);
            connect(action, &QAction::triggered, this, [this, url = item.url] { emit openRequested(url); });
        }
    }
    return made;
}
