#pragma once

#include "engine/EngineCommand.h"
#include "engine/EngineRequests.h"
#include "engine/PageDialogRequest.h"
#include "engine/PageProperties.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

// A part of the page's links: what follows the parts before it.
struct LinkPart {
    QStringList targets;
    // How many links the page had when asked, all parts together.
    qsizetype total = 0;
    bool last = true;
};

class QAuthenticator;
class QMenu;
class QPageLayout;
class QPageRanges;
class QPrinter;
class QWidget;

// The HTML engine as a window sees it: one page view, the operations the
// commands send to it and the events it raises. The production adapter sits on
// Qt WebEngine; window tests use a fake. Operations that fail throw
// VantreelError with a text for the user.
//
// Ownership: the view owns its page. The engine owns its view until a widget
// takes the view in as its child (the window's page area); from then on the
// view is that widget's, and goes with it. The window that shows the view owns
// the engine and lets it go first, so the engine never outlives its page's
// window to act on it.
//
// Operations that need the page's answer report it through a callback, on the
// GUI thread and never from inside the call itself. A page that goes away
// before answering never calls it. The engine shows no dialog of its own: it
// hands out data and actions, and the window's page tools build the dialogs.
// Where a window the page asks for goes: in front of the window that asked,
// or behind it (a link the person opened with the middle button or Ctrl, to
// read after the page at hand).
enum class NewWindowPlace { Front, Behind };

class HtmlEngine : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QString> error)>;

    using QObject::QObject;
    ~HtmlEngine() override = default;

    virtual QWidget *view() = 0;

    // Starts loading the page the address text means, the way a person means
    // it: "example.com" is a web address, "/tmp/a b.html" a local file, ""
    // a blank page. Throws when the text names no address at all.
    virtual void Navigate(const QString &address) = 0;
    virtual void Stop() = 0;
    // The edit commands (Cut ... SelectAll, Delete). A page that refuses one
    // (nothing selected, nothing to paste) stays silent; other commands throw.
    virtual void ExecWB(EngineCommand command, ExecOption option) = 0;
    virtual int QueryStatusWB(EngineCommand command) = 0;

    // Whether a document is loaded that the document operations can act on.
    virtual bool hasDocument() const = 0;
    // The address of the page on screen; empty before the first page.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Whether the latest NavigateComplete2 was the page changing its own
    // address (history.pushState or replaceState, a move to a fragment)
    // rather than a new document. Asked while that event is handled.
    virtual bool sameDocumentCommit() const { return false; }
    virtual void findText(const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done) = 0;
    // Ends a search: the page's highlight goes.
    virtual void stopFinding() = 0;
    virtual void pageSource(std::function<void(QString html)> done) = 0;
    // nullopt when the page would not say.
    virtual void pageProperties(std::function<void(std::optional<PageProperties>)> done) = 0;
    virtual void setZoom(const QString &zoomText, Done done) = 0;
    // The page's links, in document order and absolute as the page reads
    // them (link.href), in parts: the first rows can show while the page
    // still reads the rest. Parts come in order, the last with `last` set.
    virtual void collectLinks(std::function<void(LinkPart part)> receive) = 0;
    // Prints the page into printer, in the background; done(false) when the
    // engine could not finish. The printer must stay untouched, and no other
    // print be asked for, until done (the page tools keep to that).
    virtual void print(QPrinter *printer, std::function<void(bool ok)> done) = 0;
    // The page as the engine's own PDF, its text kept as text in the page's
    // fonts, on layout's paper; only the given pages, or all when there are
    // none. done gets the file's bytes, or nothing when the engine could not
    // make it. Not while print() runs, and one at a time.
    virtual void printToPdf(
        const QPageLayout &layout, const QPageRanges &pages, std::function<void(const QByteArray &pdf)> done)
        = 0;
    // The page's zoom factor, 1.0 being 100 %.
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
    // Runs script in a script world of its own, which the page's own scripts
    // cannot reach, and gives done its result (an invalid QVariant when the
    // script failed).
    virtual void runIsolatedScript(const QString &script, std::function<void(const QVariant &result)> done) = 0;
    // Shows html as a page of the browser's own (OwnPages), in place of the
    // page on screen and as a navigation like any other, so that Back returns
    // to it; says the address it shows it under.
    virtual QUrl showOwnPage(const QString &html) = 0;
    // The engine's own menu for the spot of the page the last
    // ContextMenuRequested was about. The caller owns it and may add to it.
    virtual QMenu *createStandardContextMenu() = 0;

    // The answer to PermissionRequested; the page waits for it.
    virtual void answerPermission(const QUrl &origin, PagePermission permission, bool granted) = 0;
    // Leaves full screen, as the page's own exit would.
    virtual void exitFullScreen() = 0;
    // Asks the page whether its window may close: its beforeunload handler
    // runs and may ask the person (pageDialogRequested, a Leave question);
    // WindowClosing follows when the page agrees. False when there is no
    // page to ask.
    virtual bool requestClose() { return false; }

    // Begins loading address before the window that shows it is built, so
    // that the engine's own preparations run meanwhile. Nothing of it is
    // reported yet, and the page reads as empty: the first Navigate() to the
    // same address takes this load over instead of starting a second one.
    // An engine without such a head start simply waits for Navigate().
    virtual void loadAhead(const QString &address) { Q_UNUSED(address) }
    // Opens the windows the page asks for: handler gives the engine of a new
    // window (made by the same session), or nullptr to refuse.
    virtual void setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)> handler) = 0;
    // Whether the navigation under way began with an address the program
    // loaded for the person (typed, a favorite, the history) and has shown
    // nothing yet, so that a download it turns into is theirs and not the
    // page's. Asking forgets it: it answers for one download only.
    virtual bool takeAddressNavigation() { return false; }

Q_SIGNALS:
    // A command that had already returned failed later. The window shows the
    // message in the standard error box, as it would a thrown VantreelError.
    void commandFailed(const QString &message);
    // A navigation of the page is about to start.
    void BeforeNavigate2(const QString &url);
    // The page on screen is now the document at url: a navigation committed
    // (after any redirect), or the page changed its own address.
    void NavigateComplete2(const QString &url);
    // The last navigation reported by BeforeNavigate2 ended without showing a
    // page: a download, an answer with no content, a stop, a cancel; or the
    // person answered "Stay" to the page's leave question, also before any
    // navigation was reported.
    void NavigationDropped();
    // The person followed a link to an address the engine does not show
    // (mailto: and other programs' schemes); nothing was loaded.
    void ExternalLinkRequested(const QString &url);
    // The page's script asked to close its window.
    void WindowClosing();
    // The page's script waits for the answer to a dialog: a listener fills in
    // request before returning (connect directly); unanswered, the page gets
    // the safe answer.
    void pageDialogRequested(PageDialogRequest &request);
    // The site (or, with a proxyHost, a proxy) asks for a name and password:
    // a listener fills in authenticator before returning (connect directly);
    // left empty, the engine shows the server's own answer.
    void AuthenticationRequired(const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost);
    // A certificate the engine does not trust. A listener that wants to ask
    // first calls defer() before returning, then answers; unanswered, the
    // engine refuses it.
    void CertificateError(UntrustedCertificate certificate);
    // The page waits for answerPermission().
    void PermissionRequested(const QUrl &origin, PagePermission permission);
    // Answered before returning or later; unanswered, the page stays as it is.
    void FullScreenRequested(FullScreenChange change);
    // The page's script asked to print it.
    void PrintRequested();
    // The pointer is over a link to url; empty when it left the link.
    void LinkHovered(const QString &url);
    // The page has begun or finished loading (the names are the engine
    // events' own: they mean the page's own loading, not a file download;
    // downloads of files go to the downloads room).
    void DownloadBegin();
    void DownloadComplete();
    void ProgressChange(int progress, int progressMax);
    // The page's title changed; it belongs to the page's url().
    void TitleChange(const QString &title);
    // The person asked for the page's menu at globalPosition (a right click,
    // the menu key).
    void ContextMenuRequested(const QPoint &globalPosition);
};
