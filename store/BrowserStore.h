#pragma once

#include "store/FavoritesStore.h"
#include "store/HistoryStore.h"
#include "store/SiteZoomStore.h"
#include "store/StoreDatabase.h"
#include "store/SuggestionIndex.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QThread;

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
    // address box, from memory. The history is read into memory once, on a
    // thread of its own with its own connection: prepareSuggestions() starts
    // that (call it once the window is up); a suggest() before it is done
    // waits for it.
    QList<Suggestion> suggest(const QString &typed, int limit = SuggestionIndex::DefaultLimit);
    void prepareSuggestions();
    bool suggestionsReady() const { return m_suggestionState == SuggestionState::Ready; }

    // The whole database file is checked once a run, on a thread of its own,
    // after the history has been read for the suggestions (or at once, when
    // called). A failed check is noted for the next start, which sets the
    // file aside with a message.
    void checkSoundness();

    // "Clear Private Data": history and site zoom go, favorites stay.
    void clearHistoryAndZoom();
    // Writes everything queued now (it is written within a fraction of a
    // second anyway, and when the store closes).
    void flush();

signals:
    // The file's check is done: problem is empty when it is sound.
    void soundnessChecked(const QString &problem);

private:
    enum class SuggestionState { NotRead, Reading, Ready };
    struct Visit {
        QString address;
        QString title;
        qint64 when = 0;
    };

    void adoptSuggestions();
    void refreshFavoriteSuggestions();

    std::unique_ptr<StoreDatabase> m_database;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<FavoritesStore> m_favorites;
    std::unique_ptr<SiteZoomStore> m_siteZoom;
    SuggestionIndex m_suggestions;
    SuggestionState m_suggestionState = SuggestionState::NotRead;
    QThread *m_reader = nullptr;
    QThread *m_checker = nullptr;
    bool m_checkStarted = false;
    QString m_checkProblem;
    StoreDatabase::CheckInterrupt m_checkInterrupt;
    std::unique_ptr<SuggestionIndex> m_readIndex;
    // What happened to the history while it was being read.
    std::vector<Visit> m_visitsWhileReading;
    bool m_removedWhileReading = false;
};
