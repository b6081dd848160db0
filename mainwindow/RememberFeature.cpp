/*
 * Connects the window's menu actions and address box to the store, and feeds the engine's
 * navigation and title signals into the history. An address picked in the favorites menu, the
 * history window or the organizer goes through openRemembered, and a chosen suggestion goes
 * straight to the host's openAddress. m_document carries the current page's address from one
 * navigation to the next, so that a change within the same document can be told from a new visit.
 */
#include "mainwindow/RememberFeature.h"

#include "ui_Main.h"

#include "common/ProgramName.h"
#include "engine/HtmlEngine.h"
#include "common/PageAnnouncer.h"
#include "storewindows/AddFavoriteDialog.h"
#include "store/BrowserStore.h"
#include "storewindows/FavoritesMenu.h"
#include "storewindows/HistoryWindow.h"
#include "storewindows/OrganizeFavoritesDialog.h"
#include "storewindows/SuggestionPopup.h"

#include <QLineEdit>
#include <QMessageBox>

RememberFeature::RememberFeature(WindowHost &host, Ui::TMainForm &ui, BrowserStore *store,
    std::function<void()> clearEngineData)
    : WindowFeature(host)
    , m_store(store)
    , m_clearEngineData(std::move(clearEngineData))
{
    handle(ui.History1, &QAction::triggered, [this] { History1Click(); });
    handle(ui.AddToFavorites1, &QAction::triggered, [this] { AddToFavorites1Click(); });
    handle(ui.OrganizeFavorites1, &QAction::triggered, [this] { OrganizeFavorites1Click(); });
    auto *findInFavorites = new QAction(tr("&Find in Favorites..."), this);
    findInFavorites->setObjectName(QStringLiteral("FindInFavorites1"));
    const QList<QAction *> fixed = ui.Favorites1->actions();
    // Placed right after Organize Favorites. If that is the last action, value() gives a null
    // pointer and insertAction then appends: with two actions and Organize at 1, value(2) is null
    // and Find ends up third.
    ui.Favorites1->insertAction(fixed.value(fixed.indexOf(ui.OrganizeFavorites1) + 1), findInFavorites);
    handle(findInFavorites, &QAction::triggered, [this] { organizeFavorites(Organize::Find); });
    handle(ui.ClearPrivateData1, &QAction::triggered, [this] { ClearPrivateData1Click(); });
    // The connections below use m_store unchecked, so they are made only when there is one. The
    // menu actions above are connected either way and their handlers test for it themselves.
    if (!m_store)
        return;
    auto *favorites = new FavoritesMenu(m_store->favorites(), ui.Favorites1);
    connect(favorites, &FavoritesMenu::openRequested, this, &RememberFeature::openRemembered);
    // The menu passes on the first favorite it had no room for, and the organizer opens with that
    // one shown.
    connect(favorites, &FavoritesMenu::moreRequested, this,
        [this](qint64 firstNotShown) { organizeFavorites(Organize::Show, firstNotShown); });
    auto *suggestions = new SuggestionPopup(
        ui.URLs, [store](const QString &typed) { return store->suggest(typed); }, SuggestionPopup::Completion::Inline);
    // The flags are passed again because setParent with a parent alone resets them, and the list
    // would become an ordinary child widget inside the window.
    suggestions->setParent(host.window(), suggestions->windowFlags());
    suggestions->hide();
    // A screen reader hears the list come, and how long it is.
    auto *announcer = new PageAnnouncer(suggestions);
    connect(suggestions, &SuggestionPopup::listShown, announcer, [announcer](int count) {
        announcer->announce(
            count == 1 ? tr("Suggestions, list with 1 item") : tr("Suggestions, list with %1 items").arg(count));
    });
    connect(suggestions, &SuggestionPopup::chosen, this,
        [this](const QString &address) { RunHandler([&] { m_host.openAddress(address); }); });

    HtmlEngine *engine = &host.engine();
    connect(engine, &HtmlEngine::NavigateComplete2, this, [this, engine](const QString &address) {
        const QUrl url(address);
        // One row per document: a page that changes its own address moves its
        // row along instead of adding one (a page doing so without end would
        // otherwise fill the history). It cannot leave its origin that way.
        const bool sameDocument = engine->sameDocumentCommit() && !m_document.isEmpty()
            && url.scheme() == m_document.scheme() && url.host() == m_document.host()
            && url.port() == m_document.port();
        // On the first navigation m_document is empty, so a visit is recorded. Later, going from
        // /1 to /2 within one document moves the row, while another host or port records a new
        // visit.
        if (sameDocument)
            m_store->history().followDocument(m_document, url);
        else
            m_store->history().recordVisit(url, engine->title());
        // Set only after the history was told, because followDocument needs the old address to
        // find the row.
        m_document = url;
    });
    connect(engine, &HtmlEngine::TitleChange, this, [this, engine](const QString &title) {
        // An empty title is skipped so that it does not replace one already kept.
        if (!title.isEmpty())
            m_store->history().setTitle(engine->url(), title);
    });
}

void RememberFeature::History1Click()
{
    if (!m_store)
        return;
    // The window deletes itself on closing, which sets the QPointer to null, so the next call
    // builds a new one. While it is open, the same window is brought to the front.
    if (!m_historyWindow) {
        auto *history = new HistoryWindow(m_store->history(), m_host.window());
        history->setWindowFlag(Qt::Window);
        history->setAttribute(Qt::WA_DeleteOnClose);
        connect(history, &HistoryWindow::openRequested, this, &RememberFeature::openRemembered);
        m_historyWindow = history;
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void RememberFeature::AddToFavorites1Click()
{
    HtmlEngine &engine = m_host.engine();
    // With no page loaded there is no address to add.
    if (!m_store || engine.url().isEmpty())
        return;
    AddFavoriteDialog dialog(m_store->favorites(), engine.url(), engine.title(), m_host.window());
    dialog.exec();
}

void RememberFeature::OrganizeFavorites1Click()
{
    organizeFavorites(Organize::AsLeft);
}

// Runs the organizer as a modal box; item is used only with Organize::Show. An address opened from
// the box is just noted while it runs, and the last one noted wins.
void RememberFeature::organizeFavorites(Organize start, qint64 item)
{
    if (!m_store)
        return;
    OrganizeFavoritesDialog dialog(m_store->favorites(), m_host.window());
    QUrl chosen;
    connect(&dialog, &OrganizeFavoritesDialog::openRequested, this, [&chosen](const QUrl &url) { chosen = url; });
    if (start == Organize::Find)
        dialog.findBox()->setFocus();
    else if (start == Organize::Show)
        dialog.showItem(item);
    dialog.exec();
    // Opened once the box is gone, so that the page has the window's focus.
    if (!chosen.isEmpty())
        openRemembered(chosen);
}

void RememberFeature::ClearPrivateData1Click()
{
    QMessageBox question(QMessageBox::Question, QString::fromLatin1(ProgramName),
        QStringLiteral("Forget all cookies, cached pages and data that sites have stored, the history of pages "
                       "visited and each site's zoom? Favorites are kept. Sites will no longer know you are "
                       "signed in."),
        QMessageBox::Yes | QMessageBox::No, m_host.window());
    question.setObjectName(QStringLiteral("clearPrivateDataQuestion"));
    question.setDefaultButton(QMessageBox::No);
    // No is the default button, and closing the box without an answer counts as No too, so nothing
    // is cleared without a clear Yes.
    if (question.exec() != QMessageBox::Yes)
        return;
    // The engine's data is cleared even without a store; only the history and zoom need one.
    // m_clearEngineData must hold a function, since calling an empty std::function throws.
    m_clearEngineData();
    if (m_store)
        m_store->clearHistoryAndZoom();
}

void RememberFeature::openRemembered(const QUrl &url)
{
    // The signals that lead here are connected directly rather than through handle(), so
    // RunHandler is applied here to catch what openAddress throws.
    RunHandler([&] { m_host.openAddress(url.toString()); });
}
