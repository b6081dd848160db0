#pragma once

#include "engine/CrashRetryPolicy.h"
#include "engine/PageDialogRequest.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <QWebEnginePage>

class HtmlEngine;
class QWebEngineLoadingInfo;

// The page's policy: the single place where a navigation of the top-level
// page is reported. Frames inside the page and redirects of a navigation
// already under way are not reported. Only a web page's way into the
// browser's own pages (OwnPages) is refused, unreported.
// Each reported navigation ends either in committed(), once the page on
// screen is the new document, or in dropped(), when nothing was shown.
//
// When the page's engine process ends, the page loads its address again on
// its own once (see CrashRetryPolicy), or else shows the crash page, which
// links back to the address. Neither load is reported: the window's history
// and address box still describe the page the person asked for. Following the
// crash page's link is a navigation like any other.
class EnginePage final : public QWebEnginePage {
    Q_OBJECT

public:
    explicit EnginePage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~EnginePage() override;

    // Loads url because the person asked for it. It takes the place of any
    // load of ours still to come after a crash.
    void navigate(const QUrl &url);

    // Gives the page in which a window the page asks for opens; nullptr
    // refuses it. Unset, every such request is refused.
    void setNewWindowHandler(std::function<QWebEnginePage *(WebWindowType)> handler)
    {
        m_newWindow = std::move(handler);
    }

    // Whether url is where the top-level page's navigation under way is
    // going (redirects followed), as opposed to a frame's or a resource's
    // address. Query and fragment are not compared.
    bool isTopLevelNavigation(const QUrl &url) const;

    // The engine whose page this is, if any: a download finds the window
    // that asked for it through here.
    HtmlEngine *engine() const;
    void setEngine(HtmlEngine *engine);

    // Whether the top-level navigation under way began with an address the
    // program loaded (typed, a favorite, the history, the command line)
    // rather than with the page, and has shown no document yet: a download
    // it turns into is the person's. Asking forgets it, so that it answers
    // for one download only.
    bool takeAddressNavigation();

signals:
    void navigationRequested(const QUrl &url);
    // sameDocument: no reported navigation led to it; the document on
    // screen changed its own address (or was loaded again on its own).
    void committed(const QUrl &url, bool sameDocument);
    void dropped();
    void dialogRequested(PageDialogRequest &request);
    // A link to an address the engine does not show (mailto: and the like),
    // followed by the person; it is left to another program, not loaded.
    void externalLinkRequested(const QUrl &url);
    // The page is being destroyed. The engine then answers every request still
    // pending with an empty result, which must not be taken for the page's.
    void closing();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    static void prepareForAdoption(QWebEnginePage *page);
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(
        const QUrl &securityOrigin, const QString &msg, const QString &defaultValue, QString *result) override;

private:
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void addressChanged(const QUrl &url);
    // Runs emission after the engine's own callback has returned.
    template <typename Emission> void emitLater(Emission emission);
    PageDialogRequest askDialog(PageDialogRequest::Kind kind, const QUrl &origin, const QString &message,
        const QString &defaultText = {});
    void renderProcessEnded(RenderProcessTerminationStatus status);
    // The address the person asked for, as it was reported.
    QUrl pageAddress() const;

    std::function<QWebEnginePage *(WebWindowType)> m_newWindow;
    QPointer<HtmlEngine> m_engine;
    // Where the top-level navigation under way is going; empty once it ended.
    QUrl m_topLevelTarget;
    CrashRetryPolicy m_crashRetry;
    // Our own load not yet seen by acceptNavigationRequest: the crash page
    // (content of ours, a data: URL) or the address loaded again.
    enum class OwnLoad { None, CrashPage, Reload };
    OwnLoad m_ownLoad = OwnLoad::None;
    QUrl m_reloadAddress;
    // The address the crash page stands for, while it is shown.
    QUrl m_crashedAddress;
    // Navigations of the person's so far, whether asked for here or reported.
    int m_navigations = 0;
    // A reported navigation that has neither committed nor been dropped yet.
    bool m_reportedPending = false;
    // See takeAddressNavigation().
    bool m_addressNavigationPending = false;
    bool m_loading = false;
    bool m_loadCommitted = false;
};
