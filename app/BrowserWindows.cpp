#include "app/BrowserWindows.h"

#include "common/StartTrace.h"
#include "downloads/DownloadManager.h"
#include "engine/EngineSession.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/Main.h"

#include <QTimer>

BrowserWindows::BrowserWindows(
    EngineSession &session, MainServices services, MainSettings settings, DownloadManager *downloads, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_services(services)
    , m_settings(std::move(settings))
{
    m_services.quitProgram = [this] { quit(); };
    // In front, as any window the person asked for.
    m_services.openWindow = [this] { openAddresses({QString()}); };
    if (!downloads)
        return;
    m_services.downloads = downloads;
    // Direct: the engine takes the answer when the signal returns. A download
    // the person started with a click or key goes straight to the save
    // question; one a page started on its own asks first.
    connect(
        &session, &EngineSession::downloadRequested, this,
        [this, downloads = QPointer(downloads)](EngineDownload *download) {
            if (!downloads)
                return;
            TMainForm *window = windowOf(download->engine());
            // A window a page opened only for a file (a link with a target
            // whose answer is an attachment) has shown nothing: it would
            // stand blank over the page that asked, for as long as the
            // questions are up and after. It goes from the screen at once,
            // and the questions come over the page that asked.
            if (window && window->opener() && openedOnlyForThis(*window)) {
                m_openedForDownloads.removeAll(nullptr);
                m_openedForDownloads.append(window);
                window->hide();
                window = window->opener();
            }
            downloads->offer(
                download, window, [window = QPointer(window)] { return window && window->personActedRecently(); });
        },
        Qt::DirectConnection);
    connect(downloads, &DownloadManager::downloadTaken, this, [this](HtmlEngine *engine) {
        TMainForm *window = windowOf(engine);
        if (window && m_openedForDownloads.removeAll(window) > 0)
            window->close();
    });
}

bool BrowserWindows::openedOnlyForThis(const TMainForm &window)
{
    return window.openedByScript() && window.history().count() == 0 && window.navigation().pageOnScreen().isEmpty();
}

void BrowserWindows::quit()
{
    // Each window asks its page, and goes when the page agreed; the rest of
    // the program's windows go with the last of them.
    for (TMainForm *window : windows())
        if (window->isVisible())
            window->closeToQuit();
}

TMainForm *BrowserWindows::windowOf(const HtmlEngine *engine) const
{
    if (!engine)
        return nullptr;
    for (const QPointer<TMainForm> &window : m_windows) {
        if (window && &window->engine() == engine)
            return window;
    }
    return nullptr;
}

BrowserWindows::~BrowserWindows()
{
    // Windows still open at the end go before the profile their pages live in.
    for (const QPointer<TMainForm> &window : std::as_const(m_windows))
        delete window.data();
}

TMainForm *BrowserWindows::openWindow(const QString &address)
{
    MainSettings settings = m_settings;
    if (!address.isEmpty())
        settings.startPage = address;
    // The engine sets out for the window's first page (its page process,
    // the navigation's first steps) while the window is built; the window's
    // own first navigation, once it is on screen, takes that load over.
    std::unique_ptr<HtmlEngine> engine = m_session.newPage();
    engine->loadAhead(settings.startPage);
    TMainForm *window = makeWindow(std::move(settings), std::move(engine));
    StartTrace::mark("window built");
    window->show();
    return window;
}

void BrowserWindows::handOver(const QStringList &addresses)
{
    if (!addresses.isEmpty())
        return openAddresses(addresses);
    if (const QList<TMainForm *> open = windows(); !open.isEmpty()) {
        open.last()->raise();
        open.last()->activateWindow();
    } else {
        openWindow();
    }
}

void BrowserWindows::openAddresses(const QStringList &addresses)
{
    TMainForm *last = nullptr;
    for (const QString &address : addresses)
        last = openWindow(address);
    if (last) {
        last->raise();
        last->activateWindow();
    }
}

QList<TMainForm *> BrowserWindows::windows() const
{
    QList<TMainForm *> open;
    for (const QPointer<TMainForm> &window : m_windows)
        if (window)
            open << window.data();
    return open;
}

TMainForm *BrowserWindows::makeWindow(MainSettings settings, std::unique_ptr<HtmlEngine> engine)
{
    HtmlEngine *adapter = engine.get();
    auto *window = new TMainForm(std::move(engine), m_services, std::move(settings));
    window->setAttribute(Qt::WA_DeleteOnClose);
    adapter->setNewWindowHandler(
        [this, opener = QPointer(window)](NewWindowPlace place) { return openScriptWindow(opener, place); });
    m_windows.removeAll(nullptr);
    m_windows << window;
    emit windowOpened(window);
    return window;
}

HtmlEngine *BrowserWindows::openScriptWindow(TMainForm *opener, NewWindowPlace place)
{
    // The engine loads what the page asked for into the new window's page;
    // that navigation is reported there like any other.
    std::unique_ptr<HtmlEngine> engine = m_session.newPage();
    HtmlEngine *adapter = engine.get();
    TMainForm *window = makeWindow(m_settings, std::move(engine));
    window->markOpenedByScript(opener);
    // A link opened to read later goes behind the page being read, which
    // keeps the keys; the window manager may still stack a new window on
    // top, so the opener is raised again once the new one is up.
    if (place == NewWindowPlace::Behind)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Shown once the engine has the new page and has begun to fetch it: the
    // window's first layout and paint then overlap the request, not delay it.
    QTimer::singleShot(0, window, [window, place, opener = QPointer(opener)] {
        window->show();
        if (place == NewWindowPlace::Behind && opener) {
            opener->raise();
            opener->activateWindow();
        }
    });
    return adapter;
}
