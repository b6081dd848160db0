#include "store/BrowserStore.h"

#include "store/StoreDatabase.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

BrowserStore::BrowserStore(Kind kind, const QString &folder)
    : m_database(kind == Kind::Private ? StoreDatabase::openInMemory() : StoreDatabase::openInFolder(folder))
    , m_history(std::make_unique<HistoryStore>(*m_database))
    , m_favorites(std::make_unique<FavoritesStore>(*m_database))
    , m_siteZoom(std::make_unique<SiteZoomStore>(*m_database))
{
    connect(m_history.get(), &HistoryStore::visitRecorded, this,
        [this](const QUrl &url, const QString &title, const QDateTime &when) {
            if (m_suggestionsLoaded)
                m_suggestions.addVisits(url.toString(), title, 1, when.toMSecsSinceEpoch());
        });
    connect(m_history.get(), &HistoryStore::titleChanged, this, [this](const QUrl &url, const QString &title) {
        if (m_suggestionsLoaded)
            m_suggestions.setTitle(url.toString(), title);
    });
    // Removed visits change counts the index cannot take back one by one:
    // it is read again at the next keystroke.
    connect(m_history.get(), &HistoryStore::removed, this, [this] {
        m_suggestionsLoaded = false;
        m_suggestions.clear();
    });
    connect(m_favorites.get(), &FavoritesStore::changed, this, [this] {
        if (m_suggestionsLoaded)
            refreshFavoriteSuggestions();
    });
}

BrowserStore::~BrowserStore() = default;

QString BrowserStore::startMessage() const
{
    return m_database->startMessage();
}

bool BrowserStore::isPrivate() const
{
    return m_database->isInMemory();
}

QString BrowserStore::filePath() const
{
    return m_database->filePath();
}

void BrowserStore::loadSuggestions()
{
    m_suggestions.clear();
    // SQLite takes the bare title from the row holding MAX(visited_at).
    QSqlQuery query = m_database->read(
        QStringLiteral("SELECT url, title, MAX(visited_at), COUNT(*) FROM visits GROUP BY url"));
    while (query.next()) {
        m_suggestions.addVisits(query.value(0).toString(), query.value(1).toString(), query.value(3).toInt(),
            query.value(2).toLongLong());
    }
    refreshFavoriteSuggestions();
    m_suggestionsLoaded = true;
}

void BrowserStore::refreshFavoriteSuggestions()
{
    QList<std::pair<QString, QString>> favorites;
    for (const Favorite &favorite : m_favorites->allEntries())
        favorites.append({favorite.url.toString(), favorite.name});
    m_suggestions.setFavorites(favorites);
}

void BrowserStore::prepareSuggestions()
{
    if (!m_suggestionsLoaded)
        loadSuggestions();
}

QList<Suggestion> BrowserStore::suggest(const QString &typed, int limit)
{
    prepareSuggestions();
    return m_suggestions.match(typed, QDateTime::currentMSecsSinceEpoch(), limit);
}

void BrowserStore::clearHistoryAndZoom()
{
    m_history->clear();
    m_siteZoom->clear();
}

void BrowserStore::flush()
{
    m_database->flush();
}
