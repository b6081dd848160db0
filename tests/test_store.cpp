/*
 * Exercises what the browser keeps on disk: history, favorites, zoom per host, and the suggestions
 * drawn from them. The tests go through BrowserStore, and use StoreDatabase or plain SQLite
 * connections where the file itself matters. To prove that something was kept, a test closes its
 * store and opens another on the same folder. Others damage the file, or build one with an older
 * schema, before opening a store on it, and then read the start message and the folder's file
 * names to see what became of it.
 */
#include "StoreTestSupport.h"

#include "store/BrowserStore.h"
#include "store/StoreDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// googletest makes a new fixture for each test, so no file carries over from one to the next. A
// test's local stores are destroyed before the fixture, and so before m_folder removes the folder.
class Store : public testing::Test {
protected:
    void SetUp() override
    {
        StoreTestApplication();
        ASSERT_TRUE(m_folder.isValid());
    }
    std::unique_ptr<BrowserStore> open(BrowserStore::Kind kind = BrowserStore::Kind::Kept)
    {
        // Each call builds a new store on the same folder. Called after the earlier store is gone,
        // it stands for a restart of the browser.
        return std::make_unique<BrowserStore>(kind, m_folder.path());
    }
    QString databasePath() const { return m_folder.filePath(StoreDatabase::fileName()); }

    QTemporaryDir m_folder;
};

// Keeps the order of the entries, so a comparison with its result checks the order as well as the
// content.
QStringList Addresses(const QList<HistoryEntry> &entries)
{
    QStringList addresses;
    for (const HistoryEntry &entry : entries)
        addresses.append(entry.url.toString());
    return addresses;
}

TEST_F(Store, HistoryKeepsVisitsNewestFirstWithTheirDayAndLateTitle)
{
    // Twenty minutes apart but on either side of midnight, so the two visits must get different
    // days although little time lies between them.
    const QDateTime monday(QDate(2026, 3, 2), QTime(23, 50));
    const QDateTime tuesday(QDate(2026, 3, 3), QTime(0, 10));
    {
        auto store = open();
        store->history().recordVisit(QUrl("https://a.example/"), "A", monday);
        store->history().recordVisit(QUrl("https://b.example/"), {}, tuesday);
        // The title comes after the address was committed.
        store->history().setTitle(QUrl("https://b.example/"), "Bee");
        // Engine pages and script addresses are not history.
        store->history().recordVisit(QUrl("about:blank"));
        store->history().recordVisit(QUrl("javascript:alert(1)"));
    }
    auto store = open();
    const QList<HistoryEntry> entries = store->history().entries();
    // ASSERT ends the test on a wrong size, before the indexing below could run past the end of
    // the list.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].url, QUrl("https://b.example/"));
    EXPECT_EQ(entries[0].title, "Bee");
    EXPECT_EQ(entries[0].day, QDate(2026, 3, 3));
    EXPECT_EQ(entries[0].visited, tuesday);
    EXPECT_EQ(entries[1].title, "A");
    EXPECT_EQ(entries[1].day, QDate(2026, 3, 2));
}

TEST_F(Store, HistorySearchFiltersOnTitleAndAddressLiterally)
{
    auto store = open();
    HistoryStore &history = store->history();
    history.recordVisit(QUrl("https://news.example/today"), "Morning Paper");
    history.recordVisit(QUrl("https://shop.example/100%25_off"), "Sale");
    // This address and the next differ only where the search a_b has its underscore. Were _ a
    // wildcard, as in SQL's LIKE, that search would find both; were % one, it would find all four
    // rows.
    history.recordVisit(QUrl("https://docs.example/a_b"), "Manual");
    history.recordVisit(QUrl("https://docs.example/axb"), "Manual 2");

    const struct {
        const char *search;
        QStringList expected;
    } cases[] = {
        {"paper", {"https://news.example/today"}}, // title, letter case ignored
        {"NEWS.EX", {"https://news.example/today"}}, // address
        {"a_b", {"https://docs.example/a_b"}}, // _ is no wildcard
        {"%", {"https://shop.example/100%25_off"}}, // nor is %
        {"'; DROP TABLE visits; --", {}}, // text, never SQL
        {"  ", Addresses(history.entries())}, // blank: everything
    };
    for (const auto &c : cases)
        EXPECT_EQ(Addresses(history.entries(c.search)), c.expected) << c.search;
    // Counted after the search that holds DROP TABLE: the table and its four rows are still there.
    EXPECT_EQ(history.count(), 4);
}

TEST_F(Store, HistoryEntriesCanBeRemovedOrAllCleared)
{
    auto store = open();
    HistoryStore &history = store->history();
    for (const char *address : {"https://1.example/", "https://2.example/", "https://3.example/"})
        history.recordVisit(QUrl(address));
    int removals = 0;
    QObject::connect(&history, &HistoryStore::removed, [&] { ++removals; });
    const QList<HistoryEntry> entries = history.entries();
    // Listed newest first the entries are 3, 2, 1, so this removes 3 and 1 and leaves 2. The call
    // emits removed() once, not once per id, and clear() emits it once more, which makes the 2
    // expected at the end.
    history.remove({entries[0].id, entries[2].id});
    EXPECT_EQ(Addresses(history.entries()), QStringList{"https://2.example/"});
    history.clear();
    EXPECT_TRUE(history.entries().isEmpty());
    EXPECT_EQ(removals, 2);
}

TEST_F(Store, ADocumentChangingItsAddressIsOneVisitWrittenNowAndThen)
{
    // Built by hand rather than through open(), because total_changes() counts only the changes
    // made on the connection that asks, and that connection belongs to the database object.
    std::unique_ptr<StoreDatabase> database = StoreDatabase::openInFolder(m_folder.path());
    auto history = std::make_unique<HistoryStore>(*database);
    // Rows inserted, updated or deleted so far, once the queue is committed.
    const auto rowWrites = [&] {
        // Sends queued writes through first. A count that stays the same then means that nothing
        // was queued, not that something was still waiting its turn.
        database->flush();
        QSqlQuery query("SELECT total_changes()", database->connection());
        return query.next() ? query.value(0).toInt() : -1;
    };
    QUrl at("https://app.example/");
    history->recordVisit(at, "Start");
    const int visit = rowWrites();
    // A page flooding its own address and title, as fast as it can.
    for (int i = 0; i < 1000; ++i) {
        const QUrl to(QString("https://app.example/item/%1?%2").arg(i).arg(QString(2000, 'q')));
        history->followDocument(at, to);
        history->setTitle(to, QString("Item %1").arg(i));
        // followDocument() takes the address the document had and the one it has now, so each
        // round must start where the last one ended.
        at = to;
    }
    // The flush in rowWrites() did not write them either: the thousand changes are held back
    // outside the database's queue.
    EXPECT_EQ(rowWrites(), visit);
    // Once the delay has passed, all the changes cost a single row write, carrying the last
    // address and title. Waiting up to three times the delay leaves room for a slow machine.
    EXPECT_TRUE(WaitUntil([&] { return rowWrites() == visit + 1; }, HistoryStore::HeldWriteDelayMs * 3));
    QList<HistoryEntry> entries = history->entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].url, at);
    EXPECT_EQ(entries[0].title, "Item 999");

    // The last change is not lost when the store closes before its time.
    const QUrl end("https://app.example/end#bottom");
    history->followDocument(at, end);
    history->setTitle(end, "End");
    // The history was given a reference to the database, so it has to go first, while it can still
    // write its held change through it.
    history.reset();
    database.reset();
    auto store = open();
    entries = store->history().entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].url, end);
    EXPECT_EQ(entries[0].title, "End");
}

TEST_F(Store, WritesAreCommittedWithoutAnExplicitFlush)
{
    auto store = open();
    store->history().recordVisit(QUrl("https://later.example/"));
    // Another connection sees the visit once the queue's timer has run.
    QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
    {
        reader.setDatabaseName(databasePath());
        ASSERT_TRUE(reader.open());
        const auto committed = [&] {
            QSqlQuery query("SELECT COUNT(*) FROM visits", reader);
            return query.next() && query.value(0).toInt() == 1;
        };
        // The visit is still in the queue here. Without this check, a write made at once would
        // pass the test as well, and the wait below would say nothing about the timer.
        EXPECT_FALSE(committed());
        EXPECT_TRUE(WaitUntil(committed, 5000));
        reader.close();
    }
    // removeDatabase() requires that no handle to the connection is left. This variable is one, so
    // it is replaced by an empty handle first; the queries were local to the lambda and are
    // already gone.
    reader = QSqlDatabase();
    QSqlDatabase::removeDatabase("reader");
}

TEST_F(Store, ATitleGivenJustBeforeTheFirstSuggestionIsFoundByIt)
{
    // The suggestions read the history on a connection of their own, which
    // sees only what was written: a title still held back must be written
    // first, or the page is offered without it until the next start.
    auto store = open();
    store->history().recordVisit(QUrl("https://mail.example/inbox"), "");
    store->history().setTitle(QUrl("https://mail.example/inbox"), "Inbox of Ada");
    const QList<Suggestion> suggestions = store->suggest("Inbox");
    ASSERT_EQ(suggestions.size(), 1);
    // The address contains the word too, so the page would be found even without its title. Only
    // the title in the result shows that it was written in time.
    EXPECT_EQ(suggestions[0].title, "Inbox of Ada");
}

TEST_F(Store, PrivateStoreWorksButWritesNothing)
{
    auto store = open(BrowserStore::Kind::Private);
    EXPECT_TRUE(store->isPrivate());
    store->history().recordVisit(QUrl("https://secret.example/"), "Secret");
    store->favorites().addFavorite(FavoritesStore::RootId, "Fav", QUrl("https://fav.example/"));
    store->siteZoom().setZoom("secret.example", 1.5);
    store->flush();
    EXPECT_EQ(store->history().count(), 1);
    EXPECT_EQ(store->siteZoom().zoomFor("SECRET.example"), 1.5);
    EXPECT_EQ(store->suggest("secret").size(), 1);
    // The folder is listed only after an explicit flush and after the store is destroyed, so
    // neither a write still queued nor one made while closing could go unnoticed.
    store.reset();
    EXPECT_EQ(FilesIn(m_folder.path()), QStringList());
}

TEST_F(Store, ClearingPrivateDataEmptiesHistoryAndZoomButKeepsFavorites)
{
    {
        auto store = open();
        store->history().recordVisit(QUrl("https://a.example/"), "A");
        store->siteZoom().setZoom("a.example", 2.0);
        store->siteZoom().setZoom("b.example", 0.5);
        store->favorites().addFavorite(FavoritesStore::RootId, "A", QUrl("https://a.example/"));
        // The visit and the favorite share one address and give one suggestion, not two. Asking
        // before the clearing also makes sure that suggestions already in use forget the history,
        // not just ones that start afterwards.
        ASSERT_EQ(store->suggest("a.ex").size(), 1);
        store->clearHistoryAndZoom();
        EXPECT_EQ(store->history().count(), 0);
        EXPECT_EQ(store->siteZoom().zoomFor("a.example"), 1.0);
        // The favorite is still offered; as a favorite, not from the history.
        const QList<Suggestion> suggestions = store->suggest("a.ex");
        ASSERT_EQ(suggestions.size(), 1);
        EXPECT_TRUE(suggestions[0].favorite);
    }
    auto store = open();
    EXPECT_EQ(store->history().count(), 0);
    EXPECT_EQ(store->siteZoom().zoomFor("b.example"), 1.0);
    EXPECT_EQ(store->favorites().children(FavoritesStore::RootId).size(), 1);
}

TEST_F(Store, ClearedHistoryLeavesNoCopyOnDisk)
{
    auto store = open();
    for (int i = 0; i < 200; ++i)
        store->history().recordVisit(QUrl(QString("https://secret-%1.example/").arg(i)), "Secret title");
    store->siteZoom().setZoom("zoomed-secret.example", 2.0);
    // The rows have to reach the disk before they are cleared. Cleared straight from the queue,
    // they might never have been in a file, and the search below would prove nothing.
    store->flush();
    store->clearHistoryAndZoom();
    // Searches the raw bytes, since SQLite can leave the content of deleted rows in free pages or
    // in a journal where no query shows it. The store is still open, so files that exist beside
    // the database only during use are searched too. The visited addresses and the zoomed host all
    // contain the word looked for.
    for (const QString &name : FilesIn(m_folder.path())) {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains("secret")) << name.toStdString();
    }
}

TEST_F(Store, SiteZoomIsKeptPerHost)
{
    {
        auto store = open();
        store->siteZoom().setZoom("Big.Example", 1.75);
        store->siteZoom().setZoom("small.example", 0.01); // below the engine's range
        store->siteZoom().setZoom("reset.example", 2.0);
        store->siteZoom().setZoom("reset.example", 1.0);
    }
    auto store = open();
    // Set as Big.Example and found in lower case: letter case in a host makes no difference. The
    // value 0.01 is raised to the minimum, not refused, and a host set back to 1.0 reads the same
    // as one never set.
    EXPECT_EQ(store->siteZoom().zoomFor("big.example"), 1.75);
    EXPECT_EQ(store->siteZoom().zoomFor("small.example"), SiteZoomStore::MinimumFactor);
    EXPECT_EQ(store->siteZoom().zoomFor("reset.example"), 1.0);
    EXPECT_EQ(store->siteZoom().zoomFor("never.example"), 1.0);
}

// A file that is no sound database of ours is set aside, never deleted, and
// the browser starts with an empty store that works.
TEST_F(Store, UnusableDatabaseIsSetAsideAndAFreshOneMade)
{
    const auto makeKept = [&] {
        // The store is local, so it is closed before the caller touches the file. The titles alone
        // come to 2000 times 200, or 400000 bytes, so cutting the file in half takes away pages
        // that hold data.
        auto store = open();
        for (int i = 0; i < 2000; ++i)
            store->history().recordVisit(QUrl(QString("https://%1.example/").arg(i)), QString(200, QChar('x')));
    };
    const auto sqliteWith = [&](const QString &statement) {
        {
            // The inner block destroys the query and the handle before removeDatabase() runs,
            // which must not find the connection in use. Freeing the name also lets the next case
            // add it again.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
            db.setDatabaseName(databasePath());
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        QSqlDatabase::removeDatabase("maker");
    };
    const struct {
        const char *name;
        std::function<void()> damage;
    } cases[] = {
        {"truncated",
            [&] {
                makeKept();
                QFile file(databasePath());
                ASSERT_TRUE(file.resize(file.size() / 2));
            }},
        {"garbage",
            [&] {
                QFile file(databasePath());
                // WriteOnly empties the file if there is one and creates it if not, so these 5000
                // bytes are all it holds.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(5000, '\xA5'));
            }},
        {"another program's", [&] { sqliteWith("CREATE TABLE moz_places (id INTEGER PRIMARY KEY)"); }},
        {"a newer version's", [&] { sqliteWith("PRAGMA user_version = 99"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A file set aside in an earlier case would satisfy the check for .damaged- below, and the
        // fresh database of that case would be in the way of the next damage.
        for (const QString &file : FilesIn(m_folder.path()))
            QFile::remove(m_folder.filePath(file));
        c.damage();
        auto store = open();
        EXPECT_FALSE(store->startMessage().isEmpty());
        EXPECT_FALSE(store->isPrivate());
        EXPECT_EQ(store->history().count(), 0);
        store->history().recordVisit(QUrl("https://after.example/"));
        EXPECT_EQ(store->history().count(), 1);
        const QStringList setAside = FilesIn(m_folder.path()).filter(StoreDatabase::fileName() + ".damaged-");
        EXPECT_FALSE(setAside.isEmpty()) << FilesIn(m_folder.path()).join(' ').toStdString();
    }
    // A sound file starts with no message.
    auto store = open();
    EXPECT_EQ(store->startMessage(), QString());
    EXPECT_EQ(store->history().count(), 1);
}

// Pages damaged inside the file pass the few checks made at start, which
// read only the header and the schema; the full check, run after start on a
// thread of its own, finds them, and the next start sets the file aside.
TEST_F(Store, DamageInsideTheFileIsFoundAfterStartAndSetAsideAtTheNext)
{
    {
        auto store = open();
        for (int i = 0; i < 2000; ++i)
            store->history().recordVisit(QUrl(QString("https://%1.example/").arg(i)), QString(200, QChar('x')));
    }
    // Runs the check to its end and returns what it found, an empty string for a sound file.
    // Because empty is itself an answer, the variable starts with a text that means no answer yet.
    // Call this once per store: the connection lasts as long as the store but refers to a local of
    // this call.
    const auto checkOf = [&](BrowserStore &store) {
        QString problem = "not checked";
        QObject::connect(&store, &BrowserStore::soundnessChecked, [&](const QString &found) { problem = found; });
        store.checkSoundness();
        EXPECT_TRUE(WaitUntil([&] { return problem != "not checked"; }, 10000));
        return problem;
    };
    {
        // A sound file passes, and nothing is noted.
        auto store = open();
        EXPECT_EQ(checkOf(*store), QString());
    }
    EXPECT_EQ(FilesIn(m_folder.path()), QStringList{StoreDatabase::fileName()});
    {
        QFile file(databasePath());
        // ReadWrite keeps the content, where WriteOnly alone would empty the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Overwrites bytes 12288 to 28671. The start of the file, with its header, stays as it
        // was, so the next open() still accepts it without a message.
        file.seek(4096 * 3);
        file.write(QByteArray(4096 * 4, '\x17'));
    }
    {
        auto store = open();
        EXPECT_EQ(store->startMessage(), QString());
        EXPECT_NE(checkOf(*store), QString());
    }
    auto store = open();
    EXPECT_FALSE(store->startMessage().isEmpty());
    EXPECT_EQ(store->history().count(), 0);
    const QStringList files = FilesIn(m_folder.path());
    EXPECT_FALSE(files.filter(StoreDatabase::fileName() + ".damaged-").isEmpty()) << files.join(' ').toStdString();
    // The mark of the failed check must not outlive the damaged file, as the database now in its
    // place is a new one.
    EXPECT_TRUE(files.filter(StoreDatabase::failedCheckSuffix()).isEmpty()) << files.join(' ').toStdString();
    // The fresh file is sound.
    EXPECT_EQ(checkOf(*store), QString());
}

// A check stopped (at exit) says nothing of the file, damaged or not; a
// store closed while its check runs stops it and notes nothing.
TEST_F(Store, AStoppedCheckNotesNothing)
{
    {
        auto store = open();
        // Ten times the visits used in the tests above give the check more to read, so it is more
        // likely to be still running when the store closes.
        for (int i = 0; i < 20000; ++i)
            store->history().recordVisit(QUrl(QString("https://%1.example/").arg(i)), QString(200, QChar('x')));
    }
    // Each round destroys its store right after starting the check. Where exactly the check is
    // interrupted is a matter of timing, and five rounds give it several chances.
    for (int run = 0; run < 5; ++run) {
        auto store = open();
        store->checkSoundness();
    }
    EXPECT_EQ(FilesIn(m_folder.path()), QStringList{StoreDatabase::fileName()});

    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(file.size() / 2);
    file.write(QByteArray(4096 * 4, '\x17'));
    // Closing writes out what QFile still buffers; checkFile() is given only the path and could
    // otherwise read the file without the damage.
    file.close();
    // Shows first that a full check does find this damage. Without that, the empty result of the
    // stopped check would not tell the two apart.
    EXPECT_NE(StoreDatabase::checkFile(databasePath()), QString());
    StoreDatabase::CheckInterrupt interrupt;
    // Stopped before the check begins, so the result does not depend on timing. The empty string
    // then means that nothing was established, not that the file is sound.
    interrupt.stop();
    EXPECT_EQ(StoreDatabase::checkFile(databasePath(), &interrupt), QString());
}

TEST_F(Store, AFolderThatCannotBeWrittenGivesAStoreInMemory)
{
    // A plain file in the folder's place fails for every user, whereas taking away write
    // permission would not hold back root.
    QFile blocker(m_folder.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The data folder's path is taken by a file.
    BrowserStore store(BrowserStore::Kind::Kept, m_folder.filePath("blocked"));
    // The store was asked for as Kept, yet reports itself private, since it has no file to keep
    // anything in.
    EXPECT_TRUE(store.isPrivate());
    EXPECT_FALSE(store.startMessage().isEmpty());
    store.history().recordVisit(QUrl("https://a.example/"));
    EXPECT_EQ(store.history().count(), 1);
}

TEST_F(Store, AVersion1DatabaseIsBroughtUpToDateKeepingItsData)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version1");
        db.setDatabaseName(databasePath());
        ASSERT_TRUE(db.open());
        // Builds the old schema with the program's own migration, stopped at version 1, so the
        // rows below go into the tables that such a database had.
        ASSERT_TRUE(StoreDatabase::migrate(db, 0, 1));
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("INSERT INTO visits (url, title, visited_at) VALUES"
                               " ('https://old.example/', 'Old', 1700000000000)"));
        ASSERT_TRUE(query.exec("INSERT INTO favorites (id, parent, position, is_folder, name, url) VALUES"
                               " (1, 0, 0, 1, 'Folder', ''), (2, 1, 0, 0, 'Old fav', 'https://fav.example/')"));
        ASSERT_TRUE(query.exec("INSERT INTO site_zoom (host, factor) VALUES ('old.example', 1.25)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("version1");

    {
        auto store = open();
        EXPECT_EQ(store->startMessage(), QString());
        EXPECT_EQ(Addresses(store->history().entries()), QStringList{"https://old.example/"});
        const QList<Favorite> inFolder = store->favorites().children(1);
        ASSERT_EQ(inFolder.size(), 1);
        EXPECT_EQ(inFolder[0].name, "Old fav");
        EXPECT_FALSE(inFolder[0].added.isValid()); // version 1 did not keep it
        EXPECT_EQ(store->siteZoom().zoomFor("old.example"), 1.25);
        // The new column is in use.
        const QDateTime added(QDate(2026, 1, 1), QTime(12, 0));
        store->favorites().addFavorite(1, "New", QUrl("https://new.example/"), FavoritesStore::AtEnd, added);
    }
    auto store = open();
    // The new favorite was added at the end, so it comes second, after Old fav. If it were
    // missing, value() would give a default Favorite and the comparison would fail instead of
    // reading past the list.
    EXPECT_EQ(store->favorites().children(1).value(1).added, QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(databasePath());
        ASSERT_TRUE(db.open());
        // Asks the file itself through a separate connection: the upgrade has to be recorded
        // there, not just known to the open store.
        QSqlQuery query("PRAGMA user_version", db);
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), StoreDatabase::SchemaVersion);
    }
    QSqlDatabase::removeDatabase("check");
}

// Version 2 wrote 0 for an unknown date; from version 3 it is NULL, and the
// favorites keep separators, descriptions, keywords and the toolbar mark.
TEST_F(Store, AVersion2DatabaseKeepsItsFavoritesWithUnknownDatesAsNull)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version2");
        db.setDatabaseName(databasePath());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(StoreDatabase::migrate(db, 0, 2));
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("INSERT INTO favorites (id, parent, position, is_folder, name, url, added_at) VALUES"
                               " (1, 0, 0, 1, 'Folder', '', 1700000000000),"
                               " (2, 1, 0, 0, 'Undated', 'https://undated.example/', 0),"
                               " (3, 1, 1, 0, 'Dated', 'https://dated.example/', 1700000100000)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("version2");

    // The same moment as the Dated row's 1700000100000, which is in milliseconds.
    const QDateTime dated = QDateTime::fromSecsSinceEpoch(1700000100);
    qint64 separator = 0;
    {
        auto store = open();
        EXPECT_EQ(store->startMessage(), QString());
        FavoritesStore &favorites = store->favorites();
        const QList<Favorite> inFolder = favorites.children(1);
        ASSERT_EQ(inFolder.size(), 2);
        EXPECT_FALSE(inFolder[0].added.isValid());
        EXPECT_EQ(inFolder[1].added, dated);
        EXPECT_EQ(favorites.item(1)->name, "Folder");
        // Goes in at position 1 of folder 1, between Undated and Dated, so Dated moves from index
        // 1 to index 2. A separator has no name to change, hence the refused rename.
        separator = favorites.addSeparator(1, 1);
        EXPECT_FALSE(favorites.rename(separator, "A name"));
    }
    {
        auto store = open();
        const QList<Favorite> inFolder = store->favorites().children(1);
        ASSERT_EQ(inFolder.size(), 3);
        EXPECT_TRUE(inFolder[1].separator);
        EXPECT_EQ(inFolder[1].id, separator);
        EXPECT_EQ(inFolder[2].added, dated);
        // The folder's row has an empty address, and the separator was given none; neither may
        // make an empty URL count as a favorite.
        EXPECT_FALSE(store->favorites().contains(QUrl()));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check3");
    db.setDatabaseName(databasePath());
    ASSERT_TRUE(db.open());
    {
        QSqlQuery query("SELECT name FROM favorites WHERE added_at IS NULL ORDER BY id", db);
        QStringList undated;
        while (query.next())
            undated.append(query.value(0).toString());
        // Undated had 0 for its date, which the upgrade turned into NULL. The unnamed second row
        // is the separator, which was added without a date.
        EXPECT_EQ(undated, (QStringList{"Undated", ""}));
    }
    db.close();
    // This handle belongs to the whole test, unlike those in inner blocks above, so it has to be
    // let go by hand before its name is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("check3");
}

} // namespace
