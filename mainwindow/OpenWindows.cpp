/*
 * Finds the other visible main windows by walking the application's top-level widgets on each
 * call, so there is no list to keep up to date.
 */
#include "mainwindow/OpenWindows.h"

#include "mainwindow/Main.h"

#include <QApplication>

bool OtherMainWindowShown(const QWidget *window)
{
    return !OtherMainWindowsShown(window).isEmpty();
}

QList<QWidget *> OtherMainWindowsShown(const QWidget *window)
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The active window goes in at index 0, the others at the end in the order met.
        if (widget != window && widget->isVisible() && qobject_cast<const TMainForm *>(widget))
            shown.insert(widget->isActiveWindow() ? 0 : shown.size(), widget);
    }
    return shown;
}
