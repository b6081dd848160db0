#include "engine/webkit/WebKitSession.h"

#include "common/VantreelError.h"
#include "engine/OwnPages.h"
#include "engine/webkit/WebKitAdapter.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUuid>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

// As many of the browser's own pages as the other engine keeps: Back still
// finds the last few reader views.
constexpr qsizetype KeptOwnPages = 32;

QString standardFolder(QStandardPaths::StandardLocation location, const QString &given)
{
    if (!given.isEmpty())
        return given;
    return QStandardPaths::writableLocation(location) + QStringLiteral("/webkit");
}

// GTK shares the process with Qt: Qt's event loop on Linux is glib's, so
// GTK's windows run in it unchanged once GTK is set up. GTK must use X11 as
// Qt does, for its windows to sit inside Qt's; with Wayland it would open a
// display connection of its own that Qt's windows cannot hold.
void initGtkOnce()
{
    static bool ready = false;
    if (ready)
        return;
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr))
        throw VantreelError(QStringLiteral("WebKitGTK could not open the X11 display"));
    ready = true;
}

} // namespace

WebKitSession::WebKitSession(Kind kind, const QString &storageFolder, const QString &cacheFolder, QObject *parent)
    : EngineSession(parent)
    , m_kind(kind)
{
    if (!platformSupported())
        throw VantreelError(QStringLiteral("WebKitGTK needs the X11 (xcb) platform"));
    initGtkOnce();

    if (kind == Kind::Private) {
        // Cookies, storage and cache in memory only.
        m_context = webkit_web_context_new_ephemeral();
    } else {
        const QString storage = standardFolder(QStandardPaths::AppDataLocation, storageFolder);
        const QString cache = standardFolder(QStandardPaths::CacheLocation, cacheFolder);
        QDir().mkpath(storage);
        WebKitWebsiteDataManager *data = webkit_website_data_manager_new("base-data-directory",
            QFile::encodeName(storage).constData(), "base-cache-directory", QFile::encodeName(cache).constData(),
            nullptr);
        webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
            QFile::encodeName(storage + QStringLiteral("/cookies.sqlite")).constData(),
            WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        m_context = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);
    }
    // The browser's own pages: local (a web page cannot load or link to
    // them) and without access (each has an opaque origin of its own).
    webkit_web_context_register_uri_scheme(m_context, OwnPages::Scheme, &WebKitSession::serveOwnPage, this, nullptr);
    WebKitSecurityManager *security = webkit_web_context_get_security_manager(m_context);
    webkit_security_manager_register_uri_scheme_as_local(security, OwnPages::Scheme);
    webkit_security_manager_register_uri_scheme_as_no_access(security, OwnPages::Scheme);

    // Downloads have no place on this engine yet: a page's download is
    // refused rather than written somewhere the person was not asked about.
    g_signal_connect(m_context, "download-started",
        G_CALLBACK(+[](WebKitWebContext *, WebKitDownload *download, gpointer) { webkit_download_cancel(download); }),
        nullptr);

    m_settings = webkit_settings_new();
    // window.open only in answer to the person's click or key: a page cannot
    // flood the desktop from a timer or on load.
    webkit_settings_set_javascript_can_open_windows_automatically(m_settings, FALSE);
    // A saved page may not read other local files.
    webkit_settings_set_allow_file_access_from_file_urls(m_settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(m_settings, FALSE);
    // Video players ask for the whole screen.
    webkit_settings_set_enable_fullscreen(m_settings, TRUE);
    webkit_settings_set_enable_developer_extras(m_settings, FALSE);
}

WebKitSession::~WebKitSession()
{
    g_object_unref(m_settings);
    g_object_unref(m_context);
}

bool WebKitSession::platformSupported()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

std::unique_ptr<HtmlEngine> WebKitSession::newPage()
{
    return std::make_unique<WebKitAdapter>(*this, std::exchange(m_relatedView, nullptr));
}

WebKitWebView *WebKitSession::createWebView(WebKitWebView *relatedView) const
{
    // A related view shares its opener's context and web process.
    GObject *view = relatedView
        ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedView, "settings", m_settings, nullptr))
        : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, "settings", m_settings, nullptr));
    return WEBKIT_WEB_VIEW(view);
}

void WebKitSession::clearPrivateData()
{
    webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(m_context), WEBKIT_WEBSITE_DATA_ALL,
        0, nullptr, nullptr, nullptr);
}

QString WebKitSession::versionLine() const
{
    return QStringLiteral("Web engine: WebKitGTK %1.%2.%3")
        .arg(webkit_get_major_version())
        .arg(webkit_get_minor_version())
        .arg(webkit_get_micro_version());
}

QUrl WebKitSession::addOwnPage(const QString &html)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_ownPages.insert(id, html.toUtf8());
    m_ownPageOrder << id;
    while (m_ownPageOrder.size() > KeptOwnPages)
        m_ownPages.remove(m_ownPageOrder.takeFirst());
    return QUrl(QStringLiteral("%1:%2").arg(QLatin1String(OwnPages::Scheme), id));
}

void WebKitSession::serveOwnPage(WebKitURISchemeRequest *request, void *data)
{
    const auto *session = static_cast<WebKitSession *>(data);
    const QString path = QString::fromUtf8(webkit_uri_scheme_request_get_path(request));
    const auto page = session->m_ownPages.constFind(path);
    if (page == session->m_ownPages.cend()) {
        GError *error = g_error_new_literal(
            WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, "No such page of the browser's own");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    GBytes *bytes = g_bytes_new(page->constData(), page->size());
    GInputStream *stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, page->size(), "text/html");
    g_object_unref(stream);
    g_bytes_unref(bytes);
}
