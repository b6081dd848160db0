#pragma once

#include "mainwindow/MainServices.h"

#include <QString>

#include <array>

class QToolButton;
namespace Ui {
class TMainForm;
}

// A button of the launch bar: its glyph and what it starts. program names
// the setting that holds the absolute path of a desktop program, webMail the
// setting that holds a web-mail address; the button with neither composes a
// new mail message.
struct LaunchButton {
    QToolButton *button;
    const char *glyph;
    QString MainSettings::*program = nullptr;
    QString MainSettings::*webMail = nullptr;
};

// The launch bar's buttons in their order on the bar. The window's glyphs,
// clicks and keyboard order all read this one table.
std::array<LaunchButton, 7> LaunchButtons(const Ui::TMainForm &ui);
