#pragma once

#include "mainwindow/WindowFeature.h"

namespace Ui {
class TMainForm;
}

// The View menu's toggles of the band bar, the status bar and the progress
// panel; the band bar shows no hints, for itself or anything on it.
class ViewBars final : public WindowFeature {
    Q_OBJECT

public:
    ViewBars(WindowHost &host, Ui::TMainForm &form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
