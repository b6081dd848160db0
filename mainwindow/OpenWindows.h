#pragma once

class QWidget;

// Whether a main window other than window is on screen.
bool OtherMainWindowShown(const QWidget *window);
