/*
 * Checks how visited pages and favorites are scored, found by typed text and put in order.
 * FrecencyScore is tested alone first, then a SuggestionIndex filled by hand, and last a
 * BrowserStore that has to keep its suggestions in step with its history and favorites. Tests on a
 * hand-filled index pass Now as the current time, so their scores don't depend on the clock; the
 * store tests use the real time.
 */
#include "StoreTestSupport.h"

#include "store/BrowserStore.h"
#include "store/Frecency.h"
#include "store/SuggestionIndex.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 Day = 24 * 60 * 60 * 1000LL;
constexpr qint64 Now = 1'800'000'000'000LL;

TEST(Frecency, OftenAndRecentlyRankFirstAndFavoritesRankUp)
{
    // The score is visits times a weight that falls with age: 300 / 3 = 100 at 2 days, 210 / 3 =
    // 70 at 10, then 50, 30 and 10 at 20, 60 and 400 days. An unvisited favorite gets 5 * 50 =
    // 250, and one visited just now (1 + 5) * 100 = 600.
    const struct {
        int visits;
        qint64 age; // -1: never visited
        bool favorite;
        double score;
    } cases[] = {
        {1, 0, false, 100},
        {3, 2 * Day, false, 300},
        {3, 10 * Day, false, 210},
        {3, 20 * Day, false, 150},
        {3, 60 * Day, false, 90},
        {3, 400 * Day, false, 30},
        {0, -1, false, 0},
        {0, -1, true, 250}, // a favorite never visited: five visits a month ago
        {1, 0, true, 600}, // a favorite counts five visits more
        {20, 400 * Day, false, 200},
    };
    for (const auto &c : cases) {
        // A page never visited is passed a last visit of 0, since Now - age would put it a
        // millisecond after Now.
        EXPECT_EQ(FrecencyScore(c.visits, c.age < 0 ? 0 : Now - c.age, c.favorite, Now), c.score)
            << c.visits << " visits, " << c.age / Day << " days, favorite " << c.favorite;
    }
}

class Suggestions : public testing::Test {
protected:
    void SetUp() override { m_index = Fixture(); }
    // Static, so that a test can also build a second index that no search has touched; the local
    // m_index hides the member of the same name.
    static SuggestionIndex Fixture()
    {
        SuggestionIndex m_index;
        m_index.addVisits("https://www.debian.org/", "Debian -- The Universal Operating System", 30, Now - Day);
        m_index.addVisits("https://wiki.debian.org/", "Debian Wiki", 5, Now - 2 * Day);
        m_index.addVisits("https://en.wikipedia.org/wiki/Debian", "Debian - Wikipedia", 2, Now - 100 * Day);
        m_index.addVisits("https://news.example/debian-12", "Bookworm released", 1, Now - 3 * Day);
        m_index.addVisits("https://shop.example/", "Shop", 50, Now - 200 * Day);
        m_index.addVisits("https://mail.example/inbox", "Inbox (3)", 80, Now);
        m_index.setFavorites(
            {{"https://packages.debian.org/", "Debian packages"}, {"https://mail.example/inbox", "Mail"}});
        return m_index;
    }
    QStringList addresses(const QString &typed, int limit = SuggestionIndex::DefaultLimit) const
    {
        QStringList result;
        for (const Suggestion &suggestion : m_index.match(typed, Now, limit))
            result.append(suggestion.address);
        return result;
    }
    SuggestionIndex m_index;
};

TEST_F(Suggestions, RankedByFrecencyAmongPlacesHoldingEveryWord)
{
    // Each word has to occur in the address, title or favorite name, in any order and letter case;
    // extra spaces don't count, and empty text finds nothing. For "debian" the wiki scores 5 * 100
    // = 500 and the unvisited favorite 250, so they come in that order.
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        {"debian",
            {"https://www.debian.org/", "https://wiki.debian.org/", "https://packages.debian.org/",
                "https://news.example/debian-12", "https://en.wikipedia.org/wiki/Debian"}},
        {"DEBIAN wiki", {"https://wiki.debian.org/", "https://en.wikipedia.org/wiki/Debian"}},
        {"  wiki   debian ", {"https://wiki.debian.org/", "https://en.wikipedia.org/wiki/Debian"}},
        {"packages", {"https://packages.debian.org/"}}, // favorite never visited, by its name
        {"mail", {"https://mail.example/inbox"}}, // by favorite name and address
        {"inbox", {"https://mail.example/inbox"}}, // by page title
        {"bookworm", {"https://news.example/debian-12"}},
        {"nothing-like-this", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(addresses(c.typed), c.expected) << c.typed;
    EXPECT_EQ(addresses("debian", 2), (QStringList{"https://www.debian.org/", "https://wiki.debian.org/"}));
    // Every address holds a dot, so the limit of 1 has to keep the best of all: the inbox, whose
    // 80 visits plus 5 as a favorite make 8500.
    EXPECT_EQ(addresses(".", 1), QStringList{"https://mail.example/inbox"});
}

// Each keystroke narrows the last finds; the result must be what a fresh
// search gives.
TEST_F(Suggestions, TypingAKeyAtATimeFindsWhatOneSearchFinds)
{
    // Some prefixes end in a space, where the last key adds no new word. Going from "debian wiki"
    // to "w" starts a text that doesn't continue the last one, so the earlier finds mustn't limit
    // it.
    for (const QString text : {"debian wiki", "wiki  d", "https://w", "mail inbox"}) {
        for (int length = 1; length <= text.size(); ++length) {
            QStringList typed, direct;
            for (const Suggestion &suggestion : m_index.match(text.left(length), Now))
                typed.append(suggestion.address);
            for (const Suggestion &suggestion : Fixture().match(text.left(length), Now))
                direct.append(suggestion.address);
            EXPECT_EQ(typed, direct) << text.left(length).toStdString();
        }
    }
    // A change to the index between keystrokes is seen.
    m_index.match("zzz", Now);
    // The search before found nothing. Had its empty result been kept past this change, narrowing
    // it could never find the new page.
    m_index.addVisits("https://zzz.example/", "Sleep", 1, Now);
    EXPECT_EQ(addresses("zzz"), QStringList{"https://zzz.example/"});
}

TEST_F(Suggestions, MarkTheMatchedStretches)
{
    // Ranges are start and length, ordered by position and not by the words typed. In the address
    // the scheme takes 8 characters, so "wiki" is {8, 4} and "deb", after the dot, is {13, 3}.
    const QList<Suggestion> found = m_index.match("wiki deb", Now);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].title, "Debian Wiki");
    EXPECT_EQ(found[0].titleRanges, (QList<TextRange>{{0, 3}, {7, 4}}));
    EXPECT_EQ(found[0].addressRanges, (QList<TextRange>{{8, 4}, {13, 3}}));
    // Overlapping finds join into one stretch.
    const QList<Suggestion> inbox = m_index.match("inb box", Now);
    // "inb" covers 21 to 23 and "box" 23 to 25. They share the "b", so one range of 5 remains.
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox[0].title, "Mail"); // a favorite shows its own name
    EXPECT_EQ(inbox[0].addressRanges, (QList<TextRange>{{21, 5}}));
    EXPECT_TRUE(inbox[0].favorite);
}

TEST_F(Suggestions, FollowVisitsTitlesAndFavoritesAsTheyChange)
{
    StoreTestApplication();
    BrowserStore store(BrowserStore::Kind::Private, {});
    store.history().recordVisit(QUrl("https://first.example/"), {}, QDateTime::currentDateTime().addDays(-1));
    ASSERT_EQ(store.suggest("example").size(), 1);
    // Once read, the index follows new visits and titles without a reload.
    store.history().recordVisit(QUrl("https://second.example/"));
    store.history().recordVisit(QUrl("https://second.example/"));
    store.history().setTitle(QUrl("https://second.example/"), "Zweite Seite");
    QList<Suggestion> found = store.suggest("example");
    ASSERT_EQ(found.size(), 2);
    // Two visits just now score 2 * 100 = 200 against 100 for the one from yesterday, so the
    // second page leads.
    EXPECT_EQ(found[0].address, "https://second.example/");
    EXPECT_EQ(store.suggest("zweite").size(), 1);
    const qint64 id = store.favorites().addFavorite(FavoritesStore::RootId, "Bookmark", QUrl("https://fav.example/"));
    EXPECT_EQ(store.suggest("bookmark").size(), 1);
    store.favorites().remove(id);
    EXPECT_EQ(store.suggest("bookmark").size(), 0);
    // Removed visits are forgotten.
    const QList<HistoryEntry> visits = store.history().entries("second");
    QList<qint64> ids;
    for (const HistoryEntry &visit : visits)
        ids.append(visit.id);
    store.history().remove(ids);
    found = store.suggest("example");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].address, "https://first.example/");
}

// The history is read on a thread of its own; what happens meanwhile is kept.
TEST(SuggestionsFromAKeptStore, VisitsDuringTheReadingAreNeitherLostNorCountedTwice)
{
    StoreTestApplication();
    QTemporaryDir folder;
    const QDateTime now = QDateTime::currentDateTime();
    {
        // The inner block ends this store before another opens the same folder, so the history has
        // to be read back from there.
        BrowserStore store(BrowserStore::Kind::Kept, folder.path());
        for (int i = 0; i < 3000; ++i)
            store.history().recordVisit(QUrl(QString("https://site%1.example/").arg(i)), "Old", now.addDays(-40));
    }
    BrowserStore store(BrowserStore::Kind::Kept, folder.path());
    store.prepareSuggestions();
    store.history().recordVisit(QUrl("https://site7.example/"), "Seven", now);
    store.history().recordVisit(QUrl("https://fresh.example/"), "Fresh", now);
    EXPECT_TRUE(WaitUntil([&] { return store.suggestionsReady(); }, 10000));
    // The dot keeps out site70 to site79 and the like, so one page is left.
    const QList<Suggestion> seven = store.suggest("site7.");
    ASSERT_EQ(seven.size(), 1);
    // A lost visit would leave the title "Old" and a single old visit; one counted twice would
    // make the score 300 instead of 200.
    EXPECT_EQ(seven[0].title, "Seven");
    // Two visits, the last today: recent weight, counted once each.
    EXPECT_EQ(seven[0].score, FrecencyScore(2, now.toMSecsSinceEpoch(), false, now.toMSecsSinceEpoch()));
    EXPECT_EQ(store.suggest("fresh").size(), 1);
    EXPECT_EQ(store.suggest("example").size(), SuggestionIndex::DefaultLimit);
}

// The page a person means comes first: the one named by what was typed,
// then those whose name or a title word begins with it, then those holding
// it mid-word; how often and how lately a page was visited still counts.
TEST(SuggestionRanking, ThePageNamedByTheTextComesFirst)
{
    const QString docs = "http://127.0.0.1:8800/library/";
    SuggestionIndex index;
    // Each later visit is newer, and all but one page were visited once, so
    // that the match tells them apart.
    const struct {
        const char *page;
        const char *title;
        int visits;
    } visits[] = {
        {"os.html", "os \u2014 Miscellaneous operating system interfaces", 1},
        {"collections.abc.html", "collections.abc \u2014 Abstract Base Classes for Containers", 1},
        {"collections.html", "collections \u2014 Container datatypes", 1},
        {"ossaudiodev.html", "ossaudiodev \u2014 Access to OSS-compatible audio devices", 1},
        {"os.path.html", "os.path \u2014 Common pathname manipulations", 1},
        {"posix.html", "posix \u2014 The most common POSIX system calls", 1},
        {"gc.html", "gc \u2014 Garbage Collector interface", 1},
        {"protocol.html", "Protocols", 20}, // "coll" nowhere; "col" mid-word, but visited often
    };
    // The pages are one millisecond apart, from Now - 100 to Now - 93, so age gives none of them a
    // higher weight.
    qint64 when = Now - 100;
    for (const auto &visit : visits)
        index.addVisits(docs + visit.page, QString::fromUtf8(visit.title), visit.visits, when++);
    const auto pages = [&](const QString &typed) {
        QStringList result;
        for (const Suggestion &suggestion : index.match(typed, Now))
            result.append(QString(suggestion.address).remove(docs));
        return result;
    };
    // "coll" puts gc.html last though it is the newest of the three, as it matches by a title word
    // and not by the page's name. A typed "library/os" leaves out posix.html, where a "p" comes
    // between. With "col", 20 visits outweigh a match in mid-word, 2000 against 100.
    const struct {
        QString typed;
        QStringList expected;
    } cases[] = {
        {"coll", {"collections.html", "collections.abc.html", "gc.html"}},
        {"127.0.0.1:8800/library/os", {"os.html", "os.path.html", "ossaudiodev.html"}},
        {"os", {"os.html", "os.path.html", "ossaudiodev.html", "posix.html"}},
        {"OS.PATH", {"os.path.html"}},
        {"garbage", {"gc.html"}},
        {"col", {"protocol.html", "collections.html", "collections.abc.html", "gc.html"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pages(c.typed), c.expected) << c.typed.toStdString();
}

} // namespace
