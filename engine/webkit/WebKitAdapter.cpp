#include "engine/webkit/WebKitAdapter.h"

#include "common/VantreelError.h"
#include "engine/AddressToUrl.h"
#include "engine/EngineScripts.h"
#include "engine/OwnPages.h"
#include "engine/webkit/GtkKeys.h"
#include "engine/webkit/WebKitSession.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <qpa/qwindowsysteminterface.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QFile>
#include <QPageLayout>
#include <QPageRanges>
#include <QTemporaryDir>
#include <QPrinter>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

// X11's headers name some of their events as Qt names its own.
#undef FocusIn
#undef FocusOut
#undef KeyPress
#undef KeyRelease

#include <memory>
#include <vector>

namespace {

namespace Text {
const auto NotSupported = QStringLiteral("This command is not supported");
const auto ProcessEnded = QStringLiteral("The page stopped working: its web process ended. Reload to try again.");
} // namespace Text

// The script world of the browser's own scripts: the page's scripts cannot
// reach it, nor it theirs.
constexpr auto ScriptWorld = "vantreel";

// Schemes the engine shows itself; any other address belongs to another program.
bool isShownByEngine(const QUrl &url)
{
    static const QStringList shown = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("data"), QStringLiteral("about"), QStringLiteral("blob"), QStringLiteral("javascript"),
        QString::fromLatin1(OwnPages::Scheme)};
    return shown.contains(url.scheme().toLower());
}

const char *editingCommand(EngineCommand command)
{
    switch (command) {
    case EngineCommand::Cut: return WEBKIT_EDITING_COMMAND_CUT;
    case EngineCommand::Copy: return WEBKIT_EDITING_COMMAND_COPY;
    case EngineCommand::Paste: return WEBKIT_EDITING_COMMAND_PASTE;
    case EngineCommand::Undo: return WEBKIT_EDITING_COMMAND_UNDO;
    case EngineCommand::Redo: return WEBKIT_EDITING_COMMAND_REDO;
    case EngineCommand::SelectAll: return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    // The Delete key removes what follows the caret; "Delete" would be Backspace.
    case EngineCommand::Delete: return "ForwardDelete";
    default: return nullptr;
    }
}

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

// A script's value as Qt's engine gives it: through JSON, so objects become
// maps and arrays lists; undefined and what JSON cannot hold are invalid.
QVariant variantOf(JSCValue *value)
{
    if (!value || jsc_value_is_undefined(value))
        return {};
    char *json = jsc_value_to_json(value, 0);
    if (!json)
        return {};
    const QByteArray wrapped = QByteArray("[") + json + ']';
    g_free(json);
    const QJsonArray array = QJsonDocument::fromJson(wrapped).array();
    return array.isEmpty() ? QVariant() : array.first().toVariant();
}

// An answer on its way back from the engine: it reaches done only while the
// adapter is still there. The adapter's cancellable stops the rest.
template <typename Done> struct Pending {
    QPointer<WebKitAdapter> self;
    Done done;
};

bool cancelled(GError *error)
{
    return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

} // namespace

// The key a press names in the keyboard's first layout group.
static unsigned baseKeyval(const GdkEventKey *event)
{
    guint keyval = 0;
    gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()),
        event->hardware_keycode, GdkModifierType(event->state & ~GDK_SHIFT_MASK), 0, &keyval, nullptr, nullptr,
        nullptr);
    return keyval;
}

// The GTK signals, as static functions with the adapter as their data.
struct WebKitAdapter::Signals {
    static void loadChanged(WebKitWebView *view, WebKitLoadEvent event, WebKitAdapter *self)
    {
        const QString uri = fromUtf8(webkit_web_view_get_uri(view));
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            self->m_loadAsked = false;
            self->m_provisional = true;
            self->m_navigationReported = true;
            Q_EMIT self->BeforeNavigate2(uri);
            Q_EMIT self->DownloadBegin();
            break;
        case WEBKIT_LOAD_REDIRECTED: break;
        case WEBKIT_LOAD_COMMITTED:
            self->m_provisional = false;
            self->m_navigationReported = false;
            self->m_sameDocumentCommit = false;
            self->m_committedUrl = QUrl(uri);
            Q_EMIT self->NavigateComplete2(uri);
            break;
        case WEBKIT_LOAD_FINISHED:
            // Finished without a commit or a failure: an answer with no
            // content (204) leaves the page as it was.
            if (std::exchange(self->m_navigationReported, false))
                Q_EMIT self->NavigationDropped();
            self->m_provisional = false;
            Q_EMIT self->DownloadComplete();
            break;
        }
    }

    static gboolean loadFailed(WebKitWebView *, WebKitLoadEvent, char *, GError *, WebKitAdapter *self)
    {
        self->m_loadAsked = false;
        // Before the commit nothing was shown: a stop, a refused answer, a
        // download, a network error (whose error page WebKit then loads as
        // a navigation of its own).
        if (std::exchange(self->m_navigationReported, false))
            Q_EMIT self->NavigationDropped();
        self->m_provisional = false;
        return FALSE;
    }

    static void uriChanged(WebKitWebView *, GParamSpec *, WebKitAdapter *self)
    {
        // The address also changes when a load is asked for (before it
        // starts), at its start and at redirects; WebKit says the start
        // before the address of it. Any other change is the page's own.
        if (!self->m_loadAsked && !self->m_provisional)
            self->checkAddressChange();
    }

    static void titleChanged(WebKitWebView *view, GParamSpec *, WebKitAdapter *self)
    {
        Q_EMIT self->TitleChange(fromUtf8(webkit_web_view_get_title(view)));
    }

    static void progressChanged(WebKitWebView *view, GParamSpec *, WebKitAdapter *self)
    {
        Q_EMIT self->ProgressChange(qRound(webkit_web_view_get_estimated_load_progress(view) * 100), 100);
    }

    static void mouseTargetChanged(WebKitWebView *, WebKitHitTestResult *hit, guint, WebKitAdapter *self)
    {
        const QString link
            = webkit_hit_test_result_context_is_link(hit) ? fromUtf8(webkit_hit_test_result_get_link_uri(hit)) : QString();
        if (link != self->m_hoveredLink) {
            self->m_hoveredLink = link;
            Q_EMIT self->LinkHovered(link);
        }
    }

    static gboolean decidePolicy(
        WebKitWebView *, WebKitPolicyDecision *decision, WebKitPolicyDecisionType type, WebKitAdapter *self)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // What the engine cannot show would become a download, which
            // this engine does not offer yet: the navigation ends instead.
            auto *response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (webkit_response_policy_decision_is_main_frame_main_resource(response)
                && !webkit_response_policy_decision_is_mime_type_supported(response)) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            return FALSE;
        }
        WebKitNavigationAction *action
            = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const QUrl url(fromUtf8(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action))));
        // The browser's own pages open only as loads of the browser's own
        // (the reader view, the address the person gave) and through the
        // page's history: never as a web page's link, script or frame.
        if (OwnPages::isOwnPage(url)) {
            const WebKitNavigationType how = webkit_navigation_action_get_navigation_type(action);
            const bool ours = url == self->m_ownPageAllowed || how == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD
                || how == WEBKIT_NAVIGATION_TYPE_RELOAD;
            if (!ours || type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
                self->m_loadAsked = false;
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            return FALSE;
        }
        // Another program's address: nothing is loaded, the window asks.
        if (!isShownByEngine(url)) {
            self->m_loadAsked = false;
            webkit_policy_decision_ignore(decision);
            if (webkit_navigation_action_is_user_gesture(action))
                QTimer::singleShot(0, self, [self, url] { Q_EMIT self->ExternalLinkRequested(url.toString()); });
            return TRUE;
        }
        return FALSE;
    }

    static GtkWidget *create(WebKitWebView *, WebKitNavigationAction *action, WebKitAdapter *self)
    {
        // Only a window the person asked for, with a click or a key.
        if (!self->m_newWindowHandler || !webkit_navigation_action_is_user_gesture(action))
            return nullptr;
        self->m_session.relateNextPageTo(self->m_webView);
        // The middle button, or Ctrl without Shift, opens the link to read later.
        const guint modifiers = webkit_navigation_action_get_modifiers(action);
        const bool behind = webkit_navigation_action_get_mouse_button(action) == 2
            || ((modifiers & GDK_CONTROL_MASK) && !(modifiers & GDK_SHIFT_MASK));
        auto *engine = qobject_cast<WebKitAdapter *>(
            self->m_newWindowHandler(behind ? NewWindowPlace::Behind : NewWindowPlace::Front));
        self->m_session.relateNextPageTo(nullptr);
        // The new view sits in its own GTK window already, which holds it.
        return engine ? GTK_WIDGET(engine->m_webView) : nullptr;
    }

    static void close(WebKitWebView *, WebKitAdapter *self)
    {
        Q_EMIT self->WindowClosing();
    }

    static gboolean scriptDialog(WebKitWebView *, WebKitScriptDialog *dialog, WebKitAdapter *self)
    {
        PageDialogRequest request;
        request.origin = self->m_committedUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
        request.message = fromUtf8(webkit_script_dialog_get_message(dialog));
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT: request.kind = PageDialogRequest::Kind::Alert; break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: request.kind = PageDialogRequest::Kind::Confirm; break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            request.kind = PageDialogRequest::Kind::Prompt;
            request.defaultText = fromUtf8(webkit_script_dialog_prompt_get_default_text(dialog));
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: request.kind = PageDialogRequest::Kind::Leave; break;
        }
        // The listener answers before returning; unanswered, the request
        // holds the safe answer.
        Q_EMIT self->pageDialogRequested(request);
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT: break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, request.accepted);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // A refused prompt answers null, as closing the box would.
            webkit_script_dialog_prompt_set_text(dialog, request.accepted ? request.text.toUtf8().constData() : nullptr);
            break;
        }
        if (!request.accepted && webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
            QTimer::singleShot(0, self, [self] { Q_EMIT self->NavigationDropped(); });
        return TRUE;
    }

    // Sign-in is not offered on this engine yet: the server's own answer shows.
    static gboolean authenticate(WebKitWebView *, WebKitAuthenticationRequest *request, WebKitAdapter *)
    {
        webkit_authentication_request_cancel(request);
        return TRUE;
    }

    // Permissions are not offered on this engine yet: each is denied.
    static gboolean permissionRequest(WebKitWebView *, WebKitPermissionRequest *request, WebKitAdapter *)
    {
        webkit_permission_request_deny(request);
        return TRUE;
    }

    // Full screen needs the window's answer, which this engine cannot wait
    // for yet: the page stays in the window.
    static gboolean enterFullScreen(WebKitWebView *, WebKitAdapter *)
    {
        return TRUE;
    }

    static void processTerminated(WebKitWebView *, WebKitWebProcessTerminationReason, WebKitAdapter *self)
    {
        QTimer::singleShot(0, self, [self] { Q_EMIT self->commandFailed(Text::ProcessEnded); });
    }

    // Every key press in the page, before GTK hands it to the page: the
    // window's shortcuts and menu keys come first, but for the keys the
    // page owns.
    static gboolean keyPress(GtkWidget *, GdkEventKey *event, WebKitAdapter *self)
    {
        if (!self->pageHasKeys()) {
            self->forwardToWindow(event);
            return TRUE;
        }
        return self->offerToWindow(event) ? TRUE : FALSE;
    }

    // GTK asks its window to move the focus on when the page has tabbed
    // past its first or last control: the focus goes on in Qt's window.
    static gboolean focus(GtkWidget *window, GtkDirectionType direction, WebKitAdapter *self)
    {
        if (direction != GTK_DIR_TAB_FORWARD && direction != GTK_DIR_TAB_BACKWARD)
            return FALSE;
        if (gtk_window_get_focus(GTK_WINDOW(window)) != GTK_WIDGET(self->m_webView))
            return FALSE;
        const bool forward = direction == GTK_DIR_TAB_FORWARD;
        QTimer::singleShot(0, self, [self, forward] { self->leavePage(forward); });
        return TRUE;
    }

    // Qt sees no input of a window it did not make: a click in the page
    // gives it the keys in Qt's eyes too.
    static gboolean buttonPress(GtkWidget *, GdkEventButton *, WebKitAdapter *self)
    {
        if (!self->m_view || self->m_pageHasKeyboard)
            return FALSE;
        if (QApplication::focusWidget() == self->m_view)
            self->giveKeyboardToPage();
        else
            self->m_view->setFocus(Qt::MouseFocusReason);
        return FALSE;
    }

    // Another program took the keyboard.
    static gboolean keyboardWent(GtkWidget *, GdkEventFocus *, WebKitAdapter *self)
    {
        // The report may be older than the adapter's last move of the
        // keyboard to the page: X says where the keyboard is now.
        GdkDisplay *display = gdk_display_get_default();
        if (!GDK_IS_X11_DISPLAY(display))
            return FALSE;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(gdk_x11_display_get_xdisplay(display), &focus, &revert);
        if (focus != GDK_WINDOW_XID(gtk_widget_get_window(self->m_gtkWindow)))
            self->m_pageHasKeyboard = false;
        return FALSE;
    }

    static gboolean keyRelease(GtkWidget *, GdkEventKey *event, WebKitAdapter *self)
    {
        // The page sees every release too: one whose press it had (Ctrl
        // before Ctrl+L) would otherwise stay down for it.
        if (!self->pageHasKeys())
            self->forwardToWindow(event);
        return FALSE;
    }

    static void foundText(WebKitFindController *, guint, WebKitAdapter *self) { self->answerFind(true); }
    static void failedToFindText(WebKitFindController *, WebKitAdapter *self) { self->answerFind(false); }
};

WebKitAdapter::WebKitAdapter(WebKitSession &session, WebKitWebView *relatedView, QObject *parent)
    : HtmlEngine(parent)
    , m_session(session)
    , m_cancellable(g_cancellable_new())
{
    m_webView = m_session.createWebView(relatedView);
    // A plain toplevel that Qt's container takes in as its child: GTK draws
    // and takes input in it as in any window of its own, and follows the
    // size Qt gives it.
    m_gtkWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(m_gtkWindow), FALSE);
    gtk_container_add(GTK_CONTAINER(m_gtkWindow), GTK_WIDGET(m_webView));
    gtk_widget_realize(m_gtkWindow);
    m_foreignWindow = QWindow::fromWinId(GDK_WINDOW_XID(gtk_widget_get_window(m_gtkWindow)));
    m_view = QWidget::createWindowContainer(m_foreignWindow);
    m_view->setMinimumSize(1, 1);
    m_view->setFocusPolicy(Qt::StrongFocus);
    gtk_widget_show_all(m_gtkWindow);

    const auto on = [this](gpointer instance, const char *name, auto handler) {
        g_signal_connect(instance, name, G_CALLBACK(handler), this);
    };
    on(m_webView, "load-changed", &Signals::loadChanged);
    on(m_webView, "load-failed", &Signals::loadFailed);
    on(m_webView, "notify::uri", &Signals::uriChanged);
    on(m_webView, "notify::title", &Signals::titleChanged);
    on(m_webView, "notify::estimated-load-progress", &Signals::progressChanged);
    on(m_webView, "mouse-target-changed", &Signals::mouseTargetChanged);
    on(m_webView, "decide-policy", &Signals::decidePolicy);
    on(m_webView, "create", &Signals::create);
    on(m_webView, "close", &Signals::close);
    on(m_webView, "script-dialog", &Signals::scriptDialog);
    on(m_webView, "authenticate", &Signals::authenticate);
    on(m_webView, "permission-request", &Signals::permissionRequest);
    on(m_webView, "enter-fullscreen", &Signals::enterFullScreen);
    on(m_webView, "web-process-terminated", &Signals::processTerminated);
    on(m_gtkWindow, "key-press-event", &Signals::keyPress);
    on(m_gtkWindow, "focus", &Signals::focus);
    on(m_gtkWindow, "key-release-event", &Signals::keyRelease);
    m_view->installEventFilter(this);
    on(m_webView, "button-press-event", &Signals::buttonPress);
    // Qt moves its focus from the page to a control of the window (F6, a
    // command, Tab out of the page): the keyboard follows.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_view && m_pageHasKeyboard && now && now != m_view && now->window() == m_view->window())
            giveKeyboardToWindow();
    });
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!m_view)
            return;
        if (!window && m_pageHasKeyboard) {
            // X told Qt its window lost the keyboard, to the page inside
            // it: for Qt the window stays the active one, its shortcuts
            // and focus working.
            QTimer::singleShot(0, this, [this] {
                if (!m_view || !m_pageHasKeyboard || QGuiApplication::focusWindow()
                    || !gtk_window_is_active(GTK_WINDOW(m_gtkWindow)))
                    return;
                QWindowSystemInterface::handleWindowActivated(
                    m_view->window()->windowHandle(), Qt::ActiveWindowFocusReason);
                QTimer::singleShot(0, this, [this] {
                    if (m_view && m_pageHasKeyboard && !QApplication::focusWidget())
                        m_view->setFocus(Qt::OtherFocusReason);
                });
            });
        } else if (window == m_view->window()->windowHandle() && !m_pageHasKeyboard
            && QApplication::focusWidget() == m_view) {
            // Back from another program to a window whose page had the keys.
            giveKeyboardToPage();
        }
    });
    on(m_gtkWindow, "focus-out-event", &Signals::keyboardWent);
    WebKitFindController *find = webkit_web_view_get_find_controller(m_webView);
    on(find, "found-text", &Signals::foundText);
    on(find, "failed-to-find-text", &Signals::failedToFindText);
}

WebKitAdapter::~WebKitAdapter()
{
    g_signal_handlers_disconnect_by_data(m_gtkWindow, this);
    g_cancellable_cancel(m_cancellable);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(m_webView), this);
    g_signal_handlers_disconnect_by_data(m_webView, this);
    // Qt lets go of the GTK window before GTK destroys it, so that neither
    // acts on a window the other has removed.
    delete m_foreignWindow;
    gtk_widget_destroy(m_gtkWindow);
    // GTK's connection to the display is not Qt's: its requests for the
    // window reach the display before Qt's container, the window's parent,
    // is destroyed with it.
    gdk_display_sync(gdk_display_get_default());
    g_object_unref(m_cancellable);
    if (m_view && !m_view->parentWidget())
        delete m_view;
}

bool WebKitAdapter::offerToWindow(const GdkEventKey *event)
{
    if (!m_view || event->is_modifier)
        return false;
    const GtkKeys::Press press = GtkKeys::fromGdk(event->keyval, event->state, baseKeyval(event));
    if (press.key == Qt::Key_unknown || GtkKeys::pageKeeps(QKeyCombination(press.modifiers, Qt::Key(press.key))))
        return false;
    QWindow *window = m_view->window()->windowHandle();
    if (!window)
        return false;
    // Qt's own shortcut map decides, as for a key pressed in any of its
    // windows: the X key code lets it try each key the layout gives the press.
    return QWindowSystemInterface::handleShortcutEvent(window, event->time, press.key, press.modifiers,
        event->hardware_keycode, event->keyval, event->state, press.text);
}

bool WebKitAdapter::pageHasKeys() const
{
    return m_pageHasKeyboard;
}

void WebKitAdapter::forwardToWindow(const GdkEventKey *event)
{
    // X gives a key to the window under the pointer when the window with
    // the keyboard is its parent: Qt's window has the keys, the press came
    // here, and goes on to Qt as if X had sent it there.
    QWindow *window = m_view ? m_view->window()->windowHandle() : nullptr;
    if (!window)
        return;
    const GtkKeys::Press press = GtkKeys::fromGdk(event->keyval, event->state, baseKeyval(event));
    QWindowSystemInterface::handleExtendedKeyEvent(window, event->time,
        event->type == GDK_KEY_PRESS ? QEvent::KeyPress : QEvent::KeyRelease, press.key, press.modifiers,
        event->hardware_keycode, event->keyval, event->state, press.text);
}

void WebKitAdapter::leavePage(bool forward)
{
    if (!pageHasKeys())
        return;
    // The Tab the page did not use moves the focus on as from any control.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
        forward ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(m_view, &tab);
}

void WebKitAdapter::giveKeyboardToWindow()
{
    // Qt believes its window has the keyboard all along, so asking Qt would
    // change nothing: the X server is told directly.
    GdkDisplay *display = gdk_display_get_default();
    if (!m_view || !GDK_IS_X11_DISPLAY(display))
        return;
    m_pageHasKeyboard = false;
    XSetInputFocus(gdk_x11_display_get_xdisplay(display), Window(m_view->window()->winId()), RevertToParent,
        CurrentTime);
    gdk_display_flush(display);
}

bool WebKitAdapter::eventFilter(QObject *watched, QEvent *event)
{
    // Qt gives the page the focus (a click, Tab, a command): the keyboard
    // goes to its GTK window, whatever X would give the window under the
    // pointer.
    if (watched == m_view && event->type() == QEvent::FocusIn && !m_pageHasKeyboard)
        giveKeyboardToPage();
    return HtmlEngine::eventFilter(watched, event);
}

void WebKitAdapter::giveKeyboardToPage()
{
    GdkDisplay *display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display) || !gtk_widget_get_realized(m_gtkWindow))
        return;
    m_pageHasKeyboard = true;
    gtk_widget_grab_focus(GTK_WIDGET(m_webView));
    XSetInputFocus(gdk_x11_display_get_xdisplay(display), GDK_WINDOW_XID(gtk_widget_get_window(m_gtkWindow)),
        RevertToParent, CurrentTime);
    gdk_display_flush(display);
}

QWidget *WebKitAdapter::view()
{
    return m_view;
}

void WebKitAdapter::setNewWindowHandler(std::function<HtmlEngine *(NewWindowPlace)> handler)
{
    m_newWindowHandler = std::move(handler);
}

void WebKitAdapter::Navigate(const QString &address)
{
    const QUrl url = AddressToUrl(address);
    if (!url.isValid())
        throw VantreelError(QStringLiteral("\"%1\" is not a valid address").arg(address));
    if (OwnPages::isOwnPage(url))
        m_ownPageAllowed = url;
    m_loadAsked = true;
    webkit_web_view_load_uri(m_webView, url.toString(QUrl::FullyEncoded).toUtf8().constData());
}

void WebKitAdapter::Stop()
{
    webkit_web_view_stop_loading(m_webView);
}

void WebKitAdapter::ExecWB(EngineCommand command, ExecOption)
{
    const char *editing = editingCommand(command);
    if (!editing)
        throw VantreelError(Text::NotSupported);
    webkit_web_view_execute_editing_command(m_webView, editing);
}

int WebKitAdapter::QueryStatusWB(EngineCommand command)
{
    bool enabled = hasDocument();
    if (editingCommand(command)) {
        enabled = enabled && m_commandEnabled.value(int(command), true);
        refreshCommandStates();
    }
    return CommandStatus::Supported | (enabled ? CommandStatus::Enabled : 0);
}

void WebKitAdapter::refreshCommandStates()
{
    using Answer = Pending<int>;
    for (const EngineCommand command : {EngineCommand::Cut, EngineCommand::Copy, EngineCommand::Paste,
             EngineCommand::Undo, EngineCommand::Redo, EngineCommand::SelectAll, EngineCommand::Delete}) {
        webkit_web_view_can_execute_editing_command(m_webView, editingCommand(command), m_cancellable,
            +[](GObject *source, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Answer> answer(static_cast<Answer *>(data));
                GError *error = nullptr;
                const bool can
                    = webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(source), result, &error);
                const bool failed = error != nullptr;
                g_clear_error(&error);
                if (!failed && answer->self)
                    answer->self->m_commandEnabled.insert(answer->done, can);
            },
            new Answer{this, int(command)});
    }
}

bool WebKitAdapter::hasDocument() const
{
    return !url().isEmpty();
}

QUrl WebKitAdapter::url() const
{
    return m_committedUrl;
}

QString WebKitAdapter::title() const
{
    return fromUtf8(webkit_web_view_get_title(m_webView));
}

void WebKitAdapter::checkAddressChange()
{
    const QUrl now(fromUtf8(webkit_web_view_get_uri(m_webView)));
    if (now.isEmpty() || now == m_committedUrl || m_committedUrl.isEmpty())
        return;
    m_committedUrl = now;
    m_sameDocumentCommit = true;
    Q_EMIT NavigateComplete2(now.toString());
}

void WebKitAdapter::findText(const QString &text, bool matchCase, bool backward, std::function<void(bool found)> done)
{
    // A search still waiting is answered first, as not found: only the
    // latest search is the person's.
    if (auto earlier = std::exchange(m_findDone, nullptr))
        QTimer::singleShot(0, this, [earlier = std::move(earlier)] { earlier(false); });
    m_findDone = std::move(done);
    WebKitFindController *find = webkit_web_view_get_find_controller(m_webView);
    unsigned options = WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    if (!matchCase)
        options |= WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
    if (backward)
        options |= WEBKIT_FIND_OPTIONS_BACKWARDS;
    // The same search again moves on to the next match.
    if (text == m_findText && options == m_findOptions && !text.isEmpty()) {
        if (backward)
            webkit_find_controller_search_previous(find);
        else
            webkit_find_controller_search_next(find);
        return;
    }
    m_findText = text;
    m_findOptions = options;
    webkit_find_controller_search(find, text.toUtf8().constData(), options, G_MAXUINT);
}

void WebKitAdapter::answerFind(bool found)
{
    if (auto done = std::exchange(m_findDone, nullptr))
        done(found);
}

void WebKitAdapter::stopFinding()
{
    m_findText.clear();
    webkit_find_controller_search_finish(webkit_web_view_get_find_controller(m_webView));
}

void WebKitAdapter::pageSource(std::function<void(QString html)> done)
{
    WebKitWebResource *resource = webkit_web_view_get_main_resource(m_webView);
    if (!resource) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done(QString()); });
        return;
    }
    using Answer = Pending<std::function<void(QString)>>;
    webkit_web_resource_get_data(resource, m_cancellable,
        +[](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Answer> answer(static_cast<Answer *>(data));
            gsize length = 0;
            GError *error = nullptr;
            guchar *bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
            const bool wasCancelled = cancelled(error);
            g_clear_error(&error);
            const QByteArray raw(reinterpret_cast<const char *>(bytes), qsizetype(length));
            g_free(bytes);
            if (wasCancelled || !answer->self)
                return;
            // The document's own charset, as the browser reads it; UTF-8 by default.
            QStringDecoder decoder(QStringConverter::encodingForHtml(raw).value_or(QStringConverter::Utf8));
            answer->done(decoder.decode(raw));
        },
        new Answer{this, std::move(done)});
}

void WebKitAdapter::runIsolatedScript(const QString &script, std::function<void(const QVariant &result)> done)
{
    using Answer = Pending<std::function<void(const QVariant &)>>;
    const QByteArray text = script.toUtf8();
    webkit_web_view_evaluate_javascript(m_webView, text.constData(), text.size(), ScriptWorld, nullptr, m_cancellable,
        +[](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Answer> answer(static_cast<Answer *>(data));
            GError *error = nullptr;
            JSCValue *value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            const bool wasCancelled = cancelled(error);
            g_clear_error(&error);
            const QVariant variant = variantOf(value);
            if (value)
                g_object_unref(value);
            if (!wasCancelled && answer->self)
                answer->done(variant);
        },
        new Answer{this, std::move(done)});
}

void WebKitAdapter::pageProperties(std::function<void(std::optional<PageProperties>)> done)
{
    runIsolatedScript(PageProperties::collectScript(),
        [done = std::move(done)](const QVariant &result) { done(PageProperties::fromScriptResult(result)); });
}

void WebKitAdapter::setZoom(const QString &zoomText, Done done)
{
    runIsolatedScript(EngineScripts::zoomScript(zoomText),
        [done = std::move(done)](const QVariant &result) { done(EngineScripts::zoomError(result)); });
}

void WebKitAdapter::collectLinks(std::function<void(LinkPart part)> receive)
{
    askLinks(++m_linkListing, 0, std::move(receive));
}

void WebKitAdapter::askLinks(quint64 listing, qsizetype from, std::function<void(LinkPart part)> receive)
{
    runIsolatedScript(EngineScripts::linkPartScript(listing, from),
        [this, listing, receive = std::move(receive)](const QVariant &result) {
            // The next part is asked for first: the page reads it while this
            // one is decoded and shown.
            if (const auto next = EngineScripts::nextLinkPart(result))
                askLinks(listing, *next, receive);
            receive(EngineScripts::linkPartFromAnswer(result));
        });
}

namespace {

// The paper, orientation and margins of a Qt printer as GTK's page set-up.
GtkPageSetup *pageSetupOf(const QPageLayout &layout)
{
    GtkPageSetup *setup = gtk_page_setup_new();
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    GtkPaperSize *size = gtk_paper_size_new_custom(
        "vantreel", layout.pageSize().name().toUtf8().constData(), paper.width(), paper.height(), GTK_UNIT_MM);
    gtk_page_setup_set_paper_size(setup, size);
    gtk_paper_size_free(size);
    gtk_page_setup_set_orientation(setup,
        layout.orientation() == QPageLayout::Landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                       : GTK_PAGE_ORIENTATION_PORTRAIT);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    gtk_page_setup_set_top_margin(setup, margins.top(), GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup, margins.bottom(), GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup, margins.left(), GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup, margins.right(), GTK_UNIT_MM);
    return setup;
}

using PrintAnswer = Pending<std::function<void(bool)>>;

void endPrint(WebKitPrintOperation *operation, PrintAnswer *answer, bool ok)
{
    g_signal_handlers_disconnect_matched(operation, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, answer);
    if (answer->self)
        answer->done(ok);
    delete answer;
    g_object_unref(operation);
}

void printFinished(WebKitPrintOperation *operation, PrintAnswer *answer)
{
    endPrint(operation, answer, true);
}

void printFailed(WebKitPrintOperation *operation, GError *, PrintAnswer *answer)
{
    endPrint(operation, answer, false);
}

} // namespace

void WebKitAdapter::printWith(GtkPrintSettings *settings, GtkPageSetup *setup, std::function<void(bool ok)> done)
{
    WebKitPrintOperation *operation = webkit_print_operation_new(m_webView);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, setup);
    g_object_unref(settings);
    g_object_unref(setup);
    // The engine lays the page out anew for paper and prints in its web
    // process; the operation ends in one of the two signals, and is let go
    // of there.
    auto *answer = new PrintAnswer{this, std::move(done)};
    g_signal_connect(operation, "finished", G_CALLBACK(printFinished), answer);
    g_signal_connect(operation, "failed", G_CALLBACK(printFailed), answer);
    webkit_print_operation_print(operation);
}

void WebKitAdapter::print(QPrinter *printer, std::function<void(bool ok)> done)
{
    GtkPrintSettings *settings = gtk_print_settings_new();
    if (printer->outputFormat() == QPrinter::PdfFormat || !printer->outputFileName().isEmpty()) {
        // GTK's own printer to a file writes the engine's PDF.
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
        gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI,
            QUrl::fromLocalFile(printer->outputFileName()).toEncoded().constData());
    } else {
        gtk_print_settings_set_printer(settings, printer->printerName().toUtf8().constData());
    }
    gtk_print_settings_set_n_copies(settings, printer->copyCount());
    printWith(settings, pageSetupOf(printer->pageLayout()), std::move(done));
}

void WebKitAdapter::printToPdf(
    const QPageLayout &layout, const QPageRanges &pages, std::function<void(const QByteArray &pdf)> done)
{
    // GTK's printer to a file writes the PDF into a folder of its own, read
    // back whole once the engine has finished.
    auto folder = std::make_shared<QTemporaryDir>();
    if (!folder->isValid()) {
        QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
        return;
    }
    const QString file = folder->filePath(QStringLiteral("page.pdf"));
    GtkPrintSettings *settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, QUrl::fromLocalFile(file).toEncoded().constData());
    if (!pages.isEmpty()) {
        std::vector<GtkPageRange> ranges;
        for (const QPageRanges::Range &range : pages.toRangeList())
            ranges.push_back({range.from - 1, range.to - 1});
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(settings, ranges.data(), int(ranges.size()));
    }
    printWith(settings, pageSetupOf(layout), [folder, file, done = std::move(done)](bool ok) {
        QFile pdf(file);
        done(ok && pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray());
    });
}

double WebKitAdapter::zoomFactor() const
{
    return webkit_web_view_get_zoom_level(m_webView);
}

void WebKitAdapter::setZoomFactor(double factor)
{
    webkit_web_view_set_zoom_level(m_webView, factor);
}

QUrl WebKitAdapter::showOwnPage(const QString &html)
{
    const QUrl url = m_session.addOwnPage(html);
    m_ownPageAllowed = url;
    m_loadAsked = true;
    webkit_web_view_load_uri(m_webView, url.toString(QUrl::FullyEncoded).toUtf8().constData());
    return url;
}

QMenu *WebKitAdapter::createStandardContextMenu()
{
    // ContextMenuRequested is never raised on this engine (WebKit shows its
    // own menu), so nothing asks for this; an empty menu says so honestly.
    return new QMenu;
}

void WebKitAdapter::answerPermission(const QUrl &, PagePermission, bool)
{
    // PermissionRequested is never raised on this engine: each request was
    // denied when it came.
}

void WebKitAdapter::exitFullScreen()
{
    // Full screen is refused on this engine, so the page is never in it.
}

bool WebKitAdapter::requestClose()
{
    // A page never loaded has no handler, and the engine would not answer.
    if (m_committedUrl.isEmpty())
        return false;
    webkit_web_view_try_close(m_webView);
    return true;
}
