#pragma once

#include "mainwindow/MainServices.h"
#include "mainwindow/NavigationCore.h"
#include "mainwindow/ProgressGauge.h"
#include "mainwindow/SearchEngine.h"
#include "mainwindow/WindowFeature.h"

#include <QIcon>

class PageAnnouncer;
class QFileDialog;
class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class WindowOrigin;
namespace Ui {
class TMainForm;
}

// Navigation and the address box: the box and its list, Back and Forward,
// Stop and Refresh, opening a local file, the progress gauge, the connection
// and online labels, the caption and the status bar's text, and the start
// page. It reports the engine's navigation events to its NavigationCore and
// shows what the core decides.
class NavigationFeature final : public WindowFeature {
    Q_OBJECT

public:
    // What is shown after the box's text was sent to the engine.
    enum class Then {
        Nothing, // GoToAddress alone: Back, Forward, Refresh, the start page
        PageAddress, // and ShowPageAddress: a link picked from the link list
        AsTyped, // URLsKeyDown: Enter, a pick from the list or the store
    };

    NavigationFeature(WindowHost &host, Ui::TMainForm &form, const MainServices &services, QString startPage,
        const WindowOrigin &origin);

    // Puts text into the address box and goes there.
    void go(const QString &text, Then then);
    // Navigates the engine to the text of the address box.
    void GoToAddress();
    // Caption and online label after a navigation command.
    void ShowPageAddress();

    const NavigationCore &core() const { return m_navigation; }
    void showStatus(const QString &text);
    QLabel *statusPanel() const { return m_statusPanel; }
    // The address asked for went to another program.
    void leftToAnotherProgram();
    // The navigation the engine last reported ended without a page.
    void dropped();

    // The window's own start-page message came; it opens the start page once
    // the window is on screen.
    void startPageMessage();
    void shown();
    void activated() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void URLsKeyDown();
    void URLsClick();
    void showConnectionKind();
    void showOnlineState();
    void showNavigation();
    void updateHistoryActions();
    void back();
    void forward();
    void OpenWebPagefromHDD1Click();
    void WebBrowser1BeforeNavigate2(const QString &url);
    void WebBrowser1NavigateComplete2(const QString &url);
    void WebBrowser1LinkHovered(const QString &url);
    void WebBrowser1ProgressChange(int progress, int progressMax);
    void WebBrowser1DownloadBegin();
    void WebBrowser1DownloadComplete();
    // Text that names no address goes to the search engine.
    QString navigableAddress(const QString &typed) const;
    void addSearchEngineMenu();
    void chooseOwnSearchEngine();
    void showSearchEngineChoice();
    void pageTakesTheKeys();

    Ui::TMainForm &ui;
    const MainServices &m_services;
    QString m_startPage;
    const WindowOrigin &m_origin;
    NavigationCore m_navigation;
    ProgressGauge m_gauge;
    QLabel *m_statusPanel;
    // The Stop glyph while a page loads and while none does, made once: a
    // new icon for every load would render and cache its images anew, and
    // the pixmap cache would fill with images no one shows again.
    QIcon m_stopIcon;
    QIcon m_stopWhileLoadingIcon;
    QFileDialog *OpenDialogHTML = nullptr;
    PageAnnouncer *m_announcer = nullptr;
    bool m_startPageDue = false;
    SearchEngine m_searchEngine;
    QMenu *m_searchEngineMenu = nullptr;
    QActionGroup *m_searchEngineChoices = nullptr;
    QAction *m_ownSearchEngine = nullptr;
    // Enter sent the box's text: the keys go to the page once it commits,
    // unless the person types in the box again first.
    bool m_keysToPage = false;
};
