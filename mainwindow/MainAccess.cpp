#include "mainwindow/MainAccess.h"

#include "ui_Main.h"

#include "mainwindow/AccessibleTree.h"
#include "mainwindow/KeyboardAccess.h"

void SetUpAccess(QWidget *window, Ui::TMainForm &ui, QWidget *page, QLabel *statusPanel)
{
    page->setAccessibleName(QStringLiteral("Page"));
    statusPanel->setAccessibleDescription(QStringLiteral("Address of the current page"));
    AccessibleTree::nameDropDownParts(ui.URLs, QStringLiteral("Address list"));
    AccessibleTree::nameDropDownParts(ui.ZoomPage, QStringLiteral("Zoom factors"));
    new AccessibleTree(window, page);

    new KeyboardAccess(window, ui.URLs, page,
        {
            {ui.ZoomPanel, ui.ZoomPage, ui.SpeedButton1},
            {ui.Panellinks, ui.ListBoxLinks, ui.SpeedButton9},
            {ui.PanelIP, ui.MemoIP, ui.SpeedButton10},
        },
        {ui.BackBtn, ui.ForwardBtn, ui.StopBtn, ui.RefreshBtn, ui.SpeedButton8, ui.SpeedButton2, ui.SpeedButton7,
            ui.SpeedButton4, ui.SpeedButton3, ui.SpeedButton5, ui.SpeedButton6});
}
