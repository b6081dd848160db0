/*
 * Ties three View actions to the visibility of their bars and swallows tool tip events on the band
 * bar.
 */
#include "mainwindow/ViewBars.h"

#include "ui_Main.h"

ViewBars::ViewBars(WindowHost &host, Ui::TMainForm &ui)
    : WindowFeature(host)
{
    const std::pair<QAction *, QWidget *> toggles[] = {
        {ui.Toolbar3, ui.CoolBar1},
        {ui.Statusbar2, ui.StatusBar1},
        {ui.ProgressBar1, ui.PanelProgress},
    };
    // ViewToggle: the action has already flipped its check mark.
    for (const auto &[item, target] : toggles)
        handle(item, &QAction::triggered, [item = item, target = target] { target->setVisible(item->isChecked()); });

    ui.CoolBar1->installEventFilter(this);
    // findChildren goes through all depths, but only over widgets that exist now; one added later
    // needs its own filter.
    for (QWidget *child : ui.CoolBar1->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool ViewBars::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event before the widget can show its hint.
    if (event->type() == QEvent::ToolTip)
        return true;
    return WindowFeature::eventFilter(watched, event);
}
