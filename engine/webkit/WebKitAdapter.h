#pragma once

#include "engine/HtmlEngine.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

typedef struct _GCancellable GCancellable;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GtkPageSetup GtkPageSetup;
typedef struct _GtkPrintSettings GtkPrintSettings;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

class WebKitSession;
class QWindow;

// HtmlEngine over WebKitGTK: a WebKitWebView in a GTK window of its own,
// which Qt holds as a foreign window inside the view widget. The page's
// signals become this interface's events; its decide-policy signal is the
// one gate each navigation passes.
//
// Not yet on this engine, each refused or denied as the safe answer: sign-in,
// certificate exceptions (the engine's error page shows instead),
// permissions, full screen, downloads, the
// page's own context menu through the window (WebKit shows its own), and a
// page of its own after the web process ended (commandFailed says so).
class WebKitAdapter final : public HtmlEngine {
    Q_OBJECT

public:
    // A page of session; relatedView: the page that opened it, or null.
    explicit WebKitAdapter(WebKitSession &session, WebKitWebView *relatedView = nullptr, QObject *parent = nullptr);
    ~WebKitAdapter() override;

    QWidget *view() override;
    void Navigate(const QString &address) override;
    void Stop() override;
    void ExecWB(EngineCommand command, ExecOption option) override;
    // WebKit answers "can this command run now" only asynchronously: the
    // answer is the one it gave last, asked again on each query, so it may
    // lag a selection made since by one query. Enabled until first answered.
    int QueryStatusWB(EngineCommand command) override;

    bool hasDocument() const override;
    QUrl url() const override;
    QString title() const override;
    bool sameDocumentCommit() const override { return m_sameDocumentCommit; }
    void findText(const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done) override;
    void stopFinding() override;
    // The document as the server sent it (the main resource), not as the
    // page's scripts have since changed it.
    void pageSource(std::function<void(QString html)> done) override;
    void pageProperties(std::function<void(std::optional<PageProperties>)> done) override;
    void setZoom(const QString &zoomText, Done done) override;
    void collectLinks(std::function<void(LinkPart part)> receive) override;
    void print(QPrinter *printer, std::function<void(bool ok)> done) override;
    void printToPdf(
        const QPageLayout &layout, const QPageRanges &pages, std::function<void(const QByteArray &pdf)> done) override;
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    void runIsolatedScript(const QString &script, std::function<void(const QVariant &result)> done) override;
    QUrl showOwnPage(const QString &html) override;
    QMenu *createStandardContextMenu() override;
    void answerPermission(const QUrl &origin, PagePermission permission, bool granted) override;
    void exitFullScreen() override;
    bool requestClose() override;
    // The handler's engines are WebKitAdapters of the same session.
    void setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)> handler) override;

    WebKitWebView *webView() const { return m_webView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Signals;
    friend struct Signals;

    void askLinks(quint64 listing, qsizetype from, std::function<void(LinkPart part)> receive);
    void checkAddressChange();
    void refreshCommandStates();
    void answerFind(bool found);
    // Prints with GTK's settings and page set-up, which it takes.
    void printWith(GtkPrintSettings *settings, GtkPageSetup *setup, std::function<void(bool ok)> done);
    // A key press in the page that the window's shortcuts may take; true
    // when one did.
    bool offerToWindow(const GdkEventKey *event);
    // The keys go to the page, not to Qt's focus widget.
    bool pageHasKeys() const;
    // A key that X gave the page while Qt's window has the keys.
    void forwardToWindow(const GdkEventKey *event);
    // The page has tabbed past its last (or before its first) control.
    void leavePage(bool forward);
    // Moves the keyboard from the page's GTK window to the Qt window.
    void giveKeyboardToWindow();
    // Moves the keyboard from the Qt window to the page's GTK window.
    void giveKeyboardToPage();

    WebKitSession &m_session;
    GtkWidget *m_gtkWindow = nullptr;
    WebKitWebView *m_webView = nullptr;
    // Cancelled when the adapter goes: no answer then reaches a callback.
    GCancellable *m_cancellable = nullptr;
    QPointer<QWindow> m_foreignWindow;
    QPointer<QWidget> m_view;

    // The page's GTK window was given the X keyboard focus, and Qt's
    // window has not taken it back since.
    bool m_pageHasKeyboard = false;
    std::function<HtmlEngine *(NewWindowPlace)> m_newWindowHandler;
    // The address of the document on screen, as last reported.
    QUrl m_committedUrl;
    // Navigate() or showOwnPage() asked for a load that has not started yet.
    bool m_loadAsked = false;
    // Between a navigation's start and its commit (or failure).
    bool m_provisional = false;
    // BeforeNavigate2 was raised for the navigation under way.
    bool m_navigationReported = false;
    bool m_sameDocumentCommit = false;
    // The own page address this page was asked to show itself; any other
    // navigation to one is refused.
    QUrl m_ownPageAllowed;
    QString m_hoveredLink;
    std::function<void(bool)> m_findDone;
    QString m_findText;
    unsigned m_findOptions = 0;
    QHash<int, bool> m_commandEnabled;
    quint64 m_linkListing = 0;
};
