#pragma once

#include "mainwindow/MainServices.h"
#include "mainwindow/WindowFeature.h"

class NavigationFeature;
namespace Ui {
class TMainForm;
}

// The launch bar: the desktop programs, a new mail message and the two
// web-mail sites (opened in this window), and Tools' folder search.
class LaunchBar final : public WindowFeature {
    Q_OBJECT

public:
    LaunchBar(WindowHost &host, Ui::TMainForm &form, DesktopLauncher &launcher, const MainSettings &settings,
        NavigationFeature &navigation);

private:
    // SpeedButton4: a new mail message in the desktop's mail program.
    void composeMail();

    DesktopLauncher &m_launcher;
    NavigationFeature &m_navigation;
};
