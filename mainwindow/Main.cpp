#include "mainwindow/Main.h"

#include "ui_Main.h"

#include "engine/HtmlEngine.h"
#include "mainwindow/AddressList.h"
#include "mainwindow/OverlayAnchors.h"
#include "mainwindow/ViewGlyphs.h"
#include "mainwindow/WindowActivation.h"
#include "sysinfo/ConnectionQuery.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>

namespace {
constexpr QSize DesignClientArea(667, 490);
constexpr auto ProgramName = "Vantreel";
constexpr auto PageAddressCaption = "Vantreel - Page address: ";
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
    connectEngine();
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

    // The list is ours to keep in order; the combo box only shows it. With
    // duplicates "enabled" the box leaves Enter on a listed address alone
    // instead of treating it as a pick of that entry.
    m_addressList = new AddressList(this);
    ui->URLs->setModel(m_addressList);
    ui->URLs->setDuplicatesEnabled(true);
    ui->URLs->setCurrentText(QString());
    ui->URLs->lineEdit()->installEventFilter(this);

    OpenDialogHTML = new QFileDialog(this);
    OpenDialogHTML->setObjectName(QStringLiteral("OpenDialogHTML"));
    OpenDialogHTML->setFileMode(QFileDialog::ExistingFile);
    OpenDialogHTML->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialogHTML->setNameFilters({QStringLiteral("Html Files (*.htm *.html)"), QStringLiteral("All Files (*)")});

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
    connect(ui->OpenWebPagefromHDD1, &QAction::triggered, this, &TMainForm::OpenWebPagefromHDD1Click);

    connect(ui->URLs, &QComboBox::activated, this, &TMainForm::URLsClick);
    connect(ui->BackAction, &QAction::triggered, this, &TMainForm::BackClick);
    connect(ui->ForwardAction, &QAction::triggered, this, &TMainForm::ForwardClick);
    connect(ui->BackBtn, &QToolButton::clicked, this, &TMainForm::BackClick);
    connect(ui->ForwardBtn, &QToolButton::clicked, this, &TMainForm::ForwardClick);
    // Alt+arrows act wherever the focus is inside the window, the page included.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { FormKeyDown(key, Qt::AltModifier); });
    }
}

void TMainForm::connectEngine()
{
    HtmlEngine *engine = &m_services.engine;
    connect(engine, &HtmlEngine::BeforeNavigate2, this, &TMainForm::WebBrowser1BeforeNavigate2);
    connect(engine, &HtmlEngine::DownloadBegin, this, &TMainForm::WebBrowser1DownloadBegin);
    connect(engine, &HtmlEngine::DownloadComplete, this, &TMainForm::WebBrowser1DownloadComplete);
    connect(engine, &HtmlEngine::ProgressChange, this, &TMainForm::WebBrowser1ProgressChange);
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
    QCoreApplication::postEvent(this, new QEvent(WM_STARTPAGE));
}

void TMainForm::FormActivate()
{
    setWindowTitle(QString::fromLatin1(ProgramName));
    ui->Panellinks->hide();
    ui->PanelIP->hide();
    showOnlineState();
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
    if (event->type() == QEvent::ToolTip && watched != ui->URLs->lineEdit())
        return true;
    if (watched == ui->URLs->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            URLsKeyDown();
        return false; // the box gets Enter as well
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::GoToAddress()
{
    PromoteAddress = true;
    m_services.engine.Navigate(ui->URLs->currentText());
}

void TMainForm::ShowPageAddress()
{
    setWindowTitle(QString::fromLatin1(PageAddressCaption) + ui->URLs->currentText());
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
    ui->StopAction->setIcon(NavigatorIcon(NavigatorImage::StopWhileLoading));
}

void TMainForm::WebBrowser1DownloadComplete()
{
    ui->StopAction->setIcon(NavigatorIcon(NavigatorImage::Stop));
}

void TMainForm::Stop2Click()
{
    m_services.engine.Stop();
}

void TMainForm::Refresh2Click()
{
    GoToAddress();
}

void TMainForm::OpenWebPagefromHDD1Click()
{
    if (OpenDialogHTML->exec() == QDialog::Accepted) {
        // A chosen file is opened as it is, not as a typed address.
        for (const QString &file : OpenDialogHTML->selectedFiles())
            m_services.engine.Navigate(file);
    }
    ShowPageAddress();
}

void TMainForm::WebBrowser1BeforeNavigate2(const QString &url)
{
    Visited.record(url);
    if (PromoteAddress) {
        PromoteAddress = false;
        m_addressList->promote(url);
    }
    ui->URLs->setCurrentText(url);
    m_statusPanel->setText(url);
    updateHistoryActions();
}

void TMainForm::BackClick()
{
    if (const auto target = Visited.backTarget()) {
        ui->URLs->setCurrentText(*target);
        GoToAddress();
    }
}

void TMainForm::ForwardClick()
{
    if (const auto target = Visited.forwardTarget()) {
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
    ui->BackAction->setEnabled(Visited.canGoBack());
    ui->ForwardAction->setEnabled(Visited.canGoForward());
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
