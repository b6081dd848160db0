/*
 * Connects the downloads action to the downloads window; with a null manager, triggering it does
 * nothing.
 */
#include "mainwindow/DownloadsFeature.h"

#include "ui_Main.h"

#include "downloads/DownloadManager.h"

DownloadsFeature::DownloadsFeature(WindowHost &host, Ui::TMainForm &ui, DownloadManager *downloads)
    : WindowFeature(host)
{
    handle(ui.Downloads1, &QAction::triggered, [downloads] {
        if (downloads)
            downloads->showWindow();
    });
}
