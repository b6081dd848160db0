#include "engine/EngineProfile.h"

#include "engine/EngineVersion.h"
#include "engine/LocalContentGuard.h"
#include "engine/ProfileRepair.h"
#include "engine/WebEngineAdapter.h"
#include "engine/WebEngineDownload.h"

#include <QDir>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

QString standardFolder(QStandardPaths::StandardLocation location, const QString &given)
{
    if (!given.isEmpty())
        return given;
    return QStandardPaths::writableLocation(location) + QStringLiteral("/engine");
}

} // namespace

EngineProfile::EngineProfile(Kind kind, const QString &storageFolder, const QString &cacheFolder, QObject *parent)
    : EngineSession(parent)
    , m_kind(kind)
    , m_setAsideNotices(kind == Kind::Persistent
              ? SetAsideDamagedProfileFiles(standardFolder(QStandardPaths::AppDataLocation, storageFolder))
              : QStringList())
    , m_profile(kind == Kind::Private ? new QWebEngineProfile(this)
                                      : new QWebEngineProfile(QString::fromLatin1(Name), this))
{
    if (kind == Kind::Persistent) {
        m_profile->setPersistentStoragePath(standardFolder(QStandardPaths::AppDataLocation, storageFolder));
        m_profile->setCachePath(standardFolder(QStandardPaths::CacheLocation, cacheFolder));
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        m_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    }

    QWebEngineSettings *settings = m_profile->settings();
    // A saved page still loads its own images, styles and scripts (the
    // engine's "local content can access file URLs" switch would refuse
    // those too), but may not read other local files as data or reach
    // remote addresses: the guard sees to that, request by request.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_profile->setUrlRequestInterceptor(new LocalContentGuard(m_profile));
    // window.open only in answer to the person's click or key: a page cannot
    // flood the desktop from a timer or on load.
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Video players ask for the whole screen; the window answers.
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // A PDF answer shows in the page with the engine's own viewer, as in
    // every browser people use, instead of becoming a download.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);

    connect(m_profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest *request) {
        emit downloadRequested(new WebEngineDownload(request, [this] { return pageForDownloads(); }));
    });
}

EngineProfile::~EngineProfile() = default;

std::unique_ptr<HtmlEngine> EngineProfile::newPage()
{
    return std::make_unique<WebEngineAdapter>(m_profile);
}

QString EngineProfile::versionLine() const
{
    return EngineVersionLine();
}

QWebEnginePage *EngineProfile::pageForDownloads()
{
    if (!m_pageForDownloads)
        m_pageForDownloads = std::make_unique<QWebEnginePage>(m_profile);
    return m_pageForDownloads.get();
}

void EngineProfile::startDownload(const QUrl &url)
{
    // Qt WebEngine starts downloads only from a page.
    pageForDownloads()->download(url);
}

void EngineProfile::clearPrivateData()
{
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->clearHttpCache();
    m_profile->clearAllVisitedLinks();
    // Site storage (local storage, IndexedDB, service workers) lives in the
    // storage folder; the engine has no call for it, so a persistent profile
    // forgets it when the folder's site data is removed at the next start.
    if (m_kind == Kind::Persistent) {
        QDir storage(m_profile->persistentStoragePath());
        for (const char *folder : {"Local Storage", "IndexedDB", "Session Storage", "Service Worker", "databases",
                 "File System"})
            QDir(storage.filePath(QString::fromLatin1(folder))).removeRecursively();
    }
}
