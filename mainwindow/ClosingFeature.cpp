#include "mainwindow/ClosingFeature.h"

#include "ui_Main.h"

#include "downloads/DownloadManager.h"
#include "mainwindow/Main.h"
#include "mainwindow/OpenWindows.h"
#include "mainwindow/PageDialogs.h"
#include "mainwindow/WindowPlacement.h"

#include <QApplication>

ClosingFeature::ClosingFeature(WindowHost &host, Ui::TMainForm &ui, DownloadManager *downloads,
    std::function<void()> quitProgram, PageDialogs &pageDialogs, WindowPlacement &placement)
    : WindowFeature(host)
    , m_downloads(downloads)
    , m_quitProgram(std::move(quitProgram))
    , m_pageDialogs(pageDialogs)
    , m_placement(placement)
{
    handle(ui.Exit1, &QAction::triggered, [this] { Exit1Click(); });
    // Staying cancels Exit too: its downloads question is asked again next time.
    connect(&pageDialogs, &PageDialogs::stayed, this, [this] { m_quitConfirmed = false; });
}

bool ClosingFeature::mayClose()
{
    QWidget *window = m_host.window();
    const bool last = !OtherMainWindowShown(window);
    // The last window's close box ends the program, and running downloads
    // with it: the person is asked first, unless Exit already asked.
    if (!m_quitConfirmed && m_downloads && window->isVisible() && last) {
        if (!m_downloads->confirmQuit(window))
            return false;
        m_quitConfirmed = true;
    }
    if (!m_pageDialogs.mayClose())
        return false;
    m_placement.keep();
    // Exit ends the program: the downloads, history and other windows go
    // with the last main window.
    if (m_quitConfirmed && last)
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != window && widget->isVisible() && !qobject_cast<TMainForm *>(widget))
                widget->close();
    return true;
}

void ClosingFeature::closeToQuit()
{
    m_quitConfirmed = true;
    m_host.window()->close();
}

void ClosingFeature::Exit1Click()
{
    // Exit ends the program: every window closes, not only this one. Running
    // downloads would end with it: the person is asked first.
    if (m_downloads && !m_downloads->confirmQuit(m_host.window()))
        return;
    if (m_quitProgram)
        m_quitProgram();
    else
        closeToQuit();
}
