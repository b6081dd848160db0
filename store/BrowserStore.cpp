/*
 * Joins the history, favorites and site zoom stores over one database and keeps an in-memory index
 * for the address box. The index goes from NotRead through Reading to Ready: a thread reads the
 * visits into a separate index, changes made meanwhile are queued, and adoptSuggestions() takes
 * over the result and replays the queue. A store in memory does the same reading directly and
 * skips the Reading state. After the first adoption a second thread checks the database file, and
 * the destructor waits for both threads because they write into this object's data.
 */
#include "store/BrowserStore.h"

#include "store/StoreDatabase.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <QtDebug>

#include <atomic>

namespace {

// Every visited address once: how many visits, the latest title, the latest
// time; only rows up to lastId, those committed when the reading began.
void ReadHistory(QSqlDatabase &db, qint64 lastId, SuggestionIndex &into)
{
    QSqlQuery query(db);
    // Rows are used once, in order, so Qt need not cache the whole result.
    query.setForwardOnly(true);
    // SQLite takes the bare title from the row holding MAX(visited_at).
    query.prepare(
        QStringLiteral("SELECT url, title, MAX(visited_at), COUNT(*) FROM visits WHERE id <= ? GROUP BY url"));
    // Later visits reach the index through m_visitsWhileReading. With a lastId of 120, visit 121
    // written during the reading is left out here and added from the queue, so it counts once.
    query.addBindValue(lastId);
    if (!query.exec())
        return;
    while (query.next()) {
        into.addVisits(
            query.value(0).toString(), query.value(1).toString(), query.value(3).toInt(), query.value(2).toLongLong());
    }
}

// Numbers the reader connections, because Qt's connection names are shared by the whole process.
// Atomic, since it is incremented on the reader threads.
std::atomic<int> ReaderCount = 0;

} // namespace

BrowserStore::BrowserStore(Kind kind, const QString &folder)
    : m_database(kind == Kind::Private ? StoreDatabase::openInMemory() : StoreDatabase::openInFolder(folder))
    , m_history(std::make_unique<HistoryStore>(*m_database))
    , m_favorites(std::make_unique<FavoritesStore>(*m_database))
    , m_siteZoom(std::make_unique<SiteZoomStore>(*m_database))
{
    connect(m_history.get(), &HistoryStore::visitRecorded, this,
        [this](const QUrl &url, const QString &title, const QDateTime &when) {
            // In the NotRead state the visit is not noted at all: the next reading finds it in the
            // database.
            if (m_suggestionState == SuggestionState::Ready)
                m_suggestions.addVisits(url.toString(), title, 1, when.toMSecsSinceEpoch());
            else if (m_suggestionState == SuggestionState::Reading)
                m_visitsWhileReading.push_back({url.toString(), title, when.toMSecsSinceEpoch()});
        });
    connect(m_history.get(), &HistoryStore::titleChanged, this, [this](const QUrl &url, const QString &title) {
        // A queued entry with time 0 stands for a change of title and not for a visit;
        // adoptSuggestions() tells them apart by that.
        if (m_suggestionState == SuggestionState::Ready)
            m_suggestions.setTitle(url.toString(), title);
        else if (m_suggestionState == SuggestionState::Reading)
            m_visitsWhileReading.push_back({url.toString(), title, 0});
    });
    // Removed visits change counts the index cannot take back one by one:
    // it is read again when next needed.
    connect(m_history.get(), &HistoryStore::removed, this, [this] {
        // The index being filled belongs to the reader thread for now, so the removal is only
        // flagged, and adoptSuggestions() starts a new reading.
        if (m_suggestionState == SuggestionState::Reading) {
            m_removedWhileReading = true;
        } else {
            m_suggestionState = SuggestionState::NotRead;
            m_suggestions.clear();
        }
    });
    connect(m_favorites.get(), &FavoritesStore::changed, this, [this] {
        if (m_suggestionState == SuggestionState::Ready)
            refreshFavoriteSuggestions();
    });
}

BrowserStore::~BrowserStore()
{
    // The threads use m_checkInterrupt, m_checkProblem and m_readIndex, so they have to end before
    // those members are destroyed. The check can be told to stop; the reading is left to run to
    // its end.
    if (m_checker) {
        m_checkInterrupt.stop();
        m_checker->wait();
        delete m_checker;
    }
    if (m_reader) {
        m_reader->wait();
        delete m_reader;
    }
}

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

void BrowserStore::refreshFavoriteSuggestions()
{
    QList<std::pair<QString, QString>> favorites;
    for (const Favorite &favorite : m_favorites->allEntries())
        favorites.append({favorite.url.toString(), favorite.name});
    m_suggestions.setFavorites(favorites);
}

void BrowserStore::prepareSuggestions()
{
    // Calls during a reading or after it return here, which lets suggest() call this every time.
    if (m_suggestionState != SuggestionState::NotRead)
        return;
    // The reading connection sees only what is written: titles and moves
    // still held back go first.
    flush();
    m_visitsWhileReading.clear();
    m_removedWhileReading = false;
    // An empty table gives 0 instead of NULL, and then no row passes the reader's id <= 0.
    QSqlQuery last = m_database->read(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM visits"));
    const qint64 lastId = last.next() ? last.value(0).toLongLong() : 0;
    // Ends the statement, so that this connection does not hold a read open on the table.
    last.finish();
    m_readIndex = std::make_unique<SuggestionIndex>();
    if (m_database->isInMemory()) {
        // A database in memory has no second connection; it is small anyway.
        ReadHistory(m_database->connection(), lastId, *m_readIndex);
        adoptSuggestions();
        return;
    }
    m_suggestionState = SuggestionState::Reading;
    const QString path = m_database->filePath();
    // The index stays owned by m_readIndex. Leave it alone until the thread has been waited for.
    SuggestionIndex *into = m_readIndex.get();
    m_reader = QThread::create([path, lastId, into] {
        const QString name = QStringLiteral("vantreel-history-reader-%1").arg(++ReaderCount);
        {
            // A Qt SQL connection may be used only in the thread that created it, so it is opened
            // here. The inner block destroys db before removeDatabase(), which must not run while
            // a copy of the connection is alive. If the file does not open, the index stays empty
            // and is adopted like that.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open())
                ReadHistory(db, lastId, *into);
        }
        QSqlDatabase::removeDatabase(name);
    });
    connect(m_reader, &QThread::finished, this, &BrowserStore::adoptSuggestions);
    m_reader->start(QThread::LowPriority);
}

void BrowserStore::adoptSuggestions()
{
    // Reached from the thread's finished signal or earlier from suggest(), which then waits here.
    // When suggest() came first and no new reading has begun, the later signal finds m_readIndex
    // empty and changes nothing.
    if (m_reader) {
        m_reader->wait();
        m_reader->deleteLater();
        m_reader = nullptr;
    }
    if (!m_readIndex)
        return;
    m_suggestions = std::move(*m_readIndex);
    m_readIndex.reset();
    // Replayed in the order they happened, so a title that changed after a queued visit is applied
    // after that visit.
    for (const Visit &visit : m_visitsWhileReading) {
        if (visit.when > 0)
            m_suggestions.addVisits(visit.address, visit.title, 1, visit.when);
        else
            m_suggestions.setTitle(visit.address, visit.title);
    }
    m_visitsWhileReading.clear();
    refreshFavoriteSuggestions();
    m_suggestionState = SuggestionState::Ready;
    // The check reads the whole file too: after the reading, not beside it.
    checkSoundness();
    // The rows just read may include visits that have since been removed. The new reading begins
    // with a flush(), so pending changes are written before it looks.
    if (m_removedWhileReading) {
        m_suggestionState = SuggestionState::NotRead;
        m_suggestions.clear();
        prepareSuggestions();
    }
}

void BrowserStore::checkSoundness()
{
    // The flag is not reset, so a second reading of the history does not check the file again. A
    // database in memory has no file to check.
    if (m_checkStarted || m_database->isInMemory())
        return;
    m_checkStarted = true;
    const QString path = m_database->filePath();
    // m_checkProblem is written on the thread and read here only after wait(), so it needs no
    // lock.
    m_checker = QThread::create([this, path] { m_checkProblem = StoreDatabase::checkFile(path, &m_checkInterrupt); });
    connect(m_checker, &QThread::finished, this, [this] {
        // finished is emitted shortly before the thread really ends; waiting makes it fit to be
        // deleted.
        m_checker->wait();
        m_checker->deleteLater();
        m_checker = nullptr;
        if (!m_checkProblem.isEmpty()) {
            qWarning().noquote() << "store:" << m_database->filePath() << "failed its check:" << m_checkProblem
                                 << "- it will be set aside at the next start";
            m_database->noteFailedCheck(m_checkProblem);
        }
        emit soundnessChecked(m_checkProblem);
    });
    m_checker->start(QThread::LowestPriority);
}

QList<Suggestion> BrowserStore::suggest(const QString &typed, int limit)
{
    prepareSuggestions();
    // Typed before the history was read: wait for it rather than suggest less.
    if (m_suggestionState == SuggestionState::Reading)
        adoptSuggestions();
    // A removal during the reading makes adoptSuggestions() begin another one. This call then
    // returns nothing instead of waiting a second time.
    if (m_suggestionState != SuggestionState::Ready)
        return {};
    return m_suggestions.match(typed, QDateTime::currentMSecsSinceEpoch(), limit);
}

void BrowserStore::clearHistoryAndZoom()
{
    m_history->clear();
    m_siteZoom->clear();
    m_database->forgetDeleted();
}

void BrowserStore::flush()
{
    // The history goes first: what it still holds back has to reach the database before the
    // database writes out its queue.
    m_history->flush();
    m_database->flush();
}
