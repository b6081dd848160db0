#pragma once

#include "engine/EngineCommand.h"
#include "engine/EngineRequests.h"
#include "mainwindow/MainServices.h"
#include "mainwindow/NavigationCore.h"
#include "mainwindow/ProgressGauge.h"

#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QTimer>
#include <QPointer>

#include <optional>

#include <memory>

namespace Ui {
class TMainForm;
}
class DialogPrompts;
class HtmlEngine;
class FullScreenNotice;
class PageAnnouncer;
class CloseAsker;
class LinkListPanel;
class UserActivation;
class QToolButton;
class PageQuestions;
class PromptMemory;
class WebPrompts;
struct PageDialogRequest;
class QDialog;
class PageTools;
class QAction;
class QFileDialog;
class QLabel;
class QShortcut;

// A main window of the browser: address box, navigation and launch bars,
// the page view, progress panel, status bar and the three panels floating
// over the page. It turns the user's commands into calls on its engine and
// services and shows what its navigation core decides on the engine's events.
// It owns its engine and, once it took it into its page area, the page view.
class TMainForm final : public QMainWindow {
    Q_OBJECT

public:
    // Posted by the window to itself when created; opens the start page once
    // the event loop runs.
    static constexpr auto WM_STARTPAGE = static_cast<QEvent::Type>(0x1400);

    TMainForm(std::unique_ptr<HtmlEngine> engine, MainServices services, MainSettings settings,
        QWidget *parent = nullptr);
    ~TMainForm() override;

    // Navigates the engine to the text of the address box.
    void GoToAddress();
    // Caption and online label after a navigation command.
    void ShowPageAddress();

    HtmlEngine &engine() const { return *m_engine; }
    // A page's script opened this window: it shows what that page asked for
    // instead of the start page, and the page's script may close it again.
    void markOpenedByScript(TMainForm *opener = nullptr);
    bool openedByScript() const { return m_openedByScript; }
    // Whether the person clicked or typed in this window's page a moment ago
    // or, for a window a page opened, in its opener's: a page's request that
    // follows counts as the person's.
    bool personActedRecently() const;
    bool promoteAddress() const { return m_navigation.promoteAddress(); }
    const VisitHistory &history() const { return m_navigation.history(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void customEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpControls();
    // Connects a signal to a handler of this window, run through RunHandler.
    template <typename Sender, typename Signal, typename Handler>
    void handle(Sender *sender, Signal signal, Handler handler);
    void connectCommands();
    void connectEngine();

    void FormCreate();
    void FormActivate();
    void openStartPage();

    // Address box and status line
    void URLsKeyDown();
    void URLsClick();
    void showConnectionKind();
    void showOnlineState();
    void WebBrowser1ProgressChange(int progress, int progressMax);
    void WebBrowser1DownloadBegin();
    void WebBrowser1DownloadComplete();
    void Stop2Click();
    void Refresh2Click();
    void OpenWebPagefromHDD1Click();

    // History and address list
    void WebBrowser1BeforeNavigate2(const QString &url);
    void WebBrowser1NavigateComplete2(const QString &url);
    void WebBrowser1NavigationDropped();
    void WebBrowser1PageDialog(PageDialogRequest &request);
    // The web's questions to the person
    void WebBrowser1CertificateError(UntrustedCertificate certificate);
    void WebBrowser1FullScreenRequested(FullScreenChange change);
    void WebBrowser1ExternalLink(const QString &url);
    void WebBrowser1LinkHovered(const QString &url);
    void leavePageFullScreen();
    WebPrompts &prompts();
    PromptMemory &promptMemory();
    // Shows what the navigation core now holds.
    void showNavigation();
    void BackClick();
    void ForwardClick();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void updateHistoryActions();

    void ViewToggle(QAction *item, QWidget *target);
    void Exit1Click();
    void Downloads1Click();
    // Reading aloud and the reader view
    void ReadAloud1Click();
    void PauseReading1Click();
    void StopReading1Click();
    void ReadingSpeed1Click();
    void ReaderView1Click();
    void showReadingState();
    void showPageMenu(const QPoint &position);
    // What the browser remembers
    void History1Click();
    void AddToFavorites1Click();
    void OrganizeFavorites1Click();
    void openRemembered(const QUrl &url);
    void recordVisit(const QString &url);
    // Page zoom by keyboard: one step in (+1) or out (-1), or back to 100 % (0).
    void zoomStep(int direction);
    void applyZoom(double factor, bool remember);
    void showZoomLevel();
    // Where the window goes when first shown: where the person left the last
    // one, or over its opener, shifted; always within the screen.
    void fitToScreen();
    void fitWithTheFrameOnce();
    void placeWindow();
    // Whether this is the last main window open.
    bool isLastWindow() const;
    void ClearPrivateData1Click();

    // Engine commands
    void PageProperties1Click();
    void FindDialogOnPage1Click();
    void ViewPagesourcecode1Click();

    // Zoom panel and link list
    void N1001Click();
    void ZoomPageChange(const QString &zoomText);
    void AlllinksonPage1Click();
    void ListBoxLinksDblClick();
    // System information and launchers
    void IPAddress1Click();
    void About1Click();
    void ShowAboutBox();
    void launchProgram(const QString &absolutePath);
    void webMailClick(const QString &hint);
    void SpeedButton4Click();
    void SearchDialog1Click();

    // Shows the error box once the engine's callback has returned.
    void reportLater(const QString &message);

    std::unique_ptr<Ui::TMainForm> ui;
    // Goes before the window's widgets, the page view among them.
    std::unique_ptr<HtmlEngine> m_engine;
    MainServices m_services;
    MainSettings m_settings;
    PageTools *m_tools = nullptr;
    QLabel *m_statusPanel = nullptr;
    QFileDialog *OpenDialogHTML = nullptr;
    ProgressGauge m_gauge;
    // The Stop glyph while a page loads and while none does, made once: a
    // new icon for every load would render and cache its images anew, and
    // the pixmap cache would fill with images no one shows again.
    QIcon m_stopIcon;
    QIcon m_stopWhileLoadingIcon;
    NavigationCore m_navigation;
    bool m_startPageDue = false;
    bool m_openedByScript = false;
    bool m_placed = false;
    bool m_framed = false; // fitted again once the frame was known
    // Exit asked about running downloads already.
    bool m_quitConfirmed = false;
    // The page's dialog on screen, while the page waits for it.
    QPointer<QDialog> m_pageDialog;
    bool m_closeAfterPageDialog = false;
    // The page is asked before the window closes.
    CloseAsker *m_closeAsker = nullptr;
    bool m_pageDialogsBlocked = false;
    LinkListPanel *m_links = nullptr;
    UserActivation *m_activation = nullptr;
    // The status bar's controls of a reading in this window.
    QToolButton *m_pauseReading = nullptr;
    QToolButton *m_stopReading = nullptr;
    QLabel *m_zoomLevel = nullptr;
    QPointer<QWidget> m_historyWindow;
    QPointer<TMainForm> m_opener;
    std::unique_ptr<DialogPrompts> m_ownPrompts;
    std::unique_ptr<PromptMemory> m_ownPromptMemory;
    // Goes before the engine whose answers it gives, and before the
    // answerer and memory it asks.
    std::unique_ptr<PageQuestions> m_questions;
    // The window as it was before a page went full screen.
    struct BeforeFullScreen {
        QByteArray geometry;
        Qt::WindowStates state;
        QList<std::pair<QWidget *, bool>> visible;
    };
    std::optional<BeforeFullScreen> m_beforeFullScreen;
    QShortcut *m_leaveFullScreen = nullptr;
    FullScreenNotice *m_fullScreenNotice = nullptr;
    PageAnnouncer *m_announcer = nullptr;
};
