#include "mainwindow/Main.h"

#include "ui_Main.h"

#include "common/ErrorBox.h"
#include "common/WindowActivation.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/ClosingFeature.h"
#include "mainwindow/DownloadsFeature.h"
#include "mainwindow/FullScreenFeature.h"
#include "mainwindow/LaunchBar.h"
#include "mainwindow/LinkListFeature.h"
#include "mainwindow/MainAccess.h"
#include "mainwindow/NavigationFeature.h"
#include "mainwindow/OverlayAnchors.h"
#include "mainwindow/PageDialogs.h"
#include "mainwindow/PageQuestionsFeature.h"
#include "mainwindow/PageToolsFeature.h"
#include "mainwindow/ReadingFeature.h"
#include "mainwindow/RememberFeature.h"
#include "mainwindow/SystemPanels.h"
#include "mainwindow/ViewBars.h"
#include "mainwindow/WindowCommands.h"
#include "mainwindow/WindowOrigin.h"
#include "mainwindow/WindowPlacement.h"
#include "mainwindow/ZoomFeature.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace {
constexpr QSize DesignClientArea(667, 490);
} // namespace

TMainForm::TMainForm(std::unique_ptr<HtmlEngine> engine, MainServices services, MainSettings settings, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , m_engine(std::move(engine))
    , m_services(std::move(services))
    , m_settings(std::move(settings))
{
    ui->setupUi(this);
    // The engine's view is the page area; the window owns it from here on.
    ui->WebBrowser1Layout->addWidget(m_engine->view());
    setFocusProxy(ui->URLs);

    // The window's features. To add one: a class in its room deriving from
    // WindowFeature, which takes from the form and the services what it looks
    // after and connects its own commands and engine events; then a member
    // above and a line here. A feature may be handed one built before it.
    // Status-bar parts line up in this order.
    WindowHost &host = *this;
    m_origin = std::make_unique<WindowOrigin>(host);
    m_navigation = std::make_unique<NavigationFeature>(host, *ui, m_services, m_settings.startPage, *m_origin);
    m_viewBars = std::make_unique<ViewBars>(host, *ui);
    m_zoom = std::make_unique<ZoomFeature>(host, *ui, m_services.voice, m_services.store);
    m_reading = std::make_unique<ReadingFeature>(host, *ui, m_services.readAloud, m_services.readerView);
    m_remember = std::make_unique<RememberFeature>(host, *ui, m_services.store, m_services.clearPrivateData);
    m_pageTools = std::make_unique<PageToolsFeature>(host, *ui, m_services.voice);
    m_links = std::make_unique<LinkListFeature>(host, *ui, m_services.voice, *m_navigation);
    m_systemPanels = std::make_unique<SystemPanels>(host, *ui, m_services, m_settings);
    m_launchBar = std::make_unique<LaunchBar>(host, *ui, m_services.launcher, m_settings, *m_navigation);
    m_downloads = std::make_unique<DownloadsFeature>(host, *ui, m_services.downloads);
    m_questions = std::make_unique<PageQuestionsFeature>(host, m_services, *m_navigation, *m_origin);
    m_pageDialogs = std::make_unique<PageDialogs>(host, *m_origin);
    m_fullScreen = std::make_unique<FullScreenFeature>(host, *ui);
    m_placement = std::make_unique<WindowPlacement>(host,
        DesignClientArea + QSize(0, ui->MainMenu1->sizeHint().height()), m_settings.keepWindowPlace, *m_origin,
        *m_fullScreen);
    m_closing = std::make_unique<ClosingFeature>(
        host, *ui, m_services.downloads, m_services.quitProgram, *m_pageDialogs, *m_placement);
    m_windowCommands = std::make_unique<WindowCommands>(host, *ui, m_services.openWindow);

    SetUpAccess(this, *ui, m_engine->view(), m_navigation->statusPanel());
    auto *anchors = new OverlayAnchors(ui->ClientArea, DesignClientArea, ui->WebBrowser1);
    anchors->add(ui->ZoomPanel, Anchor::RightBottom);
    anchors->add(ui->PanelIP, Anchor::LeftBottom);
    anchors->add(ui->Panellinks, Anchor::Centre);

    // FormActivate: each feature's steps, in the list's order.
    new FormActivationWatcher(this, [this] {
        for (WindowFeature *feature : std::initializer_list<WindowFeature *>{
                 m_placement.get(), m_navigation.get(), m_links.get(), m_systemPanels.get()})
            feature->activated();
    });
    // Ahead of the layout and paint requests the new window has queued: the
    // engine starts fetching the start page while they are handled.
    QCoreApplication::postEvent(this, new QEvent(WM_STARTPAGE), Qt::HighEventPriority);
}

TMainForm::~TMainForm()
{
    // The engine's last signals, sent while it goes, are for no one.
    m_engine->disconnect(this);
}

void TMainForm::GoToAddress()
{
    m_navigation->GoToAddress();
}

void TMainForm::ShowPageAddress()
{
    m_navigation->ShowPageAddress();
}

const NavigationCore &TMainForm::navigation() const
{
    return m_navigation->core();
}

const VisitHistory &TMainForm::history() const
{
    return m_navigation->core().history();
}

void TMainForm::markOpenedByScript(TMainForm *opener)
{
    m_origin->markOpenedByScript(opener);
}

bool TMainForm::openedByScript() const
{
    return m_origin->openedByScript();
}

TMainForm *TMainForm::opener() const
{
    return m_origin->opener();
}

bool TMainForm::personActedRecently() const
{
    return m_origin->personActedRecently();
}

void TMainForm::closeToQuit()
{
    m_closing->closeToQuit();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!m_closing->mayClose())
        return event->ignore();
    QMainWindow::closeEvent(event);
}

void TMainForm::customEvent(QEvent *event)
{
    if (event->type() != WM_STARTPAGE)
        return QMainWindow::customEvent(event);
    m_navigation->startPageMessage();
}

void TMainForm::showEvent(QShowEvent *event)
{
    m_placement->shown();
    m_origin->shown();
    QMainWindow::showEvent(event);
    m_navigation->shown();
}

void TMainForm::openAddress(const QString &address)
{
    m_navigation->go(address, NavigationFeature::Then::AsTyped);
}

void TMainForm::showStatus(const QString &text)
{
    m_navigation->showStatus(text);
}

void TMainForm::addStatusPart(QWidget *part)
{
    ui->StatusBar1->addPermanentWidget(part);
}

void TMainForm::reportLater(const QString &message)
{
    QTimer::singleShot(0, this, [message] { ShowErrorBox(message); });
}
