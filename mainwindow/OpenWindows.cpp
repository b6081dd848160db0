#include "mainwindow/OpenWindows.h"

#include "mainwindow/Main.h"

#include <QApplication>

bool OtherMainWindowShown(const QWidget *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [window](const QWidget *widget) {
        return widget != window && widget->isVisible() && qobject_cast<const TMainForm *>(widget);
    });
}
