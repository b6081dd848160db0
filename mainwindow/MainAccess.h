#pragma once

class QLabel;
class QWidget;
namespace Ui {
class TMainForm;
}

// Names, keyboard reach and sizes of the main window's controls for people
// using a screen reader, the keyboard alone or large type. Called once the
// controls are built, before the floating panels are anchored.
void SetUpAccess(QWidget *window, Ui::TMainForm &ui, QWidget *page, QLabel *statusPanel);
