#pragma once

#include "mainwindow/WindowFeature.h"

#include <functional>

class QAction;
namespace Ui {
class TMainForm;
}

// The window commands people bring from other browsers: File, New Window
// (Ctrl+N) opens the start page in a window of its own, when the program
// can open one; Ctrl+W and Ctrl+F4 close this window the way its close box
// does, so that its page and the downloads are asked first.
class WindowCommands final : public WindowFeature {
    Q_OBJECT

public:
    WindowCommands(WindowHost &host, Ui::TMainForm &form, std::function<void()> openWindow);

private:
    QAction *m_newWindow = nullptr;
    QAction *m_closeWindow = nullptr;
};
