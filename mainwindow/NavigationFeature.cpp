#include "mainwindow/NavigationFeature.h"

#include "ui_Main.h"

#include "common/DisplayText.h"
#include "common/PageAnnouncer.h"
#include "common/ProgramName.h"
#include "common/StartTrace.h"
#include "engine/AddressToUrl.h"
#include "engine/HtmlEngine.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/Main.h"
#include "mainwindow/ViewGlyphs.h"
#include "mainwindow/WindowOrigin.h"
#include "sysinfo/ConnectionQuery.h"

#include <QActionGroup>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>

NavigationFeature::NavigationFeature(WindowHost &host, Ui::TMainForm &form, const MainServices &services,
    QString startPage, const WindowOrigin &origin)
    : WindowFeature(host)
    , ui(form)
    , m_services(services)
    , m_startPage(std::move(startPage))
    , m_origin(origin)
    , m_statusPanel(new ElidedLabel(form.StatusBar1))
{
    ui.BackBtn->setIcon(NavigatorIcon(NavigatorImage::Back));
    ui.ForwardBtn->setIcon(NavigatorIcon(NavigatorImage::Forward));
    ui.BackAction->setIcon(NavigatorIcon(NavigatorImage::Back));
    ui.ForwardAction->setIcon(NavigatorIcon(NavigatorImage::Forward));
    m_stopIcon = NavigatorIcon(NavigatorImage::Stop);
    m_stopWhileLoadingIcon = NavigatorIcon(NavigatorImage::StopWhileLoading);
    ui.StopAction->setIcon(m_stopIcon);
    ui.RefreshAction->setIcon(NavigatorIcon(NavigatorImage::Refresh));
    ui.StopBtn->setDefaultAction(ui.StopAction);
    ui.RefreshBtn->setDefaultAction(ui.RefreshAction);

    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    ui.StatusBar1->addWidget(m_statusPanel, 1);

    // The list is ours to keep in order; the combo box only shows it. With
    // duplicates "enabled" the box leaves Enter on a listed address alone
    // instead of treating it as a pick of that entry.
    ui.URLs->setModel(&m_navigation.addressList());
    ui.URLs->setDuplicatesEnabled(true);
    ui.URLs->setCurrentText(QString());
    // Keys reach the box itself, which hands them to its field; the field's
    // losing the focus is watched there.
    ui.URLs->installEventFilter(this);
    ui.URLs->lineEdit()->installEventFilter(this);
    connect(ui.URLs->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        m_keysToPage = false;
        m_navigation.boxEdited(text);
    });
    addSearchEngineMenu();

    handle(ui.Stop2, &QAction::triggered, [this] { m_host.engine().Stop(); });
    // The keys every browser gives its reload.
    ui.Refresh2->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    handle(ui.Refresh2, &QAction::triggered, [this] { GoToAddress(); });
    // The toolbar's Stop and Refresh carry out the Go menu's commands.
    handle(ui.StopAction, &QAction::triggered, [this] { m_host.engine().Stop(); });
    handle(ui.RefreshAction, &QAction::triggered, [this] { GoToAddress(); });
    handle(ui.OpenWebPagefromHDD1, &QAction::triggered, [this] { OpenWebPagefromHDD1Click(); });
    handle(ui.URLs, &QComboBox::activated, [this] { URLsClick(); });
    handle(ui.BackAction, &QAction::triggered, [this] { back(); });
    handle(ui.ForwardAction, &QAction::triggered, [this] { forward(); });
    handle(ui.BackBtn, &QToolButton::clicked, [this] { back(); });
    handle(ui.ForwardBtn, &QToolButton::clicked, [this] { forward(); });
    // Alt+arrows act wherever the focus is inside the window, the page included.
    handle(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), host.window()), &QShortcut::activated,
        [this] { back(); });
    handle(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), host.window()), &QShortcut::activated,
        [this] { forward(); });

    HtmlEngine *engine = &host.engine();
    connect(engine, &HtmlEngine::BeforeNavigate2, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1BeforeNavigate2(url); }); });
    connect(engine, &HtmlEngine::NavigateComplete2, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1NavigateComplete2(url); }); });
    handle(engine, &HtmlEngine::NavigationDropped, [this] { dropped(); });
    connect(engine, &HtmlEngine::LinkHovered, this,
        [this](const QString &url) { RunHandler([&] { WebBrowser1LinkHovered(url); }); });
    handle(engine, &HtmlEngine::DownloadBegin, [this] { WebBrowser1DownloadBegin(); });
    handle(engine, &HtmlEngine::DownloadComplete, [this] { WebBrowser1DownloadComplete(); });
    connect(engine, &HtmlEngine::ProgressChange, this, [this](int progress, int progressMax) {
        RunHandler([&] { WebBrowser1ProgressChange(progress, progressMax); });
    });

    // FormCreate's steps of the address box and status line, and the history.
    showConnectionKind();
    updateHistoryActions();
}

void NavigationFeature::go(const QString &text, Then then)
{
    ui.URLs->setCurrentText(text);
    if (then == Then::AsTyped)
        return URLsKeyDown();
    GoToAddress();
    if (then == Then::PageAddress)
        ShowPageAddress();
}

QString NavigationFeature::navigableAddress(const QString &typed) const
{
    if (NamesAnAddress(typed))
        return typed;
    const QUrl search = m_searchEngine.searchUrl(typed);
    // With no search to be made the text goes on as typed, and the engine
    // says it is no address.
    return search.isValid() ? search.toString(QUrl::FullyEncoded) : typed;
}

void NavigationFeature::GoToAddress()
{
    const QString address = navigableAddress(ui.URLs->currentText());
    m_navigation.personNavigates(address);
    try {
        m_host.engine().Navigate(address);
    } catch (...) {
        m_navigation.navigationFailed();
        throw;
    }
}

void NavigationFeature::ShowPageAddress()
{
    m_navigation.showBoxInCaption(ui.URLs->currentText());
    m_host.window()->setWindowTitle(m_navigation.caption());
    showOnlineState();
}

void NavigationFeature::URLsKeyDown()
{
    GoToAddress();
    m_keysToPage = true;
    showConnectionKind();
    ShowPageAddress();
}

void NavigationFeature::URLsClick()
{
    if (!m_navigation.isRealPick())
        return;
    URLsKeyDown();
}

void NavigationFeature::showStatus(const QString &text)
{
    m_statusPanel->setText(text);
}

void NavigationFeature::showConnectionKind()
{
    QString text;
    if (ConnectionKindText(m_services.connection.query(), text))
        ui.LabelConn->setText(text);
}

void NavigationFeature::showOnlineState()
{
    ui.LabelOnline->setText(OnlineLabelText(m_services.connection.query()));
}

void NavigationFeature::activated()
{
    m_host.window()->setWindowTitle(QString::fromLatin1(ProgramName));
    showOnlineState();
}

void NavigationFeature::startPageMessage()
{
    if (m_origin.openedByScript())
        return;
    // The start page opens once the window is on screen.
    if (!m_host.window()->isVisible()) {
        m_startPageDue = true;
        return;
    }
    RunHandler([this] {
        StartTrace::mark("start page asked");
        go(m_startPage, Then::Nothing);
    });
}

void NavigationFeature::shown()
{
    if (std::exchange(m_startPageDue, false))
        QCoreApplication::postEvent(
            m_host.window(), new QEvent(TMainForm::WM_STARTPAGE), Qt::HighEventPriority);
}

bool NavigationFeature::eventFilter(QObject *watched, QEvent *event)
{
    // Keys reach the box itself, which hands them to its field; keys sent to
    // the field alone come back to the box when the field lets them pass.
    const bool keyPress = watched == ui.URLs && event->type() == QEvent::KeyPress;
    const int key = keyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape && !m_navigation.boxIsTheWindows()) {
        m_navigation.boxEditCancelled();
        showNavigation();
        ui.URLs->lineEdit()->selectAll();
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
    if (enter && (static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier))
        ui.URLs->setCurrentText(WithWwwAndCom(ui.URLs->currentText()));
    if (enter)
        RunHandler([this] { URLsKeyDown(); });
    return false; // the box gets the key as well
}

void NavigationFeature::showNavigation()
{
    if (m_navigation.boxIsTheWindows() && ui.URLs->currentText() != m_navigation.boxText())
        ui.URLs->setCurrentText(m_navigation.boxText());
    m_statusPanel->setText(m_navigation.statusText());
    m_host.window()->setWindowTitle(m_navigation.caption());
}

void NavigationFeature::updateHistoryActions()
{
    // BackActionUpdate and ForwardActionUpdate: run whenever the history changes.
    ui.BackAction->setEnabled(m_navigation.history().canGoBack());
    ui.ForwardAction->setEnabled(m_navigation.history().canGoForward());
}

void NavigationFeature::back()
{
    if (const auto target = m_navigation.history().backTarget())
        go(*target, Then::Nothing);
}

void NavigationFeature::forward()
{
    if (const auto target = m_navigation.history().forwardTarget())
        go(*target, Then::Nothing);
}

void NavigationFeature::leftToAnotherProgram()
{
    m_navigation.leftToAnotherProgram();
    showNavigation();
}

void NavigationFeature::dropped()
{
    m_keysToPage = false;
    m_navigation.dropped();
    showNavigation();
    updateHistoryActions();
}

void NavigationFeature::OpenWebPagefromHDD1Click()
{
    // Made on first use: a file dialog, with its file system model and
    // watcher, costs more to build than the rest of the window, and the
    // window is built before the start page is asked for.
    if (!OpenDialogHTML) {
        OpenDialogHTML = new QFileDialog(m_host.window());
        OpenDialogHTML->setObjectName(QStringLiteral("OpenDialogHTML"));
        OpenDialogHTML->setFileMode(QFileDialog::ExistingFile);
        OpenDialogHTML->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialogHTML->setNameFilters({QStringLiteral("Html Files (*.htm *.html)"), QStringLiteral("All Files (*)")});
    }
    if (OpenDialogHTML->exec() == QDialog::Accepted) {
        // A chosen file is opened as it is, not as a typed address.
        for (const QString &file : OpenDialogHTML->selectedFiles())
            m_host.engine().Navigate(file);
    }
    ShowPageAddress();
}

void NavigationFeature::WebBrowser1BeforeNavigate2(const QString &url)
{
    // The box's completer filters the whole list again for every row added,
    // from the top, with the text it last completed; that text is usually
    // found far down the list or nowhere. Emptied, it matches at once, so
    // adding a row costs the same at any length of the list.
    if (m_navigation.promoteAddress())
        if (QCompleter *completer = ui.URLs->completer())
            completer->setCompletionPrefix(QString());
    m_navigation.reported(url);
    updateHistoryActions();
}

void NavigationFeature::WebBrowser1NavigateComplete2(const QString &url)
{
    m_navigation.committed(url);
    showNavigation();
    pageTakesTheKeys();
}

void NavigationFeature::pageTakesTheKeys()
{
    if (!std::exchange(m_keysToPage, false))
        return;
    // Only from the box: a person who has moved on to another control keeps it.
    QWidget *focused = m_host.window()->focusWidget();
    if (focused && focused != ui.URLs && focused != ui.URLs->lineEdit())
        return;
    if (QWidget *view = m_host.engine().view())
        view->setFocus(Qt::OtherFocusReason);
}

void NavigationFeature::addSearchEngineMenu()
{
    m_searchEngineMenu = ui.View1->addMenu(tr("Search &Engine"));
    m_searchEngineMenu->setObjectName(QStringLiteral("SearchEngine1"));
    m_searchEngineMenu->menuAction()->setObjectName(QStringLiteral("SearchEngine1"));
    m_searchEngineChoices = new QActionGroup(m_searchEngineMenu);
    // None is checked while an address of the person's own is in use.
    m_searchEngineChoices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const SearchEngine::Choice &choice : SearchEngine::choices()) {
        QAction *action = m_searchEngineMenu->addAction(choice.name);
        action->setCheckable(true);
        action->setData(choice.address);
        action->setActionGroup(m_searchEngineChoices);
        handle(action, &QAction::triggered, [this, address = choice.address] {
            m_searchEngine.choose(address);
            showSearchEngineChoice();
        });
    }
    m_searchEngineMenu->addSeparator();
    m_ownSearchEngine = m_searchEngineMenu->addAction(tr("&Other..."));
    m_ownSearchEngine->setObjectName(QStringLiteral("OtherSearchEngine1"));
    handle(m_ownSearchEngine, &QAction::triggered, [this] { chooseOwnSearchEngine(); });
    showSearchEngineChoice();
}

void NavigationFeature::showSearchEngineChoice()
{
    for (QAction *action : m_searchEngineChoices->actions())
        action->setChecked(action->data().toString() == m_searchEngine.address());
    m_ownSearchEngine->setToolTip(m_searchEngine.address());
}

void NavigationFeature::chooseOwnSearchEngine()
{
    QString address = m_searchEngine.address();
    for (;;) {
        bool ok = false;
        address = QInputDialog::getText(m_host.window(), tr("Search Engine"),
            tr("The search's address, with %s where the words go:"), QLineEdit::Normal, address, &ok);
        if (!ok)
            break;
        const QString problem = SearchEngine::problemWith(address.trimmed());
        if (problem.isEmpty()) {
            m_searchEngine.choose(address.trimmed());
            break;
        }
        QMessageBox::warning(m_host.window(), tr("Search Engine"), problem);
    }
    showSearchEngineChoice();
}

void NavigationFeature::WebBrowser1LinkHovered(const QString &url)
{
    m_statusPanel->setText(url.isEmpty() ? m_navigation.statusText() : DisplayText::address(url));
}

void NavigationFeature::WebBrowser1ProgressChange(int progress, int progressMax)
{
    m_gauge.progressChange(progress, progressMax);
    ui.Gauge1->setValue(m_gauge.percent());
}

void NavigationFeature::WebBrowser1DownloadBegin()
{
    ui.StopAction->setIcon(m_stopWhileLoadingIcon);
}

void NavigationFeature::WebBrowser1DownloadComplete()
{
    ui.StopAction->setIcon(m_stopIcon);
    // A screen reader says where the person has arrived: the page's title,
    // or its address when it has none.
    if (!m_announcer) {
        // It appears and goes in a holder of its own that stays: shown or
        // hidden straight in the window, it would have the window lay out
        // all its bars and panels again each time, five seconds after every
        // page, with nothing changed.
        auto *holder = new QWidget(m_host.window());
        holder->setObjectName(QStringLiteral("PageAnnouncerHolder"));
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        holder->setFocusPolicy(Qt::NoFocus);
        holder->setGeometry(0, 0, 1, 1);
        holder->show();
        m_announcer = new PageAnnouncer(holder);
    }
    const QString title = m_host.engine().title();
    m_announcer->announce(title.isEmpty() ? DisplayText::address(m_host.engine().url()) : title);
}
