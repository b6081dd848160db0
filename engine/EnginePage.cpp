#include "engine/EnginePage.h"

#include "engine/CrashPage.h"

#include <QMetaObject>
#include <QTimer>

#include <utility>

EnginePage::EnginePage(QObject *parent)
    : QWebEnginePage(parent)
{
    connect(this, &QWebEnginePage::renderProcessTerminated, this,
        [this](RenderProcessTerminationStatus status, int) { renderProcessEnded(status); });
}

EnginePage::~EnginePage()
{
    // The engine's own destructor ends the process; that is no crash.
    disconnect(this, &QWebEnginePage::renderProcessTerminated, this, nullptr);
    emit closing();
}

void EnginePage::navigate(const QUrl &url)
{
    ++m_navigations;
    load(url);
}

bool EnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame || type == NavigationTypeRedirect)
        return true;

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
    // Report after returning: listeners update the window, and nothing of
    // ours may run inside the engine's own callback.
    QMetaObject::invokeMethod(
        this, [this, url] { emit navigationRequested(url); }, Qt::QueuedConnection);
    return true;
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
    const bool retry = m_crashRetry.retryAfterCrash();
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
            setHtml(CrashPage::html(address, status), address);
            m_crashedAddress = address;
        }
    });
}
