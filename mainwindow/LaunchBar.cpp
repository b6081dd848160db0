/*
 * Gives each button in the LaunchButtons table its glyph and one of three click actions: start a
 * program, go to a web-mail address, or compose a mail. The program setting is tested first, so a
 * row naming both settings would start the program.
 */
#include "mainwindow/LaunchBar.h"

#include "ui_Main.h"

#include "common/ErrorBox.h"
#include "desktop/DesktopLauncher.h"
#include "mainwindow/LaunchButtons.h"
#include "mainwindow/NavigationFeature.h"
#include "mainwindow/ViewGlyphs.h"

LaunchBar::LaunchBar(WindowHost &host, Ui::TMainForm &ui, DesktopLauncher &launcher, const MainSettings &settings,
    NavigationFeature &navigation)
    : WindowFeature(host)
    , m_launcher(launcher)
    , m_navigation(navigation)
{
    for (const LaunchButton &launch : LaunchButtons(ui)) {
        QToolButton *button = launch.button;
        button->setIcon(LaunchGlyph(QString::fromLatin1(launch.glyph)));
        if (launch.program) {
            // The path is copied while the bar is built, so later changes to the settings do not
            // reach the button.
            handle(button, &QToolButton::clicked,
                [this, path = settings.*launch.program] { m_launcher.startProgram(path); });
        } else if (launch.webMail) {
            // The web-mail buttons hold their address in their hint.
            button->setToolTip(settings.*launch.webMail);
            // The hint is read at each click, not here; while it is empty, the click goes nowhere.
            handle(button, &QToolButton::clicked, [this, button] {
                if (!button->toolTip().isEmpty())
                    m_navigation.go(button->toolTip(), NavigationFeature::Then::Nothing);
            });
        } else {
            handle(button, &QToolButton::clicked, [this] { composeMail(); });
        }
    }
    handle(ui.SearchDialog1, &QAction::triggered,
        [this, root = settings.findFolderRoot] { m_launcher.searchFolder(root); });
}

void LaunchBar::composeMail()
{
    m_launcher.openUrl(QUrl(QStringLiteral("mailto:")), ShowErrorBox);
}
