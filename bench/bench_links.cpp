// "All links on Page..." on a page of many links: from the command to the
// link list filled and painted, with the real engine and the real window.
//
//   bench_links [links] [repeats]
//   bench_links --url ADDRESS [repeats]
//
// With a count, the window shows a generated local page of that many links;
// with an address, the page there. Writes one JSON object to stdout: the load
// time of the page, each run of the command split into its phases, the
// engine's share alone, and the heap the filled list holds. Times are
// milliseconds, sizes bytes; each run also gives the CLOCK_MONOTONIC seconds
// of the command and of the painted list, to be matched against other logs,
// and the CPU time this process and the engine's spent meanwhile (cpu_ms), a
// figure a busy machine disturbs far less than the times.

#include "ProcessFigures.h"
#include "QuietServices.h"

#include "app/Application.h"
#include "app/StartUp.h"
#include "engine/WebEngineAdapter.h"
#include "mainwindow/Main.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtCore/qtestsupport_core.h>
#include <QtWidgets/qtestsupport_widgets.h>

#include <malloc.h>
#include <unistd.h>

#include <time.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <type_traits>

namespace {

// A plain page: one link a line, distinct targets, nothing else.
QByteArray linksPage(int links)
{
    // Sections out of view are not laid out (content-visibility), so the page
    // loads in a few seconds; the command reads the document, not its layout.
    QByteArray html = "<!doctype html><html><head><meta charset=\"utf-8\"><title>links</title><style>"
                      "section { content-visibility: auto; contain-intrinsic-size: auto 18000px; }"
                      "</style></head><body>\n";
    html.reserve(links * 72);
    for (int i = 0; i < links; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 1000 == 0)
            html += (i ? "</section>\n" : "") + QByteArray("<section>\n");
        html += "<a href=\"https://example.org/section/" + QByteArray::number(i / 1000) + "/page-" + n
            + ".html\">Link number " + n + "</a><br>\n";
    }
    html += "</section></body></html>\n";
    return html;
}

double msSince(const QElapsedTimer &clock, qint64 startNs)
{
    return double(clock.nsecsElapsed() - startNs) / 1e6;
}

// Waits until the engine's answer is in the list and the list's viewport has
// painted it, noting when the list first changed, when its rows arrived, when
// the paint began and when it ended. The window adds the rows a slice per
// turn of the event loop and paints in between: the first paint after a change
// is when the person sees the first rows, the paint once the list holds all
// `expected` rows is when the command is done.
class ListWatch final : public QObject {
public:
    ListWatch(QListWidget *list, int expected, const QElapsedTimer &clock)
        : m_list(list)
        , m_expected(expected)
        , m_clock(clock)
    {
        QAbstractItemModel *model = list->model();
        const auto changing = [this] {
            if (!answered)
                answered = m_clock.nsecsElapsed();
        };
        const auto changed = [this] { lastChange = m_clock.nsecsElapsed(); };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, changing);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this, changing] {
            changing();
            if (!emptied)
                emptied = m_clock.nsecsElapsed();
        });
        connect(model, &QAbstractItemModel::dataChanged, this, [changing, changed] {
            changing();
            changed();
        });
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        list->viewport()->installEventFilter(this);
    }

    // Runs the event loop until painted, or gives up after timeoutMs.
    bool wait(int timeoutMs)
    {
        QTimer::singleShot(timeoutMs, &m_loop, &QEventLoop::quit);
        if (!painted)
            m_loop.exec();
        return painted.has_value();
    }

    std::optional<qint64> answered, emptied, lastChange, inserted, firstPainted, paintBegan, painted;
    double paintedMono = 0;
    int items = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && lastChange && !firstPainted)
            firstPainted = m_clock.nsecsElapsed();
        if (event->type() == QEvent::Paint && lastChange && !paintBegan && m_list->count() == m_expected) {
            inserted = lastChange;
            items = m_list->count();
            paintBegan = m_clock.nsecsElapsed();
            // Runs once the paint event has been handled.
            QTimer::singleShot(0, this, [this] {
                painted = m_clock.nsecsElapsed();
                paintedMono = monotonicSeconds();
                m_loop.quit();
            });
        }
        return false;
    }

private:
    QListWidget *m_list;
    int m_expected;
    const QElapsedTimer &m_clock;
    QEventLoop m_loop;
};

} // namespace

int main(int argc, char **argv)
{
    // Either a count of links for a generated page, or --url and an address.
    QString address;
    int links = 100'000;
    int next = 1;
    if (argc > 2 && std::strcmp(argv[1], "--url") == 0) {
        address = QString::fromLocal8Bit(argv[2]);
        next = 3;
    } else if (argc > 1) {
        links = std::atoi(argv[1]);
        next = 2;
    }
    const int repeats = argc > next ? std::atoi(argv[next]) : 3;
    if (repeats < 1 || (address.isEmpty() && links < 0))
        qFatal("usage: bench_links [links] [repeats] | bench_links --url ADDRESS [repeats]");

    PrepareEngineEnvironment();
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgs);

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("links.html"));
    const bool generated = address.isEmpty();
    if (generated) {
        QFile page(pagePath);
        if (!page.open(QIODevice::WriteOnly) || page.write(linksPage(links)) < 0)
            qFatal("cannot write the links page");
        address = QUrl::fromLocalFile(pagePath).toString();
    }

    QElapsedTimer clock;
    clock.start();
    auto owned = std::make_unique<WebEngineAdapter>();
    WebEngineAdapter &engine = *owned;
    bool loaded = false;
    QObject::connect(&engine, &HtmlEngine::DownloadComplete, &app, [&loaded] { loaded = true; });
    QuietServices quiet;
    TMainForm window(std::move(owned), quiet.services(), StartPageOnly(address));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    if (!QTest::qWaitFor([&] { return loaded; }, 120'000))
        qFatal("the page did not load");
    const double loadMs = msSince(clock, 0);
    QTest::qWait(500);

    auto *command = window.findChild<QAction *>(QStringLiteral("AlllinksonPage1"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("ListBoxLinks"));
    if (!command || !list)
        qFatal("the window has no AlllinksonPage1 command or ListBoxLinks list");

    // A page from an address: as many rows as the page has links.
    if (!generated) {
        std::optional<int> count;
        window.findChild<QWebEngineView *>()->page()->runJavaScript(QStringLiteral("document.links.length"),
            QWebEngineScript::ApplicationWorld, [&count](const QVariant &result) { count = result.toInt(); });
        if (!QTest::qWaitFor([&] { return count.has_value(); }, 30'000))
            qFatal("the page did not say how many links it has");
        links = *count;
    }

    QJsonArray runs;
    qint64 heapFilled = 0;
    for (int run = 0; run < repeats; ++run) {
        QTest::qWait(300);
        const qint64 heapBefore = heapInUse();
        const qint64 rssBefore = residentBytes();
        ListWatch watch(list, links, clock);
        const double cpuBefore = treeCpuMs();
        const double startMono = monotonicSeconds();
        const qint64 start = clock.nsecsElapsed();
        command->trigger();
        if (!watch.wait(120'000))
            qFatal("the list was not filled and painted: %d items", int(list->count()));
        const double cpuMs = treeCpuMs() - cpuBefore;
        heapFilled = heapInUse();
        if (watch.items != links || list->count() != links)
            qFatal("the list holds %d items, painted with %d, expected %d", int(list->count()), watch.items, links);
        runs.append(QJsonObject{
            {"answered_ms", watch.answered ? double(*watch.answered - start) / 1e6 : -1.0},
            {"emptied_ms", watch.emptied ? double(*watch.emptied - start) / 1e6 : -1.0},
            {"rows_ms", double(*watch.inserted - start) / 1e6},
            {"paint_begins_ms", double(*watch.paintBegan - start) / 1e6},
            {"first_rows_painted_ms", watch.firstPainted ? double(*watch.firstPainted - start) / 1e6 : -1.0},
            {"painted_ms", double(*watch.painted - start) / 1e6},
            {"heap_delta", double(heapFilled - heapBefore)},
            {"rss_delta", double(residentBytes() - rssBefore)},
            {"items", list->count()},
            {"start_mono", startMono},
            {"end_mono", watch.paintedMono},
            {"cpu_ms", cpuMs},
        });
    }

    // The engine's share alone: the page script and the answer's way back.
    QJsonArray engineRuns;
    {
        QTest::qWait(300);
        std::optional<qint64> answered;
        int answers = 0;
        QEventLoop loop;
        QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
        const double cpuBefore = treeCpuMs();
        const qint64 start = clock.nsecsElapsed();
        // All at once, or in parts (the tree before a change may give either).
        engine.collectLinks([&](const auto &answer) {
            bool last = true;
            if constexpr (std::is_same_v<std::decay_t<decltype(answer)>, QStringList>) {
                answers += int(answer.size());
            } else {
                answers += int(answer.targets.size());
                last = answer.last;
            }
            if (last) {
                answered = clock.nsecsElapsed();
                loop.quit();
            }
        });
        loop.exec();
        if (!answered)
            qFatal("the page never answered");
        engineRuns.append(QJsonObject{
            {"ms", double(*answered - start) / 1e6}, {"links", answers}, {"cpu_ms", treeCpuMs() - cpuBefore}});
    }

    // What the filled list holds: the heap it gives back when emptied.
    QTest::qWait(300);
    const qint64 heapWithList = heapInUse();
    list->clear();
    QTest::qWait(300);
    const qint64 heapWithoutList = heapInUse();

    const QSize pageArea = engine.view()->size();
    QJsonObject result{
        {"links", links},
        {"page_bytes", generated ? QJsonValue(double(QFile(pagePath).size())) : QJsonValue()},
        {"load_ms", loadMs},
        {"runs", runs},
        {"engine_runs", engineRuns},
        {"list_heap", double(heapWithList - heapWithoutList)},
        {"list_heap_after_fill", double(heapFilled)},
        {"page_area", QJsonArray{pageArea.width(), pageArea.height()}},
    };
    if (!generated)
        result.insert(QStringLiteral("url"), address);
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return 0;
}
