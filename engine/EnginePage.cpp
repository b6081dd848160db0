#include "engine/EnginePage.h"

#include "engine/CrashPage.h"
#include "engine/HtmlEngine.h"
#include "engine/OwnPages.h"

#include <QMetaObject>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

#include <utility>

namespace {

// Addresses the engine treats as orders to its page process (crash, hang,
// kill) rather than as pages: loading one again would only repeat the order.
bool isEngineDebugAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("chrome") || url.scheme() == QLatin1String("chrome-debug");
}

// Schemes the engine shows itself; any other address belongs to another program.
bool isShownByEngine(const QUrl &url)
{
    static const QStringList shown = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob"), QStringLiteral("view-source"),
        QStringLiteral("qrc"), QStringLiteral("chrome"), QStringLiteral("javascript"), QStringLiteral("filesystem"),
        QString::fromLatin1(OwnPages::Scheme)};
    return shown.contains(url.scheme().toLower());
}

// The browser's own pages open only as loads of the browser's own (the
// reader view, the address the person gave) and through the engine's history
// of them: never as a web page's link, script, frame or redirect.
bool mayOpenOwnPage(QWebEnginePage::NavigationType type, bool isMainFrame)
{
    return isMainFrame
        && (type == QWebEnginePage::NavigationTypeTyped || type == QWebEnginePage::NavigationTypeBackForward
            || type == QWebEnginePage::NavigationTypeReload);
}

bool isSameDocumentAddress(const QUrl &a, const QUrl &b)
{
    const auto defaultPort = [](const QUrl &url) {
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b))
        && a.path(QUrl::FullyEncoded) == b.path(QUrl::FullyEncoded);
}

} // namespace

template <typename Emission> void EnginePage::emitLater(Emission emission)
{
    // Listeners update the window, and nothing of ours may run inside the
    // engine's own callback. Queued, the signals also keep their order.
    QMetaObject::invokeMethod(this, std::move(emission), Qt::QueuedConnection);
}

EnginePage::EnginePage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
        [this](RenderProcessTerminationStatus status, int) { renderProcessEnded(status); });
    connect(this, &QWebEnginePage::loadingChanged, this, &EnginePage::loadingChanged);
    connect(this, &QWebEnginePage::urlChanged, this, &EnginePage::addressChanged);
}

EnginePage::~EnginePage()
{
    // The engine's own destructor ends the process; that is no crash.
    disconnect(this, &QWebEnginePage::renderProcessTerminated, this, nullptr);
    emit closing();
}

HtmlEngine *EnginePage::engine() const
{
    return m_engine;
}

void EnginePage::setEngine(HtmlEngine *engine)
{
    m_engine = engine;
}

void EnginePage::navigate(const QUrl &url)
{
    ++m_navigations;
    load(url);
}

bool EnginePage::isTopLevelNavigation(const QUrl &url) const
{
    return !m_topLevelTarget.isEmpty() && isSameDocumentAddress(url, m_topLevelTarget);
}

bool EnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Refused without a word: there is nothing the person could be asked.
    if (OwnPages::isOwnPage(url) && !mayOpenOwnPage(type, isMainFrame))
        return false;
    if (isMainFrame)
        m_topLevelTarget = url;
    if (!isMainFrame || type == NavigationTypeRedirect)
        return true;
    // A page's script can click links and change the address, but it
    // cannot make a navigation of this type.
    m_addressNavigationPending = type == NavigationTypeTyped;
    // The engine asks about such a link only when the person followed it.
    // Nothing is shown for it, so nothing is reported either.
    if (!isShownByEngine(url)) {
        emitLater([this, url] { emit externalLinkRequested(url); });
        return false;
    }

    // Our own load comes next after we start it. Whatever comes instead took
    // its place, so the expectation ends with the first navigation either way.
    const OwnLoad expected = std::exchange(m_ownLoad, OwnLoad::None);
    if (type == NavigationTypeTyped) {
        if (expected == OwnLoad::CrashPage && url.scheme() == QLatin1String("data"))
            return true;
        if (expected == OwnLoad::Reload && url == m_reloadAddress)
            return true;
    }

    ++m_navigations;
    m_crashedAddress.clear();
    m_crashRetry.navigationStarted();
    m_reportedPending = true;
    emitLater([this, url] { emit navigationRequested(url); });
    return true;
}


void EnginePage::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // The end of an earlier load may be reported after the next began.
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && isTopLevelNavigation(info.url()))
        m_topLevelTarget.clear();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        m_loadCommitted = false;
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Loading the address on screen again commits without changing it;
        // an error page is a page shown for the address that failed.
        if (!m_loadCommitted)
            addressChanged(url());
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped before anything was shown: the page on screen stays.
        if (!m_loadCommitted && std::exchange(m_reportedPending, false))
            emitLater([this] { emit dropped(); });
        break;
    }
    m_loading = false;
}

bool EnginePage::takeAddressNavigation()
{
    return std::exchange(m_addressNavigationPending, false);
}

void EnginePage::addressChanged(const QUrl &url)
{
    // The crash page stands in for the address it names.
    const QUrl shown = m_crashedAddress.isEmpty() ? url : m_crashedAddress;
    if (m_loading)
        m_loadCommitted = true;
    m_addressNavigationPending = false;
    // pushState, replaceState and fragments never pass acceptNavigationRequest.
    const bool sameDocument = !std::exchange(m_reportedPending, false);
    emitLater([this, shown, sameDocument] { emit committed(shown, sameDocument); });
}

QWebEnginePage *EnginePage::createWindow(WebWindowType type)
{
    // Links meant for a tab open in a window of their own: the browser has no tabs.
    QWebEnginePage *page = m_newWindow ? m_newWindow(type) : nullptr;
    if (page)
        prepareForAdoption(page);
    return page;
}

void EnginePage::prepareForAdoption(QWebEnginePage *page)
{
    // The engine puts the contents it made for the new window into the page
    // returned here, and never works out that contents' web settings. A
    // document the opener writes into the window's first, empty document
    // is then painted with no settings, and the engine reads them and ends
    // the whole program (a page that opens a window and writes into it at
    // once did this with one click). Running the page's engine here works
    // the settings out for the page; touching one once the contents is
    // adopted, before it first paints, hands them on to it.
    page->runJavaScript(QString());
    QTimer::singleShot(0, page, [page] {
        QWebEngineSettings *settings = page->settings();
        const auto attribute = QWebEngineSettings::JavascriptCanOpenWindows;
        settings->setAttribute(attribute, settings->testAttribute(attribute));
    });
}

PageDialogRequest EnginePage::askDialog(PageDialogRequest::Kind kind, const QUrl &origin, const QString &message,
    const QString &defaultText)
{
    PageDialogRequest request;
    request.kind = kind;
    request.origin = origin;
    request.message = message;
    request.defaultText = defaultText;
    emit dialogRequested(request);
    return request;
}

void EnginePage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    askDialog(PageDialogRequest::Kind::Alert, securityOrigin, msg);
}

bool EnginePage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // The engine asks before leaving a page through confirm, with a text of its own.
    const bool leaving = msg == QWebEnginePage::tr("Are you sure you want to leave this page? Changes that you made may not be saved.");
    const PageDialogRequest answer = askDialog(
        leaving ? PageDialogRequest::Kind::Leave : PageDialogRequest::Kind::Confirm, securityOrigin, msg);
    // Staying on the page: the navigation asked for never comes. The engine
    // asks before it reports a navigation the person started (typed, Back),
    // so this is said also when nothing was reported: the window then shows
    // the page still on screen instead of the address given up.
    if (leaving && !answer.accepted) {
        m_reportedPending = false;
        emitLater([this] { emit dropped(); });
    }
    return answer.accepted;
}

bool EnginePage::javaScriptPrompt(
    const QUrl &securityOrigin, const QString &msg, const QString &defaultValue, QString *result)
{
    const PageDialogRequest answer
        = askDialog(PageDialogRequest::Kind::Prompt, securityOrigin, msg, defaultValue);
    if (answer.accepted && result)
        *result = answer.text;
    return answer.accepted;
}

QUrl EnginePage::pageAddress() const
{
    // The crash page is content of ours standing in for the address.
    if (!m_crashedAddress.isEmpty())
        return m_crashedAddress;
    // The address as requested, before any redirect: the one that was reported.
    if (const QUrl requested = requestedUrl(); !requested.isEmpty())
        return requested;
    if (const QUrl shown = url(); !shown.isEmpty())
        return shown;
    return QUrl(QStringLiteral("about:blank"));
}

void EnginePage::renderProcessEnded(RenderProcessTerminationStatus status)
{
    // A normal end is the engine closing a process it no longer needs.
    if (status == NormalTerminationStatus)
        return;

    const QUrl address = pageAddress();
    const bool retry = m_crashRetry.retryAfterCrash() && !isEngineDebugAddress(address);
    // Not from inside the engine's own signal.
    QTimer::singleShot(0, this, [this, address, retry, status, navigations = m_navigations] {
        // A navigation since then has already taken the page elsewhere.
        if (navigations != m_navigations)
            return;
        if (retry) {
            m_ownLoad = OwnLoad::Reload;
            m_reloadAddress = address;
            m_crashedAddress.clear();
            load(address);
        } else {
            m_ownLoad = OwnLoad::CrashPage;
            // With the address as its base, the page may link to a local file
            // as well as to a web page, and url() still names the address.
            // An engine order as the base would be carried out again.
            setHtml(CrashPage::html(address, status),
                isEngineDebugAddress(address) ? QUrl(QStringLiteral("about:blank")) : address);
            m_crashedAddress = address;
        }
    });
}
