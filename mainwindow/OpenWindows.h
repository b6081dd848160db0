#pragma once

#include <QList>

class QWidget;

// Whether a main window other than window is on screen.
bool OtherMainWindowShown(const QWidget *window);
// The main windows other than window on screen, the active one first.
QList<QWidget *> OtherMainWindowsShown(const QWidget *window);
