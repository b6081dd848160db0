// "All links on Page..." on a page of many links: from the command to the
// link list filled and painted, with the real engine and the real window.
//
//   bench_links [links] [repeats]
//
// Writes one JSON object to stdout: the load time of the page, each run of
// the command split into its phases, the engine's share alone, and the heap
// the filled list holds. Times are milliseconds, sizes bytes.

#include "QuietServices.h"

#include "app/Application.h"
#include "app/StartUp.h"
#include "engine/WebEngineAdapter.h"
#include "mainwindow/Main.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtCore/qtestsupport_core.h>
#include <QtWidgets/qtestsupport_widgets.h>

#include <malloc.h>

#include <cstdio>
#include <optional>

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

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

double msSince(const QElapsedTimer &clock, qint64 startNs)
{
    return double(clock.nsecsElapsed() - startNs) / 1e6;
}

// Waits until the list holds `expected` items and its viewport has painted
// them, noting when the rows arrived, when the paint began and when it ended.
class ListWatch final : public QObject {
public:
    ListWatch(QListWidget *list, int expected, const QElapsedTimer &clock)
        : m_list(list)
        , m_expected(expected)
        , m_clock(clock)
    {
        // The window's callback empties the list, then adds every link.
        connect(list->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            if (!answered)
                answered = m_clock.nsecsElapsed();
        });
        connect(list->model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
            if (!emptied)
                emptied = m_clock.nsecsElapsed();
        });
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_list->count() == m_expected && !inserted)
                inserted = m_clock.nsecsElapsed();
        });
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

    std::optional<qint64> answered, emptied, inserted, paintBegan, painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && inserted && !paintBegan) {
            paintBegan = m_clock.nsecsElapsed();
            // Runs once the paint event has been handled.
            QTimer::singleShot(0, this, [this] {
                painted = m_clock.nsecsElapsed();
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
    const int links = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;

    PrepareEngineEnvironment();
    int qtArgc = 1;
    char *qtArgs[] = {argv[0], nullptr};
    Application app(qtArgc, qtArgs);

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("links.html"));
    {
        QFile page(pagePath);
        if (!page.open(QIODevice::WriteOnly) || page.write(linksPage(links)) < 0)
            qFatal("cannot write the links page");
    }

    QElapsedTimer clock;
    clock.start();
    auto owned = std::make_unique<WebEngineAdapter>();
    WebEngineAdapter &engine = *owned;
    bool loaded = false;
    QObject::connect(&engine, &HtmlEngine::DownloadComplete, &app, [&loaded] { loaded = true; });
    QuietServices quiet;
    TMainForm window(std::move(owned), quiet.services(), StartPageOnly(QUrl::fromLocalFile(pagePath).toString()));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never shown");
    if (!QTest::qWaitFor([&] { return loaded; }, 120'000))
        qFatal("the links page did not load");
    const double loadMs = msSince(clock, 0);
    QTest::qWait(500);

    auto *command = window.findChild<QAction *>(QStringLiteral("AlllinksonPage1"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("ListBoxLinks"));
    if (!command || !list)
        qFatal("the window has no AlllinksonPage1 command or ListBoxLinks list");

    QJsonArray runs;
    qint64 heapFilled = 0;
    for (int run = 0; run < repeats; ++run) {
        QTest::qWait(300);
        const qint64 heapBefore = heapInUse();
        const qint64 rssBefore = residentBytes();
        ListWatch watch(list, links, clock);
        const qint64 start = clock.nsecsElapsed();
        command->trigger();
        if (!watch.wait(120'000))
            qFatal("the list was not filled and painted: %d items", int(list->count()));
        heapFilled = heapInUse();
        runs.append(QJsonObject{
            {"answered_ms", watch.answered ? double(*watch.answered - start) / 1e6 : -1.0},
            {"emptied_ms", watch.emptied ? double(*watch.emptied - start) / 1e6 : -1.0},
            {"rows_ms", double(*watch.inserted - start) / 1e6},
            {"paint_begins_ms", double(*watch.paintBegan - start) / 1e6},
            {"painted_ms", double(*watch.painted - start) / 1e6},
            {"heap_delta", double(heapFilled - heapBefore)},
            {"rss_delta", double(residentBytes() - rssBefore)},
            {"items", list->count()},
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
        const qint64 start = clock.nsecsElapsed();
        engine.collectLinks([&](const QStringList &targets) {
            answered = clock.nsecsElapsed();
            answers = int(targets.size());
            loop.quit();
        });
        loop.exec();
        if (!answered)
            qFatal("the page never answered");
        engineRuns.append(QJsonObject{{"ms", double(*answered - start) / 1e6}, {"links", answers}});
    }

    // What the filled list holds: the heap it gives back when emptied.
    QTest::qWait(300);
    const qint64 heapWithList = heapInUse();
    list->clear();
    QTest::qWait(300);
    const qint64 heapWithoutList = heapInUse();

    const QSize pageArea = engine.view()->size();
    const QJsonObject result{
        {"links", links},
        {"page_bytes", double(QFile(pagePath).size())},
        {"load_ms", loadMs},
        {"runs", runs},
        {"engine_runs", engineRuns},
        {"list_heap", double(heapWithList - heapWithoutList)},
        {"list_heap_after_fill", double(heapFilled)},
        {"page_area", QJsonArray{pageArea.width(), pageArea.height()}},
    };
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    return 0;
}
