#include "mainwindow/Main.h"

#include "ui_Main.h"

#include "about/About.h"
#include "common/StartTrace.h"
#include "common/DisplayText.h"
#include "common/ErrorBox.h"
#include "common/ProgramName.h"
#include "common/UserActivation.h"
#include "downloads/DownloadManager.h"
#include "desktop/DesktopLauncher.h"
#include "engine/EngineVersion.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/FullScreenNotice.h"
#include "mainwindow/PageAnnouncer.h"
#include "mainwindow/CloseAsker.h"
#include "mainwindow/WheelZoom.h"
#include "mainwindow/LaunchButtons.h"
#include "mainwindow/LinkListPanel.h"
#include "mainwindow/MainAccess.h"
#include "mainwindow/PageZoom.h"
#include "mainwindow/WindowPlace.h"
#include "mainwindow/OverlayAnchors.h"
#include "pagetools/PageTools.h"
#include "prompts/DialogPrompts.h"
#include "prompts/PageDialog.h"
#include "prompts/PageQuestions.h"
#include "prompts/PromptMemory.h"
#include "reading/ReadAloud.h"
#include "reading/ReaderView.h"
#include "store/AddFavoriteDialog.h"
#include "store/BrowserStore.h"
#include "store/FavoritesMenu.h"
#include "store/HistoryWindow.h"
#include "store/OrganizeFavoritesDialog.h"
#include "store/SuggestionPopup.h"
#include "mainwindow/ViewGlyphs.h"
#include "common/WindowActivation.h"
#include "speech/SpeechVoice.h"
#include "sysinfo/ConnectionQuery.h"
#include "sysinfo/SystemInfo.h"

#include <QAuthenticator>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QInputDialog>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QShortcut>
#include <QTimer>

#include <functional>

namespace {
constexpr QSize DesignClientArea(667, 490);
// How long after a click or key in the page a request of the page's counts as
// the person's.
constexpr qint64 ActivationMsecs = 5000;
// Where the reading rate is kept (a private run keeps its settings nowhere).
constexpr auto ReadingRateKey = "reading/wordsPerMinute";
// Where the last window closed was, for the next start.
constexpr auto WindowPlaceKey = "window/geometry";
} // namespace

TMainForm::TMainForm(std::unique_ptr<HtmlEngine> engine, MainServices services, MainSettings settings, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , m_engine(std::move(engine))
    , m_services(services)
    , m_settings(std::move(settings))
{
    ui->setupUi(this);
    setUpControls();
    connectCommands();
    connectEngine();
    new FormActivationWatcher(this, [this] {
        fitWithTheFrameOnce();
        FormActivate();
    });
    FormCreate();
}

TMainForm::~TMainForm()
{
    // The engine's last signals, sent while it goes, are for no one.
    m_engine->disconnect(this);
}

void TMainForm::setUpControls()
{
    // The engine's view is the page area; the window owns it from here on.
    ui->WebBrowser1Layout->addWidget(m_engine->view());
    m_tools = new PageTools(*m_engine, this);
    setFocusProxy(ui->URLs);

    ui->BackBtn->setIcon(NavigatorIcon(NavigatorImage::Back));
    ui->ForwardBtn->setIcon(NavigatorIcon(NavigatorImage::Forward));
    ui->BackAction->setIcon(NavigatorIcon(NavigatorImage::Back));
    ui->ForwardAction->setIcon(NavigatorIcon(NavigatorImage::Forward));
    m_stopIcon = NavigatorIcon(NavigatorImage::Stop);
    m_stopWhileLoadingIcon = NavigatorIcon(NavigatorImage::StopWhileLoading);
    ui->StopAction->setIcon(m_stopIcon);
    ui->RefreshAction->setIcon(NavigatorIcon(NavigatorImage::Refresh));
    ui->StopBtn->setDefaultAction(ui->StopAction);
    ui->RefreshBtn->setDefaultAction(ui->RefreshAction);

    for (const LaunchButton &launch : LaunchButtons(*ui)) {
        launch.button->setIcon(LaunchGlyph(QString::fromLatin1(launch.glyph)));
        // The web-mail buttons hold their address in their hint.
        if (launch.webMail)
            launch.button->setToolTip(m_settings.*launch.webMail);
    }

    m_statusPanel = new ElidedLabel(ui->StatusBar1);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    ui->StatusBar1->addWidget(m_statusPanel, 1);
    m_pauseReading = new QToolButton(ui->StatusBar1);
    m_pauseReading->setObjectName(QStringLiteral("PauseReadingButton"));
    m_pauseReading->setDefaultAction(ui->PauseReading1);
    m_pauseReading->setAutoRaise(true);
    m_stopReading = new QToolButton(ui->StatusBar1);
    m_stopReading->setObjectName(QStringLiteral("StopReadingButton"));
    m_stopReading->setDefaultAction(ui->StopReading1);
    m_stopReading->setAutoRaise(true);
    m_zoomLevel = new QLabel(ui->StatusBar1);
    m_zoomLevel->setObjectName(QStringLiteral("ZoomLevel"));
    ui->StatusBar1->addPermanentWidget(m_zoomLevel);
    m_zoomLevel->hide();
    ui->StatusBar1->addPermanentWidget(m_pauseReading);
    ui->StatusBar1->addPermanentWidget(m_stopReading);
    m_pauseReading->hide();
    m_stopReading->hide();

    m_links = new LinkListPanel(ui->Panellinks, ui->ListBoxLinks, this);
    m_activation = new UserActivation(this);
    m_activation->watch(m_engine->view());
    auto *wheelZoom = new WheelZoom(this);
    wheelZoom->watch(m_engine->view());
    connect(wheelZoom, &WheelZoom::stepped, this, [this](int direction) { zoomStep(direction); });
    m_questions = std::make_unique<PageQuestions>(
        prompts(), promptMemory(), this, [this] { return personActedRecently(); });

    ui->ZoomPage->setCurrentText(QStringLiteral("ZoomPage"));

    // The list is ours to keep in order; the combo box only shows it. With
    // duplicates "enabled" the box leaves Enter on a listed address alone
    // instead of treating it as a pick of that entry.
    ui->URLs->setModel(&m_navigation.addressList());
    ui->URLs->setDuplicatesEnabled(true);
    ui->URLs->setCurrentText(QString());
    ui->URLs->lineEdit()->installEventFilter(this);
    connect(ui->URLs->lineEdit(), &QLineEdit::textEdited, this,
        [this](const QString &text) { m_navigation.boxEdited(text); });

    // The band bar shows no hints, for itself or anything on it.
    ui->CoolBar1->installEventFilter(this);
    for (QWidget *child : ui->CoolBar1->findChildren<QWidget *>())
        child->installEventFilter(this);

    SetUpAccess(this, *ui, m_engine->view(), m_statusPanel);

    auto *anchors = new OverlayAnchors(ui->ClientArea, DesignClientArea);
    anchors->add(ui->ZoomPanel, Anchor::RightBottom);
    anchors->add(ui->PanelIP, Anchor::LeftBottom);
    anchors->add(ui->Panellinks, Anchor::Centre);

    resize(DesignClientArea.width(), DesignClientArea.height() + ui->MainMenu1->sizeHint().height());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

template <typename Sender, typename Signal, typename Handler>
void TMainForm::handle(Sender *sender, Signal signal, Handler handler)
{
    connect(sender, signal, this, [this, handler] { RunHandler([&] { std::invoke(handler, this); }); });
}

void TMainForm::connectCommands()
{
    handle(ui->Toolbar3, &QAction::triggered, [](TMainForm *w) { w->ViewToggle(w->ui->Toolbar3, w->ui->CoolBar1); });
    handle(
        ui->Statusbar2, &QAction::triggered, [](TMainForm *w) { w->ViewToggle(w->ui->Statusbar2, w->ui->StatusBar1); });
    handle(ui->ProgressBar1, &QAction::triggered,
        [](TMainForm *w) { w->ViewToggle(w->ui->ProgressBar1, w->ui->PanelProgress); });
    handle(ui->Exit1, &QAction::triggered, &TMainForm::Exit1Click);
    handle(ui->ClearPrivateData1, &QAction::triggered, &TMainForm::ClearPrivateData1Click);
    handle(ui->Downloads1, &QAction::triggered, &TMainForm::Downloads1Click);
    handle(ui->ReadAloud1, &QAction::triggered, &TMainForm::ReadAloud1Click);
    handle(ui->PauseReading1, &QAction::triggered, &TMainForm::PauseReading1Click);
    handle(ui->StopReading1, &QAction::triggered, &TMainForm::StopReading1Click);
    handle(ui->ReadingSpeed1, &QAction::triggered, &TMainForm::ReadingSpeed1Click);
    handle(ui->ReaderView1, &QAction::triggered, &TMainForm::ReaderView1Click);
    handle(ui->History1, &QAction::triggered, &TMainForm::History1Click);
    handle(ui->AddToFavorites1, &QAction::triggered, &TMainForm::AddToFavorites1Click);
    handle(ui->OrganizeFavorites1, &QAction::triggered, &TMainForm::OrganizeFavorites1Click);
    for (const auto &[keys, direction] : std::initializer_list<std::pair<QKeySequence, int>>{
             {QKeySequence(Qt::CTRL | Qt::Key_Plus), 1}, {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},
             {QKeySequence(Qt::CTRL | Qt::Key_Minus), -1}, {QKeySequence(Qt::CTRL | Qt::Key_0), 0}}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, direction = direction] { zoomStep(direction); });
    }
    if (BrowserStore *store = m_services.store) {
        auto *favorites = new FavoritesMenu(store->favorites(), ui->Favorites1);
        connect(favorites, &FavoritesMenu::openRequested, this, &TMainForm::openRemembered);
        auto *suggestions = new SuggestionPopup(ui->URLs, [store](const QString &typed) { return store->suggest(typed); });
        suggestions->setParent(this, suggestions->windowFlags());
        connect(suggestions, &SuggestionPopup::chosen, this, [this](const QString &address) {
            RunHandler([&] {
                ui->URLs->setCurrentText(address);
                URLsKeyDown();
            });
        });
    }
    connect(m_engine.get(), &HtmlEngine::TitleChange, this, [this](const QString &title) {
        if (m_services.store && !title.isEmpty())
            m_services.store->history().setTitle(m_engine->url(), title);
    });
    // Esc stops a reading only while there is one: otherwise it is the
    // address box's and the page's.
    ui->StopReading1->setShortcutContext(Qt::WindowShortcut);
    if (ReadAloud *reading = m_services.readAloud) {
        connect(reading, &ReadAloud::stateChanged, this, &TMainForm::showReadingState);
        connect(reading, &ReadAloud::failed, this, [this](const QString &message) {
            if (isActiveWindow() || m_services.readAloud->state() != ReadingState::Idle)
                reportLater(message);
        });
        connect(reading, &ReadAloud::nothingToRead, this, [this] {
            if (isActiveWindow())
                m_statusPanel->setText(QStringLiteral("There is no text to read on this page."));
        });
    }
    connect(m_engine.get(), &HtmlEngine::ContextMenuRequested, this, &TMainForm::showPageMenu);
    handle(ui->Stop2, &QAction::triggered, &TMainForm::Stop2Click);
    handle(ui->Refresh2, &QAction::triggered, &TMainForm::Refresh2Click);
    // The toolbar's Stop and Refresh carry out the Go menu's commands.
    handle(ui->StopAction, &QAction::triggered, &TMainForm::Stop2Click);
    handle(ui->RefreshAction, &QAction::triggered, &TMainForm::Refresh2Click);
    handle(ui->OpenWebPagefromHDD1, &QAction::triggered, &TMainForm::OpenWebPagefromHDD1Click);

    handle(ui->URLs, &QComboBox::activated, &TMainForm::URLsClick);
    handle(ui->BackAction, &QAction::triggered, &TMainForm::BackClick);
    handle(ui->ForwardAction, &QAction::triggered, &TMainForm::ForwardClick);
    handle(ui->BackBtn, &QToolButton::clicked, &TMainForm::BackClick);
    handle(ui->ForwardBtn, &QToolButton::clicked, &TMainForm::ForwardClick);
    const std::pair<QAction *, EngineCommand> editCommands[] = {
        {ui->Cut1, EngineCommand::Cut},
        {ui->Copy1, EngineCommand::Copy},
        {ui->Paste1, EngineCommand::Paste},
        {ui->Delete1, EngineCommand::Delete},
        {ui->SelectAll1, EngineCommand::SelectAll},
        {ui->Undo1, EngineCommand::Undo},
        {ui->Redo1, EngineCommand::Redo},
    };
    const std::tuple<QAction *, EngineCommand, ExecOption> engineCommands[] = {
        {ui->PrintPage, EngineCommand::Print, ExecOption::PromptUser}, // PrintWithDialog
        {ui->Print1, EngineCommand::Print, ExecOption::DontPromptUser}, // PrintDirect
        {ui->PrinPrei1, EngineCommand::PrintPreview, ExecOption::DontPromptUser}, // ShowPrintPreview
        {ui->PageSetup1, EngineCommand::PageSetup, ExecOption::PromptUser}, // ShowPageSetup
    };
    for (const auto &[item, command] : editCommands)
        handle(item, &QAction::triggered, [command](TMainForm *w) { w->m_tools->ExecWB(command, ExecOption::PromptUser); });
    for (const auto &[item, command, option] : engineCommands)
        handle(item, &QAction::triggered, [command, option](TMainForm *w) { w->m_tools->ExecWB(command, option); });
    handle(ui->PageProperties1, &QAction::triggered, &TMainForm::PageProperties1Click);
    handle(ui->FindDialogOnPage1, &QAction::triggered, &TMainForm::FindDialogOnPage1Click);
    handle(ui->ViewPagesourcecode1, &QAction::triggered, &TMainForm::ViewPagesourcecode1Click);

    handle(ui->N1001, &QAction::triggered, &TMainForm::N1001Click);
    handle(ui->SpeedButton1, &QToolButton::clicked, [](TMainForm *w) { w->ui->ZoomPanel->hide(); });
    connect(ui->ZoomPage, &QComboBox::editTextChanged, this,
        [this](const QString &text) { RunHandler([&] { ZoomPageChange(text); }); });
    handle(ui->AlllinksonPage1, &QAction::triggered, &TMainForm::AlllinksonPage1Click);
    handle(ui->ListBoxLinks, &QListWidget::itemDoubleClicked, &TMainForm::ListBoxLinksDblClick);
    auto *openLink
        = new QShortcut(QKeySequence(Qt::Key_Return), ui->ListBoxLinks, nullptr, nullptr, Qt::WidgetShortcut);
    handle(openLink, &QShortcut::activated, &TMainForm::ListBoxLinksDblClick);
    handle(ui->SpeedButton9, &QToolButton::clicked, [](TMainForm *w) { w->m_links->hide(); });

    handle(ui->IPAddress1, &QAction::triggered, &TMainForm::IPAddress1Click);
    handle(ui->SpeedButton10, &QToolButton::clicked, [](TMainForm *w) { w->ui->PanelIP->hide(); });
    handle(ui->About1, &QAction::triggered, &TMainForm::About1Click);
    for (const LaunchButton &launch : LaunchButtons(*ui)) {
        QToolButton *button = launch.button;
        if (launch.program)
            handle(button, &QToolButton::clicked,
                [path = launch.program](TMainForm *w) { w->launchProgram(w->m_settings.*path); });
        else if (launch.webMail)
            handle(button, &QToolButton::clicked, [button](TMainForm *w) { w->webMailClick(button->toolTip()); });
        else
            handle(button, &QToolButton::clicked, &TMainForm::SpeedButton4Click);
    }
    handle(ui->SearchDialog1, &QAction::triggered, &TMainForm::SearchDialog1Click);

    // Alt+arrows act wherever the focus is inside the window, the page included.
    handle(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this), &QShortcut::activated,
        [](TMainForm *w) { w->FormKeyDown(Qt::Key_Left, Qt::AltModifier); });
    handle(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this), &QShortcut::activated,
        [](TMainForm *w) { w->FormKeyDown(Qt::Key_Right, Qt::AltModifier); });
}

void TMainForm::connectEngine()
{
    HtmlEngine *engine = m_engine.get();
    connect(engine, &HtmlEngine::BeforeNavigate2, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1BeforeNavigate2(url); }); });
    connect(engine, &HtmlEngine::NavigateComplete2, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1NavigateComplete2(url); }); });
    handle(engine, &HtmlEngine::NavigationDropped, &TMainForm::WebBrowser1NavigationDropped);
    connect(engine, &HtmlEngine::pageDialogRequested, this,
        [this](PageDialogRequest &request) { RunHandler([&] { WebBrowser1PageDialog(request); }); },
        Qt::DirectConnection);
    // The web's questions to the person: the engine takes the answer to a
    // sign-in when the signal returns, and to a certificate once it was
    // deferred there.
    connect(engine, &HtmlEngine::AuthenticationRequired, this,
        [this](const QUrl &url, QAuthenticator *authenticator, const QString &proxyHost) {
            RunHandler([&] { m_questions->signIn(url, authenticator, proxyHost); });
        },
        Qt::DirectConnection);
    connect(engine, &HtmlEngine::CertificateError, this,
        [this](UntrustedCertificate certificate) { RunHandler([&] { WebBrowser1CertificateError(certificate); }); },
        Qt::DirectConnection);
    connect(engine, &HtmlEngine::PermissionRequested, this,
        [this](const QUrl &origin, PagePermission permission) {
            RunHandler([&] {
                m_questions->permission(origin, permission, [engine = QPointer(m_engine.get()), origin, permission](bool granted) {
                    if (engine)
                        engine->answerPermission(origin, permission, granted);
                });
            });
        });
    connect(engine, &HtmlEngine::FullScreenRequested, this,
        [this](FullScreenChange change) { RunHandler([&] { WebBrowser1FullScreenRequested(change); }); },
        Qt::DirectConnection);
    handle(engine, &HtmlEngine::PrintRequested,
        [](TMainForm *w) { w->m_tools->ExecWB(EngineCommand::Print, ExecOption::PromptUser); });
    connect(engine, &HtmlEngine::ExternalLinkRequested, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1ExternalLink(url); }); });
    connect(engine, &HtmlEngine::LinkHovered, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1LinkHovered(url); }); });
    // The page's answer when its window is closing; otherwise only a window
    // a script opened may be closed by a script.
    connect(engine, &HtmlEngine::WindowClosing, this, [this] {
        if (m_closeAsker->asking())
            m_closeAsker->pageAgreed();
        else if (m_openedByScript)
            QTimer::singleShot(0, this, &QWidget::close);
    });
    m_closeAsker = new CloseAsker([engine] { return engine->requestClose(); }, this);
    connect(m_closeAsker, &CloseAsker::closeNow, this, [this] { QTimer::singleShot(0, this, &QWidget::close); });
    // Staying cancels Exit too: its downloads question is asked again next time.
    connect(m_closeAsker, &CloseAsker::stayed, this, [this] { m_quitConfirmed = false; });
    connect(engine, &HtmlEngine::commandFailed, this, [](const QString &message) { ShowErrorBox(message); });
    connect(m_tools, &PageTools::commandFailed, this, [](const QString &message) { ShowErrorBox(message); });
    handle(engine, &HtmlEngine::DownloadBegin, &TMainForm::WebBrowser1DownloadBegin);
    handle(engine, &HtmlEngine::DownloadComplete, &TMainForm::WebBrowser1DownloadComplete);
    connect(engine, &HtmlEngine::ProgressChange, this, [this](int progress, int progressMax) {
        RunHandler([&] { WebBrowser1ProgressChange(progress, progressMax); });
    });
}

void TMainForm::FormCreate()
{
    ui->ZoomPanel->hide();
    // Activation hides these too; until the window is first activated (a
    // desktop without a window manager may never do so) they stay out of view.
    ui->Panellinks->hide();
    ui->PanelIP->hide();
    showConnectionKind();
    updateHistoryActions();
    // Ahead of the layout and paint requests the new window has queued: the
    // engine starts fetching the start page while they are handled.
    QCoreApplication::postEvent(this, new QEvent(WM_STARTPAGE), Qt::HighEventPriority);
}

void TMainForm::FormActivate()
{
    setWindowTitle(QString::fromLatin1(ProgramName));
    ui->Panellinks->hide();
    ui->PanelIP->hide();
    ui->MemoIP->setPlainText(m_services.system.localAddresses().join(QLatin1Char('\n')));
    showOnlineState();
}

void TMainForm::markOpenedByScript(TMainForm *opener)
{
    m_openedByScript = true;
    m_opener = opener;
}

bool TMainForm::personActedRecently() const
{
    return m_activation->recent(ActivationMsecs) || (m_opener && m_opener->personActedRecently());
}

void TMainForm::customEvent(QEvent *event)
{
    if (event->type() != WM_STARTPAGE)
        return QMainWindow::customEvent(event);
    if (m_openedByScript)
        return;
    // The start page opens once the window is on screen.
    if (isVisible())
        RunHandler([this] { openStartPage(); });
    else
        m_startPageDue = true;
}

void TMainForm::placeWindow()
{
    bool alone = true;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != this && qobject_cast<TMainForm *>(widget) && widget->isVisible())
            alone = false;
    if (m_opener) {
        resize(m_opener->size());
        move(m_opener->pos() + CascadeOffset);
    } else if (alone && m_settings.keepWindowPlace) {
        const QByteArray saved = QSettings().value(QLatin1String(WindowPlaceKey)).toByteArray();
        if (!saved.isEmpty())
            restoreGeometry(saved);
    }
    fitToScreen();
}

void TMainForm::fitToScreen()
{
    if (isMaximized() || isFullScreen())
        return;
    if (const QScreen *screen = this->screen()) {
        // The frame is the window's too: the whole of it lies on the screen.
        const QMargins frame(
            geometry().left() - x(), geometry().top() - y(), frameGeometry().right() - geometry().right(),
            frameGeometry().bottom() - geometry().bottom());
        const QRect fitted = FitToScreen(geometry().marginsAdded(frame), screen->availableGeometry()).marginsRemoved(frame);
        if (fitted != geometry())
            setGeometry(fitted);
    }
}

void TMainForm::fitWithTheFrameOnce()
{
    // The window manager frames the window only once it is on screen: the
    // first time the frame is known (it is by the window's first activation),
    // the window is fitted again with it, so that its title bar is not left
    // above the screen at a large scale.
    if (m_placed && !m_framed && frameGeometry() != geometry()) {
        m_framed = true;
        fitToScreen();
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    if (!std::exchange(m_placed, true)) {
        placeWindow();
        // A window a page opened is for that page: keys go to it, not to the
        // address box.
        if (m_openedByScript)
            QTimer::singleShot(0, this, [this] { m_engine->view()->setFocus(Qt::OtherFocusReason); });
    }
    QMainWindow::showEvent(event);
    if (m_startPageDue) {
        m_startPageDue = false;
        QCoreApplication::postEvent(this, new QEvent(WM_STARTPAGE), Qt::HighEventPriority);
    }
}

void TMainForm::openStartPage()
{
    StartTrace::mark("start page asked");
    ui->URLs->setCurrentText(m_settings.startPage);
    GoToAddress();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    // Keys reach the box itself, which hands them to its field; keys sent to
    // the field alone come back to the box when the field lets them pass.
    if (watched != ui->URLs && watched != ui->URLs->lineEdit())
        return QMainWindow::eventFilter(watched, event);
    const bool keyPress = watched == ui->URLs && event->type() == QEvent::KeyPress;
    const int key = keyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape && !m_navigation.boxIsTheWindows()) {
        m_navigation.boxEditCancelled();
        showNavigation();
        ui->URLs->lineEdit()->selectAll();
        return true;
    }
    if (enter || event->type() == QEvent::FocusOut) {
        m_navigation.editEndedByKey();
        QTimer::singleShot(0, this, [this] { m_navigation.eventLoopTurned(); });
        if (event->type() == QEvent::FocusOut)
            m_navigation.boxEditEnded();
    } else if (keyPress) {
        m_navigation.keyTyped();
    }
    if (enter)
        RunHandler([this] { URLsKeyDown(); });
    return false; // the box gets the key as well
}

void TMainForm::GoToAddress()
{
    const QString address = ui->URLs->currentText();
    m_navigation.personNavigates(address);
    try {
        m_engine->Navigate(address);
    } catch (...) {
        m_navigation.navigationFailed();
        throw;
    }
}

void TMainForm::ShowPageAddress()
{
    m_navigation.showBoxInCaption(ui->URLs->currentText());
    setWindowTitle(m_navigation.caption());
    showOnlineState();
}

void TMainForm::URLsKeyDown()
{
    GoToAddress();
    showConnectionKind();
    ShowPageAddress();
}

void TMainForm::URLsClick()
{
    if (!m_navigation.isRealPick())
        return;
    URLsKeyDown();
}

void TMainForm::showConnectionKind()
{
    QString text;
    if (ConnectionKindText(m_services.connection.query(), text))
        ui->LabelConn->setText(text);
}

void TMainForm::showOnlineState()
{
    ui->LabelOnline->setText(OnlineLabelText(m_services.connection.query()));
}

void TMainForm::WebBrowser1ProgressChange(int progress, int progressMax)
{
    m_gauge.progressChange(progress, progressMax);
    ui->Gauge1->setValue(m_gauge.percent());
}

void TMainForm::WebBrowser1DownloadBegin()
{
    ui->StopAction->setIcon(m_stopWhileLoadingIcon);
}

void TMainForm::WebBrowser1DownloadComplete()
{
    ui->StopAction->setIcon(m_stopIcon);
    // A screen reader says where the person has arrived: the page's title,
    // or its address when it has none.
    if (!m_announcer) {
        // It appears and goes in a holder of its own that stays: shown or
        // hidden straight in the window, it would have the window lay out
        // all its bars and panels again each time, five seconds after every
        // page, with nothing changed.
        auto *holder = new QWidget(this);
        holder->setObjectName(QStringLiteral("PageAnnouncerHolder"));
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        holder->setFocusPolicy(Qt::NoFocus);
        holder->setGeometry(0, 0, 1, 1);
        holder->show();
        m_announcer = new PageAnnouncer(holder);
    }
    const QString title = m_engine->title();
    m_announcer->announce(title.isEmpty() ? DisplayText::address(m_engine->url()) : title);
}

void TMainForm::Stop2Click()
{
    m_engine->Stop();
}

void TMainForm::Refresh2Click()
{
    GoToAddress();
}

void TMainForm::OpenWebPagefromHDD1Click()
{
    // Made on first use: a file dialog, with its file system model and
    // watcher, costs more to build than the rest of the window, and the
    // window is built before the start page is asked for.
    if (!OpenDialogHTML) {
        OpenDialogHTML = new QFileDialog(this);
        OpenDialogHTML->setObjectName(QStringLiteral("OpenDialogHTML"));
        OpenDialogHTML->setFileMode(QFileDialog::ExistingFile);
        OpenDialogHTML->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialogHTML->setNameFilters({QStringLiteral("Html Files (*.htm *.html)"), QStringLiteral("All Files (*)")});
    }
    if (OpenDialogHTML->exec() == QDialog::Accepted) {
        // A chosen file is opened as it is, not as a typed address.
        for (const QString &file : OpenDialogHTML->selectedFiles())
            m_engine->Navigate(file);
    }
    ShowPageAddress();
}

void TMainForm::WebBrowser1BeforeNavigate2(const QString &url)
{
    // The box's completer filters the whole list again for every row added,
    // from the top, with the text it last completed; that text is usually
    // found far down the list or nowhere. Emptied, it matches at once, so
    // adding a row costs the same at any length of the list.
    if (m_navigation.promoteAddress())
        if (QCompleter *completer = ui->URLs->completer())
            completer->setCompletionPrefix(QString());
    m_navigation.reported(url);
    // A page kept from showing dialogs may show them again once left.
    m_pageDialogsBlocked = false;
    m_links->pageLeft();
    updateHistoryActions();
}

void TMainForm::WebBrowser1PageDialog(PageDialogRequest &request)
{
    // Unanswered, the request holds the safe answer.
    if (m_pageDialogsBlocked || m_closeAfterPageDialog)
        return;
    const bool closing = request.kind == PageDialogRequest::Kind::Leave && m_closeAsker->asking();
    if (closing)
        m_closeAsker->questionShown();
    PageDialog dialog(request, this);
    m_pageDialog = &dialog;
    if (dialog.ask(request))
        m_pageDialogsBlocked = true;
    m_pageDialog = nullptr;
    if (closing)
        m_closeAsker->questionAnswered(request.accepted);
    // Asked to close meanwhile: now that the page has its answer.
    if (m_closeAfterPageDialog)
        QTimer::singleShot(0, this, &QWidget::close);
}

WebPrompts &TMainForm::prompts()
{
    if (m_services.prompts)
        return *m_services.prompts;
    if (!m_ownPrompts)
        m_ownPrompts = std::make_unique<DialogPrompts>();
    return *m_ownPrompts;
}

PromptMemory &TMainForm::promptMemory()
{
    if (m_services.promptMemory)
        return *m_services.promptMemory;
    if (!m_ownPromptMemory)
        m_ownPromptMemory = std::make_unique<PromptMemory>();
    return *m_ownPromptMemory;
}

void TMainForm::WebBrowser1CertificateError(UntrustedCertificate certificate)
{
    m_questions->certificate(certificate, [window = QPointer(this)] {
        if (!window)
            return;
        // Going back: the navigation ends before it shows anything, so the
        // page on screen stays, rather than an error page, and the controls
        // stay on it.
        window->m_engine->Stop();
        window->WebBrowser1NavigationDropped();
    });
}

void TMainForm::WebBrowser1FullScreenRequested(FullScreenChange change)
{
    change.accept();
    if (!change.entering())
        return leavePageFullScreen();
    // Every time, so that a page cannot fill the screen unannounced and draw
    // a window of its own over it.
    if (!m_fullScreenNotice)
        m_fullScreenNotice = new FullScreenNotice(this);
    m_fullScreenNotice->show(change.origin().host(QUrl::FullyEncoded));
    if (m_beforeFullScreen)
        return;
    // Everything but the page goes, to come back exactly as it was.
    BeforeFullScreen before{saveGeometry(), windowState(), {}};
    for (QWidget *part : std::initializer_list<QWidget *>{ui->MainMenu1, ui->CoolBar1, ui->PanelProgress,
             ui->StatusBar1, ui->ZoomPanel, ui->PanelIP, ui->Panellinks}) {
        before.visible.append({part, part->isVisible()});
        part->hide();
    }
    m_beforeFullScreen = std::move(before);
    if (!m_leaveFullScreen) {
        m_leaveFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        m_leaveFullScreen->setContext(Qt::WindowShortcut);
        connect(m_leaveFullScreen, &QShortcut::activated, this, [this] { m_engine->exitFullScreen(); });
    }
    m_leaveFullScreen->setEnabled(true);
    showFullScreen();
}

void TMainForm::leavePageFullScreen()
{
    if (!m_beforeFullScreen)
        return;
    const BeforeFullScreen before = *std::exchange(m_beforeFullScreen, std::nullopt);
    if (m_fullScreenNotice)
        m_fullScreenNotice->hide();
    m_leaveFullScreen->setEnabled(false);
    setWindowState(before.state);
    restoreGeometry(before.geometry);
    for (const auto &[part, visible] : before.visible)
        part->setVisible(visible);
}

void TMainForm::WebBrowser1ExternalLink(const QString &url)
{
    m_navigation.leftToAnotherProgram();
    showNavigation();
    m_questions->externalLink(QUrl(url), [this, url] { m_services.launcher.openUrl(QUrl(url), ShowErrorBox); });
}

void TMainForm::WebBrowser1LinkHovered(const QString &url)
{
    m_statusPanel->setText(url.isEmpty() ? m_navigation.statusText() : DisplayText::address(url));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The last window's close box ends the program, and running downloads
    // with it: the person is asked first, unless Exit already asked.
    if (!m_quitConfirmed && m_services.downloads && isVisible() && isLastWindow()) {
        if (!m_services.downloads->confirmQuit(this)) {
            event->ignore();
            return;
        }
        m_quitConfirmed = true;
    }
    // The page's leave question is on screen: the person answers there.
    if (m_pageDialog && m_closeAsker->asking()) {
        event->ignore();
        return;
    }
    // The page is waiting inside its dialog; the window can go once the
    // dialog has given it an answer.
    if (m_pageDialog) {
        m_closeAfterPageDialog = true;
        m_pageDialog->reject();
        event->ignore();
        return;
    }
    // The page has its say: its window goes once it agreed, or after a
    // time limit when it does not answer.
    if (!m_closeAsker->mayClose()) {
        event->ignore();
        return;
    }
    // Kept for the next start; a private run's settings go with it.
    if (m_settings.keepWindowPlace && !m_beforeFullScreen)
        QSettings().setValue(QLatin1String(WindowPlaceKey), saveGeometry());
    // Exit ends the program: the downloads, history and other windows go
    // with the last main window.
    if (m_quitConfirmed && isLastWindow())
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != this && widget->isVisible() && !qobject_cast<TMainForm *>(widget))
                widget->close();
    QMainWindow::closeEvent(event);
}

void TMainForm::WebBrowser1NavigateComplete2(const QString &url)
{
    m_navigation.committed(url);
    showNavigation();
    recordVisit(url);
}

void TMainForm::recordVisit(const QString &url)
{
    if (!m_services.store)
        return;
    const QUrl address(url);
    m_services.store->history().recordVisit(address, m_engine->title());
    // A site's zoom is kept for its later visits.
    applyZoom(m_services.store->siteZoom().zoomFor(address.host()), false);
}

void TMainForm::zoomStep(int direction)
{
    applyZoom(NextZoom(m_engine->zoomFactor(), direction), true);
}

void TMainForm::applyZoom(double factor, bool remember)
{
    m_engine->setZoomFactor(factor);
    if (remember && m_services.store && !m_engine->url().host().isEmpty())
        m_services.store->siteZoom().setZoom(m_engine->url().host(), factor);
    showZoomLevel();
}

void TMainForm::showZoomLevel()
{
    const int percent = qRound(m_engine->zoomFactor() * 100);
    m_zoomLevel->setText(QStringLiteral("Zoom: %1%").arg(percent));
    m_zoomLevel->setVisible(percent != 100);
}

void TMainForm::History1Click()
{
    if (!m_services.store)
        return;
    if (!m_historyWindow) {
        auto *history = new HistoryWindow(m_services.store->history(), this);
        history->setWindowFlag(Qt::Window);
        history->setAttribute(Qt::WA_DeleteOnClose);
        connect(history, &HistoryWindow::openRequested, this, &TMainForm::openRemembered);
        m_historyWindow = history;
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void TMainForm::AddToFavorites1Click()
{
    if (!m_services.store || m_engine->url().isEmpty())
        return;
    AddFavoriteDialog dialog(m_services.store->favorites(), m_engine->url(), m_engine->title(), this);
    dialog.exec();
}

void TMainForm::OrganizeFavorites1Click()
{
    if (!m_services.store)
        return;
    OrganizeFavoritesDialog dialog(m_services.store->favorites(), this);
    dialog.exec();
}

void TMainForm::openRemembered(const QUrl &url)
{
    RunHandler([&] {
        ui->URLs->setCurrentText(url.toString());
        URLsKeyDown();
    });
}

void TMainForm::WebBrowser1NavigationDropped()
{
    m_navigation.dropped();
    showNavigation();
    updateHistoryActions();
}

void TMainForm::showNavigation()
{
    if (m_navigation.boxIsTheWindows() && ui->URLs->currentText() != m_navigation.boxText())
        ui->URLs->setCurrentText(m_navigation.boxText());
    m_statusPanel->setText(m_navigation.statusText());
    setWindowTitle(m_navigation.caption());
}

void TMainForm::BackClick()
{
    if (const auto target = m_navigation.history().backTarget()) {
        ui->URLs->setCurrentText(*target);
        GoToAddress();
    }
}

void TMainForm::ForwardClick()
{
    if (const auto target = m_navigation.history().forwardTarget()) {
        ui->URLs->setCurrentText(*target);
        GoToAddress();
    }
}

void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (shift != Qt::AltModifier)
        return;
    if (key == Qt::Key_Right && ui->ForwardBtn->isEnabled())
        ui->ForwardBtn->click();
    else if (key == Qt::Key_Left && ui->BackBtn->isEnabled())
        ui->BackBtn->click();
}

void TMainForm::updateHistoryActions()
{
    // BackActionUpdate and ForwardActionUpdate: run whenever the history changes.
    ui->BackAction->setEnabled(m_navigation.history().canGoBack());
    ui->ForwardAction->setEnabled(m_navigation.history().canGoForward());
}

void TMainForm::ViewToggle(QAction *item, QWidget *target)
{
    // The action has already flipped its check mark.
    target->setVisible(item->isChecked());
}

void TMainForm::Exit1Click()
{
    // Exit ends the program: every window closes, not only this one. Running
    // downloads would end with it: the person is asked first.
    if (m_services.downloads && !m_services.downloads->confirmQuit(this))
        return;
    // Each window asks its page, and goes when the page agreed; the rest of
    // the program's windows go with the last of them.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TMainForm *>(widget); window && window->isVisible()) {
            window->m_quitConfirmed = true;
            window->close();
        }
}

void TMainForm::Downloads1Click()
{
    if (m_services.downloads)
        m_services.downloads->showWindow();
}

void TMainForm::ReadAloud1Click()
{
    if (!m_services.readAloud)
        return;
    m_services.readAloud->setRate(QSettings().value(QLatin1String(ReadingRateKey), ReadingVoice::NormalRate).toInt());
    m_services.readAloud->setPage(m_engine.get());
    m_services.readAloud->start();
}

void TMainForm::PauseReading1Click()
{
    if (m_services.readAloud)
        m_services.readAloud->pauseOrResume();
}

void TMainForm::StopReading1Click()
{
    if (m_services.readAloud)
        m_services.readAloud->stop();
}

void TMainForm::ReadingSpeed1Click()
{
    QSettings settings;
    bool ok = false;
    const int rate = QInputDialog::getInt(this, QString::fromLatin1(ProgramName),
        QStringLiteral("Reading speed in words per minute (%1 is normal):").arg(ReadingVoice::NormalRate),
        settings.value(QLatin1String(ReadingRateKey), ReadingVoice::NormalRate).toInt(), ReadingVoice::MinimumRate,
        ReadingVoice::MaximumRate, 5, &ok);
    if (!ok)
        return;
    settings.setValue(QLatin1String(ReadingRateKey), rate);
    if (m_services.readAloud)
        m_services.readAloud->setRate(rate);
}

void TMainForm::ReaderView1Click()
{
    if (m_services.readerView && !ReaderView::isReaderPage(m_engine->url()))
        m_services.readerView->show(*m_engine);
}

void TMainForm::showReadingState()
{
    const ReadingState state = m_services.readAloud->state();
    const bool reading = state != ReadingState::Idle;
    ui->PauseReading1->setEnabled(reading);
    ui->StopReading1->setEnabled(reading);
    ui->PauseReading1->setText(state == ReadingState::Paused ? QStringLiteral("Resume Reading") : QStringLiteral("Pause Reading"));
    // The status bar's controls show in the window whose page is read.
    const bool here = reading && isAncestorOf(m_engine->view()) && m_services.readAloud->isReading(m_engine.get());
    m_pauseReading->setVisible(here);
    m_stopReading->setVisible(here);
}

void TMainForm::showPageMenu(const QPoint &position)
{
    QMenu *menu = m_engine->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(ui->ReadAloud1);
    if (ui->StopReading1->isEnabled())
        menu->addAction(ui->StopReading1);
    menu->addAction(ui->ReaderView1);
    menu->popup(position);
}

bool TMainForm::isLastWindow() const
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != this && qobject_cast<TMainForm *>(widget) && widget->isVisible())
            return false;
    return true;
}

void TMainForm::ClearPrivateData1Click()
{
    QMessageBox question(QMessageBox::Question, QString::fromLatin1(ProgramName),
        QStringLiteral("Forget all cookies, cached pages and data that sites have stored, the history of pages "
                       "visited and each site's zoom? Favorites are kept. Sites will no longer know you are "
                       "signed in."),
        QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("clearPrivateDataQuestion"));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    m_services.clearPrivateData();
    if (m_services.store)
        m_services.store->clearHistoryAndZoom();
}

void TMainForm::PageProperties1Click()
{
    m_services.voice.SpeakPhrase(QStringLiteral("Page Properties."));
    if (m_tools->QueryStatusWB(EngineCommand::Properties) & CommandStatus::Enabled)
        m_tools->ExecWB(EngineCommand::Properties, ExecOption::PromptUser);
}

void TMainForm::FindDialogOnPage1Click()
{
    m_tools->showFindDialog();
}

void TMainForm::ViewPagesourcecode1Click()
{
    m_services.voice.SpeakPhrase(QStringLiteral("page Source code."));
    m_tools->showPageSource();
}

void TMainForm::N1001Click()
{
    ui->ZoomPanel->show();
    ui->ZoomPanel->raise();
    m_services.voice.SpeakPhrase(QStringLiteral("You can manipulatin with page."));
}

void TMainForm::ZoomPageChange(const QString &zoomText)
{
    // The panel hides once the page has taken the zoom; on an error it stays.
    m_engine->setZoom(zoomText, [window = QPointer<TMainForm>(this)](std::optional<QString> error) {
        if (!window)
            return;
        if (error)
            window->reportLater(*error);
        else
            window->ui->ZoomPanel->hide();
    });
}

void TMainForm::AlllinksonPage1Click()
{
    // Asked first, the page gathers its links while the phrase is spoken;
    // the answer is taken once the phrase has ended.
    m_engine->collectLinks(m_links->request());
    m_services.voice.SpeakPhrase(QStringLiteral("Wait one second please."));
    m_links->show();
}

void TMainForm::ListBoxLinksDblClick()
{
    const std::optional<QString> target = m_links->chosen();
    if (!target)
        return;
    ui->URLs->setCurrentText(*target);
    GoToAddress();
    ShowPageAddress();
    m_links->hide();
}

void TMainForm::reportLater(const QString &message)
{
    QTimer::singleShot(0, this, [message] { ShowErrorBox(message); });
}

void TMainForm::IPAddress1Click()
{
    m_services.voice.SpeakPhrase(QStringLiteral("IP address of your Computer!"));
    ui->PanelIP->show();
    ui->PanelIP->raise();
}

void TMainForm::About1Click()
{
    m_services.voice.SpeakPhrase(QStringLiteral("Information about program."));
    ShowAboutBox();
}

void TMainForm::ShowAboutBox()
{
    {
        TAboutBox box({m_settings.makerName, m_settings.makerMail, m_services.system.osVersion(), EngineVersionLine()},
            m_services.voice,
            m_services.launcher, this);
        box.exec();
    }
    // Back from one of our own forms: the activation steps run once the
    // window is active again, as a window manager would make it.
    activateWindow();
}

void TMainForm::launchProgram(const QString &absolutePath)
{
    m_services.launcher.startProgram(absolutePath);
}

void TMainForm::webMailClick(const QString &hint)
{
    if (hint.isEmpty())
        return;
    ui->URLs->setCurrentText(hint);
    GoToAddress();
}

void TMainForm::SpeedButton4Click()
{
    m_services.launcher.openUrl(QUrl(QStringLiteral("mailto:")), ShowErrorBox);
}

void TMainForm::SearchDialog1Click()
{
    m_services.launcher.searchFolder(m_settings.findFolderRoot);
}
