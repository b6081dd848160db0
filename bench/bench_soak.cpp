// Memory over a long run: the soak test's seeded navigations over a loopback
// site, in the real window or in a bare Qt WebEngine view, with the same
// engine-level navigations in both.
//
//   bench_soak vantreel|floor [navigations] [seed]
//
// vantreel: the window with the real engine and quiet services, driven as a
// person would: addresses typed into the address box, the Back command and
// the Forward button. floor: one QWebEngineView, loading the same addresses;
// Back and Forward load the address the same history names. Link clicks run
// the same script in the page in both. Whether Back or Forward can be taken
// is read from a history both keep alike, fed by the engine's report of each
// page navigation, so both skip the same steps.
//
// Writes one JSON object to stdout: resident bytes every 200 navigations and
// at the end (with the heap in use and free inside malloc), the PSS and USS
// of the whole process tree at navigation 200 and at the end, and the
// CLOCK_MONOTONIC seconds of both. Sizes are bytes.
//
// SOAK_STORE=FOLDER gives Vantreel's window a kept store in FOLDER (history,
// favorites and zoom, e.g. one bench_store --fill made), as the program has,
// so that the run records its visits there; the figures then say how many.
//
// SOAK_TRACE=1 writes each step's load time to stderr. With
// SOAK_EXIT_WITHOUT_TEARDOWN=1 the program exits as soon as it has written
// its figures, so that a heap profiler lists what the run left allocated.

#include "ProcessFigures.h"
#include "QuietServices.h"
#include "SoakPlan.h"
#include "TestUtil.h"

#include "app/Application.h"
#include "app/StartUp.h"
#include "engine/WebEngineAdapter.h"
#include "mainwindow/Main.h"
#include "mainwindow/VisitHistory.h"
#include "store/BrowserStore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Checkpoint = 200;
constexpr int StepTimeoutMs = 15'000;
constexpr int MostTimeouts = 20;
// Vantreel's page area in its window of the design size.
constexpr QSize PageArea(667, 356);

QJsonObject heap()
{
    const struct mallinfo2 info = mallinfo2();
    return {{"in_use", double(info.uordblks + info.hblkhd)}, {"free", double(info.fordblks)}};
}

// PSS, USS and anonymous PSS of the process tree, and this process's PSS.
QJsonObject treeMemoryFigures()
{
    const QHash<QByteArray, qint64> memory = treeMemory();
    return {{"pss", double(memory.value("Pss"))}, {"uss", double(memory.value("Uss"))},
        {"pss_anon", double(memory.value("Pss_Anon"))}, {"browser_pss", double(memory.value("BrowserPss"))},
        {"processes", int(processTree().size())}};
}

// What both drivers share: the engine's page, the loads it finished, and the
// history kept alike in both from the navigations the engine reported.
class Browser {
public:
    virtual ~Browser() = default;
    virtual QWebEnginePage *page() = 0;
    virtual void type(const QString &address) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // Whether the browser's own state disagrees with the shared history.
    virtual bool differs() const { return false; }

    int loads = 0;
    VisitHistory history;

protected:
    void watch(QWebEnginePage *page)
    {
        QObject::connect(page, &QWebEnginePage::loadFinished, page, [this] { ++loads; });
    }
};

// Reports a navigation the way the window's page does: every one in the main
// frame but a redirect's second leg.
class FloorPage final : public QWebEnginePage {
public:
    FloorPage(VisitHistory &history, QObject *parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent)
        , m_history(history)
    { }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type != NavigationTypeRedirect)
            m_history.record(url.toString());
        return true;
    }

private:
    VisitHistory &m_history;
};

class Floor final : public Browser {
public:
    explicit Floor(const QUrl &start)
    {
        m_page = new FloorPage(history, &m_view);
        m_view.setPage(m_page);
        watch(m_page);
        m_view.resize(PageArea);
        m_view.load(start);
        m_view.show();
    }
    QWebEnginePage *page() override { return m_page; }
    void type(const QString &address) override { m_view.load(QUrl::fromUserInput(address)); }
    void back() override { m_view.load(QUrl::fromUserInput(*history.backTarget())); }
    void forward() override { m_view.load(QUrl::fromUserInput(*history.forwardTarget())); }

private:
    QWebEngineView m_view;
    FloorPage *m_page = nullptr;
};

class Vantreel final : public Browser {
public:
    Vantreel(const QUrl &start, BrowserStore *store)
    {
        auto owned = std::make_unique<WebEngineAdapter>();
        m_engine = owned.get();
        QObject::connect(m_engine, &HtmlEngine::BeforeNavigate2, m_engine,
            [this](const QString &url) { m_pending = history.record(url); });
        QObject::connect(m_engine, &HtmlEngine::NavigationDropped, m_engine, [this] {
            if (m_pending)
                history.takeBack(*std::exchange(m_pending, std::nullopt));
        });
        QObject::connect(m_engine, &HtmlEngine::NavigateComplete2, m_engine, [this] { m_pending.reset(); });
        watch(m_engine->page());
        MainServices services = m_quiet.services();
        services.store = store;
        m_window = std::make_unique<TMainForm>(std::move(owned), services, StartPageOnly(start.toString()));
        m_urls = m_window->findChild<QComboBox *>(QStringLiteral("URLs"));
        m_back = m_window->findChild<QAction *>(QStringLiteral("BackAction"));
        m_forward = m_window->findChild<QToolButton *>(QStringLiteral("ForwardBtn"));
        if (!m_urls || !m_back || !m_forward)
            qFatal("the window has no URLs box, BackAction or ForwardBtn");
        m_window->show();
    }
    ~Vantreel() override { m_window.reset(); }
    QWebEnginePage *page() override { return m_engine->page(); }
    void type(const QString &address) override
    {
        m_urls->setEditText(address);
        QTest::keyClick(m_urls, Qt::Key_Return);
    }
    void back() override { m_back->trigger(); }
    void forward() override { QTest::mouseClick(m_forward, Qt::LeftButton); }
    bool differs() const override
    {
        const VisitHistory &own = m_window->history();
        return own.visitIndex() != history.visitIndex() || own.visited() != history.visited();
    }
    QSize pageArea() const { return m_engine->view()->size(); }
    int addressListCount() const { return m_urls->count(); }

private:
    QuietServices m_quiet;
    WebEngineAdapter *m_engine = nullptr;
    std::unique_ptr<TMainForm> m_window;
    QComboBox *m_urls = nullptr;
    QAction *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    std::optional<VisitHistory::Record> m_pending;
};

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode != "vantreel" && mode != "floor") {
        std::fputs("usage: bench_soak vantreel|floor [navigations] [seed]\n", stderr);
        return 2;
    }
    const bool vantreel = mode == "vantreel";
    const int total = argc > 2 ? std::atoi(argv[2]) : 2000;
    const quint32 seed = argc > 3 ? quint32(std::strtoul(argv[3], nullptr, 10)) : SoakPlan::Seed;

    // Each side starts as its own program does.
    if (vantreel) {
        PrepareEngineEnvironment();
    } else {
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    std::unique_ptr<QApplication> app
        = vantreel ? std::make_unique<Application>(qtArgc, qtArgs) : std::make_unique<QApplication>(qtArgc, qtArgs);

    LoopbackServer server;
    server.page(QStringLiteral("/start"), "<html><head><title>start</title></head><body>start</body></html>");
    SoakPlan::serve(server);
    const QUrl start = server.url(QStringLiteral("/start"));

    std::unique_ptr<BrowserStore> store;
    int visitsBefore = 0;
    if (vantreel && qEnvironmentVariableIsSet("SOAK_STORE")) {
        store = std::make_unique<BrowserStore>(BrowserStore::Kind::Kept, qEnvironmentVariable("SOAK_STORE"));
        visitsBefore = store->history().count();
        // As the program does once its window is up.
        QTimer::singleShot(1000, store.get(), &BrowserStore::prepareSuggestions);
    }
    std::unique_ptr<Browser> browser;
    Vantreel *window = nullptr;
    if (vantreel) {
        auto owned = std::make_unique<Vantreel>(start, store.get());
        window = owned.get();
        browser = std::move(owned);
    } else {
        browser = std::make_unique<Floor>(start);
    }
    if (!WaitUntil([&] { return browser->loads > 0; }, 60'000))
        qFatal("the start page did not load");
    QTest::qWait(1);

    SoakPlan::Steps steps(seed);
    QCryptographicHash sequence(QCryptographicHash::Sha1);
    int navigations = 0, typed = 0, clicks = 0, backs = 0, forwards = 0, timeouts = 0, differences = 0;
    QJsonArray checkpoints;
    QJsonObject treeAtWarmUp;
    double startMono = 0;
    qint64 rssAtWarmUp = 0;

    while (navigations < total) {
        QWebEnginePage *page = browser->page();
        const auto step = steps.next(
            server, {SoakPlan::hasLinks(page->title()), browser->history.canGoBack(), browser->history.canGoForward()});
        if (!step)
            continue;
        const int loadsBefore = browser->loads;
        const double stepStart = monotonicSeconds();
        switch (step->kind) {
        case SoakPlan::Step::Type:
            browser->type(step->address);
            ++typed;
            break;
        case SoakPlan::Step::Click:
            page->runJavaScript(SoakPlan::clickScript(*step));
            ++clicks;
            break;
        case SoakPlan::Step::Back:
            browser->back();
            ++backs;
            break;
        case SoakPlan::Step::Forward:
            browser->forward();
            ++forwards;
            break;
        }
        if (!WaitUntil([&] { return browser->loads > loadsBefore; }, StepTimeoutMs) && ++timeouts > MostTimeouts)
            qFatal("%d steps did not finish loading", timeouts);
        const double loaded = monotonicSeconds();
        QTest::qWait(1); // let the queued navigation report arrive
        ++navigations;
        if (qEnvironmentVariableIsSet("SOAK_TRACE"))
            std::fprintf(stderr, "step %d kind %d load %.0f ms settle %.0f ms\n", navigations, int(step->kind),
                (loaded - stepStart) * 1e3, (monotonicSeconds() - loaded) * 1e3);
        // The server notes every request; the run needs none of them.
        server.requests.clear();
        server.authorizations.clear();
        server.cookies.clear();

        if (browser->differs())
            ++differences;
        // What each step did and where it landed, the port left out: equal
        // in both sides when they took the same navigations.
        sequence.addData(QByteArray::number(int(step->kind)) + page->url().path().toUtf8() + '\n');

        if (navigations % Checkpoint == 0 || navigations == total) {
            const qint64 rss = residentBytes();
            checkpoints.append(QJsonObject{{"navigation", navigations}, {"rss", double(rss)}, {"heap", heap()}});
            if (navigations == Checkpoint) {
                startMono = monotonicSeconds();
                rssAtWarmUp = rss;
                treeAtWarmUp = treeMemoryFigures();
            }
        }
    }
    const double endMono = monotonicSeconds();
    const qint64 rssAtEnd = residentBytes();
    const QJsonObject treeAtEnd = treeMemoryFigures();
    const QJsonObject heapAtEnd = heap();
    // What malloc holds free but has not given back.
    malloc_trim(0);
    const qint64 rssTrimmed = residentBytes();

    QJsonObject result{
        {"mode", QString::fromLatin1(mode)},
        {"navigations", navigations},
        {"seed", double(seed)},
        {"steps", QJsonObject{{"typed", typed}, {"clicks", clicks}, {"back", backs}, {"forward", forwards}}},
        {"timeouts", timeouts},
        {"sequence", QString::fromLatin1(sequence.result().toHex().left(16))},
        {"history_entries", browser->history.count()},
        {"rss_200", double(rssAtWarmUp)},
        {"rss_end", double(rssAtEnd)},
        {"growth", double(rssAtEnd - rssAtWarmUp)},
        {"rss_end_trimmed", double(rssTrimmed)},
        {"heap_end", heapAtEnd},
        {"checkpoints", checkpoints},
        {"tree_200", treeAtWarmUp},
        {"tree_end", treeAtEnd},
        {"start_mono", startMono},
        {"end_mono", endMono},
    };
    if (window) {
        result.insert("history_differences", differences);
        result.insert("address_list", window->addressListCount());
        const QSize area = window->pageArea();
        result.insert("page_area", QJsonArray{area.width(), area.height()});
    } else {
        result.insert("page_area", QJsonArray{PageArea.width(), PageArea.height()});
    }
    if (store) {
        store->flush();
        result.insert("store",
            QJsonObject{{"visits_before", visitsBefore}, {"visits_after", store->history().count()},
                {"suggestions_ready", store->suggestionsReady()}});
    }
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    // For a heap profile of what the run left in place: whatever is still
    // allocated now shows as not freed.
    if (qEnvironmentVariableIsSet("SOAK_EXIT_WITHOUT_TEARDOWN"))
        std::exit(0);
    browser.reset();
    store.reset();
    return 0;
}
