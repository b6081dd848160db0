#pragma once

#include "mainwindow/WindowFeature.h"

class DownloadManager;
namespace Ui {
class TMainForm;
}

// File, "Downloads...": the program's downloads window.
class DownloadsFeature final : public WindowFeature {
    Q_OBJECT

public:
    DownloadsFeature(WindowHost &host, Ui::TMainForm &form, DownloadManager *downloads);
};
