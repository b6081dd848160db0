// The store at scale, on the window's thread as the window uses it:
//  - suggestions per keystroke with 100,000 visits in the history and 5,000
//    favorites (goal: median under 10 ms), and the one-time reading of the
//    history into memory that comes before the first;
//  - reading a bookmark file of 10,000 entries (goal: at most 1 s), and
//    adding what was read to the favorites.
// Prints one line per figure: median and worst in milliseconds.
//
//   bench_store --fill FOLDER  only writes that history and those favorites
//                              into FOLDER's store, for a start-up with them.
#include "store/BrowserStore.h"
#include "store/NetscapeBookmarks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QStringList Words = {"debian", "linux", "kernel", "news", "weather", "recipe", "python", "rust", "music", "video",
    "travel", "train", "hotel", "book", "library", "garden", "science", "history", "football", "market", "bank", "mail",
    "calendar", "photo", "forum", "wiki", "shop", "review", "guide", "release", "package", "docs"};

QString RandomWords(QRandomGenerator &random, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(Words.at(random.bounded(Words.size())));
    return words.join(QLatin1Char(' '));
}

QString Address(QRandomGenerator &random, int site, int page)
{
    return QStringLiteral("https://www.%1%2.example/%3/%4-%5.html")
        .arg(Words.at(site % Words.size()))
        .arg(site)
        .arg(Words.at(random.bounded(Words.size())))
        .arg(Words.at(random.bounded(Words.size())))
        .arg(page);
}

struct Figures {
    double median = 0;
    double worst = 0;
    double p95 = 0;
};

Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back(), times[size_t(double(times.size()) * 0.95)]};
}

void Print(const char *what, const Figures &figures, size_t samples)
{
    std::printf("%-44s median %8.3f ms  p95 %8.3f ms  worst %8.3f ms  (%zu samples)\n", what, figures.median,
        figures.p95, figures.worst, samples);
}

QByteArray BookmarkFile(int entries)
{
    QRandomGenerator random(7);
    BookmarkItem root;
    root.folder = true;
    int made = 0;
    for (int folder = 0; made < entries; ++folder) {
        BookmarkItem group;
        group.folder = true;
        group.name = QStringLiteral("Folder %1 ").arg(folder) + RandomWords(random, 2);
        for (int i = 0; i < 100 && made < entries; ++i, ++made) {
            BookmarkItem entry;
            entry.name = RandomWords(random, 4);
            entry.url = QUrl(Address(random, made % 3000, made));
            entry.added = QDateTime::fromSecsSinceEpoch(1700000000 + made);
            group.children.push_back(entry);
        }
        root.children.push_back(group);
    }
    return ExportNetscapeBookmarks(root);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QStringList arguments = app.arguments();
    const bool fillOnly = arguments.size() == 3 && arguments.at(1) == QLatin1String("--fill");
    const QString folder = fillOnly ? arguments.at(2) : temporary.path();
    QRandomGenerator random(42);
    const int visits = 100'000;
    const int favorites = 5'000;
    {
        BrowserStore store(BrowserStore::Kind::Kept, folder);
        const QDateTime now = QDateTime::currentDateTime();
        // Some pages are visited again and again, most once.
        for (int i = 0; i < visits; ++i) {
            const bool regular = random.bounded(4) == 0;
            const int site = regular ? random.bounded(200) : random.bounded(20000);
            const int page = regular ? random.bounded(20) : i;
            store.history().recordVisit(QUrl(Address(random, site, page)), RandomWords(random, 5),
                now.addSecs(-qint64(random.bounded(365 * 24 * 3600))));
        }
        for (int i = 0; i < favorites; ++i) {
            store.favorites().addFavorite(FavoritesStore::RootId, RandomWords(random, 3),
                QUrl(Address(random, random.bounded(20000), 900000 + i)));
        }
        store.flush();
        std::printf("history rows %d, favorites %d\n", store.history().count(), favorites);
    }
    if (fillOnly)
        return 0;

    // A new run of the program: the store opens, then the first keystroke.
    QElapsedTimer clock;
    clock.start();
    BrowserStore store(BrowserStore::Kind::Kept, folder);
    const double opening = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    store.prepareSuggestions();
    const double starting = double(clock.nsecsElapsed()) / 1e6;
    // The window's thread goes on with its events while the reader works;
    // the longest turn it waits is the reading's cost to it.
    double longestTurn = 0;
    while (!store.suggestionsReady()) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
    }
    const double reading = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%-44s %8.1f ms\n", "opening the store (favorites, zoom)", opening);
    std::printf("%-44s %8.1f ms\n", "starting to read the history", starting);
    std::printf("%-44s %8.1f ms\n", "history read on its own thread, in", reading);
    std::printf("%-44s %8.1f ms\n", "  longest turn of events meanwhile", longestTurn);

    // Typing: every prefix of each text, a keystroke at a time.
    const QStringList typed = {"debian", "www.news", "kernel release", "recipe garden", "python docs",
        "https://www.wiki", "zzzz-nothing", "foot", "shop review guide", "m", "travel hotel train", "calendar",
        "photo forum", "library book", "science history", "bank mail"};
    std::vector<double> times;
    size_t shown = 0;
    for (int round = 0; round < 5; ++round) {
        for (const QString &text : typed) {
            for (int length = 1; length <= text.size(); ++length) {
                clock.restart();
                const QList<Suggestion> found = store.suggest(text.left(length));
                times.push_back(double(clock.nsecsElapsed()) / 1e6);
                shown += size_t(found.size());
            }
        }
    }
    Print("suggestions per keystroke", Summarise(times), times.size());
    std::printf("  (%.1f suggestions shown per keystroke on average)\n", double(shown) / double(times.size()));

    // An address typed out, its last part named: the page so named ranks
    // first, which weighs each place that could make the list.
    const QStringList addresses = {"www.python6.example/docs/release-", "https://www.rust7.example/news/",
        "library/book", "www.debian0.example/debian/", "docs/guide-1"};
    times.clear();
    for (int round = 0; round < 5; ++round) {
        for (const QString &text : addresses) {
            for (int length = 1; length <= text.size(); ++length) {
                clock.restart();
                store.suggest(text.left(length));
                times.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
    }
    Print("suggestions per keystroke, address typed", Summarise(times), times.size());

    // The history window's search box, over the visits in SQL.
    times.clear();
    for (const QString &text : {QStringLiteral("d"), QStringLiteral("deb"), QStringLiteral("debian kernel"),
             QStringLiteral("zzzz"), QString()}) {
        for (int round = 0; round < 5; ++round) {
            clock.restart();
            store.history().entries(text, 5000);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    Print("history window: search, up to 5,000 rows", Summarise(times), times.size());

    // A visit while typing costs the index a little; the write waits for the queue.
    times.clear();
    for (int i = 0; i < 500; ++i) {
        clock.restart();
        store.history().recordVisit(QUrl(Address(random, random.bounded(20000), i)), RandomWords(random, 5));
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    Print("recording a visit (queued)", Summarise(times), times.size());
    clock.restart();
    store.flush();
    std::printf("%-44s %8.3f ms\n", "committing 500 queued visits", double(clock.nsecsElapsed()) / 1e6);

    const QByteArray file = BookmarkFile(10'000);
    times.clear();
    BookmarkImport read;
    for (int i = 0; i < 5; ++i) {
        clock.restart();
        read = ImportNetscapeBookmarks(file);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("bookmark file: %lld bytes, %d entries read\n", static_cast<long long>(file.size()), read.kept);
    Print("reading a 10,000-entry bookmark file", Summarise(times), times.size());
    clock.restart();
    store.favorites().addTree(FavoritesStore::RootId, read.root);
    store.flush();
    std::printf("%-44s %8.1f ms\n", "adding them to the favorites and committing", double(clock.nsecsElapsed()) / 1e6);
    return 0;
}
