#pragma once

#include "store/FavoritesStore.h"
#include "store/HistoryStore.h"
#include "store/SiteZoomStore.h"
#include "store/SuggestionIndex.h"

#include <QObject>
#include <QString>

#include <memory>

class StoreDatabase;

// The browser's memory: history, favorites and site zoom in one SQLite
// database in the data folder, and the address box's suggestions drawn from
// them. A private run's store has the same interface but keeps everything
// in memory and writes nothing.
class BrowserStore final : public QObject {
    Q_OBJECT

public:
    enum class Kind { Kept, Private };

    // folder is the program's data folder (QStandardPaths::AppDataLocation);
    // a private store ignores it.
    BrowserStore(Kind kind, const QString &folder);
    ~BrowserStore() override;

    HistoryStore &history() { return *m_history; }
    FavoritesStore &favorites() { return *m_favorites; }
    SiteZoomStore &siteZoom() { return *m_siteZoom; }

    // Why the saved data could not be used (it was set aside and the store
    // started empty); empty when all is well. For the window to show once.
    QString startMessage() const;
    bool isPrivate() const;
    // The database file; empty for a store in memory.
    QString filePath() const;

    // Up to SuggestionIndex::DefaultLimit places for what was typed in the
    // address box. The first call reads the history into memory; call
    // prepareSuggestions() once the window is up to have that done early.
    QList<Suggestion> suggest(const QString &typed, int limit = SuggestionIndex::DefaultLimit);
    void prepareSuggestions();

    // "Clear Private Data": history and site zoom go, favorites stay.
    void clearHistoryAndZoom();
    // Writes everything queued now (it is written within a fraction of a
    // second anyway, and when the store closes).
    void flush();

private:
    void loadSuggestions();
    void refreshFavoriteSuggestions();

    std::unique_ptr<StoreDatabase> m_database;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<FavoritesStore> m_favorites;
    std::unique_ptr<SiteZoomStore> m_siteZoom;
    SuggestionIndex m_suggestions;
    bool m_suggestionsLoaded = false;
};
