/*
 * Ties each launch button to its glyph and, by member pointer, to a setting, so the caller
 * supplies the settings object to read.
 */
#include "mainwindow/LaunchButtons.h"

#include "ui_Main.h"

std::array<LaunchButton, 7> LaunchButtons(const Ui::TMainForm &ui)
{
    // Web-mail rows need the nullptr to skip program; compose-mail leaves both pointers null.
    return {{
        {ui.SpeedButton8, "calculator", &MainSettings::calculator},
        {ui.SpeedButton2, "notepad", &MainSettings::notepad},
        {ui.SpeedButton7, "messenger", &MainSettings::messenger},
        {ui.SpeedButton4, "compose-mail"},
        {ui.SpeedButton3, "mail-program", &MainSettings::mailProgram},
        {ui.SpeedButton5, "yahoo-mail", nullptr, &MainSettings::yahooMailUrl},
        {ui.SpeedButton6, "gmail", nullptr, &MainSettings::gmailUrl},
    }};
}
