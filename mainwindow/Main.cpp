#include "mainwindow/Main.h"

#include "ui_Main.h"

#include "engine/HtmlEngine.h"
#include "mainwindow/OverlayAnchors.h"
#include "mainwindow/ViewGlyphs.h"
#include "mainwindow/WindowActivation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>

namespace {
constexpr QSize DesignClientArea(667, 490);
constexpr auto ProgramName = "Vantreel";
} // namespace

TMainForm::TMainForm(MainServices services, MainSettings settings, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TMainForm>())
    , m_services(services)
    , m_settings(std::move(settings))
{
    ui->setupUi(this);
    setUpControls();
    connectCommands();
    new FormActivationWatcher(this, [this] { FormActivate(); });
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::setUpControls()
{
    // The engine's view is the page area; the window owns it from here on.
    ui->WebBrowser1Layout->addWidget(m_services.engine.view());
    setFocusProxy(ui->URLs);

    ui->BackBtn->setIcon(NavigatorIcon(NavigatorImage::Back));
    ui->ForwardBtn->setIcon(NavigatorIcon(NavigatorImage::Forward));
    ui->BackAction->setIcon(NavigatorIcon(NavigatorImage::Back));
    ui->ForwardAction->setIcon(NavigatorIcon(NavigatorImage::Forward));
    ui->StopAction->setIcon(NavigatorIcon(NavigatorImage::Stop));
    ui->RefreshAction->setIcon(NavigatorIcon(NavigatorImage::Refresh));
    ui->StopBtn->setDefaultAction(ui->StopAction);
    ui->RefreshBtn->setDefaultAction(ui->RefreshAction);

    const std::pair<QToolButton *, const char *> launchGlyphs[] = {
        {ui->SpeedButton8, "calculator"},
        {ui->SpeedButton2, "notepad"},
        {ui->SpeedButton7, "messenger"},
        {ui->SpeedButton4, "compose-mail"},
        {ui->SpeedButton3, "mail-program"},
        {ui->SpeedButton5, "yahoo-mail"},
        {ui->SpeedButton6, "gmail"},
    };
    for (const auto &[button, glyph] : launchGlyphs)
        button->setIcon(LaunchGlyph(QString::fromLatin1(glyph)));

    m_statusPanel = new QLabel(ui->StatusBar1);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    ui->StatusBar1->addWidget(m_statusPanel, 1);

    ui->ZoomPage->setCurrentText(QStringLiteral("ZoomPage"));

    // The band bar shows no hints, for itself or anything on it.
    ui->CoolBar1->installEventFilter(this);
    for (QWidget *child : ui->CoolBar1->findChildren<QWidget *>())
        child->installEventFilter(this);

    auto *anchors = new OverlayAnchors(ui->ClientArea, DesignClientArea);
    anchors->add(ui->ZoomPanel, Anchor::RightBottom);
    anchors->add(ui->PanelIP, Anchor::LeftBottom);
    anchors->add(ui->Panellinks, Anchor::Centre);

    resize(DesignClientArea.width(), DesignClientArea.height() + ui->MainMenu1->sizeHint().height());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::connectCommands()
{
    connect(ui->Toolbar3, &QAction::triggered, this, [this] { ViewToggle(ui->Toolbar3, ui->CoolBar1); });
    connect(ui->Statusbar2, &QAction::triggered, this, [this] { ViewToggle(ui->Statusbar2, ui->StatusBar1); });
    connect(ui->ProgressBar1, &QAction::triggered, this, [this] { ViewToggle(ui->ProgressBar1, ui->PanelProgress); });
    connect(ui->Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(ui->Stop2, &QAction::triggered, this, &TMainForm::Stop2Click);
    connect(ui->Refresh2, &QAction::triggered, this, &TMainForm::Refresh2Click);
    // The toolbar's Stop and Refresh carry out the Go menu's commands.
    connect(ui->StopAction, &QAction::triggered, this, &TMainForm::Stop2Click);
    connect(ui->RefreshAction, &QAction::triggered, this, &TMainForm::Refresh2Click);
}

void TMainForm::FormCreate()
{
    ui->ZoomPanel->hide();
    // Activation hides these too; until the window is first activated (a
    // desktop without a window manager may never do so) they stay out of view.
    ui->Panellinks->hide();
    ui->PanelIP->hide();
    QCoreApplication::postEvent(this, new QEvent(WM_STARTPAGE));
}

void TMainForm::FormActivate()
{
    setWindowTitle(QString::fromLatin1(ProgramName));
    ui->Panellinks->hide();
    ui->PanelIP->hide();
}

void TMainForm::customEvent(QEvent *event)
{
    if (event->type() != WM_STARTPAGE)
        return QMainWindow::customEvent(event);
    // The start page opens once the window is on screen.
    if (isVisible())
        openStartPage();
    else
        m_startPageDue = true;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_startPageDue) {
        m_startPageDue = false;
        QCoreApplication::postEvent(this, new QEvent(WM_STARTPAGE));
    }
}

void TMainForm::openStartPage()
{
    ui->URLs->setCurrentText(m_settings.startPage);
    GoToAddress();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::GoToAddress()
{
    PromoteAddress = true;
    m_services.engine.Navigate(ui->URLs->currentText());
}

void TMainForm::ViewToggle(QAction *item, QWidget *target)
{
    // The action has already flipped its check mark.
    target->setVisible(item->isChecked());
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::Stop2Click()
{
    m_services.engine.Stop();
}

void TMainForm::Refresh2Click()
{
    GoToAddress();
}
