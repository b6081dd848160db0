/*
 * Drives one Qt WebEngine page for a window: calls become page actions or scripts, and the page's
 * signals become HtmlEngine events. Loading events go through report(), which runs them at once
 * or, while m_ahead marks a load begun early, stores them until releaseAhead() replays them in
 * order. Answers the page gives later pass through whilePageOpen(), which drops them once the
 * adapter is gone or the page is closing. Questions about certificates, permissions and full
 * screen are translated on the way out and answered through callbacks or answerPermission().
 */
#include "engine/WebEngineAdapter.h"

#include "common/VantreelError.h"
#include "engine/AddressToUrl.h"
#include "engine/EnginePage.h"
#include "engine/EngineScripts.h"
#include "engine/OwnPageHandler.h"
#include "engine/PageProperties.h"
#include "engine/ViewToolTips.h"

#include <QAuthenticator>
#include <QMenu>
#include <QPageLayout>
#include <QPageRanges>
#include <QPrinter>
#include <QSslCertificate>
#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

namespace {

namespace Text {
const auto NotSupported = QStringLiteral("This command is not supported");
} // namespace Text

// An engine type without a case here becomes Other, so the window is still asked about it, only
// with a less exact reason.
CertificateProblem certificateProblem(QWebEngineCertificateError::Type type)
{
    using Error = QWebEngineCertificateError;
    switch (type) {
    case Error::SslPinnedKeyNotInCertificateChain: return CertificateProblem::PinnedKeyNotInChain;
    case Error::CertificateCommonNameInvalid: return CertificateProblem::NameMismatch;
    case Error::CertificateDateInvalid: return CertificateProblem::DateInvalid;
    case Error::CertificateAuthorityInvalid: return CertificateProblem::AuthorityInvalid;
    case Error::CertificateContainsErrors: return CertificateProblem::ContainsErrors;
    case Error::CertificateNoRevocationMechanism: return CertificateProblem::NoRevocationMechanism;
    case Error::CertificateUnableToCheckRevocation: return CertificateProblem::UnableToCheckRevocation;
    case Error::CertificateRevoked: return CertificateProblem::Revoked;
    case Error::CertificateInvalid: return CertificateProblem::Invalid;
    case Error::CertificateWeakSignatureAlgorithm: return CertificateProblem::WeakSignatureAlgorithm;
    case Error::CertificateNonUniqueName: return CertificateProblem::NonUniqueName;
    case Error::CertificateWeakKey: return CertificateProblem::WeakKey;
    case Error::CertificateNameConstraintViolation: return CertificateProblem::NameConstraintViolation;
    case Error::CertificateValidityTooLong: return CertificateProblem::ValidityTooLong;
    case Error::CertificateTransparencyRequired: return CertificateProblem::TransparencyRequired;
    case Error::CertificateSymantecLegacy: return CertificateProblem::LegacyAuthority;
    case Error::CertificateKnownInterceptionBlocked: return CertificateProblem::KnownInterception;
    case Error::SslObsoleteVersion: return CertificateProblem::ObsoleteProtocol;
    default: return CertificateProblem::Other;
    }
}

// Gives nullopt for a feature without a counterpart; passOnPermissionRequest() then denies it
// without asking. Each pair here must match the one in engineFeature(), or the answer would go to
// a feature the page is not waiting for.
std::optional<PagePermission> pagePermission(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return PagePermission::Notifications;
    case QWebEnginePage::Geolocation: return PagePermission::Location;
    case QWebEnginePage::MediaAudioCapture: return PagePermission::Microphone;
    case QWebEnginePage::MediaVideoCapture: return PagePermission::Camera;
    case QWebEnginePage::MediaAudioVideoCapture: return PagePermission::CameraAndMicrophone;
    case QWebEnginePage::MouseLock: return PagePermission::MouseLock;
    case QWebEnginePage::DesktopVideoCapture: return PagePermission::ScreenShare;
    case QWebEnginePage::DesktopAudioVideoCapture: return PagePermission::ScreenShareWithSound;
    default: return std::nullopt;
    }
}

// The way back from pagePermission(). There is no default case on purpose of safety in the switch:
// a PagePermission added without a case here would reach Q_UNREACHABLE, which is undefined
// behaviour.
QWebEnginePage::Feature engineFeature(PagePermission permission)
{
    switch (permission) {
    case PagePermission::Notifications: return QWebEnginePage::Notifications;
    case PagePermission::Location: return QWebEnginePage::Geolocation;
    case PagePermission::Microphone: return QWebEnginePage::MediaAudioCapture;
    case PagePermission::Camera: return QWebEnginePage::MediaVideoCapture;
    case PagePermission::CameraAndMicrophone: return QWebEnginePage::MediaAudioVideoCapture;
    case PagePermission::MouseLock: return QWebEnginePage::MouseLock;
    case PagePermission::ScreenShare: return QWebEnginePage::DesktopVideoCapture;
    case PagePermission::ScreenShareWithSound: return QWebEnginePage::DesktopAudioVideoCapture;
    }
    Q_UNREACHABLE();
}

// Shared by ExecWB() and QueryStatusWB(), so that the action run is the one whose state is
// reported. Delete is left out because ExecWB() runs a script for it.
std::optional<QWebEnginePage::WebAction> editAction(EngineCommand command)
{
    switch (command) {
    case EngineCommand::Cut: return QWebEnginePage::Cut;
    case EngineCommand::Copy: return QWebEnginePage::Copy;
    case EngineCommand::Paste: return QWebEnginePage::Paste;
    case EngineCommand::Undo: return QWebEnginePage::Undo;
    case EngineCommand::Redo: return QWebEnginePage::Redo;
    case EngineCommand::SelectAll: return QWebEnginePage::SelectAll;
    default: return std::nullopt;
    }
}

} // namespace

// The page is created with the view as its parent, so deleting the view deletes both. A null
// profile means the default one.
WebEngineAdapter::WebEngineAdapter(QWebEngineProfile *profile, QObject *parent)
    : HtmlEngine(parent)
    , m_view(new QWebEngineView)
    , m_page(new EnginePage(profile ? profile : QWebEngineProfile::defaultProfile(), m_view))
{
    m_view->setPage(m_page);
    m_page->setEngine(this);
    new ViewToolTips(m_view); // the page's tooltips as plain text
    connect(m_page, &EnginePage::closing, this, [this] { m_pageClosing = true; });
    // The page's loading, reported unless a load ahead is still held.
    connect(m_page, &EnginePage::navigationRequested, this,
        [this](const QUrl &url) { report([this, url] { emit BeforeNavigate2(url.toString()); }); });
    connect(m_page, &EnginePage::committed, this, [this](const QUrl &url, bool sameDocument) {
        // The flag is set inside the report and not before it: when held commits are replayed,
        // each one puts its own value back just before its listeners ask sameDocumentCommit().
        report([this, url, sameDocument] {
            m_sameDocumentCommit = sameDocument;
            emit NavigateComplete2(url.toString());
        });
    });
    connect(m_page, &EnginePage::dropped, this, [this] { report([this] { emit NavigationDropped(); }); });
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { report([this] { emit DownloadBegin(); }); });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this] { report([this] { emit DownloadComplete(); }); });
    connect(m_page, &QWebEnginePage::loadProgress, this,
        [this](int progress) { report([this, progress] { emit ProgressChange(progress, 100); }); });
    connect(m_page, &QWebEnginePage::titleChanged, this,
        [this](const QString &title) { report([this, title] { emit TitleChange(title); }); });
    // Not passed through report(), so a script closing its window is heard even while a load ahead
    // is held.
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &HtmlEngine::WindowClosing);
    // The page's questions to the person, passed on to the window.
    connect(
        m_page, &QWebEnginePage::authenticationRequired, this,
        [this](const QUrl &url, QAuthenticator *authenticator) { emit AuthenticationRequired(url, authenticator, {}); },
        Qt::DirectConnection);
    // A proxy's question shares the signal with a site's; the host name tells the window which of
    // them asks. The connection is direct because the engine reads the authenticator as soon as
    // the signal returns.
    connect(
        m_page, &QWebEnginePage::proxyAuthenticationRequired, this,
        [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
            emit AuthenticationRequired(url, authenticator, proxyHost);
        },
        Qt::DirectConnection);
    connect(m_page, &QWebEnginePage::certificateError, this, &WebEngineAdapter::passOnCertificateError,
        Qt::DirectConnection);
    // Queued, so that the listener runs from the event loop after the engine's signal has
    // returned; the answer is a separate call, answerPermission(), and can come at any later time.
    connect(m_page, &QWebEnginePage::featurePermissionRequested, this, &WebEngineAdapter::passOnPermissionRequest,
        Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::fullScreenRequested, this, &WebEngineAdapter::passOnFullScreenRequest,
        Qt::DirectConnection);
    connect(m_page, &QWebEnginePage::printRequested, this, &HtmlEngine::PrintRequested, Qt::QueuedConnection);
    connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString &url) { emit LinkHovered(url); });
    connect(m_page, &EnginePage::externalLinkRequested, this,
        [this](const QUrl &url) { emit ExternalLinkRequested(url.toString()); });
    connect(m_page, &EnginePage::dialogRequested, this, &HtmlEngine::pageDialogRequested, Qt::DirectConnection);
    // The window adds its own entries to the engine's menu.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &position) { emit ContextMenuRequested(m_view->mapToGlobal(position)); });
    // The callback is taken out of m_printDone before it runs, so it is called once only and may
    // itself start another print without its new callback being cleared.
    connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
        if (auto done = std::exchange(m_printDone, nullptr))
            done(ok);
    });
}

WebEngineAdapter::~WebEngineAdapter()
{
    // A print still under way is not going to finish.
    if (auto done = std::exchange(m_printDone, nullptr))
        done(false);
    // A view that a window took in is the window's; one that no widget took
    // goes here, and the page with it.
    if (m_view && !m_view->parentWidget())
        delete m_view;
}

// Wraps a callback for an answer that arrives later; if the adapter is gone or the page is closing
// by then, the callback is never run. The return type is deduced, so this definition must stay
// above the methods that use it.
template <typename Callback> auto WebEngineAdapter::whilePageOpen(Callback callback)
{
    // A page being destroyed answers pending requests with empty results,
    // possibly from inside this adapter's destructor.
    return [self = QPointer(this), callback = std::move(callback)](const auto &...answer) {
        // self is tested first, since m_pageClosing can only be read while the adapter exists.
        if (self && !self->m_pageClosing)
            callback(answer...);
    };
}

bool WebEngineAdapter::takeAddressNavigation()
{
    return m_page && m_page->takeAddressNavigation();
}

void WebEngineAdapter::setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)> handler)
{
    m_page->setNewWindowHandler([handler = std::move(handler)](QWebEnginePage::WebWindowType type) -> QWebEnginePage * {
        // The engine asks for a background tab for a middle click or
        // Ctrl+click on a link, and a foreground one with Shift as well.
        const NewWindowPlace place = type == QWebEnginePage::WebBrowserBackgroundTab ? NewWindowPlace::Behind
                                                                                      : NewWindowPlace::Front;
        // A missing handler, a refusal and an engine of another kind, which has no QWebEnginePage
        // to offer, all end as nullptr.
        auto *engine = qobject_cast<WebEngineAdapter *>(handler ? handler(place) : nullptr);
        return engine ? engine->page() : nullptr;
    });
}

QWidget *WebEngineAdapter::view()
{
    return m_view;
}

// Runs a loading event now, or keeps it while a load ahead is held. Such an event must capture its
// values by copy, as it may run long after the signal that caused it.
template <typename Report> void WebEngineAdapter::report(Report report)
{
    if (m_ahead)
        m_held.emplace_back(std::move(report));
    else
        report();
}

void WebEngineAdapter::loadAhead(const QString &address)
{
    const QUrl url = AddressToUrl(address);
    // m_ahead needs its own test: while it is set url() is empty, so hasDocument() says false even
    // though a load is under way.
    if (!url.isValid() || m_ahead || hasDocument())
        return;
    // Set before navigate(), so that events raised from inside that call are already held.
    m_ahead = url;
    m_page->navigate(url);
}

// Ends the hold and delivers the stored events in the order they came. Without a load ahead it
// does nothing, so callers need not check first.
void WebEngineAdapter::releaseAhead()
{
    if (!m_ahead)
        return;
    // Reset before the replay, so that url() and title() give the page's real values to the
    // listeners, and new events are no longer stored. Exchanging m_held leaves an empty list
    // behind, so a listener cannot change the one being walked.
    m_ahead.reset();
    // Each report may lead its listener to act on the page again.
    for (std::function<void()> &held : std::exchange(m_held, {}))
        held();
}

// Starts a load or takes over the one begun by loadAhead(). An address that cannot be read throws
// before anything changes, so a load ahead stays held.
void WebEngineAdapter::Navigate(const QString &address)
{
    const QUrl url = AddressToUrl(address);
    if (!url.isValid())
        throw VantreelError(QStringLiteral("\"%1\" is not a valid address").arg(address));
    // The load ahead is this one: what it did so far is reported as if it
    // began now. Any other address goes after what the load ahead did.
    const bool takenOver = m_ahead == url;
    releaseAhead();
    if (!takenOver)
        m_page->navigate(url);
}

// Releasing first lets the window hear that the load began before it hears that it was stopped.
void WebEngineAdapter::Stop()
{
    releaseAhead();
    m_page->triggerAction(QWebEnginePage::Stop);
}

// Tries the engine's own edit actions, then Delete by script, and throws for the rest. The option
// makes no difference to any of them.
void WebEngineAdapter::ExecWB(EngineCommand command, ExecOption)
{
    if (const auto action = editAction(command)) {
        m_page->triggerAction(*action);
        return;
    }
    // The Delete key removes what follows the caret; "delete" would be Backspace.
    if (command == EngineCommand::Delete) {
        m_page->runJavaScript(
            QStringLiteral("document.execCommand('forwardDelete')"), QWebEngineScript::ApplicationWorld);
        return;
    }
    throw VantreelError(Text::NotSupported);
}

// For an edit command the engine's action decides: Copy with its action disabled gives Supported
// alone, and with it enabled Supported and Enabled. Other commands count as enabled when a
// document is loaded.
int WebEngineAdapter::QueryStatusWB(EngineCommand command)
{
    bool enabled = hasDocument();
    if (const auto action = editAction(command))
        enabled = m_page->action(*action)->isEnabled();
    return CommandStatus::Supported | (enabled ? CommandStatus::Enabled : 0);
}

bool WebEngineAdapter::hasDocument() const
{
    return !url().isEmpty();
}

// Until it is taken over, a load ahead is not the window's: the page is
// still the empty one it was.
QUrl WebEngineAdapter::url() const
{
    return m_ahead ? QUrl() : m_page->url();
}

QString WebEngineAdapter::title() const
{
    return m_ahead ? QString() : m_page->title();
}

// Reports whether there was any match, not how many: 3 matches give true, 0 give false. Without
// the backward flag the search runs forward.
void WebEngineAdapter::findText(
    const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done)
{
    QWebEnginePage::FindFlags flags;
    if (matchCase)
        flags |= QWebEnginePage::FindCaseSensitively;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    m_page->findText(text, flags, whilePageOpen([done = std::move(done)](const QWebEngineFindTextResult &result) {
        done(result.numberOfMatches() > 0);
    }));
}

void WebEngineAdapter::stopFinding()
{
    m_page->findText(QString());
}

// toHtml() gives the document as it stands now, including what scripts have changed, and not the
// bytes the server sent.
void WebEngineAdapter::pageSource(std::function<void(QString html)> done)
{
    m_page->toHtml(whilePageOpen([done = std::move(done)](const QString &html) { done(html); }));
}

// Whether the zoom worked is known only when the script has answered, so a failure reaches done as
// an error text and is not thrown from here.
void WebEngineAdapter::setZoom(const QString &zoomText, Done done)
{
    m_page->runJavaScript(EngineScripts::zoomScript(zoomText), QWebEngineScript::ApplicationWorld,
        whilePageOpen([done = std::move(done)](const QVariant &result) { done(EngineScripts::zoomError(result)); }));
}

// Each call takes a new number, which goes along with every part's script, so that the parts of
// one listing can be told from those of another. The first part starts at link 0.
void WebEngineAdapter::collectLinks(std::function<void(LinkPart part)> receive)
{
    askLinks(++m_linkListing, 0, std::move(receive));
}

// Asks for one part starting at from, and calls itself from the answer until nextLinkPart() gives
// nothing. Only one request of a listing is answered at a time, which keeps the parts in order.
void WebEngineAdapter::askLinks(quint64 listing, qsizetype from, std::function<void(LinkPart part)> receive)
{
    m_page->runJavaScript(EngineScripts::linkPartScript(listing, from), QWebEngineScript::ApplicationWorld,
        whilePageOpen([this, listing, receive = std::move(receive)](const QVariant &result) {
            // The next part is asked for first: the page reads it while this
            // one is decoded and shown.
            if (const auto next = EngineScripts::nextLinkPart(result))
                askLinks(listing, *next, receive);
            // Asking for the next part above does not upset the order: its answer comes in a later
            // callback, after this part has been received. That request gets a copy of receive,
            // since it is still needed here.
            receive(EngineScripts::linkPartFromAnswer(result));
        }));
}

// A script that fails gives an invalid QVariant, which fromScriptResult() turns into nullopt, so
// done is still called.
void WebEngineAdapter::pageProperties(std::function<void(std::optional<PageProperties>)> done)
{
    m_page->runJavaScript(PageProperties::collectScript(), QWebEngineScript::ApplicationWorld,
        whilePageOpen(
            [done = std::move(done)](const QVariant &result) { done(PageProperties::fromScriptResult(result)); }));
}

// Offers the error to the window and settles it before returning unless a listener deferred it.
// Listeners must be connected directly, because the deferred flag is read straight after the
// signal.
void WebEngineAdapter::passOnCertificateError(QWebEngineCertificateError error)
{
    // Only the page's own address asks about its certificate: a frame or a
    // resource from a site with a bad one just fails, so that no page can
    // raise the question in another site's name or raise it over and over.
    if (!m_page->isTopLevelNavigation(error.url()))
        return error.rejectCertificate();
    // The chain begins with the site's own certificate, which is the one handed on; an empty chain
    // gives empty bytes.
    const QList<QSslCertificate> chain = error.certificateChain();
    // Shared through a pointer because the defer callback is copied along with the certificate; a
    // plain bool captured by value would change in the copy and stay false here.
    const auto deferred = std::make_shared<bool>(false);
    UntrustedCertificate certificate(
        error.url(), certificateProblem(error.type()), chain.isEmpty() ? QByteArray() : chain.first().toDer(),
        error.isOverridable(),
        [error](bool accepted) mutable {
            if (accepted)
                error.acceptCertificate();
            else
                error.rejectCertificate();
        },
        [error, deferred]() mutable {
            *deferred = true;
            error.defer();
        });
    emit CertificateError(certificate);
    // Not deferred: the engine takes whatever answer it has now.
    if (!*deferred)
        certificate.reject();
}

// Passes the question on and leaves the page waiting for answerPermission(). A feature without a
// name is denied at once, so the page is not left waiting for an answer nobody will give.
void WebEngineAdapter::passOnPermissionRequest(const QUrl &origin, QWebEnginePage::Feature feature)
{
    // A feature this browser cannot name to the person is not given.
    if (const auto permission = pagePermission(feature))
        emit PermissionRequested(origin, *permission);
    else
        m_page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
}

void WebEngineAdapter::passOnFullScreenRequest(QWebEngineFullScreenRequest request)
{
    // The callback holds its own copy of the request, so the listener can answer after this method
    // has returned. toggleOn() is false when the page wants to leave full screen.
    emit FullScreenRequested(FullScreenChange(request.origin(), request.toggleOn(), [request](bool accepted) mutable {
        if (accepted)
            request.accept();
        else
            request.reject();
    }));
}

void WebEngineAdapter::answerPermission(const QUrl &origin, PagePermission permission, bool granted)
{
    m_page->setFeaturePermission(origin, engineFeature(permission),
        granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

double WebEngineAdapter::zoomFactor() const
{
    return m_page->zoomFactor();
}

// Qt WebEngine accepts factors from 0.25 to 5.0.
void WebEngineAdapter::setZoomFactor(double factor)
{
    m_page->setZoomFactor(factor);
}

// The script shares the document with the page but not its JavaScript variables. The zoom, link
// and properties scripts run in this same world, so global names set by one are visible to the
// others.
void WebEngineAdapter::runIsolatedScript(const QString &script, std::function<void(const QVariant &result)> done)
{
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
        whilePageOpen([done = std::move(done)](const QVariant &result) { done(result); }));
}

QUrl WebEngineAdapter::showOwnPage(const QString &html)
{
    // The page is stored before the navigation starts, so the handler can find it when the request
    // arrives. The handler comes from this page's own profile, the one whose requests it serves.
    const QUrl url = OwnPageHandler::For(*m_page->profile()).add(html);
    // Without this, a load ahead would keep the events of the new navigation from the window.
    releaseAhead();
    m_page->navigate(url);
    return url;
}

QMenu *WebEngineAdapter::createStandardContextMenu()
{
    return m_view->createStandardContextMenu();
}

void WebEngineAdapter::exitFullScreen()
{
    m_page->triggerAction(QWebEnginePage::ExitFullScreen);
}

// True means only that the question was put; if the page agrees, windowCloseRequested follows and
// is passed on as WindowClosing. Held events are released first, so the window knows which page it
// is closing.
bool WebEngineAdapter::requestClose()
{
    releaseAhead();
    // A page never loaded has no handler, and the engine would not answer.
    if (m_page->url().isEmpty())
        return false;
    m_page->triggerAction(QWebEnginePage::RequestClose);
    return true;
}

void WebEngineAdapter::print(QPrinter *printer, std::function<void(bool ok)> done)
{
    // A page without a title leaves the printer's document name as the caller set it.
    if (const QString title = m_page->title(); !title.isEmpty())
        printer->setDocName(title);
    // Stored before print() is called, so that printFinished finds it however soon it comes. There
    // is room for one callback, hence one print at a time.
    m_printDone = std::move(done);
    m_view->print(printer);
}

void WebEngineAdapter::printToPdf(
    const QPageLayout &layout, const QPageRanges &pages, std::function<void(const QByteArray &pdf)> done)
{
    // The engine refuses a second PDF at once, from inside this call; the
    // answer comes from the event loop all the same.
    m_page->printToPdf(whilePageOpen([this, done = std::move(done)](const QByteArray &pdf) {
        // The timer is tied to this adapter, so an answer still waiting when the adapter is
        // destroyed is dropped. done and the bytes are captured by copy, as the outer callback has
        // ended by then.
        QTimer::singleShot(0, this, [done, pdf] { done(pdf); });
    }),
        layout, pages);
}
