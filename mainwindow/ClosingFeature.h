#pragma once

#include "mainwindow/WindowFeature.h"

#include <functional>

class DownloadManager;
class PageDialogs;
class WindowPlacement;
namespace Ui {
class TMainForm;
}

// Closing the window and quitting the program: File, Exit closes every main
// window (each asking its page); the last window's close box ends the
// program, running downloads with it, so the person is asked first, once;
// the page has its say (PageDialogs); the window's place is kept; and the
// program's other windows go with the last main window when it quits.
class ClosingFeature final : public WindowFeature {
    Q_OBJECT

public:
    // quitProgram closes every main window as File, Exit does; unset, Exit
    // closes this one.
    ClosingFeature(WindowHost &host, Ui::TMainForm &form, DownloadManager *downloads,
        std::function<void()> quitProgram, PageDialogs &pageDialogs, WindowPlacement &placement);

    // The window is asked to close: whether it may go now.
    bool mayClose();
    // Part of quitting: the downloads were asked about already.
    void closeToQuit();

private:
    void Exit1Click();

    DownloadManager *m_downloads;
    std::function<void()> m_quitProgram;
    PageDialogs &m_pageDialogs;
    WindowPlacement &m_placement;
    // Exit asked about running downloads already.
    bool m_quitConfirmed = false;
};
