#pragma once

#include "mainwindow/MainServices.h"
#include "mainwindow/NavigationCore.h"
#include "mainwindow/WindowHost.h"

#include <QEvent>
#include <QMainWindow>

#include <memory>

namespace Ui {
class TMainForm;
}
class ClosingFeature;
class DownloadsFeature;
class FullScreenFeature;
class LaunchBar;
class LinkListFeature;
class NavigationFeature;
class PageDialogs;
class PageQuestionsFeature;
class PageToolsFeature;
class ReadingFeature;
class RememberFeature;
class SystemPanels;
class ViewBars;
class VisitHistory;
class WindowOrigin;
class WindowCommands;
class WindowPlacement;
class ZoomFeature;

// A main window of the browser: the form built from Main.ui, its engine's
// page in the page area, and the list of the window's features, each of
// which owns its commands, controls and connections (see the constructor).
// The window itself only hands its features the narrow WindowHost and passes
// on the few events that arrive at the window as a whole. It owns its engine
// and, once it took it into its page area, the page view.
class TMainForm final : public QMainWindow, private WindowHost {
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

    HtmlEngine &engine() override { return *m_engine; }
    const NavigationCore &navigation() const;
    const VisitHistory &history() const;
    // A page's script opened this window: it shows what that page asked for
    // instead of the start page, and the page's script may close it again.
    void markOpenedByScript(TMainForm *opener = nullptr);
    bool openedByScript() const;
    // The window whose page opened this one, while it is open.
    TMainForm *opener() const;
    // Whether the person clicked or typed in this window's page a moment ago
    // or, for a window a page opened, in its opener's: a page's request that
    // follows counts as the person's.
    bool personActedRecently() const;
    // Closes the window as part of quitting the program (File, Exit): its
    // page is asked, the downloads were asked about already.
    void closeToQuit();

protected:
    void closeEvent(QCloseEvent *event) override;
    void customEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // WindowHost
    QWidget *window() override { return this; }
    void openAddress(const QString &address) override;
    void showStatus(const QString &text) override;
    void addStatusPart(QWidget *part) override;
    void reportLater(const QString &message) override;

    std::unique_ptr<Ui::TMainForm> ui;
    // Goes after the features, which may still hold on to its page, and
    // before the window's widgets, the page view among them.
    std::unique_ptr<HtmlEngine> m_engine;
    MainServices m_services;
    MainSettings m_settings;

    // The window's features, in the order the constructor builds them; each
    // may be handed those above it.
    std::unique_ptr<WindowOrigin> m_origin;
    std::unique_ptr<NavigationFeature> m_navigation;
    std::unique_ptr<ViewBars> m_viewBars;
    std::unique_ptr<ZoomFeature> m_zoom;
    std::unique_ptr<ReadingFeature> m_reading;
    std::unique_ptr<RememberFeature> m_remember;
    std::unique_ptr<PageToolsFeature> m_pageTools;
    std::unique_ptr<LinkListFeature> m_links;
    std::unique_ptr<SystemPanels> m_systemPanels;
    std::unique_ptr<LaunchBar> m_launchBar;
    std::unique_ptr<DownloadsFeature> m_downloads;
    std::unique_ptr<PageQuestionsFeature> m_questions;
    std::unique_ptr<PageDialogs> m_pageDialogs;
    std::unique_ptr<FullScreenFeature> m_fullScreen;
    std::unique_ptr<WindowPlacement> m_placement;
    std::unique_ptr<ClosingFeature> m_closing;
    std::unique_ptr<WindowCommands> m_windowCommands;
};
