#include "mainwindow/MainAccess.h"

#include "ui_Main.h"

#include "mainwindow/AccessibleTree.h"
#include "mainwindow/KeyboardAccess.h"
#include "mainwindow/LaunchButtons.h"
#include "mainwindow/WrappingRow.h"

#include <QtMath>

namespace {

enum class Keep { BottomLeft, BottomRight };

// A floating panel laid out for the design's type grows, when the desktop's
// type is larger, to what its controls need, its anchored corner in place.
void growPanel(QWidget *panel, QSize need, Keep corner)
{
    const QRect design = panel->geometry();
    QRect grown(QPoint(), design.size().expandedTo(need));
    if (corner == Keep::BottomLeft)
        grown.moveBottomLeft(design.bottomLeft());
    else
        grown.moveBottomRight(design.bottomRight());
    panel->setGeometry(grown);
}

// Sizes the design fixed for its own small type, made to fit the desktop's.
void fitToType(Ui::TMainForm &ui)
{
    // One line of the memo shows, as in the design.
    const int line = ui.MemoIP->fontMetrics().lineSpacing() + 2 * ui.MemoIP->frameWidth()
        + qCeil(ui.MemoIP->document()->documentMargin());
    ui.MemoIP->setFixedHeight(qMax(ui.MemoIP->minimumHeight(), line));
    growPanel(ui.ZoomPanel, ui.ZoomPanel->layout()->sizeHint(), Keep::BottomRight);
    growPanel(ui.PanelIP, ui.PanelIP->layout()->minimumSize(), Keep::BottomLeft);

    // The launch bar wraps onto a second row rather than cut its last
    // buttons off when they are wider than the window.
    auto *launchBar = new WrappingRow(ui.ToolBar2);
    launchBar->setContentsMargins(0, 0, 0, 0);
    launchBar->setSpacing(0);
    for (const LaunchButton &launch : LaunchButtons(ui))
        launchBar->addWidget(launch.button);
}

} // namespace

void SetUpAccess(QWidget *window, Ui::TMainForm &ui, QWidget *page, QLabel *statusPanel)
{
    page->setAccessibleName(QStringLiteral("Page"));
    statusPanel->setAccessibleDescription(QStringLiteral("Address of the current page"));
    AccessibleTree::nameDropDownParts(ui.URLs, QStringLiteral("Address list"));
    AccessibleTree::nameDropDownParts(ui.ZoomPage, QStringLiteral("Zoom factors"));
    new AccessibleTree(window, page);

    // The design colours the gauge's bar lime and nothing else of it: the
    // rest follows the desktop's colours. Dark writing stays readable on lime.
    QPalette gauge = ui.Gauge1->palette();
    gauge.setColor(QPalette::Highlight, QColor(0x00, 0xff, 0x00));
    gauge.setColor(QPalette::HighlightedText, Qt::black);
    ui.Gauge1->setPalette(gauge);
    fitToType(ui);

    std::vector<QWidget *> buttons{ui.BackBtn, ui.ForwardBtn, ui.StopBtn, ui.RefreshBtn};
    for (const LaunchButton &launch : LaunchButtons(ui))
        buttons.push_back(launch.button);
    new KeyboardAccess(window, ui.URLs, page,
        {
            {ui.ZoomPanel, ui.ZoomPage, ui.SpeedButton1},
            {ui.Panellinks, ui.ListBoxLinks, ui.SpeedButton9},
            {ui.PanelIP, ui.MemoIP, ui.SpeedButton10},
        },
        buttons);
}
