#pragma once

#include "engine/EngineSession.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

// The pages' session on WebKitGTK: one web context, whose website data
// manager keeps cookies (in SQLite), site storage and the cache under the
// user's data and cache folders (a folder of its own beside Qt WebEngine's
// profile), or, private, keeps them in memory only. Every page shares one set
// of settings: local files cannot read other files, and scripts open windows
// only in answer to a click or key.
//
// It needs Qt's xcb platform: the pages are GTK windows on X11 inside Qt's
// widgets. The browser's own pages are served from memory here.
class WebKitSession final : public EngineSession {
    Q_OBJECT

public:
    enum class Kind { Persistent, Private };

    // storageFolder and cacheFolder: empty for the user's standard folders.
    // Throws VantreelError when GTK cannot open the display.
    explicit WebKitSession(Kind kind, const QString &storageFolder = {}, const QString &cacheFolder = {},
        QObject *parent = nullptr);
    ~WebKitSession() override;

    // Whether this Qt platform can hold WebKitGTK's pages (xcb only).
    static bool platformSupported();

    std::unique_ptr<HtmlEngine> newPage() override;
    void clearPrivateData() override;
    QString versionLine() const override;

    // A new web view of this session; related to relatedView when given (a
    // window a page opened, which shares its opener's web process).
    WebKitWebView *createWebView(WebKitWebView *relatedView) const;
    // The view the next newPage() is to be related to; null for none.
    void relateNextPageTo(WebKitWebView *view) { m_relatedView = view; }

    // Keeps html as one of the browser's own pages and says its address.
    QUrl addOwnPage(const QString &html);

private:
    static void serveOwnPage(WebKitURISchemeRequest *request, void *session);

    Kind m_kind;
    WebKitWebContext *m_context = nullptr;
    WebKitSettings *m_settings = nullptr;
    WebKitWebView *m_relatedView = nullptr;
    QHash<QString, QByteArray> m_ownPages;
    QStringList m_ownPageOrder;
};
